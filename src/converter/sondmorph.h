#pragma once

#include "converter/schedule_converter.h"
#include "converter/site_table.h"

#include <QObject>
#include <QStringList>
#include <QVector>

class Prompt;

// Sondmorph's window logic: the code lists, the default choices, the result
// table and the five functions. The window shows what it publishes.
class Sondmorph : public QObject {
    Q_OBJECT

public:
    // folder: the program folder, holding the code lists; open_folder: where
    // the schedule file dialogs start.
    Sondmorph(Prompt& prompt, QString folder, QString open_folder, QObject* parent = nullptr);

    // Loads country.dat, broadcast.dat and site.dat. One that is missing is
    // told when a conversion needs it (its codes then stay as they are).
    void load_code_lists();
    const schedule_converter::CodeLists& code_lists() const { return lists_; }

    // Index of the chosen item of each default group.
    void set_defaults(int mode, int bandwidth, int agc);
    void set_defaults(const schedule_converter::Defaults& defaults) { defaults_ = defaults; }
    const schedule_converter::Defaults& defaults() const { return defaults_; }

    // The result table: the header row, then one row per station.
    const QVector<QStringList>& table() const { return table_; }
    // The transmitter sites of the last conversion's schedule (site.dat's
    // for HFCC, eibireadme.txt's for EiBi), saved as the workbook's "Sites"
    // sheet.
    const QVector<TransmitterSite>& sites() const { return sites_; }
    // Schedule lines of the last conversion left out: a frequency that is not
    // a number, or times that are no times.
    int skipped() const { return skipped_; }
    // The window's status line: what the last conversion or save did.
    const QString& status() const { return status_; }
    bool busy() const { return busy_; }

    // The buttons: each asks for a file, then converts or saves; a reading or
    // writing error is told to the user.
    void convert_eibi();
    void convert_hfcc();
    void convert_swskeds();
    void save_workbook();
    // "Exit": both tables emptied.
    void clear();

    // Without a dialog: converts a schedule file into the table, or saves the
    // table; false with *error saying why.
    bool convert_file(schedule_converter::Format format, const QString& path, QString* error);
    bool save_to(const QString& path, QString* error);

signals:
    void table_changed();
    void status_changed(const QString& status);
    void busy_changed(bool busy);
    // A conversion or a save advances; maximum 0 hides the bar.
    void progress(int value, int maximum);

private:
    void tell_missing_lists(schedule_converter::Format format);
    void convert_chosen(schedule_converter::Format format);
    void set_busy(bool busy);
    void tell_error(const QString& error);
    void set_status(const QString& status);

    Prompt& prompt_;
    QString folder_;
    QString open_folder_;
    schedule_converter::CodeLists lists_;
    QStringList missing_; // code lists not in the folder
    schedule_converter::Defaults defaults_;
    QVector<QStringList> table_;
    QVector<TransmitterSite> hfcc_sites_;
    QVector<TransmitterSite> eibi_sites_;
    QVector<TransmitterSite> sites_;
    bool sites_eibi_ = false;
    int skipped_ = 0;
    QString status_;
    bool busy_ = false;
};
