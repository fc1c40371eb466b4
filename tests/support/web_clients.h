#pragma once

// What the web remote's tests and its benchmark do as a browser would: a
// page's WebSocket that stops reading after asking for the audio, and the
// page script of tests/web run in Chromium with its steps answered.
#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QTcpSocket>
#include <functional>

// Asks for the remote's WebSocket at 127.0.0.1:port with the session
// cookie, and will read nothing: its receive buffer is made small so that it
// falls behind at once.
inline void open_stuck_page(QTcpSocket& socket, quint16 port, const QByteArray& cookie) {
    socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
    socket.connectToHost(QHostAddress::LocalHost, port);
    const QByteArray at = "127.0.0.1:" + QByteArray::number(port);
    socket.write("GET /ws HTTP/1.1\r\nHost: " + at + "\r\nOrigin: http://" + at +
                 "\r\nCookie: " + cookie +
                 "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13"
                 "\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n");
}

// Once it is a page: {"cmd":"audio","on":true}, in a text frame masked as a
// client's must be.
inline void ask_for_audio(QTcpSocket& socket) {
    const QByteArray text = R"({"cmd":"audio","on":true})";
    QByteArray frame("\x81", 1);
    frame += char(0x80 | text.size());
    const QByteArray mask("\x01\x02\x03\x04", 4);
    frame += mask;
    for (qsizetype i = 0; i < text.size(); ++i) {
        frame += char(text[i] ^ mask[i % 4]);
    }
    socket.write(frame);
}

// Runs "node page_test.mjs ARGUMENTS" in the scripts folder until it ends
// (or timeout_ms): each "STEP ..." line it prints is answered with
// answer(what follows "STEP "); every line is kept. Returns the exit code,
// -1 when it did not end.
inline int run_page_script(const QString& folder, const QStringList& arguments,
                           const std::function<QString(const QString& step)>& answer,
                           QStringList* lines, int timeout_ms = 120000) {
    QProcess node;
    node.setWorkingDirectory(folder);
    QByteArray pending;
    QObject::connect(&node, &QProcess::readyReadStandardOutput, [&] {
        pending += node.readAllStandardOutput();
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(end));
            pending.remove(0, end + 1);
            lines->append(line);
            if (line.startsWith(QLatin1String("STEP "))) {
                node.write((answer(line.mid(5)) + u'\n').toUtf8());
            }
        }
    });
    node.start(QStringLiteral("node"), QStringList{QStringLiteral("page_test.mjs")} + arguments);
    QElapsedTimer wait;
    wait.start();
    while (node.state() != QProcess::NotRunning && wait.elapsed() < timeout_ms) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    if (node.state() != QProcess::NotRunning) {
        node.kill();
        node.waitForFinished();
        return -1;
    }
    const QString errors = QString::fromUtf8(node.readAllStandardError()).trimmed();
    if (!errors.isEmpty()) {
        lines->append(QStringLiteral("stderr: ") + errors);
    }
    return node.exitCode();
}
