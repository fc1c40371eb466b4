#pragma once

#include "stations/logbook.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// The logbook in ADIF 3.1.4's ADI form, for logging programs and QSL
// services: a header, then one record a logbook entry, each field
// "<NAME:LENGTH>data" with its length in bytes of the UTF-8 data.
namespace adif {

// One field; an empty value gives nothing.
QByteArray field(const char* name, const QString& value);

// The logbook's mode text in ADIF's MODE enumeration (and SUBMODE for the
// sidebands). The ECSS modes are AM received on one sideband: AM, noted.
struct Mode {
    QString mode;
    QString submode;
    QString note;
};
Mode mode_of(const QString& stored);

// The entries, their local date and time turned into UTC as ADIF wants;
// created is the file's own UTC time stamp.
QByteArray write(const QList<Logbook::Entry>& entries, const QDateTime& created_utc);

} // namespace adif
