// The published EiBi and HFCC schedules of the shared data folder, served by
// a web server of the test as the season's files, updated into the station
// list of the whole program through its window.
#include "converter/schedule_season.h"
#include "stations/station_database.h"
#include "stations/station_lists.h"
#include "support/web_server.h"
#include "window_bench.h"

#include <QDateTime>
#include <QPushButton>
#include <QSqlQuery>

namespace {

// The test reads the schedules straight from the shared data folder next to the source tree, and
// skips when they are not there.
const QString kSchedules = QStringLiteral(SONDREL_SOURCE_DIR "/../shared/data/schedules");

// Gives an empty array when the file cannot be opened, which the test takes to mean the schedules
// are absent.
QByteArray file_bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(ScheduleUpdateWindow, RealSchedulesIntoTheStationList) {
    const QByteArray eibi = file_bytes(kSchedules + "/eibi/sked-a23.csv");
    const QByteArray hfcc = file_bytes(kSchedules + "/hfcc/a26allx2.zip");
    if (eibi.isEmpty() || hfcc.isEmpty()) {
        GTEST_SKIP() << "the published schedules are not here (" << kSchedules.toStdString()
                     << "): a clone without ../shared";
    }
    // The season comes from the real UTC date, so the server answers only the file names that
    // season uses. The same names are looked for under Schedules after Replace.
    const ScheduleSeason season = ScheduleSeason::of(QDateTime::currentDateTimeUtc().date());
    // The request target is the second space-separated word of the request line: "GET /eibi/x
    // HTTP/1.1" gives "/eibi/x". Any other path gets 404. Each answer is followed by a disconnect,
    // so each connection serves one request.
    WebServer web([&](const QByteArray& head, QTcpSocket& s) {
        const QByteArray path = head.split(' ').value(1);
        if (path == "/eibi/" + season.eibi_file().toLatin1()) {
            s.write(http_response("200 OK", eibi, "ETag: \"eibi\"\r\n"));
        } else if (path == "/hfcc/" + season.hfcc_file().toLatin1()) {
            s.write(http_response("200 OK", hfcc));
        } else {
            s.write(http_response("404 Not Found", "no"));
        }
        s.disconnectFromHost();
    });
    // The [schedules] section follows the bench's [radio] lines and points both sources at this
    // server's folders.
    Bench bench(SimulatedReceiver::Model::Nrd535,
                QStringLiteral("\n[schedules]\neibi=%1\nhfcc=%2\n")
                    .arg(web.url("/eibi/").toString(), web.url("/hfcc/").toString())
                    .toUtf8());
    QTableView* grid = bench.start_on_the_station_list();
    ASSERT_TRUE(grid);
    // Taken before the update, so the later count measures only the rows that Replace adds.
    const int before = grid->model()->rowCount();
    auto* update = bench.app->window().findChild<QPushButton*>("btn_update_schedules");
    ASSERT_TRUE(update);
    EXPECT_EQ(update->text().remove(u'&'), "Update schedules");
    update->click();
    auto* replace = bench.app->window().findChild<QPushButton*>("btn_schedule_replace");
    ASSERT_TRUE(replace);
    // The Replace button appearing is the sign that the comparison is ready and waits to be
    // confirmed.
    ASSERT_TRUE(wait_until([&] { return replace->isVisible(); }, 120000));
    const QString asked = bench.label("lbl_schedule_update");
    // On the bench's list every station of both files is new: nothing removed, nothing unchanged.
    // startsWith lets further lines follow.
    EXPECT_TRUE(
        asked.startsWith(QStringLiteral("EiBi %1: 11613 stations added, 0 removed, 0 unchanged\n"
                                        "HFCC %1: 3305 stations added, 0 removed, 0 unchanged\n")
                             .arg(season.name())))
        << asked.toStdString();
    // The comparison alone leaves the grid as it was.
    EXPECT_EQ(grid->model()->rowCount(), before) << "nothing before Replace";

    replace->click();
    ASSERT_TRUE(wait_until(
        [&] { return bench.label("lbl_schedule_update").startsWith("Replaced: "); }, 120000));
    // After Replace the grid has grown by exactly the two counts the label announced.
    EXPECT_TRUE(wait_until([&] { return grid->model()->rowCount() == before + 11613 + 3305; }))
        << grid->model()->rowCount();
    // The site table is read from the station database itself, since the grid does not show it.
    QSqlQuery sites(bench.app->lists().database().station());
    ASSERT_TRUE(sites.exec("SELECT count(*) FROM tbl_site") && sites.next());
    EXPECT_GE(sites.value(0).toInt(), 690) << "HFCC's site table stored";
    EXPECT_TRUE(QFile::exists(bench.dir.filePath("Schedules/" + season.hfcc_file())));
    EXPECT_TRUE(QFile::exists(bench.dir.filePath("Schedules/" + season.eibi_file())));
    bench.close_and_wait();
}

} // namespace
