#pragma once

#include <QString>
#include <QStringList>

// sondrel [/debug] [--home DIR]
struct StartOptions {
    bool debug = false; // only when "/debug" is the first argument
    QString home;       // program folder; empty: the executable's folder
    QString error;      // set when the arguments cannot be understood
};

// arguments without the program name.
StartOptions parse_start_options(const QStringList& arguments);
