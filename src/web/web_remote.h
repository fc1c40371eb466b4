#pragma once

#include "web/http_message.h"
#include "web/opus_stream.h"
#include "web/web_access.h"

#include <QHostAddress>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <deque>
#include <memory>
#include <vector>

class AudioEngine;
class QTcpServer;
class QTcpSocket;
class QWebSocket;
class QWebSocketServer;
class TrafficLog;
class WebControl;

// The web remote: the page, its files compiled in, and one WebSocket for
// each open page that carries the receiver's state, the S-meter, the lists
// and, for the pages that ask, the receiver's audio in Opus. Served by a
// small HTTP layer of its own over TCP (TLS with a certificate), which
// hands a page's WebSocket upgrade to Qt's WebSocket server once the page's
// session and Origin are checked.
//
// Every peer is bounded: a request's head (8 KiB) and body (4 KiB), a
// request that does not arrive whole within 10 s, at most 32 connections
// waiting for an answer, at most 8 pages, a frame of 4 KiB from a page;
// audio for a page that does not read is dropped, and a page whose unread
// messages pass 1 MiB, or that answers no ping for 45 s, is closed.
class WebRemote : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype max_head = 8 * 1024;
    static constexpr qsizetype max_body = 4 * 1024;
    static constexpr int request_ms = 10'000;
    static constexpr int max_connections = 32;
    static constexpr int max_pages = 8;
    static constexpr qsizetype max_frame = 4 * 1024;
    static constexpr qint64 audio_backlog = 32 * 1024;
    static constexpr qint64 max_backlog = 1024 * 1024;
    static constexpr int ping_ms = 15'000;
    static constexpr int silent_ms = 45'000;
    static constexpr qint64 history_ms = 5 * 60 * 1000;

    struct Config {
        QHostAddress address = QHostAddress::LocalHost;
        quint16 port = 8073;
        QString password_hash; // empty: no password (loopback only)
        QString certificate;   // PEM files: HTTPS
        QString key;
        bool allow_plain_http = false; // off loopback without TLS
    };

    // audio: where the receiver's audio is captured; none: no audio.
    WebRemote(WebControl& control, AudioEngine* audio, TrafficLog& log, QObject* parent = nullptr);
    ~WebRemote() override;

    // Refused, with *error: off loopback without a password, or without a
    // certificate unless plain HTTP is allowed; a certificate or key that
    // cannot be read; the port taken.
    bool listen(const Config& config, QString* error);
    void close();
    bool listening() const;
    // "http://127.0.0.1:8073/".
    QUrl url() const;
    int page_count() const { return int(pages_.size()); }
    int connection_count() const { return int(connections_.size()); }
    WebAccess& access() { return access_; }

    // What the pages are told: the receiver's state changed, an S-meter
    // reading arrived (raw, as the receiver reports it).
    void state_changed();
    void smeter(int raw);

    // What the pages have not read yet, in bytes.
    qint64 queued_bytes() const;

    // For tests: shorter waits.
    void set_ping_ms(int ping, int silent) {
        ping_ms_ = ping;
        silent_ms_ = silent;
    }
    void set_request_ms(int ms) { request_ms_ = ms; }

signals:
    void changed();

private:
    struct Connection {
        QPointer<QTcpSocket> socket;
        QTimer deadline;
        bool answering = false;
        quint64 id = 0;
    };
    struct Page {
        QPointer<QWebSocket> socket;
        bool audio = false;
        qint64 last_heard = 0;
    };

    void on_connection();
    void serve(Connection* c);
    void answer(Connection* c, const http::Request& request, const QByteArray& body);
    void reply(Connection* c, int status, const QList<std::pair<QByteArray, QByteArray>>& headers,
               const QByteArray& body = {});
    void login(Connection* c, const QByteArray& body);
    void upgrade(Connection* c, const http::Request& request);
    void forget(Connection* c);
    void on_page();
    void page_message(QWebSocket* socket, const QString& text);
    void send(Page& page, const QJsonObject& message);
    void send_all(const QJsonObject& message);
    void drop_page(QWebSocket* socket, const QString& why);
    Page* page_of(QWebSocket* socket);
    void audio_packet(const QByteArray& opus);
    void update_audio();
    void keep_alive();
    bool session_ok(const http::Request& request);
    QByteArray session_cookie();
    Connection* connection_of(const QTcpSocket* socket);
    bool secure() const { return !config_.certificate.isEmpty(); }
    QList<std::pair<QByteArray, QByteArray>> page_headers(const QByteArray& type) const;

    WebControl& control_;
    AudioEngine* audio_;
    TrafficLog& log_;
    Config config_;
    std::unique_ptr<QTcpServer> server_;
    std::unique_ptr<QWebSocketServer> sockets_;
    std::vector<std::unique_ptr<Connection>> connections_;
    std::vector<Page> pages_;
    quint64 next_id_ = 0;
    WebAccess access_;
    OpusStream opus_;
    QTimer state_timer_;
    QTimer ping_timer_;
    QTimer minute_timer_;
    std::deque<std::pair<qint64, int>> history_;
    int ping_ms_ = ping_ms;
    int request_ms_ = request_ms;
    int silent_ms_ = silent_ms;
};
