/*
 * Serves the web remote over HTTP or HTTPS: a small request reader answers the login form and the
 * page files, and a request for /ws with a valid session, the page's own origin and a free page
 * slot is handed whole to a QWebSocketServer. Each raw connection is a Connection with a deadline
 * timer and an answering flag; reply writes one response, closes, and restarts the deadline so a
 * peer that lingers is forgotten. Each WebSocket page gets hello, state, station lists and signal
 * history at once, then coalesced state updates, signal readings, new station lists and, when it
 * asks, Opus audio. Pings and a silence limit drop pages that stop answering, and the audio stream
 * stays open only while some page wants it.
 */
#include "web/web_remote.h"

#include "audio/audio_engine.h"
#include "receiver/traffic_log.h"
#include "signal/signal_units.h"
#include "web/web_control.h"

#include <QDateTime>
#include <QFile>
#include <QFutureWatcher>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>
#include <QWebSocketServer>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

namespace {

const QByteArray kCookie = "sondrel_session";

// The page's files, and nothing else: a path is a key of this table.
struct Resource {
    const char* path;
    const char* file;
    const char* type;
};
// Requests are matched against these paths exactly; any other path is answered 404.
const Resource kResources[] = {
    {"/", ":/web/index.html", "text/html; charset=utf-8"},
    {"/login", ":/web/login.html", "text/html; charset=utf-8"},
    {"/app.js", ":/web/app.js", "text/javascript; charset=utf-8"},
    {"/worklet.js", ":/web/worklet.js", "text/javascript; charset=utf-8"},
    {"/style.css", ":/web/style.css", "text/css; charset=utf-8"},
};

QByteArray resource(const char* file) {
    QFile f(QString::fromLatin1(file));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

qint64 now_ms() {
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

// The page's files are compiled into this static library: registered once,
// before the first request.
static void register_web_resources() {
    // The lambda runs once, on the first call, so resources are registered once however many
    // WebRemote objects are made.
    static const bool once = [] {
        Q_INIT_RESOURCE(web);
        return true;
    }();
    (void)once;
}

WebRemote::WebRemote(WebControl& control, AudioEngine* audio, TrafficLog& log, QObject* parent)
    : QObject(parent), control_(control), audio_(audio), log_(log) {
    register_web_resources();
    connect(&control_, &WebControl::state_changed, this, &WebRemote::state_changed);
    // Single-shot at 30 ms: a burst of state changes ends in one state message per page.
    state_timer_.setSingleShot(true);
    state_timer_.setInterval(30);
    connect(&state_timer_, &QTimer::timeout, this, [this] { send_all(control_.state_message()); });
    connect(&ping_timer_, &QTimer::timeout, this, &WebRemote::keep_alive);
    connect(&minute_timer_, &QTimer::timeout, &control_, &WebControl::refresh_on_air);
    connect(&control_, &WebControl::stations_changed, this,
            [this] { send_all(control_.stations_message()); });
    connect(&opus_, &OpusStream::packet, this, &WebRemote::audio_packet);
    // Without an audio engine the encoder is never fed, and the hello message tells pages there is
    // no audio.
    if (audio_) {
        connect(audio_, &AudioEngine::stream_data, &opus_, &OpusStream::feed);
    }
}

WebRemote::~WebRemote() {
    close();
}

bool WebRemote::listening() const {
    return server_ && server_->isListening();
}

QUrl WebRemote::url() const {
    if (!listening()) {
        return {};
    }
    QUrl u;
    u.setScheme(secure() ? QStringLiteral("https") : QStringLiteral("http"));
    u.setHost(config_.address.toString());
    u.setPort(server_->serverPort());
    u.setPath(QStringLiteral("/"));
    return u;
}

bool WebRemote::listen(const Config& config, QString* error) {
    close();
    const bool loopback = config.address.isLoopback();
    // Away from loopback a password is needed, and TLS unless plain HTTP is allowed; on loopback
    // neither is checked.
    if (!loopback && config.password_hash.isEmpty()) {
        *error = QStringLiteral("a password is needed to serve %1: set one with "
                                "\"sondrel --web-password\"")
                     .arg(config.address.toString());
        return false;
    }
    if (!loopback && config.certificate.isEmpty() && !config.allow_plain_http) {
        *error = QStringLiteral("a certificate and key ([web] certificate, key) are needed to "
                                "serve %1, or allow_plain_http=1")
                     .arg(config.address.toString());
        return false;
    }
    config_ = config;
    if (!config.certificate.isEmpty()) {
        const QList<QSslCertificate> chain =
            QSslCertificate::fromPath(config.certificate, QSsl::Pem);
        QFile key_file(config.key);
        if (chain.isEmpty()) {
            *error = QStringLiteral("%1 holds no PEM certificate").arg(config.certificate);
            return false;
        }
        if (!key_file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("%1: %2").arg(config.key, key_file.errorString());
            return false;
        }
        const QByteArray pem = key_file.readAll();
        // The key file is tried as RSA first, then as EC.
        QSslKey key(pem, QSsl::Rsa, QSsl::Pem);
        if (key.isNull()) {
            key = QSslKey(pem, QSsl::Ec, QSsl::Pem);
        }
        if (key.isNull()) {
            *error = QStringLiteral("%1 holds no PEM key (RSA or EC)").arg(config.key);
            return false;
        }
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificateChain(chain);
        tls.setPrivateKey(key);
        auto* ssl = new QSslServer;
        ssl->setSslConfiguration(tls);
        // The TLS handshake has the same time limit as a request.
        ssl->setHandshakeTimeout(request_ms);
        server_.reset(ssl);
    } else {
        server_ = std::make_unique<QTcpServer>();
    }
    if (!server_->listen(config.address, config.port)) {
        *error = server_->errorString();
        // A server that could not listen is dropped, so listening() and url() report nothing.
        server_.reset();
        return false;
    }
    connect(server_.get(), &QTcpServer::pendingConnectionAvailable, this,
            &WebRemote::on_connection);
    // NonSecureMode because any TLS belongs to the sockets upgrade hands over from the listening
    // server; this server only does the WebSocket handshake on them.
    sockets_ = std::make_unique<QWebSocketServer>(QStringLiteral("Sondrel"),
                                                  QWebSocketServer::NonSecureMode);
    sockets_->setHandshakeTimeout(std::chrono::milliseconds(request_ms));
    connect(sockets_.get(), &QWebSocketServer::newConnection, this, &WebRemote::on_page);
    ping_timer_.start(ping_ms_);
    // Once a minute the on-air list is read again.
    minute_timer_.start(60'000);
    const QString where = url().toString();
    log_.info(QStringLiteral("INFO > Web remote on ") + where);
    if (!secure() && !loopback) {
        log_.info(QStringLiteral("INFO > Web remote without TLS: the password crosses the "
                                 "network in the clear"));
    }
    return true;
}

void WebRemote::close() {
    // Each socket is disconnected from this object before it is aborted, so its disconnected
    // signal cannot reach drop_page or forget while the lists are being cleared.
    for (Page& p : pages_) {
        if (p.socket) {
            p.socket->disconnect(this);
            p.socket->abort();
            p.socket->deleteLater();
        }
    }
    pages_.clear();
    for (auto& c : connections_) {
        if (c->socket) {
            c->socket->disconnect(this);
            c->socket->abort();
            c->socket->deleteLater();
        }
    }
    connections_.clear();
    sockets_.reset();
    server_.reset();
    ping_timer_.stop();
    minute_timer_.stop();
    // With no pages left, this closes the audio stream and stops the encoder.
    update_audio();
}

void WebRemote::on_connection() {
    while (QTcpSocket* s = server_->nextPendingConnection()) {
        // Past max_connections a new connection is aborted at once, before any byte is read.
        if (int(connections_.size()) >= max_connections) {
            s->abort();
            s->deleteLater();
            continue;
        }
        auto c = std::make_unique<Connection>();
        Connection* raw = c.get();
        c->socket = s;
        c->id = ++next_id_;
        c->deadline.setSingleShot(true);
        connect(&c->deadline, &QTimer::timeout, this, [this, raw] {
            // answering means a response was already written and the deadline only waits for the
            // peer to close; else no whole request came in time.
            if (raw->answering) {
                // An answer never taken; forgotten after this timer's own
                // signal has returned (forgetting deletes the timer).
                QMetaObject::invokeMethod(
                    this,
                    [this, raw] {
                        const bool known =
                            std::any_of(connections_.begin(), connections_.end(),
                                        [raw](const auto& c) { return c.get() == raw; });
                        if (known) {
                            // Forgetting destroys the Connection, and with it this timer, so it
                            // runs later from the event loop, and only if the connection is still
                            // listed.
                            forget(raw);
                        }
                    },
                    Qt::QueuedConnection);
            } else {
                reply(raw, 408, {});
            }
        });
        c->deadline.start(request_ms_);
        connect(s, &QTcpSocket::readyRead, this, [this, raw] { serve(raw); });
        connect(s, &QTcpSocket::disconnected, this, [this, raw] { forget(raw); });
        connections_.push_back(std::move(c));
        // Bytes may already be buffered, so the request is tried at once rather than waiting for
        // readyRead.
        serve(raw);
    }
}

void WebRemote::forget(Connection* c) {
    const auto it = std::find_if(connections_.begin(), connections_.end(),
                                 [c](const auto& p) { return p.get() == c; });
    if (it == connections_.end()) {
        return;
    }
    // A Connection whose socket was handed to the WebSocket server has a null socket here and is
    // only removed from the list.
    if (c->socket) {
        c->socket->disconnect(this);
        c->socket->abort();
        c->socket->deleteLater();
    }
    connections_.erase(it);
}

void WebRemote::serve(Connection* c) {
    QTcpSocket* s = c->socket;
    // After a response has started, further bytes from the peer are ignored.
    if (!s || c->answering) {
        return;
    }
    // Peeked, not read: a WebSocket upgrade goes on to Qt's server whole.
    const QByteArray head = s->peek(max_head);
    http::Request request;
    switch (http::parse_head(head, max_head, &request)) {
    case http::Parse::Incomplete:
        return;
    case http::Parse::TooLarge:
        reply(c, 431, {});
        return;
    case http::Parse::Bad:
        reply(c, 400, {});
        return;
    case http::Parse::Done:
        break;
    }
    if (request.wants_websocket()) {
        upgrade(c, request);
        return;
    }
    if (request.content_length > max_body) {
        reply(c, 413, {});
        return;
    }
    const qint64 whole = request.head_size + request.content_length;
    // Nothing is consumed until the head and the whole body are there; each readyRead peeks from
    // the start again.
    if (s->bytesAvailable() < whole) {
        return; // the body is on its way
    }
    // Reads exactly head plus body, so bytes after them are not taken into this request.
    const QByteArray bytes = s->read(whole);
    answer(c, request, bytes.mid(request.head_size));
}

void WebRemote::reply(Connection* c, int status,
                      const QList<std::pair<QByteArray, QByteArray>>& headers,
                      const QByteArray& body) {
    QTcpSocket* s = c->socket;
    // One response per connection: a second reply is ignored.
    if (!s || c->answering) {
        return;
    }
    c->answering = true;
    auto all = headers;
    all.append(std::pair<QByteArray, QByteArray>("Connection", "close"));
    // An error with no body gets its reason phrase as plain text, e.g. "Not Found\n" for 404.
    if (body.isEmpty() && status >= 400) {
        all.append(std::pair<QByteArray, QByteArray>("Content-Type", "text/plain; charset=utf-8"));
        s->write(http::response(status, all, http::reason(status) + '\n'));
    } else {
        s->write(http::response(status, all, body));
    }
    // The connection closes once the response is written; the deadline restarted after it lets the
    // answering branch forget a peer that does not close.
    s->disconnectFromHost();
    c->deadline.start(request_ms_);
}

QList<std::pair<QByteArray, QByteArray>> WebRemote::page_headers(const QByteArray& type) const {
    return {{"Content-Type", type},
            {"Cache-Control", "no-store"},
            {"X-Content-Type-Options", "nosniff"},
            {"X-Frame-Options", "DENY"},
            {"Referrer-Policy", "no-referrer"},
            {"Content-Security-Policy",
             "default-src 'self'; connect-src 'self'; img-src 'self' data:; "
             "frame-ancestors 'none'"}};
}

bool WebRemote::session_ok(const http::Request& request) {
    const auto token = request.cookie(kCookie);
    // A valid session also has its last use moved to now.
    return token && access_.session_valid(*token);
}

void WebRemote::answer(Connection* c, const http::Request& request, const QByteArray& body) {
    // POST is accepted only on /login; every page file is GET or HEAD.
    if (request.method == "POST" && request.path == "/login") {
        login(c, body);
        return;
    }
    if (request.method != "GET" && request.method != "HEAD") {
        reply(c, 405, {{"Allow", "GET, POST"}});
        return;
    }
    const Resource* found = nullptr;
    for (const Resource& r : kResources) {
        if (request.path == r.path) {
            found = &r;
        }
    }
    if (!found) {
        reply(c, 404, {});
        return;
    }
    auto headers = page_headers(found->type);
    const bool needs_password = !config_.password_hash.isEmpty();
    // Only "/" needs a session; the login page, scripts and style are served to anyone.
    if (request.path == "/" && !session_ok(request)) {
        if (needs_password) {
            reply(c, 303, {{"Location", "/login"}});
            return;
        }
        // No password (loopback): the page's session comes with it.
        headers.append({"Set-Cookie", session_cookie()});
    }
    QByteArray page = resource(found->file);
    if (request.path == "/login" && request.query.contains("failed")) {
        // The login page holds a "<!--failed-->" marker, replaced after a failed try.
        page.replace("<!--failed-->", "<p role=\"alert\" class=\"failed\">Wrong password.</p>");
    }
    // HEAD gets the same headers with an empty body.
    reply(c, 200, headers, request.method == "HEAD" ? QByteArray() : page);
}

void WebRemote::login(Connection* c, const QByteArray& body) {
    // With no password there is nothing to check; the page itself hands out the session.
    if (config_.password_hash.isEmpty()) {
        reply(c, 303, {{"Location", "/"}});
        return;
    }
    // Also makes reply do nothing until the check ends; the check clears it again before
    // answering.
    c->answering = true; // nothing more is read while the password is checked
    c->deadline.stop();  // the wait below is capped instead
    // A QPointer, since the socket may be deleted during the wait; the check ends quietly then.
    const QPointer<QTcpSocket> socket = c->socket;
    const QHostAddress peer = socket->peerAddress();
    const QString password = QString::fromUtf8(http::form_fields(body).value("password"));
    const QString hash = config_.password_hash;
    // Wrong passwords from an address are answered later and later.
    QTimer::singleShot(access_.delay_ms(peer), this, [this, socket, peer, password, hash] {
        if (!socket) {
            return;
        }
        auto* watcher = new QFutureWatcher<bool>(this);
        connect(watcher, &QFutureWatcherBase::finished, this, [this, socket, peer, watcher] {
            watcher->deleteLater();
            Connection* c = connection_of(socket);
            if (!c) {
                return; // gone while it waited
            }
            c->answering = false;
            // PBKDF2 runs on a pool thread and its result is taken here on this object's thread.
            if (!watcher->result()) {
                access_.failed(peer);
                log_.note(QStringLiteral("Web remote: a wrong password from ") + peer.toString());
                reply(c, 303, {{"Location", "/login?failed=1"}});
                return;
            }
            access_.succeeded(peer);
            reply(c, 303, {{"Location", "/"}, {"Set-Cookie", session_cookie()}});
        });
        watcher->setFuture(
            QtConcurrent::run([hash, password] { return WebAccess::verify(hash, password); }));
    });
}

WebRemote::Connection* WebRemote::connection_of(const QTcpSocket* socket) {
    for (auto& c : connections_) {
        if (socket && c->socket == socket) {
            return c.get();
        }
    }
    return nullptr;
}

QByteArray WebRemote::session_cookie() {
    // Each call opens a new session; the cookie is HttpOnly and SameSite=Strict, and gets Secure
    // only under TLS.
    QByteArray cookie =
        kCookie + '=' + access_.open_session() + "; Path=/; HttpOnly; SameSite=Strict";
    if (secure()) {
        cookie += "; Secure";
    }
    return cookie;
}

void WebRemote::upgrade(Connection* c, const http::Request& request) {
    if (request.path != "/ws") {
        reply(c, 404, {});
        return;
    }
    // Only the page's own origin: another site's page in the same browser
    // carries the cookie too.
    const QByteArray own = (secure() ? "https://" : "http://") + request.header("host");
    if (request.header("origin") != own) {
        log_.note(QStringLiteral("Web remote: a WebSocket from another origin refused: ") +
                  QString::fromLatin1(request.header("origin").left(100)));
        reply(c, 403, {});
        return;
    }
    if (!session_ok(request)) {
        reply(c, 401, {});
        return;
    }
    if (int(pages_.size()) >= max_pages) {
        reply(c, 503, {});
        return;
    }
    QTcpSocket* s = c->socket;
    // The socket leaves this object's signals and the Connection before being handed over;
    // clearing c->socket first keeps forget from aborting it.
    s->disconnect(this);
    c->socket.clear();
    forget(c);
    sockets_->handleConnection(s);
}

void WebRemote::on_page() {
    while (QWebSocket* ws = sockets_->nextPendingConnection()) {
        // Checked again here: pages may have filled between the upgrade and this handshake.
        if (int(pages_.size()) >= max_pages) {
            ws->close(QWebSocketProtocol::CloseCodePolicyViolated,
                      QStringLiteral("at most %1 pages").arg(max_pages));
            ws->deleteLater();
            continue;
        }
        // Both limits are max_frame, so one message fits in one frame.
        ws->setMaxAllowedIncomingFrameSize(max_frame);
        ws->setMaxAllowedIncomingMessageSize(max_frame);
        connect(ws, &QWebSocket::textMessageReceived, this,
                [this, ws](const QString& text) { page_message(ws, text); });
        connect(ws, &QWebSocket::binaryMessageReceived, this,
                [this, ws] { drop_page(ws, QStringLiteral("sent binary data")); });
        connect(ws, &QWebSocket::pong, this, [this, ws] {
            if (Page* p = page_of(ws)) {
                p->last_heard = now_ms();
            }
        });
        connect(ws, &QWebSocket::disconnected, this,
                [this, ws] { drop_page(ws, QStringLiteral("went away")); });
        pages_.push_back({ws, false, now_ms()});
        // The reference stays valid through these sends: a send that drops a page only queues the
        // drop.
        Page& page = pages_.back();
        QJsonObject hello;
        hello.insert(QStringLiteral("type"), QStringLiteral("hello"));
        hello.insert(QStringLiteral("plain_http"), !secure() && !config_.address.isLoopback());
        hello.insert(QStringLiteral("audio"), audio_ != nullptr);
        send(page, hello);
        send(page, control_.state_message());
        send(page, control_.stations_message());
        QJsonArray points;
        for (const auto& [t, raw] : history_) {
            // Each history point is [time in ms since epoch, raw reading].
            points.append(QJsonArray{double(t), raw});
        }
        QJsonObject history;
        history.insert(QStringLiteral("type"), QStringLiteral("history"));
        history.insert(QStringLiteral("points"), points);
        send(page, history);
        // The first page gets a fresh on-air list rather than waiting for the minute timer.
        if (pages_.size() == 1) {
            control_.refresh_on_air();
        }
        log_.note(QStringLiteral("Web remote: a page from ") + ws->peerAddress().toString());
        emit changed();
    }
}

WebRemote::Page* WebRemote::page_of(QWebSocket* socket) {
    for (Page& p : pages_) {
        if (p.socket == socket) {
            return &p;
        }
    }
    return nullptr;
}

void WebRemote::drop_page(QWebSocket* socket, const QString& why) {
    const auto it = std::find_if(pages_.begin(), pages_.end(),
                                 [socket](const Page& p) { return p.socket == socket; });
    if (it == pages_.end()) {
        return;
    }
    // Erased before the abort; with this object's signals disconnected first, the abort cannot
    // lead back here.
    pages_.erase(it);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    log_.note(QStringLiteral("Web remote: a page ") + why);
    update_audio();
    emit changed();
}

void WebRemote::page_message(QWebSocket* socket, const QString& text) {
    Page* page = page_of(socket);
    if (!page) {
        return;
    }
    // Any message counts as being heard, like a pong.
    page->last_heard = now_ms();
    QJsonParseError parsed;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &parsed);
    QJsonObject answer;
    if (!doc.isObject()) {
        answer.insert(QStringLiteral("type"), QStringLiteral("error"));
        answer.insert(QStringLiteral("why"), QStringLiteral("Not a command"));
        send(*page, answer);
        return;
    }
    const QJsonObject command = doc.object();
    // "audio" is handled here, not by WebControl: it only sets this page's wish and reopens or
    // closes the stream to match.
    if (command.value(QStringLiteral("cmd")).toString() == QLatin1String("audio")) {
        page->audio = command.value(QStringLiteral("on")).toBool();
        update_audio();
        return;
    }
    // An empty text means done or kept, so only refusals are answered.
    const QString why = control_.execute(command);
    if (!why.isEmpty()) {
        answer.insert(QStringLiteral("type"), QStringLiteral("refused"));
        answer.insert(QStringLiteral("why"), why);
        send(*page, answer);
    }
}

void WebRemote::send(Page& page, const QJsonObject& message) {
    QWebSocket* ws = page.socket;
    if (!ws) {
        return;
    }
    // A page that lets more than max_backlog bytes queue is dropped; the drop is queued because
    // send runs inside loops over pages_ that erasing would break.
    if (ws->bytesToWrite() > max_backlog) {
        // Queued from the event loop: dropping erases from pages_.
        QMetaObject::invokeMethod(
            this, [this, ws] { drop_page(ws, QStringLiteral("read nothing")); },
            Qt::QueuedConnection);
        return;
    }
    ws->sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}

void WebRemote::send_all(const QJsonObject& message) {
    for (Page& p : pages_) {
        send(p, message);
    }
}

void WebRemote::state_changed() {
    // With no pages, state changes are not sent at all; a new page gets the state in on_page.
    if (!pages_.empty() && !state_timer_.isActive()) {
        state_timer_.start();
    }
}

void WebRemote::smeter(int raw) {
    const qint64 t = now_ms();
    // History is kept even with no pages, so a page opened later sees the last history_ms of
    // readings.
    history_.emplace_back(t, raw);
    while (!history_.empty() && history_.front().first < t - history_ms) {
        history_.pop_front();
    }
    if (pages_.empty()) {
        return;
    }
    QJsonObject m;
    m.insert(QStringLiteral("type"), QStringLiteral("smeter"));
    const std::optional<int> db = signal_units::db_over_s9(raw);
    // A reading with no dB value over S9 is sent as null, with its S-units text still given.
    m.insert(QStringLiteral("db"), db ? QJsonValue(*db) : QJsonValue(QJsonValue::Null));
    m.insert(QStringLiteral("text"), signal_units::s_units(raw));
    m.insert(QStringLiteral("t"), double(t));
    send_all(m);
}

void WebRemote::audio_packet(const QByteArray& opus) {
    for (Page& p : pages_) {
        // A page that does not read loses audio, not memory.
        if (p.audio && p.socket && p.socket->bytesToWrite() <= audio_backlog) {
            p.socket->sendBinaryMessage(opus);
        }
    }
}

void WebRemote::update_audio() {
    const bool wanted =
        std::any_of(pages_.begin(), pages_.end(), [](const Page& p) { return p.audio; }) && audio_;
    if (wanted == opus_.running()) {
        return;
    }
    if (!wanted) {
        if (audio_) {
            audio_->close_stream();
        }
        opus_.stop();
        return;
    }
    QString error;
    // The encoder starts before the stream opens; if either fails, the encoder is stopped and
    // every page that asked is told why and has its wish cleared, so the next check finds nothing
    // wanted.
    if (!opus_.start(&error) || !audio_->open_stream(&error)) {
        opus_.stop();
        QJsonObject m;
        m.insert(QStringLiteral("type"), QStringLiteral("refused"));
        m.insert(QStringLiteral("why"), QStringLiteral("No audio: ") + error);
        for (Page& p : pages_) {
            if (p.audio) {
                p.audio = false;
                send(p, m);
            }
        }
    }
}

qint64 WebRemote::queued_bytes() const {
    qint64 n = 0;
    for (const Page& p : pages_) {
        // Sums the bytes still waiting to be written across every page.
        n += p.socket ? p.socket->bytesToWrite() : 0;
    }
    return n;
}

void WebRemote::keep_alive() {
    const qint64 now = now_ms();
    QList<QWebSocket*> silent;
    for (Page& p : pages_) {
        // A page heard from more than silent_ms_ ago is dropped; the others are pinged, and their
        // pong moves last_heard on.
        if (now - p.last_heard > silent_ms_) {
            silent.append(p.socket);
        } else if (p.socket) {
            p.socket->ping();
        }
    }
    // Dropping happens after the loop, since drop_page erases from pages_.
    for (QWebSocket* ws : silent) {
        drop_page(ws, QStringLiteral("answered nothing"));
    }
}
