/*
 * Builds a recording's file name from the local time to the minute, then numbers it until the
 * folder holds no file or link of that name.
 */
#include "audio/recording_name.h"

#include <QDir>
#include <QFileInfo>

QString recording_name(const QString& folder, const QDateTime& local_time) {
    const QString stem =
        QStringLiteral("Rec_") + local_time.toString(QStringLiteral("yyyy-MM-dd_HHmm"));
    const QDir dir(folder);
    QString name = stem + QStringLiteral(".wav");
    // A symbolic link, even one to nothing, takes its name too.
    const auto taken = [&dir](const QString& n) {
        const QFileInfo info(dir.filePath(n));
        return info.exists() || info.isSymLink();
    };
    // If the plain name and the _1 name are both taken, the loop stops at _2.
    for (int n = 1; taken(name); ++n) {
        name = stem + QStringLiteral("_%1.wav").arg(n);
    }
    return name;
}
