#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

struct SerialPortConfig {
    QString device; // a device path, or a system port name ("COM1")
    int baud = 1200;
};

// The receiver's serial line: 8 data bits, no parity, one stop bit, no flow
// control. Tests put a fake in its place.
class SerialChannel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Opens the port; on success emits opened() before returning. On failure
    // returns false with a reason in *error.
    virtual bool open(const SerialPortConfig& config, QString* error) = 0;
    virtual bool is_open() const = 0;
    // Writes nothing when the port is closed.
    virtual void write(const QByteArray& bytes) = 0;
    virtual void close() = 0;

signals:
    void opened();
    void bytes_arrived(const QByteArray& bytes);
    // The open port failed (unplugged adapter, receiver gone, read or write
    // error) and has been closed.
    void lost(const QString& why);
};

// What a user who may not open the port is told: the group that may, and
// the command that puts the user in it (group "dialout" when unknown).
QString serial_permission_message(const QString& device, const QString& group, const QString& user);
