#pragma once

#include "rigctl/rig_control.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>
#include <vector>

class TrafficLog;

// A rigctld-compatible server on 127.0.0.1, so that programs speaking
// hamlib's network protocol (Gpredict, WSJT-X, fldigi, rigctl -m 2) can
// drive the receiver. Up to max_clients at once; each answer leaves in one
// write. A client that sends bytes no command holds, or max_line bytes
// without a newline, is dropped and the others go on. A client that does not
// read its answers is not read from until they have gone (TCP then holds the
// sender back). When a program arrives while all places are taken, the
// client silent the longest gives its place up once it has been silent for
// idle_ms; until then the newcomer waits, connected, for up to wait_ms.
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
    // Answers not yet taken by a client beyond which it is not read from.
    static constexpr qint64 max_unsent = 64 * 1024;
    // Silence after which a client gives its place to a newcomer.
    static constexpr int idle_ms = 20'000;
    // How long a newcomer waits for a place; programs that wait are capped too.
    static constexpr int wait_ms = 60'000;
    static constexpr int max_waiting = 4;

    RigctlServer(Receiver& receiver, TrafficLog& log, QObject* parent = nullptr);
    ~RigctlServer() override;

    // false with *error when the port cannot be had.
    bool listen(quint16 port, QString* error);
    void close();
    bool listening() const { return server_.isListening(); }
    quint16 port() const { return server_.serverPort(); }
    int client_count() const { return int(clients_.size()); }
    int waiting_count() const { return int(waiting_.size()); }
    // Answers written and not yet taken by their clients, in bytes.
    qint64 unsent_bytes() const;
    // For tests: the clock of silence and waiting, in milliseconds.
    void set_idle_ms(int ms) { idle_ms_ = ms; }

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
        QElapsedTimer silent; // since its last request
    };
    struct Newcomer {
        QPointer<QTcpSocket> socket;
        QElapsedTimer since;
    };

    void on_connection();
    void admit(QTcpSocket* socket);
    // Gives waiting newcomers the places of gone or long-silent clients.
    void seat_waiting();
    // Answers the client's complete lines, as far as the link lets it.
    void serve(Client& client);
    void serve_waiting();
    void drop(QTcpSocket* socket, const char* why);
    void forget(QTcpSocket* socket);
    Client* find(QTcpSocket* socket);

    Receiver& receiver_;
    TrafficLog& log_;
    RigControl rig_;
    QTcpServer server_;
    std::vector<std::unique_ptr<Client>> clients_;
    std::vector<Newcomer> waiting_;
    QTimer seat_timer_;
    int idle_ms_ = idle_ms;
};
