// The web remote's page in a real browser: the whole program in this
// process on the simulated receiver with its web remote on, and Debian's
// Chromium driven by tests/web/page_test.mjs (puppeteer-core). The script
// asks this side, line by line, for what only the program's side can do or
// see: the bytes that reached the receiver, a change made in the window,
// a tone played into the tests' sound server.
#include "audio/qt_audio_engine.h"
#include "receiver/command_set.h"
#include "receiver/receiver.h"
#include "stations/database_files.h"
#include "support/sound.h"
#include "support/web_clients.h"
#include "web/web_remote.h"
#include "window_bench.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTcpServer>

namespace {

const QString kScripts = QStringLiteral(SONDREL_SOURCE_DIR "/tests/web");

// Why the browser test cannot run here, if it cannot.
QString missing_browser() {
    if (QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty()) {
        return QStringLiteral("node is not installed");
    }
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/chromium"))) {
        return QStringLiteral("Debian's chromium is not installed");
    }
    if (!QFileInfo::exists(kScripts + QStringLiteral("/node_modules/puppeteer-core"))) {
        return QStringLiteral("tests/web has no node_modules (npm ci there)");
    }
    return {};
}

// The page script run to its end, its steps answered by answer(step);
// each of its checks a check here.
void run_page_checks(const QStringList& arguments,
                     const std::function<QString(const QString& step)>& answer) {
    QStringList said;
    const int code = run_page_script(kScripts, arguments, answer, &said);
    for (const QString& line : said) {
        std::printf("page: %s\n", qUtf8Printable(line));
        if (line.startsWith(QLatin1String("FAIL "))) {
            ADD_FAILURE() << line.toStdString();
        }
    }
    EXPECT_EQ(code, 0) << said.join('\n').toStdString();
    EXPECT_GE(said.filter(QStringLiteral("PASS ")).size(), 3) << said.join('\n').toStdString();
}

// A station of the list on the air all day.
void add_station(const QString& folder) {
    const QString name = QStringLiteral("add-station");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(folder + QStringLiteral("/sondrel.db"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral(
            "INSERT INTO tbl_frequency (Frequenza, Stazione, Tipo, Nazione, B_time, E_time, "
            "Modo, BWidth, Atten, AGC) VALUES (9410, 'BBC', 'BROADCAST', 'UK', '00:00', "
            "'23:59', 'AM', 'WIDE', 'OFF', 'SLOW')")));
    }
    QSqlDatabase::removeDatabase(name);
}

TEST(WebPage, TheRemoteInABrowser) {
    if (const QString why = missing_browser(); !why.isEmpty()) {
        GTEST_SKIP() << why.toStdString();
    }
    Bench b(SimulatedReceiver::Model::Nrd535, "model=535");
    add_station(b.dir.path());
    const quint16 port = free_port();
    b.prepare = [port](SondrelApp& app) { app.enable_web(port); };
    b.start_on_the_station_list();
    ASSERT_TRUE(b.app->web().listening());
    ASSERT_TRUE(wait_until([&] { return b.app->receiver().state().frequency_hz.has_value(); }));
    const QString khz =
        QString::number(double(*b.app->receiver().state().frequency_hz) / 1000.0, 'f', 2);

    const bool sound = have_sound_server();
    QtAudioEngine player;
    player.set_player_volume(100);
    QStringList arguments{QStringLiteral("remote"), b.app->web().url().toString(), khz};
    if (sound) {
        arguments.append(QStringLiteral("audio"));
    }
    run_page_checks(arguments, [&](const QString& step) -> QString {
        const QStringList words = step.split(u' ');
        if (words[0] == QLatin1String("sent")) {
            const bool ok = wait_until([&] { return b.received.contains(words.value(1)); });
            return ok ? QStringLiteral("OK") : QStringLiteral("NO ") + b.received.join(u' ');
        }
        if (words[0] == QLatin1String("window-mode")) {
            const Mode before = b.app->receiver().state().mode;
            b.click("btn_mode");
            wait_until([&] { return b.app->receiver().state().mode != before; });
            return QStringLiteral("OK ") +
                   command_set::mode_menu_captions().value(int(b.app->receiver().state().mode));
        }
        if (words[0] == QLatin1String("tone-on")) {
            QString error;
            const bool ok = player.open_player(
                write_tone(b.dir.filePath("tone.wav"), 1000, 16000, 20000), &error);
            return ok ? QStringLiteral("OK") : QStringLiteral("NO ") + error;
        }
        if (words[0] == QLatin1String("tone-off")) {
            player.close_player();
            return QStringLiteral("OK");
        }
        return QStringLiteral("NO unknown step");
    });
    if (!sound) {
        std::printf("the audio part was left out: no sound server (make test starts one)\n");
    }
    b.close_and_wait();
}

TEST(WebPage, APasswordAndAnotherOrigin) {
    if (const QString why = missing_browser(); !why.isEmpty()) {
        GTEST_SKIP() << why.toStdString();
    }
    // A password typed into the settings by hand is kept as its hash.
    Bench b(SimulatedReceiver::Model::Nrd535, "model=535\n[web]\npassword=right horse");
    const quint16 port = free_port();
    b.prepare = [port](SondrelApp& app) { app.enable_web(port); };
    b.start_on_the_station_list();
    ASSERT_TRUE(b.app->web().listening());
    QFile ini(b.dir.filePath("sondrel.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray settings = ini.readAll();
    EXPECT_FALSE(settings.contains("right horse")) << "not in the clear";
    EXPECT_TRUE(settings.contains("password_hash=pbkdf2-sha256$"));
    run_page_checks(
        {QStringLiteral("login"), b.app->web().url().toString(), QStringLiteral("right horse")},
        [](const QString&) { return QStringLiteral("NO unknown step"); });
    b.close_and_wait();
}

} // namespace
