/*
 * Builds the Stations, Preferred and LogBook pages over the logic and wires what they open. The
 * stations and preferred pages get one editor factory, the stations page also gets a search dialog
 * factory, and the logbook page gets a source of new entries read from the display. To Log on the
 * stations page adds a logbook entry, and Database runs the maintenance dialog modally.
 */
#include "stations/ui/station_pages.h"

#include "stations/logbook.h"
#include "stations/station_list.h"
#include "stations/ui/logbook_page.h"
#include "stations/ui/maintenance_dialog.h"
#include "stations/ui/preferred_page.h"
#include "stations/ui/search_dialog.h"
#include "stations/ui/stations_page.h"

StationPages StationPages::make(const StationLogic& logic, const ReceiverDisplay& display,
                                bool converter, Prompt& prompt, const QString& folder,
                                QWidget* window) {
    // logic is copied but holds only references, so the lists, display and prompt must outlive the
    // pages; each call makes a new editor for the given kind and row.
    const StationsPage::EditorFactory make_editor = [logic, &display, converter,
                                                     &prompt](StationEditor::Kind kind, int row) {
        return std::make_unique<StationEditor>(kind, logic.lists, logic.stations, display,
                                               converter, prompt, row);
    };
    // The dialog pointer lives inside the mutable lambda: the first call creates it with window as
    // parent, and later calls return the same dialog with its settings.
    const auto search = [&filter = logic.search, &prompt, window,
                         dialog = static_cast<SearchDialog*>(nullptr)]() mutable {
        if (!dialog) {
            dialog = new SearchDialog(filter, prompt, window);
        }
        return static_cast<QDialog*>(dialog);
    };
    StationPages pages;
    pages.stations = new StationsPage(logic.stations, logic.preferred, make_editor, search);
    if (logic.schedules) {
        pages.stations->add_schedule_update(*logic.schedules);
    }
    pages.preferred = new PreferredPage(logic.preferred, make_editor);
    pages.logbook = new LogbookPage(logic.logbook, prompt, [&logbook = logic.logbook, &display] {
        return logbook.new_entry(display);
    });
    QObject::connect(pages.stations, &StationsPage::to_log_requested, pages.logbook,
                     &LogbookPage::add_entry);
    QObject::connect(pages.stations, &StationsPage::database_requested, pages.stations,
                     [logic, &prompt, folder, window] {
                         MaintenanceDialog dialog(logic.exchange, logic.maintenance, prompt, folder,
                                                  window);
                         dialog.exec();
                         // Once the maintenance dialog closes, the station list's filter is
                         // cleared.
                         logic.stations.no_filter();
                     });
    return pages;
}
