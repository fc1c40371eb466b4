#pragma once

#include <QDate>
#include <QObject>
#include <QTime>

class Clock;
class ListModel;
class Prompt;
class ReceiverDisplay;
class StationLists;

// The "LogBook" page without its widgets: reception reports entered from
// the receiver's state, edited, deleted and written to a text file.
class Logbook : public QObject {
    Q_OBJECT
public:
    struct Entry {
        QDate date;
        QTime time;
        QString frequency;
        QString station;
        QString call;
        QString info;
        QString notes;
        QString report;
        QString country;
        bool qsl_send = false;
        bool qsl_rec = false;
    };

    Logbook(StationLists& lists, Prompt& prompt, const Clock& clock, QObject* parent = nullptr);

    ListModel& model();
    int current_row() const { return current_row_; }
    void set_current_row(int row);
    QStringList countries() const;

    // "To Log": the displayed frequency, the tuned station's name and call,
    // today and now.
    Entry new_entry(const ReceiverDisplay& display) const;
    Entry entry_at(int row);
    // Writes a new entry, or changes the entry of a row; false (after a
    // beep) when it cannot be written. QSL ticks count only when saved.
    bool add(const Entry& entry);
    bool update(int row, const Entry& entry);
    void delete_selected();

    // "To CSV": the whole logbook, ";" after every field, CR LF line ends; a
    // field holding ";", a quote, CR or LF is quoted so columns stay put.
    bool export_csv(const QString& path, QString* error) const;
    // Every entry as an ADIF 3.1.4 file (see stations/adif.h).
    bool export_adif(const QString& path, QString* error);

signals:
    void current_row_changed(int row);

private:
    bool write(const QString& statement, int id, const Entry& entry);
    void reopen_at(int row);

    StationLists& lists_;
    Prompt& prompt_;
    const Clock& clock_;
    int current_row_ = -1;
};

// One field of a CSV file, quoted when it must be (the logbook's file
// separates its fields with semicolons).
QString csv_field(const QString& text, QChar separator = u';');
