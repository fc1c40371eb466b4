#include "common/file_writer.h"

#include <QSaveFile>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {
// A failure of the disk itself says more than Qt's "Unknown error".
QString system_reason(const QSaveFile& file, int saved_errno) {
    if (saved_errno != 0) {
        return QString::fromLocal8Bit(std::strerror(saved_errno));
    }
    return file.errorString();
}
} // namespace

bool write_file_atomically(const QString& path, const QByteArray& bytes, QString* error) {
    QSaveFile file(path);
    // Unbuffered: every write reaches the system at once, so its failure is
    // seen here and not lost in a flush that QSaveFile::commit ignores.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        *error = file.errorString();
        return false;
    }
    errno = 0;
    bool written = file.write(bytes) == bytes.size() && file.flush();
#ifdef Q_OS_UNIX
    // Space a file system only promised is claimed here.
    written = written && ::fsync(file.handle()) == 0;
#endif
    if (!written) {
        *error = system_reason(file, errno);
        file.cancelWriting(); // the temporary file goes with `file`
        return false;
    }
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}
