#pragma once

#include "converter/code_list.h"

#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

// Turns published broadcast schedules into rows of the station workbook: one
// row of 13 texts (Frequency to AGC) per schedule line, in file order.
namespace schedule_converter {

enum class Format { EiBi, Hfcc, SwSkeds };

using Rows = QVector<QStringList>;
using Progress = std::function<void(int done, int total)>;

// The receiver settings every row gets; the choices offered, the first of
// each being the default.
struct Defaults {
    QString mode = QStringLiteral("AM");
    QString bandwidth = QStringLiteral("WIDE");
    QString agc = QStringLiteral("SLOW");
};
const QStringList& mode_choices();
const QStringList& bandwidth_choices();
const QStringList& agc_choices();

// The three lists that replace codes by names.
struct CodeLists {
    CodeList countries;    // country.dat
    CodeList broadcasters; // broadcast.dat
    CodeList sites;        // site.dat
    CodeList languages;    // EiBi's language codes, from its README (eibireadme.txt)
};

// The header shown before any conversion (12 cells, one "Times" column).
const QStringList& empty_table_header();

// "HHMM" as "HH:MM": the first two characters, ":", the next two, trimmed.
QString time_text(QStringView hhmm);

// The rows of each format, before tidying and lookups.
// EiBi: ";"-separated, the first line a heading.
Rows eibi_rows(const QStringList& lines, const Defaults& defaults);
// HFCC: fixed columns; the first seven lines are headings, and so is any
// line beginning with ";".
Rows hfcc_rows(const QStringList& lines, const Defaults& defaults, const Progress& progress = {});
// NASWA SWSkeds: fixed columns as HFCC, or the CSV published today when the
// first line is its header ("Frequency,M,Station,On,Off,...").
Rows swskeds_rows(const QStringList& lines, const Defaults& defaults,
                  const Progress& progress = {});

// 24:00 becomes 23:59 in both times; rows without a frequency are removed.
void tidy_rows(Rows& rows);
// Replaces each cell of the column whose text is a code of the list by its
// name; other cells stay as they are.
void lookup_code(Rows& rows, int column, const CodeList& list);

// The whole conversion of a file's lines: rows, tidying, and the lookups of
// the format (EiBi: country, language; HFCC: country, station, site;
// SWSkeds: country, station).
Rows convert(Format format, const QStringList& lines, const Defaults& defaults,
             const CodeLists& lists, const Progress& progress = {});

// A conversion with its rows checked: a row whose frequency is not a number
// of kHz or whose times are not times of day is left out and counted. When
// most rows are left out the file is not of the format asked for; the format
// it seems to be, if any, is named.
struct Conversion {
    Rows rows;
    int skipped = 0;
    bool wrong_format = false;
    std::optional<Format> looks_like;
};
Conversion convert_checked(Format format, const QStringList& lines, const Defaults& defaults,
                           const CodeLists& lists, const Progress& progress = {});

// Removes the rows that fail the check above; returns how many.
int drop_unreadable_rows(Rows& rows);

// "EiBi", "HFCC", "NASWA SWSkeds".
QString format_name(Format format);
// What is said of a file refused as not of its format: "\"x.txt\" is not an
// HFCC schedule: it looks like an EiBi schedule."
QString wrong_format_text(const QString& file_name, Format format,
                          std::optional<Format> looks_like);

// The fields of a comma-separated line; double quotes enclose a field that
// holds commas, and "" inside them is one quote.
QStringList split_csv_line(const QString& line);

} // namespace schedule_converter
