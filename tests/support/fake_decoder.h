/*
 * Two test doubles for a decoder. FakeDecoder listens on loopback, splits what its client sends
 * into messages ending in ';', keeps them in received, and answers each from the replies queue.
 * DecoderProcess runs a copy of /bin/sleep under the decoder's executable name for 60 seconds and
 * kills it on destruction.
 */
#pragma once

#include <QFile>
#include <QList>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A decoder on loopback: it records every message (up to ";") and answers
// each from a script, or not at all.
struct FakeDecoder {
    FakeDecoder() {
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost));
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            // Only the latest connection is kept.
            client = server.nextPendingConnection();
            QObject::connect(client, &QTcpSocket::readyRead, [this] {
                buffer += client->readAll();
                // Loops so that one read holding several messages yields each one; a tail without
                // ';' waits in buffer for the next read.
                for (qsizetype end; (end = buffer.indexOf(';')) >= 0;) {
                    received.append(buffer.left(end + 1));
                    buffer.remove(0, end + 1);
                    // One reply per message, in queue order; once the queue is empty, messages go
                    // unanswered.
                    if (!replies.isEmpty()) {
                        client->write(replies.takeFirst());
                    }
                }
            });
        });
    }
    quint16 port() const { return server.serverPort(); }
    QTcpServer server;
    QTcpSocket* client = nullptr;
    QByteArray buffer;
    QList<QByteArray> received;
    QList<QByteArray> replies;
};

// A running program whose executable is named as the decoder.
struct DecoderProcess {
    explicit DecoderProcess(const QString& name = QStringLiteral("Code300-32.EXE")) {
        const QString exe = dir.filePath(name);
        // Copying sleep gives a process that simply stays alive under the chosen name.
        QFile::copy("/bin/sleep", exe);
        QFile::setPermissions(exe, QFile::ExeOwner | QFile::ReadOwner);
        process.start(exe, {"60"});
        EXPECT_TRUE(process.waitForStarted(5000));
    }
    ~DecoderProcess() {
        process.kill();
        process.waitForFinished(3000);
    }
    QTemporaryDir dir;
    QProcess process;
};
