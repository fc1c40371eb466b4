#pragma once

#include "converter/schedule_converter.h"

#include <QString>
#include <QStringList>
#include <optional>

class QTextStream;

// sondmorph [--home DIR]
// sondmorph --eibi|--hfcc|--swskeds FILE --out FILE.xls [--mode M] [--bw B]
//           [--agc A] [--home DIR]
struct SondmorphOptions {
    QString home;
    // Set when the program converts without a window.
    std::optional<schedule_converter::Format> format;
    QString input;
    QString output;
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
