#pragma once

#include "stations/logbook.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// The logbook in ADIF 3.1.4's ADI form, for logging programs and QSL
// services: a header, then one record a logbook entry, each field
// "<NAME:LENGTH>data". ADI's String fields are ASCII 32 to 126 (and its
// MultilineString fields CR and LF too): the text is folded to ASCII, so that
// each length counts bytes and characters alike.
namespace adif {

// Text in ADI's ASCII: accents dropped ("ümlaut" as "umlaut"), a few letters
// spelt out ("ß" as "ss"), anything without an ASCII form as "?"; line ends
// kept only when multiline, else blanks.
QString ascii(const QString& text, bool multiline = false);

// One field, its value folded to ASCII; an empty value gives nothing.
QByteArray field(const char* name, const QString& value, bool multiline = false);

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
