#pragma once

#include "receiver/serial_channel.h"

#include <QElapsedTimer>
#include <QList>
#include <functional>

// A serial port that records what is written, with the time of each write,
// and delivers bytes a test feeds it.
class FakeSerialChannel final : public SerialChannel {
public:
    FakeSerialChannel() { clock.start(); }

    bool open(const SerialPortConfig& config, QString* error) override {
        opened_with = config;
        if (refuse_open) {
            *error = QStringLiteral("refused");
            return false;
        }
        open_ = true;
        emit opened();
        return true;
    }
    bool is_open() const override { return open_; }
    void write(const QByteArray& bytes) override {
        if (open_) {
            writes.append(bytes);
            write_times_ms.append(clock.elapsed());
            if (on_write) {
                on_write(bytes);
            }
        }
    }
    void close() override {
        open_ = false;
        ++closes;
    }
    void feed(const QByteArray& bytes) { emit bytes_arrived(bytes); }

    // The lines written, without their final CR.
    QStringList lines() const {
        QStringList out;
        for (const QByteArray& w : writes) {
            out.append(QString::fromLatin1(w.endsWith('\r') ? w.chopped(1) : w));
        }
        return out;
    }

    // Called with every write, for a test that plays the receiver.
    std::function<void(const QByteArray&)> on_write;
    bool refuse_open = false;
    bool open_ = false;
    int closes = 0;
    SerialPortConfig opened_with;
    QList<QByteArray> writes;
    QList<qint64> write_times_ms;
    QElapsedTimer clock;
};
