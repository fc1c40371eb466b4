#pragma once

#include <QString>
#include <QStringList>

class ListModel;
class Prompt;
class ReceiverDisplay;
class StationList;
class StationLists;

// The station dialogs without their widgets: "Add new Station" (New),
// "Stations List Editor" (Edit) and "Preferred List Editor" (EditPreferred). The dialog shows and
// edits fields; the editor checks the frequency, fills from the receiver or the selected row, and
// writes the row.
class StationEditor {
public:
    enum class Kind { New, Edit, EditPreferred };

    struct Fields {
        QString frequency;
        QString name;
        QString call;
        QString remarks;
        QString language;
        QString type;
        QString country;
        QString begin = QStringLiteral("00:00");
        QString end = QStringLiteral("00:00");
        QString mode = QStringLiteral("AM");
        QString bandwidth = QStringLiteral("WIDE");
        QString agc = QStringLiteral("SLOW");
        QString attenuator = QStringLiteral("OFF");
    };

    static constexpr int language_length = 10;

    // selected_row: the preferred row being edited (EditPreferred); the other
    // kinds work on the station list's selected row.
    StationEditor(Kind kind, StationLists& lists, StationList& station_list,
                  const ReceiverDisplay& display, bool converter, Prompt& prompt,
                  int selected_row = -1);

    Kind kind() const { return kind_; }
    Fields fields;

    QStringList countries() const; // upper-cased in the edit dialog
    QStringList types() const;

    // New: the receiver's displayed frequency and the panel's settings.
    void get_status();
    // Edit: the fields of the selected row; false when no row is selected.
    bool load_selected();
    int edited_id() const { return edited_id_; }

    // Normalises the frequency field to three decimals; a rejected entry is
    // answered as each dialog does (see the implementation).
    bool check_frequency();
    // Writes the station; false when the frequency is refused (with a
    // warning) or the write fails (with a beep): nothing is stored then.
    bool save();
    // Empties the fields (Quit).
    void quit();

private:
    ListModel& list() const;
    bool editing() const { return kind_ != Kind::New; }

    Kind kind_;
    StationLists& lists_;
    StationList& station_list_;
    const ReceiverDisplay& display_;
    bool converter_;
    Prompt& prompt_;
    QString opening_frequency_;
    int edited_id_ = -1;
    int selected_row_;
};

// The frequency check of the station dialogs: the text with exactly three
// decimals, or empty when it is not a whole number of kHz before the point
// (not_a_number set) or is above 30000 kHz without the converter.
QString checked_frequency(const QString& text, bool converter, bool* not_a_number);
