#pragma once

#include "support/wait.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

// A cluster node on loopback: it writes what the test gives it and keeps
// everything the client sends.
struct FakeNode {
    FakeNode() {
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost));
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            peer = server.nextPendingConnection();
            QObject::connect(peer, &QTcpSocket::readyRead, [this] { got += peer->readAll(); });
        });
    }
    void say(const QByteArray& bytes) {
        peer->write(bytes);
        peer->flush();
    }
    quint16 port() const { return server.serverPort(); }
    bool got_contains(const QByteArray& bytes) {
        return wait_until([&] { return got.contains(bytes); }, 3000);
    }
    QTcpServer server;
    QTcpSocket* peer = nullptr;
    QByteArray got;
};
