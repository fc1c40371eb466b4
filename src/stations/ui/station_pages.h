#pragma once

#include <QString>

class DatabaseMaintenance;
class Logbook;
class LogbookPage;
class PreferredList;
class PreferredPage;
class Prompt;
class QWidget;
class ReceiverDisplay;
class ScheduleUpdater;
class SearchFilter;
class StationExchange;
class StationList;
class StationLists;
class StationsPage;

// The logic the three station pages work on.
struct StationLogic {
    StationLists& lists;
    StationList& stations;
    PreferredList& preferred;
    Logbook& logbook;
    SearchFilter& search;
    StationExchange& exchange;
    DatabaseMaintenance& maintenance;
    ScheduleUpdater* schedules = nullptr; // "Update schedules"; none: no button
};

// The " Stations", "Preferred" and "LogBook" pages, with what they open:
// the station editor on the panel's texts, the search dialog (made on first
// use and kept, so that it remembers its settings), a logbook entry of what
// the panel shows, and the database maintenance dialog.
struct StationPages {
    StationsPage* stations = nullptr;
    PreferredPage* preferred = nullptr;
    LogbookPage* logbook = nullptr;

    // window: the parent of the dialogs; the folder the maintenance starts in.
    static StationPages make(const StationLogic& logic, const ReceiverDisplay& display,
                             bool converter, Prompt& prompt, const QString& folder,
                             QWidget* window);
};
