#include "panel/qt_serial_channel.h"

#include <QFileInfo>
#include <QSerialPort>

QtSerialChannel::QtSerialChannel(QObject* parent)
    : SerialChannel(parent), port_(new QSerialPort(this)) {
    connect(port_, &QSerialPort::readyRead, this, [this] { emit bytes_arrived(port_->readAll()); });
    connect(port_, &QSerialPort::errorOccurred, this, &QtSerialChannel::on_error);
}

// A device that has gone keeps its descriptor readable (end of file or EIO)
// and refuses every write: left open, it would wake the program thousands of
// times a second. The port is closed once the signal that reported the
// error has returned.
void QtSerialChannel::on_error() {
    const QSerialPort::SerialPortError e = port_->error();
    if (losing_ || !port_->isOpen() ||
        (e != QSerialPort::ResourceError && e != QSerialPort::ReadError &&
         e != QSerialPort::WriteError)) {
        return;
    }
    losing_ = true;
    const QString why = port_->errorString();
    QMetaObject::invokeMethod(
        this,
        [this, why] {
            losing_ = false;
            if (port_->isOpen()) {
                port_->clearError();
                port_->close();
                emit lost(why);
            }
        },
        Qt::QueuedConnection);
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
        if (port_->error() == QSerialPort::PermissionError) {
            // The device a /dev/serial/by-id/... link names carries the group.
            const QFileInfo device(QFileInfo(config.device).canonicalFilePath());
            *error = serial_permission_message(config.device, device.group(),
                                               qEnvironmentVariable("USER"));
        } else {
            *error = QStringLiteral("%1: %2").arg(config.device, port_->errorString());
        }
        return false;
    }
    // The receiver uses neither line for handshaking; a pseudo-terminal
    // refuses both, which is harmless.
    port_->setDataTerminalReady(true);
    port_->setRequestToSend(true);
    port_->clearError();
    losing_ = false;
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
    port_->clearError();
}
