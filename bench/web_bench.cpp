// web_bench [SECONDS]: the web remote of Sondrel (the whole program in this
// process, its window offscreen, the simulated NRD-535 on a pseudo-terminal)
// with pages as WebSocket clients in this process:
// - a tune from a page to the bytes at the receiver, beside a step of the
//   window's own panel, alternating, 30 each;
// - with a tone played into the sound server the capture listens to (run it
//   under scripts/sound-server, as bench/run does): the Opus bitrate one page
//   receives, and the program's CPU with 4 pages playing against none;
// - memory over SECONDS (600 by default) of streaming to 4 pages and one
//   that stopped reading.
// The browser's part, the audio's delay to the page's AudioWorklet, is
// bench/web_latency (node, Chromium).
#include "app/sondrel_app.h"
#include "audio/qt_audio_engine.h"
#include "audio/wav_file.h"
#include "bench_audio.h"
#include "bench_home.h"
#include "bench_support.h"
#include "nrdsim/pty_host.h"
#include "receiver/radio_commands.h"
#include "receiver/receiver.h"
#include "receiver/receiver_link.h"
#include "support/web_clients.h"
#include "web/web_remote.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QWebSocket>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// A page's session, as the browser gets it with the page (the server runs
// in this thread: the event loop turns while it answers).
QByteArray session_of(quint16 port) {
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    s.write("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray answer;
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 5000 && !answer.contains("</html>")) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        answer += s.readAll();
    }
    const qsizetype at = answer.indexOf("sondrel_session=");
    return at < 0 ? QByteArray() : answer.mid(at, answer.indexOf(';', at) - at);
}

struct Page {
    Page(quint16 port, const QByteArray& cookie)
        : socket(QStringLiteral("http://127.0.0.1:%1").arg(port)) {
        QObject::connect(&socket, &QWebSocket::binaryMessageReceived,
                         [this](const QByteArray& b) { audio_bytes += b.size(); });
        QNetworkRequest r(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(port)));
        r.setRawHeader("Cookie", cookie);
        socket.open(r);
    }
    QWebSocket socket;
    qint64 audio_bytes = 0;
};

// A tone of 10 minutes into the sound server's sink.
QString write_tone(const QString& path) {
    const int rate = 16000;
    std::vector<qint16> s(std::size_t(rate) * 600);
    for (std::size_t i = 0; i < s.size(); ++i) {
        s[i] = qint16(12000 * std::sin(2 * M_PI * 1000 * double(i) / rate));
    }
    return write_wav(path, rate, s);
}

// Clicks of 20 ms each second, the first 500 ms in, for ten seconds.
QString write_clicks(const QString& path) {
    const int rate = 16000;
    std::vector<qint16> s(std::size_t(rate) * 11, 0);
    for (int k = 0; k < 10; ++k) {
        const int from = rate / 2 + k * rate;
        for (int i = 0; i < rate / 50; ++i) {
            s[std::size_t(from + i)] = qint16(24000 * std::sin(2 * M_PI * 1000 * i / rate));
        }
    }
    return write_wav(path, rate, s);
}

// The audio's delay from the sound server to the page's AudioWorklet, in
// Chromium: tests/web/page_test.mjs in its "latency" mode.
void browser_latency(const QString& url, QtAudioEngine& player, const QString& clicks) {
    const QString scripts = QStringLiteral(SONDREL_SOURCE_DIR "/tests/web");
    if (!QFileInfo::exists(scripts + QStringLiteral("/node_modules/puppeteer-core")) ||
        !QFileInfo::exists(QStringLiteral("/usr/bin/chromium"))) {
        std::printf("web audio delay: skipped, no Chromium or tests/web/node_modules\n");
        return;
    }
    QStringList lines;
    run_page_script(
        scripts, {QStringLiteral("latency"), url},
        [&](const QString& step) {
            if (step == QLatin1String("clicks")) {
                QString error;
                player.open_player(clicks, &error);
                return QStringLiteral("OK %1").arg(QDateTime::currentMSecsSinceEpoch());
            }
            player.close_player();
            return QStringLiteral("OK");
        },
        &lines, 60000);
    QString result = lines.filter(QRegularExpression(QStringLiteral("^(RESULT|FAIL) "))).value(0);
    const QStringList r = result.split(u' ');
    if (r.value(0) != QLatin1String("RESULT")) {
        std::printf("web audio delay: not measured (%s)\n", qUtf8Printable(result));
        return;
    }
    std::printf("web audio delay from the sound server to the page's AudioWorklet: median %s ms "
                "(%s to %s over %s clicks; the player's own output buffer included) (target: "
                "under 300 ms)\n",
                qUtf8Printable(r[1]), qUtf8Printable(r[2]), qUtf8Printable(r[3]),
                qUtf8Printable(r[4]));
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    const int seconds = argc > 1 ? std::max(10, std::atoi(argv[1])) : 600;

    QTemporaryDir home;
    SimulatedReceiver sim(SimulatedReceiver::Model::Nrd535);
    PtyHost host(sim);
    QString error;
    if (!host.open(home.filePath("nrd.pty"), &error)) {
        std::fprintf(stderr, "web_bench: %s\n", qUtf8Printable(error));
        return 1;
    }
    QElapsedTimer clock;
    clock.start();
    qint64 arrived_ns = 0;
    QString arrived;
    QObject::connect(&host, &PtyHost::command_received, [&](const QString& line) {
        if (line.startsWith(u'F')) {
            arrived_ns = clock.nsecsElapsed();
            arrived = line;
        }
    });
    const quint16 port = free_port();
    prepare_bench_home(home.path(), "[Radio]\nmodel=535\nComPort=./nrd.pty\n");
    SondrelApp app(ProgramFolder(home.path()), false);
    app.enable_web(port);
    app.start();
    run_events_for(3000);
    if (!app.web().listening()) {
        std::printf("web: the web remote did not start\n");
        return 1;
    }
    const QByteArray cookie = session_of(port);
    Page tuner(port, cookie);
    run_events_for(500);

    // A page's tune against a step of the panel, alternating.
    std::vector<double> from_page, from_window;
    for (int i = 0; i < 60; ++i) {
        const qint64 before = arrived_ns;
        const qint64 t0 = clock.nsecsElapsed();
        if (i % 2 == 0) {
            tuner.socket.sendTextMessage(
                QStringLiteral(R"({"cmd":"tune","khz":"%1"})").arg(7000 + i * 5));
        } else {
            app.receiver().step(RadioCommands::Direction::Up, 100);
        }
        QElapsedTimer wait;
        wait.start();
        while (arrived_ns == before && wait.elapsed() < 3000) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        (i % 2 == 0 ? from_page : from_window).push_back((arrived_ns - t0) / 1e6);
        // Out of step with the S-meter's 200 ms, so the tunes meet its
        // queries at every phase.
        run_events_for(100 + (i * 37) % 200);
    }
    std::printf("web tune to the receiver: page median %.1f ms (longest %.1f), the panel's own "
                "step median %.1f ms (longest %.1f); the link paces %d ms (target: within one "
                "pacing step of the panel's)\n",
                percentile(from_page, 0.5), percentile(from_page, 1), percentile(from_window, 0.5),
                percentile(from_window, 1), ReceiverLink::default_pacing_ms);

    // A change of the receiver's state to the page's message.
    std::vector<double> to_page;
    qint64 heard_ns = 0;
    QObject::connect(&tuner.socket, &QWebSocket::textMessageReceived, [&](const QString& m) {
        if (m.startsWith(QLatin1String(R"({"agc")")) ||
            m.contains(QLatin1String(R"("type":"state")"))) {
            heard_ns = clock.nsecsElapsed();
        }
    });
    for (int i = 0; i < 20; ++i) {
        const qint64 before = heard_ns;
        const qint64 t0 = clock.nsecsElapsed();
        app.state().set_agc(i % 2 ? Agc::Fast : Agc::Slow);
        QElapsedTimer wait;
        wait.start();
        while (heard_ns == before && wait.elapsed() < 3000) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        to_page.push_back((heard_ns - t0) / 1e6);
        run_events_for(150);
    }
    std::printf("web state to a page: median %.1f ms, longest %.1f ms over %zu changes (target: "
                "under 200 ms)\n",
                percentile(to_page, 0.5), percentile(to_page, 1), to_page.size());

    // Audio: a tone into the sink the capture listens to.
    QtAudioEngine player;
    player.set_player_volume(100);
    if (!player.open_player(write_tone(home.filePath("tone.wav")), &error)) {
        std::printf("web audio: skipped, no sound server (%s); run under scripts/sound-server\n",
                    qUtf8Printable(error));
        return 0;
    }
    run_events_for(1000);
    double cpu0 = cpu_seconds();
    QElapsedTimer wall;
    wall.start();
    run_events_for(20000);
    const double idle_share = (cpu_seconds() - cpu0) / (wall.elapsed() / 1000.0);

    std::vector<std::unique_ptr<Page>> pages;
    for (int i = 0; i < 4; ++i) {
        pages.push_back(std::make_unique<Page>(port, cookie));
    }
    run_events_for(1000);
    for (auto& p : pages) {
        p->socket.sendTextMessage(QStringLiteral(R"({"cmd":"audio","on":true})"));
    }
    run_events_for(2000);
    const qint64 bytes0 = pages[0]->audio_bytes;
    cpu0 = cpu_seconds();
    wall.restart();
    run_events_for(20000);
    const double listening_share = (cpu_seconds() - cpu0) / (wall.elapsed() / 1000.0);
    const double kbits = (pages[0]->audio_bytes - bytes0) * 8.0 / wall.elapsed();
    std::printf("web audio: %.1f kbit/s to a page (target at most 32); the program's CPU %.1f %% "
                "of a core with 4 pages playing, %.1f %% with none, the tone playing in both "
                "(target: under 10 %%)\n",
                kbits, listening_share * 100, idle_share * 100);

    // A page that asked for the audio and stopped reading.
    QTcpSocket stuck;
    open_stuck_page(stuck, port, cookie);
    run_events_for(500);
    ask_for_audio(stuck);
    run_events_for(2000);

    std::vector<long> rss;
    const int step = std::max(1, seconds / 10);
    for (int t = 0; t < seconds; t += step) {
        run_events_for(step * 1000);
        rss.push_back(resident_kib());
        if (player.player_at_end()) {
            player.close_player();
            player.open_player(home.filePath("tone.wav"), &error);
        }
    }
    player.close_player();
    browser_latency(app.web().url().toString(), player, write_clicks(home.filePath("clicks.wav")));
    std::printf("web memory while streaming to 4 pages and one that reads nothing, %d s: "
                "%ld KiB at %d s, %ld KiB at the end (%+ld KiB); %d pages open, %lld bytes "
                "unread (target: flat)\n",
                seconds, rss.front(), step, rss.back(), rss.back() - rss.front(),
                app.web().page_count(), app.web().queued_bytes());
    std::fflush(stdout);
    return 0;
}
