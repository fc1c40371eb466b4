/*
 * Finds out whether a named program runs by scanning the directory given as proc, one numerically
 * named subdirectory per process. Each process offers up to two paths: the target of its exe link
 * and the first argument of its cmdline. A path matches when it, or with whole_path false its last
 * component, equals the name by same.
 */
#include "decoder/process_list.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
QString file_part(const QString& path) {
    // With no separator, lastIndexOf gives -1 and cut + 1 is 0, so the whole string is returned.
    // Either separator counts, so "C:\bin\x.exe" gives "x.exe".
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(cut + 1);
}

bool same(const QString& a, const QString& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (qsizetype i = 0; i < a.size(); ++i) {
        const auto lower = [](QChar c) {
            // Only ASCII A to Z fold to lower case, by adding 32, so any other character must
            // match exactly.
            return c >= u'A' && c <= u'Z' ? QChar(c.unicode() + 32) : c;
        };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}
} // namespace

bool is_process_running(const QString& name, bool whole_path, const QString& proc) {
    const QDir dir(proc);
    for (const QString& pid : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (pid.isEmpty() || !pid[0].isDigit()) {
            continue;
        }
        QStringList paths;
        const QString exe = QFileInfo(dir.filePath(pid + QStringLiteral("/exe"))).symLinkTarget();
        if (!exe.isEmpty()) {
            paths.append(exe);
        }
        QFile cmdline(dir.filePath(pid + QStringLiteral("/cmdline")));
        if (cmdline.open(QIODevice::ReadOnly)) {
            // At most 4096 bytes are read, and the first part before a NUL is kept; an empty first
            // part adds no path.
            const QByteArray first = cmdline.read(4096).split('\0').value(0);
            if (!first.isEmpty()) {
                paths.append(QString::fromLocal8Bit(first));
            }
        }
        for (const QString& path : paths) {
            if (same(whole_path ? path : file_part(path), name)) {
                return true;
            }
        }
    }
    return false;
}
