#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// A schedule archive (HFCC's aXXallx2.zip) unpacked into a folder of its
// own: its plain files only, each under its own base name (no entry can name
// a place outside the folder: "../" and absolute names are refused), and no
// more than max_bytes unpacked in all, counted as they come out (an archive
// that claims little and holds much is stopped at the cap). Nothing is left
// of an archive that is refused. The names of the files written, or nothing
// with *error.
std::optional<QStringList> unpack_schedule_archive(const QString& zip_path, const QString& folder,
                                                   qint64 max_bytes, QString* error);
