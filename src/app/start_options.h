#pragma once

#include <QString>
#include <QStringList>

// sondrel [/debug] [--home DIR] [--rigctld[=PORT]] [--web[=PORT]] [--web-password]
//         [--help] [--version]
struct StartOptions {
    bool help = false;
    bool version = false;
    bool debug = false;        // only when "/debug" is the first argument
    QString home;              // program folder; empty: the executable's folder
    bool rigctld = false;      // the rigctld server for this run
    quint16 rigctld_port = 0;  // its port; 0: the one of the settings
    bool web = false;          // the web remote for this run
    quint16 web_port = 0;      // its port; 0: the one of the settings
    bool web_password = false; // set the web remote's password and end
    QString error;             // set when the arguments cannot be understood
};

// arguments without the program name.
StartOptions parse_start_options(const QStringList& arguments);
// What --help prints.
QString sondrel_usage();
