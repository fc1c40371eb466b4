#pragma once

#include "tracking/tracking_data.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

// Where the tracking program's updates arrive: text lines in its published
// format over a local TCP connection (127.0.0.1 only). One feeder at a
// time: a second connection is told so and closed, unless the feeder has
// been silent for idle_ms; then the newcomer takes its place.
class TrackingLink : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 default_port = 4535;
    static constexpr qsizetype max_line = 4096;
    static constexpr int idle_ms = 20'000;

    explicit TrackingLink(QObject* parent = nullptr);
    ~TrackingLink() override;

    // Starts listening; false with *error when the port is taken.
    bool listen(quint16 port, QString* error);
    bool listening() const { return server_.isListening(); }
    quint16 port() const { return server_.serverPort(); }
    bool feeder_connected() const { return feeder_ != nullptr; }
    // For tests: the silence after which a feeder gives its place up.
    void set_idle_ms(int ms) { idle_ms_ = ms; }

signals:
    void feeder_changed(bool connected);
    // One update: the line as it came (trimmed; empty for an empty update).
    void update(const QString& line);

private:
    void on_connection();
    void on_ready_read();
    void accept(QTcpSocket* socket);

    QTcpServer server_;
    QPointer<QTcpSocket> feeder_;
    QByteArray buffer_;
    QElapsedTimer silent_; // since the feeder's last bytes
    int idle_ms_ = idle_ms;
};
