#include "rigctl/rigctl_server.h"

#include "receiver/receiver_link.h"
#include "receiver/traffic_log.h"

#include <algorithm>

namespace {

// What Qt holds unread for a client held back: beyond it TCP slows the sender.
constexpr qint64 kSocketBuffer = 64 * 1024;

} // namespace

RigctlServer::RigctlServer(PanelContext context, QObject* parent)
    : QObject(parent), c_(context), rig_(context) {
    connect(&server_, &QTcpServer::newConnection, this, &RigctlServer::on_connection);
    connect(&c_.link, &ReceiverLink::idle, this, &RigctlServer::serve_waiting);
}

RigctlServer::~RigctlServer() {
    close();
}

bool RigctlServer::listen(quint16 port, QString* error) {
    if (server_.isListening()) {
        return true;
    }
    if (!server_.listen(QHostAddress::LocalHost, port)) {
        *error = server_.errorString();
        return false;
    }
    c_.log.info(
        QStringLiteral("INFO > rigctld server on 127.0.0.1 port %1").arg(server_.serverPort()));
    emit changed();
    return true;
}

void RigctlServer::close() {
    server_.close();
    for (const auto& client : clients_) {
        if (client->socket) {
            client->socket->disconnect(this);
            client->socket->abort();
            client->socket->deleteLater();
        }
    }
    clients_.clear();
    emit changed();
}

RigctlServer::Client* RigctlServer::find(QTcpSocket* socket) {
    const auto it = std::find_if(clients_.begin(), clients_.end(),
                                 [socket](const auto& c) { return c->socket == socket; });
    return it == clients_.end() ? nullptr : it->get();
}

void RigctlServer::on_connection() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        if (int(clients_.size()) >= max_clients) {
            c_.log.info(
                QStringLiteral("INFO > rigctld: a client beyond the %1 connected was refused")
                    .arg(max_clients));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        socket->setReadBufferSize(kSocketBuffer);
        auto client = std::make_unique<Client>();
        client->socket = socket;
        clients_.push_back(std::move(client));
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            if (Client* c = find(socket); c && !c->waiting) {
                serve(*c);
            }
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { forget(socket); });
        c_.log.note(QStringLiteral("rigctld client connected"));
        emit changed();
    }
}

void RigctlServer::serve(Client& client) {
    QTcpSocket* socket = client.socket;
    if (!socket || client.closing) {
        return;
    }
    client.waiting = false;
    const QByteArray fresh = socket->readAll();
    if (!rigctl::is_protocol_text(fresh)) {
        drop(socket, "sent bytes that are no command");
        return;
    }
    client.buffer += fresh;
    qsizetype from = 0;
    for (qsizetype end; !client.closing && (end = client.buffer.indexOf('\n', from)) >= 0;) {
        const QByteArrayView line = QByteArrayView(client.buffer).sliced(from, end - from);
        const std::optional<rigctl::Request> request = rigctl::parse_request(line);
        if (request && RigControl::sends(*request) &&
            c_.link.queued_commands().size() >= max_backlog) {
            client.waiting = true; // the link's idle signal serves it again
            break;
        }
        from = end + 1;
        if (!request) {
            continue; // an empty line
        }
        c_.log.note(QStringLiteral("rigctld <- ") + QString::fromLatin1(line.trimmed()));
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
    client.buffer.remove(0, from);
    if (!client.waiting && client.buffer.size() > max_line) {
        drop(socket, "sent a megabyte without a newline");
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
    c_.log.info(QStringLiteral("INFO > rigctld: a client was dropped: it ") +
                QString::fromLatin1(why));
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
    socket->deleteLater();
    c_.log.note(QStringLiteral("rigctld client gone"));
    emit changed();
}
