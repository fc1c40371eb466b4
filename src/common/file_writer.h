#pragma once

#include <QByteArray>
#include <QString>

// Replaces a file only once every byte of its new content is on the disk: the
// bytes go to a temporary file beside it, which is flushed and synced and
// renamed over the file only when all of that succeeded. A full disk, a file
// size limit or a failing device leave the old file as it was and give the
// system's reason in *error.
bool write_file_atomically(const QString& path, const QByteArray& bytes, QString* error);
