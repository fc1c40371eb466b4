#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// Published schedules and code lists are plain text, either Latin-1 (EiBi,
// most HFCC tables) or UTF-8 (some HFCC tables, with a byte-order mark; EiBi
// copies re-saved by editors, without one).
namespace schedule_text {

// The largest file taken: real schedules are well under 2 MB.
constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;

// The text of a schedule: a byte-order mark is dropped; bytes that are valid
// UTF-8 are read as UTF-8, and otherwise each line on its own is read as
// UTF-8 when it is valid UTF-8 and as Latin-1 when not.
QString decode(const QByteArray& bytes);

// The text split into lines ending with CR LF or LF (a last line without an
// end is kept; a lone CR inside a line stays).
QStringList split_lines(const QString& text);

// The file's lines, or nothing with *error saying why (missing, unreadable,
// too large, binary).
std::optional<QStringList> read_lines(const QString& path, QString* error);

// Characters from..to of a line, counted from 1 and both included, trimmed of
// blanks; empty where the line is shorter.
QStringView field(QStringView line, int from, int to);

} // namespace schedule_text
