/*
 * Builds a new program folder from nothing: the folder itself, a default settings file, code lists
 * copied from the installed data, two subfolders and both databases through
 * init_missing_databases. prepare_program_folder runs these steps in that order because the
 * database file names come from reading back the settings file it has just written. Each step only
 * creates what is absent, and a folder that already exists returns true at once with no step run.
 */
#include "stations/folder_setup.h"

#include "common/program_folder.h"
#include "settings/ini_file.h"
#include "settings/settings.h"
#include "stations/database_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
const char* const kCodeLists[] = {"country.dat", "broadcast.dat", "site.dat"};
}

bool write_default_settings(const QString& path, QString* error) {
    static const QString text = QStringLiteral(
        "; Sondrel's settings. A key left out takes its default; sondrel(1) lists them.\n"
        ";\n"
        "; The receiver: model 525 or 535, and its serial port, a number (1 is\n"
        "; /dev/ttyS0) or a device path such as /dev/ttyUSB0 or /dev/serial/by-id/...\n"
        "[Radio]\n"
        ";model=535\n"
        ";ComPort=/dev/ttyUSB0\n");
    QFile ini(path);
    // NewOnly makes open fail when the file exists, so an existing settings file is never
    // overwritten; a negative write result or a failed flush is an error too.
    if (!ini.open(QIODevice::WriteOnly | QIODevice::NewOnly) || ini.write(text.toUtf8()) < 0 ||
        !ini.flush()) {
        *error = QStringLiteral("%1 could not be written: %2").arg(path, ini.errorString());
        return false;
    }
    return true;
}

QString shared_data_folder(const QString& executable_dir) {
    const QString installed =
        QDir(executable_dir).absoluteFilePath(QStringLiteral("../share/sondrel"));
    // With the executable in /usr/bin this gives /usr/share/sondrel when that folder exists,
    // otherwise the executable's own folder.
    return QFileInfo(installed).isDir() ? QDir(installed).absolutePath()
                                        : QDir(executable_dir).absolutePath();
}

bool prepare_program_folder(const QString& folder, const QString& shared_data, QString* error) {
    const QFileInfo info(folder);
    if (info.exists() && !info.isDir()) {
        *error = QStringLiteral("%1 is a file, not a folder: move it away, or start Sondrel "
                                "with --home and another folder")
                     .arg(QDir::toNativeSeparators(folder));
        return false;
    }
    if (info.exists()) {
        return true;
    }
    const QDir dir(folder);
    if (!QDir().mkpath(folder)) {
        // Name what is in the way: the nearest of its parents that is there.
        QFileInfo parent(QFileInfo(folder).absolutePath());
        // Walks up to the nearest parent that exists, stopping at the root, to name it in the
        // message.
        while (!parent.exists() && !parent.isRoot() && parent.absoluteFilePath() != u'/') {
            parent = QFileInfo(parent.absolutePath());
        }
        const QString where = QDir::toNativeSeparators(parent.absoluteFilePath());
        *error = parent.exists() && !parent.isDir()
                     ? QStringLiteral("%1 could not be made: %2 is a file, not a folder")
                           .arg(QDir::toNativeSeparators(folder), where)
                     : QStringLiteral("%1 could not be made: is %2 writable?")
                           .arg(QDir::toNativeSeparators(folder), where);
        return false;
    }
    const QString ini = dir.filePath(QStringLiteral("sondrel.ini"));
    if (!write_default_settings(ini, error)) {
        return false;
    }
    // The list of copied files is not used; a code list missing from shared_data is simply not
    // copied.
    copy_missing_code_lists(folder, shared_data);
    for (const char* sub : {"AudioRec", "IPFiles"}) {
        // The results of mkpath are not checked, so a missing subfolder does not fail the setup.
        dir.mkpath(QString::fromLatin1(sub));
    }
    const Settings settings = read_settings(IniFile::load(ini));
    QString why;
    init_missing_databases(DatabaseFiles::from_settings(ProgramFolder(folder), settings), &why);
    // Failure is judged from the error text, not from the returned list of made files, which is
    // discarded.
    if (!why.isEmpty()) {
        *error = why;
        return false;
    }
    return true;
}

QStringList copy_missing_code_lists(const QString& folder, const QString& shared_data) {
    QStringList made;
    for (const char* name : kCodeLists) {
        const QString from = QDir(shared_data).filePath(QString::fromLatin1(name));
        const QString to = QDir(folder).filePath(QString::fromLatin1(name));
        if (QFileInfo(from).isFile() && !QFileInfo::exists(to) && QFile::copy(from, to)) {
            made.append(to);
        }
    }
    return made;
}
