#pragma once

#include <QObject>

class ListModel;
class Prompt;
class StationLists;
class StationTuner;

// The "Preferred" page without its widgets: copies of stations, tuned like
// the station list, edited and deleted.
class PreferredList : public QObject {
    Q_OBJECT
public:
    PreferredList(StationLists& lists, StationTuner& tuner, Prompt& prompt,
                  QObject* parent = nullptr);

    ListModel& model();
    int current_row() const { return current_row_; }
    void set_current_row(int row);

    // "To Pref" of the station list: copies that row and says so.
    bool copy_from_stations(int station_row);
    // Double click or Enter: tunes without touching the remembered station.
    void tune_selected();
    void delete_selected();
    // After a change: the list from its standard statement, first row.
    void reopen();

signals:
    void current_row_changed(int row);

private:
    StationLists& lists_;
    StationTuner& tuner_;
    Prompt& prompt_;
    int current_row_ = -1;
};

// The confirmation asked before a station or preferred station is deleted.
struct TaskDialog;
TaskDialog delete_station_question(const ListModel& list, int row);
