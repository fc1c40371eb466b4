#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

// A folder on a disk that runs full. Run as root, the folder is a small tmpfs
// of its own (room for a database with its write-ahead log) that fill()
// writes to its last byte; otherwise fill() sets a file size limit of zero,
// which fails every later write the same way (EFBIG instead of ENOSPC).
// Files put() before fill() are written normally.
class FullDisk {
public:
    FullDisk() {
        if (::geteuid() == 0) {
            tmpfs_ = ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", 0,
                             "size=1m") == 0;
        }
    }
    ~FullDisk() {
        if (limited_) {
            ::setrlimit(RLIMIT_FSIZE, &old_limit_);
            std::signal(SIGXFSZ, old_handler_);
        }
        if (tmpfs_) {
            ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
        }
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    bool valid() const { return dir_.isValid(); }
    QString path(const QString& name) const { return dir_.filePath(name); }
    // Which of the two ways fills the disk, for the test's record.
    const char* kind() const { return tmpfs_ ? "tmpfs" : "file size limit"; }

    bool put(const QString& name, const QByteArray& bytes) {
        QFile f(path(name));
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
    }

    void fill() {
        if (tmpfs_) {
            QFile ballast(path(QStringLiteral("ballast")));
            if (ballast.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
                const QByteArray block(4096, '\0');
                while (ballast.write(block) == block.size()) {
                }
                const QByteArray byte(1, '\0');
                while (ballast.write(byte) == 1) {
                }
            }
            return;
        }
        ::getrlimit(RLIMIT_FSIZE, &old_limit_);
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit none = old_limit_;
        none.rlim_cur = 0;
        limited_ = ::setrlimit(RLIMIT_FSIZE, &none) == 0;
    }

    // The disk has room again.
    void release() {
        if (tmpfs_) {
            QFile::remove(path(QStringLiteral("ballast")));
        }
        if (limited_) {
            ::setrlimit(RLIMIT_FSIZE, &old_limit_);
            std::signal(SIGXFSZ, old_handler_);
            limited_ = false;
        }
    }

private:
    QTemporaryDir dir_;
    bool tmpfs_ = false;
    bool limited_ = false;
    rlimit old_limit_{};
    void (*old_handler_)(int) = SIG_DFL;
};
