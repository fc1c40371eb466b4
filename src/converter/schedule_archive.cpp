/*
 * Unpacks a zip of schedule files flat into a folder, all or nothing. Each entry is checked to
 * stay inside the folder and is copied in 64 KiB blocks through a QSaveFile, which replaces the
 * target only on commit. A byte limit applies to the whole archive. On a failure the files this
 * call already wrote are removed and error is set; on success the written names are returned.
 */
#include "converter/schedule_archive.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace {

// An entry's name as a file of the folder; nothing for a folder entry or a
// name that would leave the folder.
std::optional<QString> safe_name(const QString& entry) {
    // Absolute paths, backslashes and drive-style colons are refused rather than interpreted.
    if (entry.isEmpty() || entry.endsWith(u'/') || entry.startsWith(u'/') ||
        entry.contains(u'\\') || entry.contains(u':')) {
        return std::nullopt;
    }
    for (const QString& part : entry.split(u'/')) {
        if (part == QLatin1String("..") || part == QLatin1String(".")) {
            return std::nullopt;
        }
    }
    // Only the last path part is kept, so "2026/sked.txt" is written as "sked.txt" in the folder
    // itself.
    return QFileInfo(entry).fileName();
}

} // namespace

std::optional<QStringList> unpack_schedule_archive(const QString& zip_path, const QString& folder,
                                                   qint64 max_bytes, QString* error) {
    QuaZip zip(zip_path);
    if (!zip.open(QuaZip::mdUnzip)) {
        *error = QStringLiteral("%1 is not a zip archive").arg(QFileInfo(zip_path).fileName());
        return std::nullopt;
    }
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("%1 could not be made").arg(folder);
        return std::nullopt;
    }
    QStringList written;
    const auto refuse = [&](const QString& why) -> std::optional<QStringList> {
        for (const QString& name : written) {
            QFile::remove(QDir(folder).filePath(name));
        }
        *error = why;
        return std::nullopt;
    };
    qint64 total = 0;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        const QString entry = zip.getCurrentFileName();
        // Folder entries are skipped before safe_name, which would reject them and fail the whole
        // archive.
        if (entry.endsWith(u'/')) {
            continue; // a folder
        }
        const auto name = safe_name(entry);
        if (!name) {
            return refuse(QStringLiteral("%1 names a file outside its folder: %2")
                              .arg(QFileInfo(zip_path).fileName(), entry));
        }
        QuaZipFile in(&zip);
        if (!in.open(QIODevice::ReadOnly)) {
            return refuse(
                QStringLiteral("%1: %2 cannot be read").arg(QFileInfo(zip_path).fileName(), entry));
        }
        QSaveFile out(QDir(folder).filePath(*name));
        if (!out.open(QIODevice::WriteOnly)) {
            return refuse(out.fileName() + QStringLiteral(": ") + out.errorString());
        }
        char buffer[64 * 1024];
        for (;;) {
            const qint64 n = in.read(buffer, sizeof buffer);
            if (n < 0) {
                out.cancelWriting();
                return refuse(
                    QStringLiteral("%1: %2 is damaged").arg(QFileInfo(zip_path).fileName(), entry));
            }
            if (n == 0) {
                break;
            }
            // The total spans all entries, so with max_bytes 1000, two entries of 600 bytes fail
            // on the second. The check runs before each block is written.
            total += n;
            if (total > max_bytes) {
                out.cancelWriting();
                return refuse(QStringLiteral("%1 unpacks to more than the %2 bytes a schedule may "
                                             "have")
                                  .arg(QFileInfo(zip_path).fileName())
                                  .arg(max_bytes));
            }
            if (out.write(buffer, n) != n) {
                out.cancelWriting();
                return refuse(out.fileName() + QStringLiteral(": ") + out.errorString());
            }
        }
        in.close();
        // close reports a checksum mismatch through getZipError, so an entry whose bytes read
        // without error is still caught here before commit.
        if (in.getZipError() != UNZ_OK) {
            out.cancelWriting();
            return refuse(
                QStringLiteral("%1: %2 is damaged").arg(QFileInfo(zip_path).fileName(), entry));
        }
        if (!out.commit()) {
            return refuse(out.fileName() + QStringLiteral(": ") + out.errorString());
        }
        // A name is recorded only after its commit, so refuse removes only files this call has
        // written.
        written.append(*name);
    }
    return written;
}
