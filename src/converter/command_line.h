#pragma once

#include "converter/schedule_converter.h"
#include "converter/schedule_update.h"

#include <QString>
#include <QStringList>
#include <optional>

class QTextStream;

// sondmorph [--home DIR]
// sondmorph --eibi|--hfcc|--swskeds FILE --out FILE.xls [--mode M] [--bw B]
//           [--agc A] [--home DIR]
// sondmorph --update DIR [--mode M] [--bw B] [--agc A] [--home DIR]
struct SondmorphOptions {
    QString home;
    // Set when the program converts without a window.
    std::optional<schedule_converter::Format> format;
    QString input;
    QString output;
    // Set for --update: the folder the season's schedules are fetched into
    // and their workbooks written to.
    QString update_folder;
    schedule_converter::Defaults defaults;
    bool help = false;
    bool version = false;
    QString error; // set when the arguments make no sense
};

SondmorphOptions parse_sondmorph_options(const QStringList& arguments);

QString sondmorph_usage();

// Converts and saves as the window would, reporting to out and err; the exit
// code: 0 done, 1 a file could not be read or written.
int run_conversion(const SondmorphOptions& options, const QString& folder, QTextStream& out,
                   QTextStream& err);

// --update: the season's schedules of the sources fetched into the folder
// (or their cached copies, when the server cannot be reached), each converted
// and written beside it as a workbook of the file's name ("sked-a26.xls").
// The exit code: 0 all written, 1 one or more failed.
int run_update(const SondmorphOptions& options, const QVector<ScheduleUpdate::Source>& sources,
               const QString& folder, const QDate& today_utc, QTextStream& out, QTextStream& err);
