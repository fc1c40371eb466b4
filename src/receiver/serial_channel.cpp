#include "receiver/serial_channel.h"

#include <QSerialPort>

QtSerialChannel::QtSerialChannel(QObject* parent)
    : SerialChannel(parent), port_(new QSerialPort(this)) {
    connect(port_, &QSerialPort::readyRead, this, [this] { emit bytes_arrived(port_->readAll()); });
}

bool QtSerialChannel::open(const SerialPortConfig& config, QString* error) {
    if (config.device.isEmpty()) {
        *error = QStringLiteral("no serial port is configured");
        return false;
    }
    port_->setPortName(config.device);
    port_->setBaudRate(config.baud);
    port_->setDataBits(QSerialPort::Data8);
    port_->setParity(QSerialPort::NoParity);
    port_->setStopBits(QSerialPort::OneStop);
    port_->setFlowControl(QSerialPort::NoFlowControl);
    if (!port_->open(QIODevice::ReadWrite)) {
        *error = QStringLiteral("%1: %2").arg(config.device, port_->errorString());
        return false;
    }
    // The receiver uses neither line for handshaking; a pseudo-terminal
    // refuses both, which is harmless.
    port_->setDataTerminalReady(true);
    port_->setRequestToSend(true);
    port_->clearError();
    emit opened();
    return true;
}

bool QtSerialChannel::is_open() const {
    return port_->isOpen();
}

void QtSerialChannel::write(const QByteArray& bytes) {
    if (port_->isOpen()) {
        port_->write(bytes);
    }
}

void QtSerialChannel::close() {
    if (port_->isOpen()) {
        port_->flush();
        port_->close();
    }
}
