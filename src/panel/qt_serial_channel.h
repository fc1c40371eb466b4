/*
 * Declares the SerialChannel over a QSerialPort owned as a Qt child; losing_ keeps a second close
 * from being queued while one is pending.
 */
#pragma once

#include "receiver/serial_channel.h"

class QSerialPort;

// The real serial port.
class QtSerialChannel final : public SerialChannel {
    Q_OBJECT
public:
    explicit QtSerialChannel(QObject* parent = nullptr);

    bool open(const SerialPortConfig& config, QString* error) override;
    bool is_open() const override;
    void write(const QByteArray& bytes) override;
    void close() override;

private:
    void on_error();

    QSerialPort* port_;
    bool losing_ = false;
};
