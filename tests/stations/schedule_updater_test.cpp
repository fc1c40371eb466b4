/*
 * Tests ScheduleUpdater, which fetches the EiBi and HFCC schedules from a loopback web server and
 * counts what would change in the station list. It writes nothing until confirm(). start() moves
 * it through its states until it is Idle or Asking, and Asking waits for confirm() or cancel().
 * The settings name the servers and keep the EiBi ETag and source. A cache folder keeps the
 * downloaded files, and the fixture's clock sets the season and when the next check is due. The
 * last test drives the same flow through the ScheduleUpdateBar strip.
 */
#include "settings/settings_store.h"
#include "station_fixture.h"
#include "stations/schedule_updater.h"
#include "stations/station_sites.h"
#include "stations/ui/schedule_update_bar.h"
#include "support/fake_clock.h"
#include "support/wait.h"
#include "support/web_server.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

namespace {

// A small EiBi CSV: a header line, then four stations, the last at 145500 kHz, above the 30000 kHz
// limit the updater reports leaving out.
const QByteArray kEibi = "kHz:75;Time(UTC):93;Days:59;ITU:49;Station:201;Lng:49;Target:62;\n"
                         "6000;0000-0100;;CUB;Radio Habana Cuba;S;NAm;\n"
                         "9410;0500-0600;Mo-Fr;G;BBC;E;Eu;\n"
                         "11700;1200-1300;;GRC;Voice of Greece;Gr;Eu;\n"
                         "145500;1200-1300;;G;A repeater;E;Eu;\n";

// An HFCC archive of our own: the schedule's fixed columns after seven
// heading lines, and the country table it names.
QByteArray hfcc_zip(const QString& path) {
    // Seven heading lines come before the fixed-column rows. Both rows use site WOF and country G,
    // and the first carries power 250 and azimuth 114, which the test later finds in the list.
    const QByteArray schedule =
        "; B25 ALL\n;\n;\n;\n;\n;\n;\n"
        " 3955 0500 0600 27                             WOF  250 114       0 212 1234567 261025 "
        "290326 D       Eng        G   BBC WRB  1001\n"
        " 5945 0700 0800 27,28                          WOF  100 90        0 212 7       261025 "
        "290326 D       Ger        G   BBC WRB  1002\n";
    {
        // The QuaZip object lives in its own scope, so the archive is closed and complete before
        // the file is read back.
        QuaZip zip(path);
        EXPECT_TRUE(zip.open(QuaZip::mdCreate));
        for (const auto& [name, bytes] :
             {std::pair{"B25all00.TXT", schedule},
              std::pair{"admin.txt", QByteArray("; ADMIN.TXT\nG   UK\n")},
              std::pair{"site.txt", QByteArray("; SITE.TXT\nWOF Woofferton                     "
                                               "G   52N19 002W43\n")}}) {
            QuaZipFile f(&zip);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly, QuaZipNewInfo(name)));
            f.write(bytes);
        }
    }
    QFile f(path);
    // Returns an empty array if the written archive can't be read.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The program folder, its settings naming the loopback server, and the
// updater on a clock in the A26 season.
struct UpdaterRig {
    explicit UpdaterRig(const WebServer& web) {
        // The ini names the server's /eibi/ and /hfcc/ folders in the schedules section.
        QFile ini(f.dir.filePath("sondrel.ini"));
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[schedules]\neibi=%1\nhfcc=%2\n")
                      .arg(web.url("/eibi/").toString(), web.url("/hfcc/").toString())
                      .toUtf8());
        ini.close();
        // 10 April 2026 at noon UTC falls in the A26 season.
        clock.local = QDateTime(QDate(2026, 4, 10), QTime(12, 0), Qt::UTC);
        // settings and updater are optionals so that they can be built after the ini file is
        // written, and rebuilt by a test.
        settings.emplace(f.dir.filePath("sondrel.ini"));
        updater.emplace(
            *settings,
            ScheduleUpdater::Place{f.dir.path(), f.files.station, station_workbook::kMaxKhz},
            clock);
        updater->set_limits(1024 * 1024, 2000);
    }
    // Runs until the updater waits for the user or is done.
    ScheduleUpdater::State run() {
        // Waits up to 20000 ms for Idle or Asking and returns the state at that point, so a test
        // sees Asking when a summary waits for the user.
        updater->start();
        EXPECT_TRUE(wait_until(
            [&] {
                const auto s = updater->state();
                return s == ScheduleUpdater::State::Idle || s == ScheduleUpdater::State::Asking;
            },
            20000));
        return updater->state();
    }
    // Counts station rows that match a WHERE condition, with -1 if the query gives no row.
    int count(const char* where) {
        QSqlQuery q(f.database.station());
        q.exec(QStringLiteral("SELECT count(*) FROM tbl_frequency WHERE %1").arg(where));
        return q.next() ? q.value(0).toInt() : -1;
    }

    StationFixture f;
    FakeClock clock;
    std::optional<SettingsStore> settings;
    std::optional<ScheduleUpdater> updater;
};

using State = ScheduleUpdater::State;

// The season's EiBi file and, HFCC's A26 not being out yet, its B25
// archive: counted for the user, nothing written before "Replace"; fetched
// again only when changed; only the schedules' own stations replaced.
TEST(ScheduleUpdater, CountsFirstAndReplacesOnlyTheSchedulesStations) {
    QTemporaryDir served;
    const QByteArray zip = hfcc_zip(served.filePath("b25allx2.zip"));
    QByteArray eibi = kEibi;
    // EiBi gets ETag e1, and a 304 when that ETag comes back; HFCC gets the B25 archive; any other
    // request, an A26 archive among them, gets a 404.
    WebServer web([&](const QByteArray& head, QTcpSocket& s) {
        if (head.startsWith("GET /eibi/sked-a26.csv")) {
            s.write(head.contains("If-None-Match: \"e1\"")
                        ? http_response("304 Not Modified", {})
                        : http_response("200 OK", eibi, "ETag: \"e1\"\r\n"));
        } else if (head.startsWith("GET /hfcc/b25allx2.zip")) {
            s.write(http_response("200 OK", zip));
        } else {
            s.write(http_response("404 Not Found", "not here"));
        }
        s.disconnectFromHost();
    });
    UpdaterRig rig(web);
    EXPECT_FALSE(rig.updater->due()) << "the first update is the user's";
    // A station of the user's own, with an empty source, must survive the replace.
    rig.f.add({7205, "My own find"});
    const int before = rig.count("1");

    ASSERT_EQ(rig.run(), State::Asking) << rig.updater->text().toStdString();
    // The summary counts the three EiBi stations within the limit and the two HFCC rows, the
    // station left out, and the fall back from A26 to B25.
    EXPECT_EQ(rig.updater->text(),
              "EiBi A26: 3 stations added, 0 removed, 0 unchanged\n"
              "HFCC B25: 2 stations added, 0 removed, 0 unchanged\n"
              "EiBi A26: 1 stations above 30000 kHz left out\n"
              "HFCC: A26 is not published yet: B25 is used\n"
              "Replace these stations? Your own stations, the preferred list, logbook, channels "
              "and timer stay as they are.");
    EXPECT_EQ(rig.count("1"), before) << "nothing written before Replace";
    rig.updater->cancel();
    EXPECT_EQ(rig.updater->state(), State::Idle);
    EXPECT_EQ(rig.count("1"), before);
    EXPECT_TRUE(QFile::exists(rig.f.dir.filePath("Schedules/sked-a26.csv"))) << "cache kept";

    // Asked again: the unchanged EiBi file is not sent, its cached copy used.
    QSignalSpy replaced(&*rig.updater, &ScheduleUpdater::stations_replaced);
    // The second run sends the stored ETag back, and the 304 reply makes the updater use its
    // cached file.
    ASSERT_EQ(rig.run(), State::Asking);
    // Finds the latest EiBi request among the request heads the server recorded.
    const auto asked = std::find_if(web.heads.rbegin(), web.heads.rend(),
                                    [](const QByteArray& h) { return h.startsWith("GET /eibi/"); });
    ASSERT_NE(asked, web.heads.rend());
    EXPECT_TRUE(asked->contains("If-None-Match: \"e1\""));
    // confirm() writes the changes and emits stations_replaced once.
    rig.updater->confirm();
    ASSERT_TRUE(wait_until([&] { return rig.updater->state() == State::Idle; }, 20000));
    EXPECT_EQ(replaced.count(), 1);
    EXPECT_TRUE(rig.updater->text().startsWith(
        "Replaced: EiBi A26, 3 stations added, 0 removed, 0 unchanged\n"))
        << rig.updater->text().toStdString();
    EXPECT_EQ(rig.count("source = 'EiBi A26'"), 3);
    // HFCC stations take their country from the archive's admin.txt, where G is UK.
    EXPECT_EQ(rig.count("source = 'HFCC B25' AND Nazione = 'UK'"), 2) << "HFCC's own admin.txt";
    EXPECT_EQ(rig.count("source = '' AND Stazione = 'My own find'"), 1);
    const auto woofferton = station_sites::find(rig.f.database.station(), "WOF");
    ASSERT_TRUE(woofferton) << "the archive's sites stored";
    // The site latitude 52N19 is stored as 52 degrees plus 19 minutes, in decimal degrees.
    EXPECT_NEAR(woofferton->latitude, 52 + 19 / 60.0, 1e-9);
    EXPECT_EQ(rig.count("site = 'WOF' AND power = '250' AND azimuth = '114'"), 1);
    // A replace stores the ETag and the source name, and the next check is not due yet.
    EXPECT_EQ(rig.settings->text("schedules", "eibi_etag"), "\"e1\"");
    EXPECT_EQ(rig.settings->text("schedules", "eibi_source"), "EiBi A26");
    EXPECT_FALSE(rig.updater->due());

    // A correction within the season: one station changed.
    eibi.replace("Voice of Greece", "Voice of Greece 2");
    // The new handler serves the changed EiBi file with ETag e2 and passes every other request to
    // the previous handler, captured as old.
    web.answer = [&, old = web.answer](const QByteArray& head, QTcpSocket& s) {
        if (head.startsWith("GET /eibi/")) {
            s.write(http_response("200 OK", eibi, "ETag: \"e2\"\r\n"));
            s.disconnectFromHost();
        } else {
            old(head, s);
        }
    };
    ASSERT_EQ(rig.run(), State::Asking);
    // A renamed station counts as one added and one removed, with two unchanged, and the same HFCC
    // archive is reported up to date.
    EXPECT_TRUE(rig.updater->text().startsWith(
        "EiBi A26: 1 stations added, 1 removed, 2 unchanged\nHFCC B25: up to date, 2 stations"))
        << rig.updater->text().toStdString();
    rig.updater->confirm();
    ASSERT_TRUE(wait_until([&] { return rig.updater->state() == State::Idle; }, 20000));
    EXPECT_EQ(rig.count("Stazione = 'Voice of Greece 2'"), 1);
    // The list now holds the 3 EiBi and 2 HFCC stations beyond the starting count.
    EXPECT_EQ(rig.count("1"), before + 5);

    // Seven days later, a check is due again.
    rig.clock.local = rig.clock.local.addDays(7);
    EXPECT_TRUE(rig.updater->due()) << "check_days 7";
    // The check at start says nothing when all is up to date.
    rig.updater->start(true);
    ASSERT_TRUE(wait_until([&] { return rig.updater->state() == State::Idle; }, 20000));
    EXPECT_EQ(rig.updater->text(), "") << "nothing new, nothing wrong";
    EXPECT_FALSE(rig.updater->due());
}

// What goes wrong is said and leaves the list as it was; a server that
// cannot be reached leaves the cached copy to work from.
TEST(ScheduleUpdater, FailuresAreSaidAndTheListStays) {
    // While stall is set, the handler writes nothing and does not disconnect.
    bool stall = false;
    WebServer web([&](const QByteArray& head, QTcpSocket& s) {
        if (stall) {
            return; // says nothing
        }
        // The EiBi request gets an HTML page with status 200; every other request gets a 404.
        s.write(head.startsWith("GET /eibi/sked-a26.csv")
                    ? http_response("200 OK", "<html><body>Moved</body></html>\n<p>here</p>\n")
                    : http_response("404 Not Found", "not here"));
        s.disconnectFromHost();
    });
    UpdaterRig rig(web);
    // use_hfcc is saved as 0 and the settings and updater are rebuilt, so only EiBi is fetched.
    rig.settings->save_texts("schedules", {{"use_hfcc", "0"}});
    rig.settings.emplace(rig.f.dir.filePath("sondrel.ini"));
    rig.updater.emplace(
        *rig.settings,
        ScheduleUpdater::Place{rig.f.dir.path(), rig.f.files.station, station_workbook::kMaxKhz},
        rig.clock);
    rig.updater->set_limits(1024 * 1024, 1500);
    const int before = rig.count("1");
    // The cache is filled by hand with the good schedule before the first run.
    const QString cache = rig.updater->cache_folder() + "/sked-a26.csv";
    QDir().mkpath(rig.updater->cache_folder());
    QFile cached(cache);
    ASSERT_TRUE(cached.open(QIODevice::WriteOnly));
    cached.write(kEibi);
    cached.close();
    const auto cached_bytes = [&] {
        QFile f(cache);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    };

    // An error page sent as the schedule: refused, the cached copy kept.
    EXPECT_EQ(rig.run(), State::Idle);
    // The HTML page is refused, the cache keeps its earlier bytes and no ETag is stored.
    EXPECT_EQ(rig.updater->text(), "EiBi: \"sked-a26.csv\" is not an EiBi schedule.")
        << rig.updater->text().toStdString();
    EXPECT_EQ(cached_bytes(), kEibi);
    EXPECT_TRUE(rig.settings->text("schedules", "eibi_etag").isEmpty());

    // A server that stalls: the cached copy is offered, and why.
    stall = true;
    // With no reply, the cached file makes up the summary, and the message says why it was used.
    EXPECT_EQ(rig.run(), State::Asking);
    EXPECT_TRUE(rig.updater->text().startsWith("EiBi A26: 3 stations added"));
    EXPECT_TRUE(
        rig.updater->text().contains("EiBi: 127.0.0.1 sent nothing for 1 s: the copy kept on "))
        << rig.updater->text().toStdString();
    rig.updater->cancel();

    // Nothing reached and nothing cached.
    web.server.close();
    // The server is closed and the cache removed, so there is nothing to offer: the run ends Idle
    // with the connection error, and the list is unchanged.
    QFile::remove(cache);
    EXPECT_EQ(rig.run(), State::Idle);
    EXPECT_TRUE(rig.updater->text().startsWith("EiBi: 127.0.0.1: Connection refused"))
        << rig.updater->text().toStdString();
    EXPECT_EQ(rig.count("1"), before);
}

// The strip on the Stations page: the summary with "Replace" and "Cancel",
// then the result with "Close"; a screen reader hears each text.
TEST(ScheduleUpdater, TheStripAsksAndTells) {
    WebServer web([&](const QByteArray& head, QTcpSocket& s) {
        // Only the EiBi file is served; every other request gets a 404.
        s.write(head.startsWith("GET /eibi/sked-a26.csv") ? http_response("200 OK", kEibi)
                                                          : http_response("404 Not Found", "no"));
        s.disconnectFromHost();
    });
    UpdaterRig rig(web);
    ScheduleUpdateBar bar(*rig.updater);
    bar.resize(600, 120);
    // The strip stays hidden until the updater has something to show.
    EXPECT_TRUE(bar.isHidden());
    const auto button = [&](const char* name) {
        return bar.findChild<QPushButton*>(QString::fromLatin1(name));
    };
    ASSERT_EQ(rig.run(), State::Asking);
    EXPECT_FALSE(bar.isHidden());
    EXPECT_TRUE(bar.label()->text().startsWith("EiBi A26: 3 stations added"));
    // The label's accessible name follows its text.
    EXPECT_EQ(bar.label()->accessibleName(), bar.label()->text());
    EXPECT_FALSE(button("btn_schedule_replace")->isHidden());
    EXPECT_TRUE(button("btn_schedule_close")->isHidden());
    // Replace confirms the update; once the updater is Idle, Replace is hidden, and clicking Close
    // hides the strip.
    button("btn_schedule_replace")->click();
    ASSERT_TRUE(wait_until([&] { return rig.updater->state() == State::Idle; }, 20000));
    EXPECT_EQ(rig.count("source = 'EiBi A26'"), 3);
    EXPECT_TRUE(button("btn_schedule_replace")->isHidden());
    button("btn_schedule_close")->click();
    EXPECT_TRUE(bar.isHidden());
}

} // namespace
