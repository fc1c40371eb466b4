/*
 * Tests WebRemote on loopback over the station fixture's receiver and lists. It covers what the
 * HTTP side serves and refuses, and how pages follow the receiver and tune it through WebControl.
 * It also checks the origin, session cookie, page count and frame size limits, password login with
 * a growing wait, TLS setup, and audio sent only to pages that ask. WebRig starts a server on a
 * free port and sends raw requests. PageClient opens a page's WebSocket with a cookie and collects
 * its JSON messages and binary audio, and checks poll the event loop through wait_until.
 */
#include "../audio/fake_audio_engine.h"
#include "../stations/station_fixture.h"
#include "support/wait.h"
#include "support/web_clients.h"
#include "web/http_message.h"
#include "web/web_access.h"
#include "web/web_control.h"
#include "web/web_remote.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QProcess>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QWebSocket>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The server on loopback over the station fixture's receiver and lists.
struct WebRig {
    explicit WebRig(WebRemote::Config config = {}) {
        // Port 0 is forced whatever the config says, so each rig takes a free port, read back
        // through url().
        config.port = 0;
        QString error;
        EXPECT_TRUE(web.listen(config, &error)) << error.toStdString();
        port = web.url().port();
    }

    // One request on its own connection; the whole answer.
    QByteArray request(const QByteArray& bytes) {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, quint16(port));
        EXPECT_TRUE(wait_until([&] { return s.state() == QAbstractSocket::ConnectedState; }));
        s.write(bytes);
        QByteArray answer;
        // Reading stops only when the server closes the connection, so this helper suits answers
        // after which the server closes. The final readAll collects bytes that arrived with the
        // close.
        wait_until(
            [&] {
                answer += s.readAll();
                return s.state() == QAbstractSocket::UnconnectedState;
            },
            15000);
        return answer + s.readAll();
    }
    QByteArray host() const { return "127.0.0.1:" + QByteArray::number(port); }
    QByteArray session() {
        const QByteArray answer = request("GET / HTTP/1.1\r\nHost: " + host() + "\r\n\r\n");
        // The cookie is cut from Set-Cookie up to its first semicolon, giving the sondrel_session
        // pair that a Cookie header takes. If the answer has no cookie, the result is empty.
        const qsizetype at = answer.indexOf("sondrel_session=");
        return at < 0 ? QByteArray() : answer.mid(at, answer.indexOf(';', at) - at);
    }

    StationFixture f;
    FakeAudioEngine audio;
    WebControl control{f.receiver, f.lists, f.tuner, f.clock};
    WebRemote web{control, &audio, f.log};
    int port = 0;
};

// A page's WebSocket with what it was sent, as JSON.
struct PageClient {
    PageClient(WebRig& rig, const QByteArray& cookie, const QByteArray& origin = {})
        : socket(QString::fromLatin1(origin.isEmpty() ? "http://" + rig.host() : origin)) {
        QObject::connect(&socket, &QWebSocket::textMessageReceived, [this](const QString& t) {
            messages.append(QJsonDocument::fromJson(t.toUtf8()).object());
        });
        QObject::connect(&socket, &QWebSocket::binaryMessageReceived,
                         [this](const QByteArray& b) { audio.append(b); });
        QNetworkRequest r(QUrl(QStringLiteral("ws://%1/ws").arg(QString::fromLatin1(rig.host()))));
        // An empty cookie sends no Cookie header at all, which models a page with no session.
        if (!cookie.isEmpty()) {
            r.setRawHeader("Cookie", cookie);
        }
        socket.open(r);
    }
    bool opened() {
        // The state is checked again after the wait, so a wait that timed out still reports not
        // opened.
        return wait_until([&] { return socket.state() == QAbstractSocket::ConnectedState; }) &&
               socket.state() == QAbstractSocket::ConnectedState;
    }
    bool refused() {
        return wait_until([&] { return socket.state() == QAbstractSocket::UnconnectedState; });
    }
    void send(const char* json) { socket.sendTextMessage(QString::fromLatin1(json)); }
    // The last message of a type ("refused|error": either), waited for.
    std::optional<QJsonObject> last(const char* type,
                                    const std::function<bool(const QJsonObject&)>& when = {}) {
        std::optional<QJsonObject> found;
        wait_until([&] {
            // The search starts from the newest message, so the latest match of the types wins.
            // The optional when predicate narrows which messages count.
            for (auto it = messages.rbegin(); it != messages.rend(); ++it) {
                const QStringList types = QString::fromLatin1(type).split(u'|');
                if (types.contains(it->value("type").toString()) && (!when || when(*it))) {
                    found = *it;
                    return true;
                }
            }
            return false;
        });
        return found;
    }

    QWebSocket socket;
    QList<QJsonObject> messages;
    QList<QByteArray> audio;
};

int status_of(const QByteArray& answer) {
    // The status code starts nine bytes in: "HTTP/1.1 200 OK" gives 200, and an empty answer gives
    // 0.
    return answer.mid(9, 3).toInt();
}

// What the HTTP side answers to what a browser, a scanner or a broken
// client sends: only the page's files, nothing from the disk, capped heads
// and bodies.
TEST(WebRemote, HttpRequestsGoodAndBad) {
    WebRig rig;
    const QByteArray page = rig.request("GET / HTTP/1.1\r\nHost: " + rig.host() + "\r\n\r\n");
    EXPECT_EQ(status_of(page), 200);
    EXPECT_TRUE(page.contains("Set-Cookie: sondrel_session="));
    EXPECT_TRUE(page.contains("; HttpOnly; SameSite=Strict"));
    EXPECT_TRUE(page.contains("Content-Security-Policy: default-src 'self'"));
    EXPECT_TRUE(page.contains("<title>Sondrel</title>"));

    // Only the page's listed files are served. Paths with .. or %2e%2e, a directory path, and a
    // doubled slash get 404. A first line that is not a request, or a header without a colon, gets
    // 400. A head over the cap gets 431 whether or not it ends. A Content-Length that is too large
    // gets 413, and a negative one gets 400. A WebSocket upgrade with no cookie or origin gets
    // 403.
    const struct {
        QByteArray request;
        int status;
    } cases[] = {
        {"GET /app.js HTTP/1.1\r\n\r\n", 200},
        {"GET /style.css HTTP/1.0\r\n\r\n", 200},
        {"GET /../sondrel.ini HTTP/1.1\r\n\r\n", 404},
        {"GET /%2e%2e/%2e%2e/etc/passwd HTTP/1.1\r\n\r\n", 404},
        {"GET /page/ HTTP/1.1\r\n\r\n", 404},
        {"GET //etc/passwd HTTP/1.1\r\n\r\n", 404},
        {"DELETE / HTTP/1.1\r\n\r\n", 405},
        {"\x16\x03\x01\x02\x05garbage\r\n\r\n", 400},
        {"GET / HTTP/1.1\r\nno colon here\r\n\r\n", 400},
        {"GET / HTTP/1.1\r\nX-Big: " + QByteArray(9000, 'a') + "\r\n\r\n", 431},
        {"GET / HTTP/1.1\r\nX-Big: " + QByteArray(9000, 'a'), 431},
        {"POST /login HTTP/1.1\r\nContent-Length: 100000\r\n\r\n", 413},
        {"POST /login HTTP/1.1\r\nContent-Length: -5\r\n\r\n", 400},
        {"GET /ws HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\n", 403},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(status_of(rig.request(c.request)), c.status) << c.request.left(60).toStdString();
    }
    // A request that never ends is answered and closed.
    rig.web.set_request_ms(300);
    // With a 300 ms request limit, a head that never ends is answered with 408. The connection is
    // then gone, so connection_count falls to 0.
    EXPECT_EQ(status_of(rig.request("GET / HTTP/1.1\r\n")), 408);
    EXPECT_EQ(rig.web.connection_count(), 0);
}

// A page follows the receiver, whoever changes it, and tunes through the
// same facade as the window, refused as the panel is refused.
TEST(WebRemote, PagesFollowTheReceiverAndTuneThroughTheFacade) {
    WebRig rig;
    // The station runs from 00:00 to 23:59, so it is on air whatever the time of the test.
    rig.f.add({9410, "BBC", "AM", "WIDE", "SLOW", "OFF", "", "00:00", "23:59"});
    rig.f.lists.reopen(ListLayout::Id::Preferred);
    PageClient page(rig, rig.session());
    ASSERT_TRUE(page.opened());
    ASSERT_TRUE(page.last("hello"));
    ASSERT_TRUE(page.last("state"));
    // The stations message is waited for until on_air holds a station, since the list is read on a
    // worker.
    const auto stations = page.last(
        "stations", [](const QJsonObject& m) { return !m.value("on_air").toArray().isEmpty(); });
    ASSERT_TRUE(stations) << "the on-air list, read on a worker";
    const QJsonObject bbc = stations->value("on_air").toArray().first().toObject();
    EXPECT_EQ(bbc.value("name").toString(), "BBC");

    rig.f.channel.writes.clear();
    page.send(R"({"cmd":"tune","khz":"6000"})");
    // The test first waits for any F command, then drains before checking the exact line: 6000 kHz
    // becomes F06000000.
    ASSERT_TRUE(wait_until([&] { return rig.f.channel.lines().join(' ').contains("F"); }));
    ASSERT_TRUE(rig.f.drain());
    EXPECT_TRUE(rig.f.channel.lines().contains("F06000000"))
        << rig.f.channel.lines().join(' ').toStdString();
    EXPECT_TRUE(page.last(
        "state", [](const QJsonObject& m) { return m.value("hz").toDouble() == 6000000; }));

    // A change from elsewhere (the receiver's report of a mode chosen in the
    // window) reaches the page.
    rig.f.state.set_mode(Mode::Usb);
    // A change made on the fixture's state, with no command from the page, still reaches the page
    // as a state message naming USB.
    EXPECT_TRUE(page.last(
        "state", [](const QJsonObject& m) { return m.value("mode").toString() == "USB"; }));

    // A station of the list, by its ID.
    rig.f.channel.writes.clear();
    // The station is chosen by the id the page received in its stations message, so the test tunes
    // what the page saw.
    page.send(
        QJsonDocument(QJsonObject{{"cmd", "station"}, {"list", "on_air"}, {"id", bbc.value("id")}})
            .toJson()
            .constData());
    ASSERT_TRUE(wait_until([&] { return rig.f.channel.lines().contains("F09410000"); }))
        << rig.f.channel.lines().join(' ').toStdString();

    const struct {
        const char* command;
        const char* answer; // the start of what the page is told
    } refused[] = {
        {R"({"cmd":"tune","khz":"99999"})", "Not a frequency this receiver tunes"},
        {R"({"cmd":"tune","khz":"6000;DROP"})", "Not a frequency this receiver tunes"},
        {R"({"cmd":"step","dir":"up","step_hz":5})", "A step is up or down"},
        {R"({"cmd":"cycle","setting":"volume"})", "No setting \"volume\""},
        {R"({"cmd":"station","list":"on_air","id":99999})", "That station is not in the list"},
        {R"({"cmd":"format_disk"})", "Unknown command \"format_disk\""},
        {R"(not json at all)", "Not a command"},
    };
    for (const auto& r : refused) {
        // Messages are cleared before each command so last() cannot find the answer to an earlier
        // one. Only the start of why is compared.
        page.messages.clear();
        page.send(r.command);
        const auto error = page.last("refused|error");
        ASSERT_TRUE(error) << r.command;
        EXPECT_TRUE(error->value("why").toString().startsWith(QLatin1String(r.answer)))
            << r.command << ": " << error->value("why").toString().toStdString();
    }

    // LOCK: refused, nothing sent.
    ASSERT_TRUE(rig.f.drain());
    // With remote off, the page's step is refused with a reason naming LOCK. The channel was
    // drained beforehand, so it stays empty even after another drain.
    rig.f.state.set_remote(false);
    rig.f.channel.writes.clear();
    page.messages.clear();
    page.send(R"({"cmd":"step","dir":"up","step_hz":1000})");
    const auto locked = page.last("refused");
    ASSERT_TRUE(locked);
    EXPECT_TRUE(locked->value("why").toString().contains("LOCK"));
    rig.f.drain();
    EXPECT_TRUE(rig.f.channel.writes.isEmpty());
}

// A flood of tunes is held to the link's pace: the last one wins, the
// queue stays short.
TEST(WebRemote, AFloodOfTunesIsPaced) {
    WebRig rig;
    PageClient page(rig, rig.session());
    ASSERT_TRUE(page.opened());
    int most = 0;
    for (int k = 0; k < 200; ++k) {
        // 200 tunes, from 6000 to 6199 kHz, are sent without waiting; the last one arrives as
        // F06199000.
        page.send(
            QStringLiteral(R"({"cmd":"tune","khz":"%1"})").arg(6000 + k).toLatin1().constData());
    }
    ASSERT_TRUE(wait_until(
        [&] {
            most = std::max(most, int(rig.f.link.queued_commands().size()));
            return rig.f.channel.lines().contains("F06199000");
        },
        20000))
        << "the last tune arrives";
    // The queue may exceed max_backlog by no more than 8, and fewer than 100 F lines for 200 tunes
    // means superseded tunes were dropped rather than sent.
    EXPECT_LE(most, WebControl::max_backlog + 8);
    EXPECT_LT(rig.f.channel.lines().filter(QRegularExpression("^F")).size(), 100);
}

// Only the page's own origin, with its session, at most eight pages; a page
// that sends a frame beyond the cap is closed.
TEST(WebRemote, OriginSessionAndPageLimits) {
    WebRig rig;
    const QByteArray cookie = rig.session();
    // A foreign origin, a missing cookie and a cookie the server never issued are each refused,
    // and none of them counts as a page.
    PageClient foreign(rig, cookie, "http://evil.example");
    EXPECT_TRUE(foreign.refused());
    PageClient no_session(rig, {});
    EXPECT_TRUE(no_session.refused());
    PageClient forged(rig, "sondrel_session=0123456789abcdef");
    EXPECT_TRUE(forged.refused());
    EXPECT_EQ(rig.web.page_count(), 0);

    std::vector<std::unique_ptr<PageClient>> pages;
    // max_pages pages sharing one cookie all open; one more is refused and the count stays the
    // same.
    for (int i = 0; i < WebRemote::max_pages; ++i) {
        pages.push_back(std::make_unique<PageClient>(rig, cookie));
        ASSERT_TRUE(pages.back()->opened()) << i;
    }
    ASSERT_TRUE(wait_until([&] { return rig.web.page_count() == WebRemote::max_pages; }));
    PageClient ninth(rig, cookie);
    EXPECT_TRUE(ninth.refused());
    EXPECT_EQ(rig.web.page_count(), WebRemote::max_pages);

    // A 5000-character text frame is over the frame cap, so that page is closed and the count
    // drops by one.
    pages.front()->socket.sendTextMessage(QString(5000, u'x'));
    EXPECT_TRUE(wait_until([&] { return rig.web.page_count() == WebRemote::max_pages - 1; }));
}

// Off loopback a password is needed, and TLS unless plain HTTP is allowed;
// a wrong password is answered later each time, the right one opens a
// session.
TEST(WebRemote, PasswordsAndTheirFailures) {
    StationFixture f;
    WebControl control(f.receiver, f.lists, f.tuner, f.clock);
    WebRemote web(control, nullptr, f.log);
    QString error;
    WebRemote::Config lan;
    lan.address = QHostAddress(QStringLiteral("0.0.0.0"));
    lan.port = 0;
    EXPECT_FALSE(web.listen(lan, &error));
    EXPECT_TRUE(error.startsWith("a password is needed to serve 0.0.0.0")) << error.toStdString();
    lan.password_hash = WebAccess::hash_password("secret");
    EXPECT_FALSE(web.listen(lan, &error));
    EXPECT_TRUE(error.contains("certificate and key")) << error.toStdString();

    WebRemote::Config config;
    config.password_hash = WebAccess::hash_password("right horse");
    WebRig rig(config);
    // With a password set, a request without a session is answered with 303.
    EXPECT_EQ(status_of(rig.request("GET / HTTP/1.1\r\nHost: x\r\n\r\n")), 303);
    const auto login = [&](const QByteArray& password) {
        // The form body is percent-encoded so the space in the password survives.
        const QByteArray body = "password=" + password.toPercentEncoding();
        return rig.request("POST /login HTTP/1.1\r\nHost: x\r\nContent-Length: " +
                           QByteArray::number(body.size()) + "\r\n\r\n" + body);
    };
    const QHostAddress me(QHostAddress::LocalHost);
    const QByteArray wrong = login("wrong");
    EXPECT_TRUE(wrong.contains("Location: /login?failed=1"));
    EXPECT_FALSE(wrong.contains("Set-Cookie"));
    // The wait for this address is 500 ms after one wrong password and grows to 1000 ms after the
    // second. The right password resets it to 0.
    EXPECT_EQ(rig.web.access().delay_ms(me), 500);
    login("wrong again");
    EXPECT_EQ(rig.web.access().delay_ms(me), 1000) << "the wait grows";
    const QByteArray right = login("right horse");
    EXPECT_TRUE(right.contains("Location: /\r\n"));
    EXPECT_TRUE(right.contains("Set-Cookie: sondrel_session="));
    EXPECT_EQ(rig.web.access().delay_ms(me), 0);
    // The failed=1 query adds the wrong-password text to the login page.
    EXPECT_TRUE(rig.request("GET /login?failed=1 HTTP/1.1\r\n\r\n").contains("Wrong password."));

    EXPECT_TRUE(WebAccess::verify(config.password_hash, "right horse"));
    EXPECT_FALSE(WebAccess::verify(config.password_hash, "right horsE"));
    // verify accepts only a hash made by hash_password, and case counts. A plain string equal to
    // the password does not pass.
    EXPECT_FALSE(WebAccess::verify("plain text", "plain text"));
}

// With a certificate the remote speaks HTTPS and its cookie is Secure; off
// loopback with plain HTTP allowed, every page is told the password went in
// the clear.
TEST(WebRemote, TlsAndThePlainHttpBanner) {
    QTemporaryDir dir;
    QProcess openssl;
    openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                              "-subj", "/CN=127.0.0.1", "-keyout", dir.filePath("key.pem"), "-out",
                              dir.filePath("cert.pem")});
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
        GTEST_SKIP() << "openssl could not make a certificate";
    }
    StationFixture f;
    WebControl control(f.receiver, f.lists, f.tuner, f.clock);
    WebRemote web(control, nullptr, f.log);
    WebRemote::Config config;
    config.port = 0;
    config.certificate = dir.filePath("cert.pem");
    config.key = dir.filePath("missing.pem");
    QString error;
    // A missing key file fails with a message that begins with its path. Giving the certificate
    // file as the key fails as holding no PEM key.
    EXPECT_FALSE(web.listen(config, &error));
    EXPECT_TRUE(error.startsWith(dir.filePath("missing.pem"))) << error.toStdString();
    config.key = dir.filePath("cert.pem");
    EXPECT_FALSE(web.listen(config, &error));
    EXPECT_TRUE(error.contains("holds no PEM key")) << error.toStdString();
    config.key = dir.filePath("key.pem");
    ASSERT_TRUE(web.listen(config, &error)) << error.toStdString();
    EXPECT_EQ(web.url().scheme(), "https");

    QSslSocket s;
    // The certificate is self-signed, so this client turns peer verification off.
    s.setPeerVerifyMode(QSslSocket::VerifyNone);
    s.connectToHostEncrypted("127.0.0.1", quint16(web.url().port()));
    ASSERT_TRUE(wait_until([&] { return s.isEncrypted(); }));
    s.write("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray answer;
    // Reading stops at the closing html tag rather than waiting for the connection to end.
    wait_until([&] {
        answer += s.readAll();
        return answer.contains("</html>");
    });
    EXPECT_EQ(status_of(answer), 200);
    EXPECT_TRUE(answer.contains("; HttpOnly; SameSite=Strict; Secure"));

    // Off loopback in the clear, as the settings allow it.
    WebRemote::Config lan;
    lan.address = QHostAddress(QStringLiteral("0.0.0.0"));
    lan.password_hash = WebAccess::hash_password("pw");
    lan.allow_plain_http = true;
    // WebRig forces port 0 on this config too. The login body needs no encoding because pw has no
    // special characters.
    WebRig rig(lan);
    const QByteArray body = "password=pw";
    const QByteArray login =
        rig.request("POST /login HTTP/1.1\r\nContent-Length: " + QByteArray::number(body.size()) +
                    "\r\n\r\n" + body);
    const qsizetype at = login.indexOf("sondrel_session=");
    ASSERT_GE(at, 0) << login.toStdString();
    PageClient page(rig, login.mid(at, login.indexOf(';', at) - at));
    ASSERT_TRUE(page.opened());
    const auto hello = page.last("hello");
    ASSERT_TRUE(hello);
    // hello tells each page that plain HTTP is in use off loopback.
    EXPECT_TRUE(hello->value("plain_http").toBool());
}

// The audio goes in Opus to the pages that ask; one that does not read
// loses packets, not memory.
TEST(WebRemote, AudioToThePagesThatAsk) {
    WebRig rig;
    const QByteArray cookie = rig.session();
    PageClient listener(rig, cookie);
    PageClient other(rig, cookie);
    ASSERT_TRUE(listener.opened());
    ASSERT_TRUE(other.opened());
    listener.send(R"({"cmd":"audio","on":true})");
    ASSERT_TRUE(wait_until([&] { return rig.audio.stream; }));
    // One second of a 1 kHz tone at 16 kHz.
    QByteArray pcm(16000 * 2, '\0');
    // 16000 samples of 16-bit PCM make 32000 bytes, one second at 16 kHz, at amplitude 8000.
    auto* samples = reinterpret_cast<qint16*>(pcm.data());
    for (int i = 0; i < 16000; ++i) {
        samples[i] = qint16(8000 * std::sin(2 * M_PI * 1000 * i / 16000.0));
    }
    emit rig.audio.stream_data(pcm);
    // 50 packets for one second means each packet carries 20 ms.
    ASSERT_TRUE(wait_until([&] { return listener.audio.size() == 50; }));
    qint64 bytes = 0;
    for (const QByteArray& p : listener.audio) {
        bytes += p.size();
    }
    // At most 32000 bits for that second, which is 32 kbit/s.
    EXPECT_LE(bytes * 8, 32000) << "bits a second";
    EXPECT_TRUE(other.audio.isEmpty());
    listener.send(R"({"cmd":"audio","on":false})");
    EXPECT_TRUE(wait_until([&] { return !rig.audio.stream; })) << "no listener, no capture";

    // A page that asks for audio and then reads nothing more.
    QTcpSocket stuck;
    // The third page is opened on a raw socket, asks for audio, and is then never read.
    open_stuck_page(stuck, quint16(rig.port), cookie);
    ASSERT_TRUE(wait_until([&] { return rig.web.page_count() == 3; }));
    ask_for_audio(stuck);
    ASSERT_TRUE(wait_until([&] { return rig.audio.stream; }));
    qint64 most = 0;
    // 30 rounds of 60 one-second buffers make half an hour of audio, with one event pass per round
    // so the server gets to write.
    for (int minute = 0; minute < 30; ++minute) {
        for (int s = 0; s < 60; ++s) {
            emit rig.audio.stream_data(pcm);
        }
        QCoreApplication::processEvents();
        most = std::max(most, rig.web.queued_bytes());
    }
    // Queued bytes must rise above zero but stay within audio_backlog plus a 4096-byte margin, so
    // the stuck page loses packets instead of growing memory.
    EXPECT_LE(most, WebRemote::audio_backlog + 4096) << "dropped, not queued";
    EXPECT_GT(most, 0) << "the page did fall behind";
    // It goes away mid-stream: its place is free, the capture ends.
    stuck.abort();
    // With the stuck page gone and the listener switched off, no page wants audio, so the capture
    // stops.
    EXPECT_TRUE(wait_until([&] { return rig.web.page_count() == 2 && !rig.audio.stream; }));
}

} // namespace
