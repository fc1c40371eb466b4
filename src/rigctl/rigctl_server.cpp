/*
 * Runs the local rigctld server. It admits up to max_clients, parks up to max_waiting more for at
 * most wait_ms, and refuses the rest. Each admitted client's lines are read into its buffer and
 * answered one by one through RigControl. Answering pauses while the socket holds more than
 * max_unsent unsent bytes, until bytesWritten resumes it. It also pauses while a setter meets a
 * link queue of max_backlog commands, until the link's idle or command_sent signal resumes it. A
 * one-second timer seats newcomers and, when all places are taken, evicts the client silent
 * longest once it has been quiet for idle_ms_.
 */
#include "rigctl/rigctl_server.h"

#include "receiver/receiver.h"
#include "receiver/receiver_link.h"
#include "receiver/traffic_log.h"

#include <algorithm>

namespace {

// What Qt holds unread for a client held back: beyond it TCP slows the sender.
constexpr qint64 kSocketBuffer = 64 * 1024;

} // namespace

RigctlServer::RigctlServer(Receiver& receiver, TrafficLog& log, QObject* parent)
    : QObject(parent), receiver_(receiver), log_(log), rig_(receiver) {
    connect(&server_, &QTcpServer::newConnection, this, &RigctlServer::on_connection);
    // Both link signals reach only clients marked waiting, those held back by a full command
    // queue.
    connect(&receiver_.link(), &ReceiverLink::idle, this, &RigctlServer::serve_waiting);
    connect(&receiver_.link(), &ReceiverLink::command_sent, this, &RigctlServer::serve_waiting);
    seat_timer_.setInterval(1000);
    connect(&seat_timer_, &QTimer::timeout, this, &RigctlServer::seat_waiting);
}

RigctlServer::~RigctlServer() {
    close();
}

bool RigctlServer::listen(quint16 port, QString* error) {
    // A second call while listening reports success without logging or emitting changed again.
    // error is written only on failure.
    if (server_.isListening()) {
        return true;
    }
    if (!server_.listen(QHostAddress::LocalHost, port)) {
        *error = server_.errorString();
        return false;
    }
    log_.info(
        QStringLiteral("INFO > rigctld server on 127.0.0.1 port %1").arg(server_.serverPort()));
    emit changed();
    return true;
}

void RigctlServer::close() {
    server_.close();
    seat_timer_.stop();
    for (const Newcomer& n : waiting_) {
        if (n.socket) {
            n.socket->abort();
            n.socket->deleteLater();
        }
    }
    waiting_.clear();
    for (const auto& client : clients_) {
        if (client->socket) {
            // Disconnected from this first, so the disconnected signal that abort emits does not
            // reach forget, which would erase from clients_ while this loop walks it.
            client->socket->disconnect(this);
            client->socket->abort();
            client->socket->deleteLater();
        }
    }
    clients_.clear();
    emit changed();
}

qint64 RigctlServer::unsent_bytes() const {
    qint64 total = 0;
    for (const auto& c : clients_) {
        total += c->socket ? c->socket->bytesToWrite() : 0;
    }
    return total;
}

RigctlServer::Client* RigctlServer::find(QTcpSocket* socket) {
    const auto it = std::find_if(clients_.begin(), clients_.end(),
                                 [socket](const auto& c) { return c->socket == socket; });
    return it == clients_.end() ? nullptr : it->get();
}

void RigctlServer::on_connection() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        socket->setReadBufferSize(kSocketBuffer);
        if (int(clients_.size()) < max_clients) {
            admit(socket);
        } else if (int(waiting_.size()) < max_waiting) {
            Newcomer newcomer{socket, {}};
            newcomer.since.start();
            waiting_.push_back(newcomer);
            seat_timer_.start();
            // It runs at once, so a newcomer may take a silent client's place without waiting for
            // the first tick.
            seat_waiting();
        } else {
            log_.info(QStringLiteral("INFO > rigctld: a client beyond the %1 connected and %2 "
                                     "waiting was refused")
                          .arg(max_clients)
                          .arg(max_waiting));
            socket->abort();
            socket->deleteLater();
        }
    }
}

void RigctlServer::admit(QTcpSocket* socket) {
    auto client = std::make_unique<Client>();
    client->socket = socket;
    client->silent.start();
    clients_.push_back(std::move(client));
    // The client is looked up by socket on each call because it may have been forgotten since.
    // Clients held for the link are left to serve_waiting.
    const auto serve_again = [this, socket] {
        if (Client* c = find(socket); c && !c->waiting) {
            serve(*c);
        }
    };
    connect(socket, &QTcpSocket::readyRead, this, serve_again);
    connect(socket, &QTcpSocket::bytesWritten, this, serve_again);
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] { forget(socket); });
    log_.note(QStringLiteral("rigctld client connected"));
    emit changed();
    // Bytes that arrived while the socket sat in waiting_ raise no new readyRead, so they are
    // served here.
    if (socket->bytesAvailable() > 0) {
        serve_again();
    }
}

void RigctlServer::seat_waiting() {
    // Drops newcomers that disconnected or have waited wait_ms or longer; only those still holding
    // a socket are logged and aborted.
    std::erase_if(waiting_, [this](const Newcomer& n) {
        if (n.socket && n.socket->state() == QAbstractSocket::ConnectedState &&
            n.since.elapsed() < wait_ms) {
            return false;
        }
        if (n.socket) {
            log_.info(QStringLiteral("INFO > rigctld: a client found no place within %1 s")
                          .arg(wait_ms / 1000));
            n.socket->abort();
            n.socket->deleteLater();
        }
        return true;
    });
    while (!waiting_.empty()) {
        if (int(clients_.size()) >= max_clients) {
            // The client silent longest. If even it has spoken within idle_ms_, nobody is evicted
            // and the newcomers wait for the next tick.
            const auto quietest = std::max_element(
                clients_.begin(), clients_.end(), [](const auto& a, const auto& b) {
                    return a->silent.elapsed() < b->silent.elapsed();
                });
            if ((*quietest)->silent.elapsed() < idle_ms_ || !(*quietest)->socket) {
                break;
            }
            // drop erases that client, so quietest no longer points anywhere. The loop starts over
            // and, with a place now free, seats the front newcomer.
            drop((*quietest)->socket, "was silent while another program waited for its place");
            continue; // forget() seated the newcomer, or will on the next turn
        }
        QTcpSocket* socket = waiting_.front().socket;
        waiting_.erase(waiting_.begin());
        admit(socket);
    }
    if (waiting_.empty()) {
        seat_timer_.stop();
    }
}

void RigctlServer::serve(Client& client) {
    QTcpSocket* socket = client.socket;
    if (!socket || client.closing) {
        return;
    }
    client.waiting = false;
    for (;;) {
        qsizetype from = 0;
        bool held = false;
        // Each pass answers whole lines from from onward. from moves past a line only once that
        // line will be answered, so a held line stays in buffer for the next serve.
        for (qsizetype end; !client.closing && (end = client.buffer.indexOf('\n', from)) >= 0;) {
            if (socket->bytesToWrite() > max_unsent) {
                held = true; // bytesWritten serves it again once the client reads
                break;
            }
            const QByteArrayView line = QByteArrayView(client.buffer).sliced(from, end - from);
            const std::optional<rigctl::Request> request = rigctl::parse_request(line);
            // Only setters wait for the link's queue; getters are answered even when it is full.
            if (request && RigControl::sends(*request) &&
                receiver_.link().queued_commands().size() >= max_backlog) {
                client.waiting = true; // the link serves it again when a command leaves
                held = true;
                break;
            }
            from = end + 1;
            if (!request) {
                continue; // an empty line
            }
            // Empty lines do not count as activity; only a parsed request restarts the silence
            // clock used for eviction.
            client.silent.restart();
            log_.note(QStringLiteral("rigctld <- ") + QString::fromLatin1(line.trimmed()));
            const rigctl::Reply reply = rig_.execute(*request, client.state);
            socket->write(rigctl::format_reply(*request, reply));
            if (reply.close) {
                // After the answer has left; a disconnect now would end this
                // client while it is being served.
                client.closing = true;
                QMetaObject::invokeMethod(socket, &QTcpSocket::disconnectFromHost,
                                          Qt::QueuedConnection);
            }
        }
        // Removes the answered lines and keeps any partial or held one.
        client.buffer.remove(0, from);
        if (held || client.closing) {
            return;
        }
        // After the loop no whole line is left, so a buffer over max_line is one unterminated
        // line. drop destroys the Client, hence the immediate return.
        if (client.buffer.size() > max_line) {
            drop(socket, "sent a megabyte without a newline");
            return;
        }
        // Read on only once every whole line is answered: what a client
        // sends is held in its socket, not here.
        if (socket->bytesAvailable() == 0) {
            return;
        }
        // Reads at most kSocketBuffer bytes a pass, and the outer loop answers them before it
        // reads more.
        const QByteArray fresh = socket->read(kSocketBuffer);
        // Only the fresh chunk is checked, since earlier bytes were checked when they were read.
        if (!rigctl::is_protocol_text(fresh)) {
            drop(socket, "sent bytes that are no command");
            return;
        }
        client.buffer += fresh;
    }
}

void RigctlServer::serve_waiting() {
    // Serving may drop or close a client: walk over the sockets, not the list.
    QList<QTcpSocket*> sockets;
    for (const auto& c : clients_) {
        if (c->waiting && c->socket) {
            sockets.append(c->socket);
        }
    }
    for (QTcpSocket* socket : sockets) {
        if (Client* c = find(socket)) {
            serve(*c);
        }
    }
}

void RigctlServer::drop(QTcpSocket* socket, const char* why) {
    log_.info(QStringLiteral("INFO > rigctld: a client was dropped: it ") +
              QString::fromLatin1(why));
    // The disconnected handler may already have forgotten the socket. forget then finds nothing
    // and returns, so the second call does no harm.
    socket->abort(); // emits disconnected when it was connected
    forget(socket);
}

void RigctlServer::forget(QTcpSocket* socket) {
    const auto it = std::find_if(clients_.begin(), clients_.end(),
                                 [socket](const auto& c) { return c->socket == socket; });
    if (it == clients_.end()) {
        return;
    }
    clients_.erase(it);
    // deleteLater, because forget can run inside one of this socket's own signals.
    socket->deleteLater();
    log_.note(QStringLiteral("rigctld client gone"));
    emit changed();
    if (!waiting_.empty()) {
        // Not from inside the serving or dropping that brought us here.
        QMetaObject::invokeMethod(this, &RigctlServer::seat_waiting, Qt::QueuedConnection);
    }
}
