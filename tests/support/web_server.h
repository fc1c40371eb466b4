/*
 * Loopback HTTP stub for tests. Each connection's bytes are buffered until a blank line ends the
 * request head. The head is then recorded in heads and passed, together with the socket, to the
 * test's Answer, which writes the reply. http_response builds a complete reply that closes the
 * connection.
 */
#pragma once

#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>

// A web server on loopback that answers each request with what the test
// gives it for the request's head.
struct WebServer {
    using Answer = std::function<void(const QByteArray& head, QTcpSocket& socket)>;
    explicit WebServer(Answer a) : answer(std::move(a)) {
        // Listening without a port lets the system choose a free one; url() reads it back through
        // serverPort().
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost));
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    head += s->readAll();
                    // The whole buffer, including any bytes after the blank line, is what gets
                    // recorded and answered.
                    if (head.contains("\r\n\r\n")) {
                        heads.append(head);
                        answer(head, *s);
                        // Clearing the buffer lets the next request's head start empty.
                        head.clear();
                    }
                });
            }
        });
    }
    QUrl url(const char* path) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server.serverPort()).arg(path));
    }
    QTcpServer server;
    Answer answer;
    QByteArray head;
    QList<QByteArray> heads;
};

// A whole answer that closes the connection.
inline QByteArray http_response(const char* status, const QByteArray& body,
                                const QByteArray& extra = {}) {
    // http_response("200 OK", "hi") gives "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection:
    // close\r\n\r\nhi"; each extra header must end in its own \r\n.
    return "HTTP/1.1 " + QByteArray(status) +
           "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n" + extra +
           "Connection: close\r\n\r\n" + body;
}
