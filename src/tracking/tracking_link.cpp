/*
 * Accepts the tracking program's TCP connections on the local host and turns its byte stream into
 * one update signal per newline-ended line. A single socket is the feeder. silent_ restarts on
 * each read, and on_connection compares it with idle_ms_ to decide whether a newcomer is refused
 * or takes over. listen must succeed before any connection can arrive.
 */
#include "tracking/tracking_link.h"

TrackingLink::TrackingLink(QObject* parent) : QObject(parent) {
    connect(&server_, &QTcpServer::newConnection, this, &TrackingLink::on_connection);
}

// feeder_ is a QPointer, so it is null if the socket is already gone. Disconnecting first keeps
// its disconnected handler from reaching this object during destruction.
TrackingLink::~TrackingLink() {
    // The feeder goes quietly: nobody is left to be told.
    if (feeder_) {
        feeder_->disconnect(this);
        delete feeder_;
    }
}

bool TrackingLink::listen(quint16 port, QString* error) {
    // A second call while listening keeps the current port, whatever port is asked for.
    if (server_.isListening()) {
        return true;
    }
    if (!server_.listen(QHostAddress::LocalHost, port)) {
        *error = server_.errorString();
        return false;
    }
    return true;
}

void TrackingLink::on_connection() {
    // The loop takes every pending connection, since one signal may announce several.
    while (QTcpSocket* s = server_.nextPendingConnection()) {
        if (feeder_ && silent_.elapsed() < idle_ms_) {
            s->write("Sondrel: another tracking program is connected\r\n");
            s->disconnectFromHost();
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            continue;
        }
        if (feeder_) {
            // Silent this long it has stopped feeding: the newcomer takes over.
            QTcpSocket* old = feeder_;
            // Cutting the old socket's signals first stops its later disconnected signal from
            // clearing feeder_ once the newcomer holds it.
            old->disconnect(this);
            old->write("Sondrel: another tracking program took over\r\n");
            old->disconnectFromHost();
            connect(old, &QTcpSocket::disconnected, old, &QObject::deleteLater);
            feeder_ = nullptr;
        }
        accept(s);
    }
}

void TrackingLink::accept(QTcpSocket* s) {
    feeder_ = s;
    // Bytes left from the previous feeder's unfinished line are dropped so they never join the
    // newcomer's first line.
    buffer_.clear();
    silent_.start();
    s->setReadBufferSize(64 * 1024);
    connect(s, &QTcpSocket::readyRead, this, &TrackingLink::on_ready_read);
    connect(s, &QTcpSocket::disconnected, this, [this, s] {
        s->deleteLater();
        feeder_ = nullptr;
        emit feeder_changed(false);
    });
    emit feeder_changed(true);
}

void TrackingLink::on_ready_read() {
    if (!feeder_) {
        return;
    }
    silent_.restart();
    buffer_ += feeder_->readAll();
    // Each complete line is cut out and emitted as Latin-1, trimmed; a partial line waits for the
    // next read. "A\r\nB" emits "A" and keeps "B".
    for (qsizetype end; (end = buffer_.indexOf('\n')) >= 0;) {
        const QString line = QString::fromLatin1(buffer_.left(end)).trimmed();
        buffer_.remove(0, end + 1);
        emit update(line);
    }
    // The check runs only after all complete lines have been taken, so only an unfinished line
    // longer than max_line is thrown away.
    if (buffer_.size() > max_line) {
        buffer_.clear(); // not the tracking format: dropped
    }
}
