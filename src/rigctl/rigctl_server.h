#pragma once

#include "rigctl/rig_control.h"

#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>
#include <vector>

class TrafficLog;

// A rigctld-compatible server on 127.0.0.1, so that programs speaking
// hamlib's network protocol (Gpredict, WSJT-X, fldigi, rigctl -m 2) can
// drive the receiver. Up to max_clients at once; each answer leaves in one
// write. A client that sends bytes no command holds, or max_line bytes
// without a newline, is dropped and the others go on.
class RigctlServer : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 default_port = 4532;
    static constexpr int max_clients = 4;
    static constexpr qsizetype max_line = 1024 * 1024;
    // Commands that send wait while this many are queued for the receiver,
    // so that a client sending faster than the line can carry them is held
    // back instead of piling up a backlog.
    static constexpr int max_backlog = 4;

    RigctlServer(PanelContext context, QObject* parent = nullptr);
    ~RigctlServer() override;

    // false with *error when the port cannot be had.
    bool listen(quint16 port, QString* error);
    void close();
    bool listening() const { return server_.isListening(); }
    quint16 port() const { return server_.serverPort(); }
    int client_count() const { return int(clients_.size()); }

signals:
    // Listening started or stopped, or a client came or went.
    void changed();

private:
    struct Client {
        QPointer<QTcpSocket> socket;
        QByteArray buffer;
        RigControl::Client state;
        bool waiting = false; // held back until the link has room
        bool closing = false;
    };

    void on_connection();
    // Answers the client's complete lines, as far as the link lets it.
    void serve(Client& client);
    void serve_waiting();
    void drop(QTcpSocket* socket, const char* why);
    void forget(QTcpSocket* socket);
    Client* find(QTcpSocket* socket);

    PanelContext c_;
    RigControl rig_;
    QTcpServer server_;
    std::vector<std::unique_ptr<Client>> clients_;
};
