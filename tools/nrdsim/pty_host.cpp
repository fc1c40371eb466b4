/*
 * Opens a pseudo-terminal, keeps its slave end open, and watches the master end with a socket
 * notifier. Bytes from the master are gathered until a carriage return. Each finished command may
 * be logged with its time, is announced through command_received, and is handed to the
 * SimulatedReceiver. The answer lines go back at once, after a fixed delay, or spaced as a serial
 * line of the set baud would carry them.
 */
#include "nrdsim/pty_host.h"

#include <QFile>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {
// Bytes below 0x20, from 0x7f up, and the backslash itself become \xNN, so CR shows as \x0d and a
// backslash as \x5c. Each record therefore stays on one line and reads back unambiguously.
QByteArray escaped(const QByteArray& bytes) {
    QByteArray out;
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u >= 0x7f || c == '\\') {
            out += QByteArray("\\x") + QByteArray::number(u, 16).rightJustified(2, '0');
        } else {
            out += c;
        }
    }
    return out;
}
} // namespace

PtyHost::PtyHost(SimulatedReceiver& receiver, QObject* parent)
    : QObject(parent), receiver_(receiver) {
    clock_.start();
}

PtyHost::~PtyHost() {
    close();
}

// The notifier goes first, so nothing fires on a descriptor about to close. The partial command
// buffer is dropped so it cannot join the next session's first line.
void PtyHost::close() {
    delete notifier_;
    notifier_ = nullptr;
    if (!link_.isEmpty()) {
        QFile::remove(link_);
        link_.clear();
    }
    if (slave_ >= 0) {
        ::close(slave_);
        slave_ = -1;
    }
    if (master_ >= 0) {
        ::close(master_);
        master_ = -1;
    }
    buffer_.clear();
}

bool PtyHost::open(const QString& link, QString* error) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
        *error = QStringLiteral("no pseudo-terminal: %1")
                     .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    device_ = QString::fromLocal8Bit(::ptsname(master_));
    // The slave is switched to raw mode, so the terminal neither echoes nor translates the CR that
    // ends each command.
    slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ >= 0) {
        termios raw{};
        ::tcgetattr(slave_, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(slave_, TCSANOW, &raw);
    }
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    if (!link.isEmpty()) {
        QFile::remove(link);
        if (!QFile::link(device_, link)) {
            *error = QStringLiteral("cannot make the link %1").arg(link);
            return false;
        }
        link_ = link;
    }
    notifier_ = new QSocketNotifier(master_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &PtyHost::on_readable);
    return true;
}

bool PtyHost::record_to(const QString& path, QString* error) {
    record_.setFileName(path);
    if (!record_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        *error = record_.errorString();
        return false;
    }
    return true;
}

void PtyHost::on_readable() {
    char chunk[4096];
    const ssize_t n = ::read(master_, chunk, sizeof chunk);
    if (n <= 0) {
        return;
    }
    const double at_ms = clock_.nsecsElapsed() / 1e6;
    for (ssize_t i = 0; i < n; ++i) {
        const char c = chunk[i];
        // LF is dropped and CR ends a command, so "AB\r\n" yields "AB", and "\r\r" with nothing
        // buffered yields two empty commands.
        if (c == '\n') {
            continue;
        }
        if (c != '\r') {
            buffer_.append(c);
            continue;
        }
        const QByteArray line = buffer_;
        buffer_.clear();
        if (record_.isOpen()) {
            record_.write(QByteArray::number(at_ms, 'f', 3) + '\t' + escaped(line) + '\n');
        }
        const QString text = QString::fromLatin1(line);
        emit command_received(text);
        send(receiver_.handle(text));
    }
}

void PtyHost::send(const QStringList& lines) {
    if (lines.isEmpty()) {
        return;
    }
    if (baud_ > 0) {
        // Each line arrives when its last byte would have crossed the wire,
        // ten bits a character.
        for (const QString& l : lines) {
            const QByteArray bytes = l.toLatin1() + "\r\n";
            const double now = clock_.nsecsElapsed() / 1e6;
            // wire_free_at_ms_ is when the previous line finishes, so lines queue behind each
            // other. At 9600 baud, a 3-character line plus CR LF is 5 bytes, taking 5 × 10000 /
            // 9600 ≈ 5.2 ms. The answer delay is added to the timer but not to the wire time.
            wire_free_at_ms_ = std::max(now, wire_free_at_ms_) + bytes.size() * 10000.0 / baud_;
            const int in = int(std::lround(wire_free_at_ms_ - now)) + answer_delay_ms_;
            QTimer::singleShot(in, Qt::PreciseTimer, this, [this, bytes] { write_bytes(bytes); });
        }
        return;
    }
    QByteArray bytes;
    for (const QString& l : lines) {
        bytes += l.toLatin1() + "\r\n";
    }
    if (answer_delay_ms_ > 0) {
        QTimer::singleShot(answer_delay_ms_, this, [this, bytes] { write_bytes(bytes); });
    } else {
        write_bytes(bytes);
    }
}

void PtyHost::write_bytes(const QByteArray& bytes) {
    qsizetype done = 0;
    // master_ is checked on each pass because close() may run before a scheduled write fires. A
    // partial write continues from done. On EAGAIN or EINTR the loop sleeps 1 ms and retries, and
    // any other error drops the rest.
    while (master_ >= 0 && done < bytes.size()) {
        const ssize_t w = ::write(master_, bytes.constData() + done, bytes.size() - done);
        if (w < 0) {
            if (errno == EAGAIN || errno == EINTR) {
                ::usleep(1000);
                continue;
            }
            return;
        }
        done += w;
    }
}
