#pragma once

#include <QObject>
#include <QString>

class Prompt;
class StationLists;
class StationTuner;
class ListModel;

// The " Stations" page without its widgets: the selected row, tuning by
// double click or Enter, deletion, "No Filter", re-sorting by a title click,
// the remembered station and "Find this frequency".
class StationList : public QObject {
    Q_OBJECT
public:
    StationList(StationLists& lists, StationTuner& tuner, Prompt& prompt,
                QObject* parent = nullptr);

    ListModel& model();
    int current_row() const { return current_row_; }
    void set_current_row(int row);

    // Double click, or Enter on the grid.
    void tune_selected();
    // "Delete" or the Delete key: asks first.
    void delete_selected();
    // Shows the whole list again, staying on the current station.
    void no_filter();
    // The same, the list read on a worker thread and shown when read (the
    // schedules' update rewrote it); a later call supersedes an earlier.
    void no_filter_in_background();
    void title_clicked(int column);
    // After the search dialog closed: an empty result is reported and the
    // whole list shown again.
    void filter_closed();
    // "Find this frequency": the first station at or above the frequency
    // shown on the display; false (after a beep) when the display shows no
    // number, then the list goes back to the station last tuned.
    bool find_frequency(const QString& display_text);

    bool no_filter_enabled() const;
    // The station last tuned from the list or saved in a dialog.
    const QString& remembered_frequency() const { return remembered_frequency_; }
    const QString& remembered_name() const { return remembered_name_; }
    void remember(const QString& frequency_text, const QString& name);
    // Goes to the first row with that frequency text whose name starts with
    // the name; false when there is none.
    bool locate_remembered();
    // After the new-station dialog: tunes the station just saved, or after
    // Quit the one tuned last, if the list has it.
    void tune_remembered();
    // Goes to the row with that ID, if the list has it.
    void go_to_id(int id);

signals:
    void current_row_changed(int row);
    void filter_state_changed(bool filtered);

private:
    void go_to_row(int row);

    StationLists& lists_;
    StationTuner& tuner_;
    Prompt& prompt_;
    int current_row_ = -1;
    int bookmark_id_ = -1;
    int reading_ = 0;
    QString remembered_frequency_;
    QString remembered_name_;
};
