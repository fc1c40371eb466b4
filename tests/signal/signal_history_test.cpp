#include "audio/recording_note.h"
#include "audio/wav_file.h"
#include "receiver/receiver_display.h"
#include "signal/recording_log.h"
#include "signal/signal_history.h"
#include "signal/signal_strip.h"
#include "signal/signal_units.h"
#include "support/fake_clock.h"
#include "support/full_disk.h"
#include "support/receiver_rig.h"
#include "support/wait.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <numeric>
#include <optional>
#include <vector>

namespace {

// Reports wait for their second and are written together, once the clock
// has passed it; their time is the clock's UTC time.
TEST(SignalHistory, ReportsAreWrittenInBatches) {
    QTemporaryDir dir;
    FakeClock clock;
    const QString first_second = clock.now_utc().toString("yyyy-MM-dd HH:mm:ss");
    SignalHistory history(dir.filePath("signal.db"), clock, 90);
    QString error;
    ASSERT_TRUE(history.open(&error)) << error.toStdString();
    for (int i = 0; i < 5; ++i) {
        history.add(100 + i, 9410.0, "AM", "BBC");
    }
    EXPECT_EQ(history.pending(), 5);
    EXPECT_EQ(history.count(), 0) << "not one write per report";
    // The second under way is not written: its reports wait for the next write.
    QTest::qWait(SignalHistory::flush_ms + 300);
    EXPECT_EQ(history.count(), 0);
    clock.local = clock.local.addSecs(1);
    history.add(105, 9410.0, "AM", "BBC");
    ASSERT_TRUE(wait_until([&] { return history.count() == 5; }, 3000));
    EXPECT_EQ(history.pending(), 1) << "the report of the new second waits";
    const auto readings = history.readings_of("BBC"); // writes what waits
    ASSERT_EQ(readings.size(), 6);
    EXPECT_EQ(history.pending(), 0);
    EXPECT_EQ(readings[0].time_utc, first_second);
    EXPECT_EQ(readings[5].time_utc, clock.now_utc().toString("yyyy-MM-dd HH:mm:ss"));
    EXPECT_EQ(readings[4].smeter_raw, 104);
    EXPECT_DOUBLE_EQ(readings[0].frequency_khz, 9410.0);
}

// The reports of one second on one frequency share a row, their readings
// packed two bytes each, low byte first; the station's name is kept once.
TEST(SignalHistory, TheReportsOfASecondShareARow) {
    QTemporaryDir dir;
    FakeClock clock;
    const QString path = dir.filePath("signal.db");
    {
        SignalHistory history(path, clock, 90);
        QString error;
        ASSERT_TRUE(history.open(&error)) << error.toStdString();
        for (const int raw : {60, 61, 300, 63}) {
            history.add(raw, 9410.0, "AM", "BBC");
        }
        history.add(70, 9415.0, "AM", "BBC"); // retuned within the second
        clock.local = clock.local.addSecs(1);
        history.add(71, 9415.0, "AM", "BBC");
        ASSERT_TRUE(history.flush());
        EXPECT_EQ(history.count(), 6);
        QStringList raws;
        for (const auto& r : history.readings_of("BBC")) {
            raws << QString::number(r.smeter_raw);
        }
        EXPECT_EQ(raws.join(' '), "60 61 300 63 70 71") << "every report, in order";
        // A panel without a station name or mode: kept as empty texts.
        history.add(80, 9415.0, QString(), QString());
        ASSERT_TRUE(history.flush());
        ASSERT_EQ(history.readings_of(QString()).size(), 1);
        EXPECT_EQ(history.readings_of("")[0].mode, "");
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "raw-view");
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("SELECT frequency, hex(readings), station FROM tbl_reading JOIN "
                           "tbl_station USING (station_id) ORDER BY tbl_reading.rowid"));
        QStringList rows;
        while (q.next()) {
            rows << q.value(0).toString() + " " + q.value(1).toString() + " " +
                        q.value(2).toString();
        }
        EXPECT_EQ(rows, (QStringList{"9410 3C003D002C013F00 BBC", "9415 4600 BBC", "9415 4700 BBC",
                                     "9415 5000 "}));
        ASSERT_TRUE(q.exec("SELECT station FROM tbl_station ORDER BY station_id") && q.next());
        EXPECT_EQ(q.value(0).toString(), "BBC") << "each name once";
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), "");
        EXPECT_FALSE(q.next());
    }
    QSqlDatabase::removeDatabase("raw-view");
}

// By hour of day: how many readings, the lowest, the quartiles and the
// highest, in dB over S9, of the kept days only and of that station only.
TEST(SignalHistory, ByHourGivesTheMedianAndTheSpread) {
    QTemporaryDir dir;
    FakeClock clock;
    clock.local = QDateTime(QDate(2026, 12, 13), QTime(23, 0), Qt::UTC);
    SignalHistory history(dir.filePath("signal.db"), clock, 30);
    QString error;
    ASSERT_TRUE(history.open(&error)) << error.toStdString();
    const auto at = [&](int days_ago, int hour) {
        clock.local = QDateTime(QDate(2026, 12, 13).addDays(-days_ago), QTime(hour, 10), Qt::UTC);
    };
    // Five readings at 03 UTC on two days, from weak to strong.
    const int raws[] = {200, 150, 120, 90, 60};
    at(2, 3);
    for (const int raw : {raws[0], raws[3]}) {
        history.add(raw, 6000, "AM", "RHC");
    }
    at(1, 3);
    for (const int raw : {raws[4], raws[1], raws[2]}) {
        history.add(raw, 6000, "AM", "RHC");
    }
    at(1, 20);
    history.add(100, 6000, "AM", "RHC");
    history.add(60, 6000, "AM", "BBC"); // another station
    at(40, 3);
    history.add(56, 6000, "AM", "RHC"); // older than the kept days, not yet pruned
    clock.local = QDateTime(QDate(2026, 12, 13), QTime(23, 0), Qt::UTC);

    const auto hours = history.by_hour("RHC");
    ASSERT_EQ(hours.size(), 24);
    const auto db = [](int raw) { return *signal_units::db_over_s9(raw); };
    const SignalHistory::HourStats& h3 = hours[3];
    EXPECT_EQ(h3.count, 5);
    EXPECT_EQ(h3.lowest, db(raws[0]));
    EXPECT_EQ(h3.lower_quartile, db(raws[1]));
    EXPECT_EQ(h3.median, db(raws[2]));
    EXPECT_EQ(h3.upper_quartile, db(raws[3]));
    EXPECT_EQ(h3.highest, db(raws[4]));
    EXPECT_LT(h3.lowest, h3.median) << "a higher raw reading is a weaker signal";
    EXPECT_EQ(hours[20].count, 1);
    EXPECT_EQ(hours[20].median, db(100));
    EXPECT_EQ(hours[4].count, 0);
    EXPECT_EQ(history.by_hour("nobody")[3].count, 0);

    const QStringList csv = hours_csv("RHC, Havana", hours).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(csv.size(), 25);
    EXPECT_TRUE(csv[0].startsWith("station,hour_utc,readings,"));
    EXPECT_EQ(csv[4], QString("\"RHC, Havana\",03,5,%1,%2,%3,%4,%5,%6")
                          .arg(h3.lowest)
                          .arg(h3.lower_quartile)
                          .arg(h3.median)
                          .arg(h3.upper_quartile)
                          .arg(h3.highest)
                          .arg(signal_units::s_units_of_db(h3.median)));
    EXPECT_EQ(csv[5], "\"RHC, Havana\",04,0,,,,,,");
}

// By hour of day as the readings themselves give it: a station's readings
// from a second on, on one frequency or all, binned and ranked.
QVector<SignalHistory::HourStats> hours_of_readings(SignalHistory& history, const QString& station,
                                                    qint64 from,
                                                    std::optional<double> khz = std::nullopt) {
    std::array<signal_units::DbBins, 24> bins{};
    for (const SignalHistory::Reading& r : history.readings_of(station)) {
        const qint64 second =
            QDateTime::fromString(r.time_utc, "yyyy-MM-dd HH:mm:ss").toSecsSinceEpoch();
        if (second >= from && (!khz || std::abs(r.frequency_khz - *khz) < 0.0005)) {
            ++bins[second / 3600 % 24][signal_units::bin_of(r.smeter_raw)];
        }
    }
    QVector<SignalHistory::HourStats> out;
    for (int hour = 0; hour < 24; ++hour) {
        SignalHistory::HourStats h;
        h.hour = hour;
        const qint64 n = std::accumulate(bins[hour].begin(), bins[hour].end(), qint64(0));
        h.count = int(n);
        if (n > 0) {
            const auto at = [&](double p) { return signal_units::db_at_rank(bins[hour], n, p); };
            h = {hour, int(n), at(0), at(0.25), at(0.5), at(0.75), at(1)};
        }
        out.append(h);
    }
    return out;
}

void expect_same_hours(const QVector<SignalHistory::HourStats>& got,
                       const QVector<SignalHistory::HourStats>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (int h = 0; h < got.size(); ++h) {
        SCOPED_TRACE(h);
        EXPECT_EQ(got[h].count, want[h].count);
        EXPECT_EQ(got[h].lowest, want[h].lowest);
        EXPECT_EQ(got[h].lower_quartile, want[h].lower_quartile);
        EXPECT_EQ(got[h].median, want[h].median);
        EXPECT_EQ(got[h].upper_quartile, want[h].upper_quartile);
        EXPECT_EQ(got[h].highest, want[h].highest);
    }
}

// How far the hours' summary goes, and the last reading row.
std::pair<qint64, qint64> summary_state(const QString& path) {
    std::pair<qint64, qint64> state{-1, -1};
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "summary-state");
        db.setDatabaseName(path);
        db.open();
        QSqlQuery q(db);
        if (q.exec("SELECT (SELECT last_rowid FROM tbl_hour_done), "
                   "(SELECT COALESCE(MAX(rowid), 0) FROM tbl_reading)") &&
            q.next()) {
            state = {q.value(0).toLongLong(), q.value(1).toLongLong()};
        }
    }
    QSqlDatabase::removeDatabase("summary-state");
    return state;
}

// By hour of day comes from the readings summed up an hour at a time as they
// are written: the same figures as the readings give, for the kept days, a
// start inside an hour, one frequency or all.
TEST(SignalHistory, ByHourFromTheHoursSummaryIsWhatTheReadingsGive) {
    QTemporaryDir dir;
    FakeClock clock;
    const QDateTime now(QDate(2026, 12, 13), QTime(23, 30), Qt::UTC);
    const QString path = dir.filePath("signal.db");
    SignalHistory history(path, clock, 30);
    QString error;
    ASSERT_TRUE(history.open(&error)) << error.toStdString();
    // Three days of readings every 7 minutes, on two frequencies, with
    // another station between; one day older than the kept days.
    for (const int day : {40, 3, 2, 1}) {
        for (int minute = 0; minute < 24 * 60; minute += 7) {
            clock.local = now.addDays(-day).addSecs(minute * 60 + 13);
            history.add(60 + (minute * 37 + day) % 140, minute % 3 ? 9410 : 6000, "AM", "RHC");
            history.add(200, 6000, "AM", "BBC");
        }
        clock.local = clock.local.addSecs(1);
        ASSERT_TRUE(history.flush());
    }
    clock.local = now;
    const auto [summed, last] = summary_state(path);
    EXPECT_EQ(summed, last) << "the summary keeps up with the writes";
    const qint64 cutoff = now.addDays(-30).toSecsSinceEpoch();
    expect_same_hours(history.by_hour("RHC"), hours_of_readings(history, "RHC", cutoff));
    expect_same_hours(history.by_hour("RHC", 6000),
                      hours_of_readings(history, "RHC", cutoff, 6000));
    const qint64 mid_hour = now.addDays(-2).addSecs(-25 * 60).toSecsSinceEpoch();
    for (const std::optional<double> khz : {std::optional<double>(), std::optional<double>(9410)}) {
        const auto hours = SignalHistory::by_hour_in_file(path, "RHC", khz, mid_hour, &error);
        ASSERT_TRUE(hours) << error.toStdString();
        expect_same_hours(*hours, hours_of_readings(history, "RHC", mid_hour, khz));
    }
}

// A history written by an earlier version has readings its summary lacks:
// by hour of day reads them meanwhile, a worker sums them up, and the writes
// keep the summary from then on. Opening drops the summary's old hours too.
TEST(SignalHistory, ReadingsTheSummaryLacksAreReadThenSummedUp) {
    QTemporaryDir dir;
    FakeClock clock;
    const QDateTime now(QDate(2026, 12, 13), QTime(12, 0), Qt::UTC);
    const QString path = dir.filePath("signal.db");
    {
        SignalHistory history(path, clock, 30);
        QString error;
        ASSERT_TRUE(history.open(&error)) << error.toStdString();
        for (const int day : {45, 2}) {
            clock.local = now.addDays(-day);
            history.add(100, 6000, "AM", "RHC");
            clock.local = clock.local.addSecs(1);
            ASSERT_TRUE(history.flush());
        }
    }
    {
        // As an earlier version writes: rows only.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "earlier");
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("SELECT COUNT(*) FROM tbl_hour WHERE hour_second < " +
                           QString::number(now.addDays(-40).toSecsSinceEpoch())) &&
                    q.next());
        EXPECT_EQ(q.value(0).toInt(), 1) << "the old hour is there before the next open";
        db.transaction();
        ASSERT_TRUE(q.prepare("INSERT INTO tbl_reading (utc_second, frequency, mode, station_id, "
                              "readings) SELECT ?, 6000, 'AM', station_id, ? FROM tbl_station "
                              "WHERE station = 'RHC'"));
        for (int i = 0; i < 30000; ++i) {
            q.addBindValue(now.addDays(-1).addSecs(i * 3).toSecsSinceEpoch());
            q.addBindValue(QByteArray::fromHex(i % 2 ? "4000" : "5a008c00"));
            ASSERT_TRUE(q.exec());
        }
        db.commit();
    }
    QSqlDatabase::removeDatabase("earlier");
    const qint64 cutoff = now.addDays(-30).toSecsSinceEpoch();
    QString error;
    // Read before this version opens the file again: the summary lags.
    const auto lagging = SignalHistory::by_hour_in_file(path, "RHC", std::nullopt, cutoff, &error);
    ASSERT_TRUE(lagging) << error.toStdString();
    EXPECT_LT(summary_state(path).first, summary_state(path).second);
    clock.local = now;
    SignalHistory history(path, clock, 30);
    ASSERT_TRUE(history.open(&error)) << error.toStdString();
    const auto want = hours_of_readings(history, "RHC", cutoff);
    EXPECT_EQ(std::accumulate(want.begin(), want.end(), 0,
                              [](int n, const SignalHistory::HourStats& h) { return n + h.count; }),
              1 + 30000 / 2 * 3);
    expect_same_hours(*lagging, want);
    expect_same_hours(history.by_hour("RHC"), want); // caught up or not
    ASSERT_TRUE(wait_until(
        [&] {
            const auto [summed, last] = summary_state(path);
            return summed == last;
        },
        20000));
    expect_same_hours(history.by_hour("RHC"), want);
    clock.local = now.addSecs(10);
    history.add(70, 6000, "AM", "RHC");
    clock.local = clock.local.addSecs(1);
    ASSERT_TRUE(history.flush());
    const auto [summed, last] = summary_state(path);
    EXPECT_EQ(summed, last);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "pruned");
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("SELECT MIN(hour_second) FROM tbl_hour") && q.next());
        EXPECT_GE(q.value(0).toLongLong() + 3600, cutoff) << "the old hours went with the readings";
    }
    QSqlDatabase::removeDatabase("pruned");
}

// Opening prunes the readings older than the kept days, and only them.
TEST(SignalHistory, OldReadingsArePrunedAtOpen) {
    QTemporaryDir dir;
    FakeClock clock;
    const QDateTime now = clock.local;
    {
        SignalHistory history(dir.filePath("signal.db"), clock, 90);
        QString error;
        ASSERT_TRUE(history.open(&error)) << error.toStdString();
        for (const int days_ago : {100, 91, 89, 1}) {
            clock.local = now.addDays(-days_ago);
            history.add(days_ago, 6000.0 + days_ago, "AM", "RHC");
        }
        ASSERT_TRUE(history.flush());
        EXPECT_EQ(history.count(), 4);
    }
    clock.local = now;
    SignalHistory reopened(dir.filePath("signal.db"), clock, 90);
    QString error;
    ASSERT_TRUE(reopened.open(&error)) << error.toStdString();
    const auto kept = reopened.readings_of("RHC");
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(kept[0].smeter_raw, 89);
    EXPECT_EQ(kept[1].smeter_raw, 1);
}

// A disk that runs full: the reports wait in memory and are written once
// there is room again, none lost; the failure is said once, not each second.
TEST(SignalHistory, AFullDiskLosesNothingAndIsSaidOnce) {
    FullDisk disk;
    ASSERT_TRUE(disk.valid());
    FakeClock clock;
    SignalHistory history(disk.path("signal.db"), clock, 90);
    QString error;
    ASSERT_TRUE(history.open(&error)) << error.toStdString();
    history.add(100, 9410, "AM", "BBC");
    ASSERT_TRUE(history.flush());
    QSignalSpy said(&history, &SignalHistory::write_failed);
    disk.fill();
    for (int second = 0; second < 5; ++second) {
        clock.local = clock.local.addSecs(1);
        for (int i = 0; i < 5; ++i) {
            history.add(101 + second, 9410, "AM", "BBC");
        }
        EXPECT_FALSE(history.flush()) << disk.kind();
    }
    EXPECT_EQ(said.count(), 1) << "said once";
    EXPECT_EQ(history.pending(), 25) << "kept for the next write";
    EXPECT_TRUE(history.problem().startsWith("Signal history not written: "))
        << history.problem().toStdString();
    disk.release();
    ASSERT_TRUE(history.flush());
    EXPECT_EQ(history.problem(), "") << "well again";
    EXPECT_EQ(history.count(), 26) << "none lost";
    EXPECT_EQ(history.readings_of("BBC").last().smeter_raw, 105);
}

// A file that cannot be a database: said, and the history keeps nothing.
TEST(SignalHistory, AnUnusableFileIsSaid) {
    QTemporaryDir dir;
    FakeClock clock;
    SignalHistory history(dir.path(), clock, 90); // a folder, not a file
    QString error;
    EXPECT_FALSE(history.open(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(history.problem(),
              QString("Signal history not kept: %1 (%2)").arg(error, dir.path()));
    history.add(100, 9410, "AM", "BBC");
    EXPECT_EQ(history.pending(), 0);
}

// What opening does with the file it finds: an earlier layout brought up to
// date in one pass, an unknown version or a damaged file kept aside under a
// new name and a new file begun, a folder in its place said and left alone;
// what was done is said on the page.
TEST(SignalHistory, OpeningTheFileItFinds) {
    const auto sql = [](const QString& path, const QStringList& statements) {
        const QString name = "setup-" + path;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
            db.setDatabaseName(path);
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            for (const QString& s : statements) {
                ASSERT_TRUE(q.exec(s)) << s.toStdString();
            }
        }
        QSqlDatabase::removeDatabase(name);
    };
    const auto user_version = [](const QString& path) {
        int version = -1;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "look");
            db.setDatabaseName(path);
            db.open();
            QSqlQuery q(db);
            if (q.exec("PRAGMA user_version") && q.next()) {
                version = q.value(0).toInt();
            }
        }
        QSqlDatabase::removeDatabase("look");
        return version;
    };
    const QStringList row_per_report{
        "CREATE TABLE tbl_reading (time_utc TEXT NOT NULL, frequency REAL, mode TEXT, station "
        "TEXT, smeter_raw INTEGER)",
        "CREATE INDEX idx_reading_time ON tbl_reading (time_utc)",
        "CREATE INDEX idx_reading_station ON tbl_reading (station, time_utc)",
        "CREATE TABLE tbl_scan (scan_id INTEGER NOT NULL, time_utc TEXT NOT NULL, frequency "
        "REAL, station TEXT, smeter_raw INTEGER, s_units TEXT)",
        "INSERT INTO tbl_reading VALUES ('2026-12-12 10:00:00', 9410, 'AM', 'BBC', 60)",
        "INSERT INTO tbl_reading VALUES ('2026-12-12 10:00:00', 9410, 'AM', 'BBC', 300)",
        "INSERT INTO tbl_reading VALUES ('2026-12-12 10:00:01', 9410, 'AM', 'BBC', 61)",
        "INSERT INTO tbl_reading VALUES ('2026-12-12 10:00:01', 6000, 'AM', NULL, 7)",
        "INSERT INTO tbl_reading VALUES ('not a time', 6000, 'AM', 'RHC', 9)",
        "INSERT INTO tbl_scan VALUES (4, '2026-12-12 10:00:00', 9410, 'BBC', 60, 'S3')"};
    const struct {
        const char* name;
        std::function<void(const QString&)> make;
        bool opens;
        const char* note;  // what the page says, the file's name for %1
        const char* aside; // the reason in the name the file was kept under
        int readings;      // kept in the file used from now on
    } cases[] = {
        {"an earlier layout", [&](const QString& p) { sql(p, row_per_report); }, true,
         "%1 of an earlier layout brought up to date: 4 reports kept", nullptr, 4},
        {"a newer version",
         [&](const QString& p) {
             sql(p, {"CREATE TABLE t (x)", "PRAGMA user_version = 9"});
         },
         true,
         "%1 has a layout this Sondrel does not know (version 9): kept as %2, a new one "
         "was started",
         "unknown", 0},
        {"another program's tables", [&](const QString& p) { sql(p, {"CREATE TABLE t (x)"}); },
         true,
         "%1 has a layout this Sondrel does not know (version 0): kept as %2, a new one "
         "was started",
         "unknown", 0},
        {"a damaged file",
         [](const QString& p) {
             QFile f(p);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(QByteArray(8192, 'x'));
         },
         true,
         "%1 cannot be read (file is not a database Unable to fetch row): kept as "
         "%2, a new one was started",
         "damaged", 0},
        {"a folder in its place", [](const QString& p) { ASSERT_TRUE(QDir().mkpath(p)); }, false,
         "", nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        FakeClock clock;
        clock.local = QDateTime(QDate(2026, 12, 13), QTime(12, 0));
        const QString path = dir.filePath("signal.db");
        c.make(path);
        SignalHistory history(path, clock, 90);
        QString error;
        EXPECT_EQ(history.open(&error), c.opens) << error.toStdString();
        QStringList files =
            QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        // The open file's write-ahead log and its index stand beside it.
        files.removeIf(
            [](const QString& f) { return f == "signal.db-wal" || f == "signal.db-shm"; });
        if (!c.opens) {
            EXPECT_EQ(files, QStringList{"signal.db"}) << "left as it was";
            EXPECT_TRUE(history.page_text().startsWith("Signal history not kept: "));
            continue;
        }
        EXPECT_EQ(user_version(path), 2);
        EXPECT_EQ(history.count(), c.readings);
        QString aside;
        if (c.aside) {
            aside = QString("signal.db.%1-20261213-120000").arg(c.aside);
            EXPECT_EQ(files, (QStringList{"signal.db", aside}));
        } else {
            EXPECT_EQ(files, QStringList{"signal.db"});
        }
        EXPECT_EQ(history.page_text(),
                  QString(c.note).replace("%1", "signal.db").replace("%2", aside));
        history.add(50, 7000, "AM", "New");
        ASSERT_TRUE(history.flush());
        EXPECT_EQ(history.count(), c.readings + 1);
    }
}

// The earlier layout's reports after the change: a row a second, frequency,
// mode and station; the scans kept; a second opening does nothing more.
TEST(SignalHistory, AnEarlierLayoutKeepsItsReadingsAndScans) {
    QTemporaryDir dir;
    FakeClock clock;
    clock.local = QDateTime(QDate(2026, 12, 13), QTime(12, 0));
    const QString path = dir.filePath("signal.db");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "old");
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        for (const char* s :
             {"CREATE TABLE tbl_reading (time_utc TEXT NOT NULL, frequency REAL, mode TEXT, "
              "station TEXT, smeter_raw INTEGER)",
              "CREATE INDEX idx_reading_time ON tbl_reading (time_utc)",
              "CREATE TABLE tbl_scan (scan_id INTEGER NOT NULL, time_utc TEXT NOT NULL, "
              "frequency REAL, station TEXT, smeter_raw INTEGER, s_units TEXT)",
              "INSERT INTO tbl_reading VALUES ('2026-12-12 10:00:00', 9410, 'AM', 'BBC', 60)",
              "INSERT INTO tbl_reading VALUES ('2026-12-12 10:00:00', 9410, 'AM', 'BBC', 300)",
              "INSERT INTO tbl_reading VALUES ('2026-12-12 10:00:01', 9410, 'AM', 'BBC', 61)",
              "INSERT INTO tbl_scan VALUES (4, '2026-12-12 10:00:00', 9410, 'BBC', NULL, '')"}) {
            ASSERT_TRUE(q.exec(s)) << s;
        }
    }
    QSqlDatabase::removeDatabase("old");
    {
        SignalHistory history(path, clock, 90);
        QString error;
        ASSERT_TRUE(history.open(&error)) << error.toStdString();
        const auto readings = history.readings_of("BBC");
        ASSERT_EQ(readings.size(), 3);
        EXPECT_EQ(readings[0].time_utc, "2026-12-12 10:00:00");
        EXPECT_EQ(readings[1].smeter_raw, 300);
        EXPECT_EQ(readings[2].time_utc, "2026-12-12 10:00:01");
        ASSERT_EQ(history.scan(4).size(), 1);
        EXPECT_EQ(history.scan(4)[0].smeter_raw, -1);
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "new");
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("SELECT COUNT(*) FROM tbl_reading") && q.next());
        EXPECT_EQ(q.value(0).toInt(), 2) << "a row a second";
    }
    QSqlDatabase::removeDatabase("new");
    SignalHistory again(path, clock, 90);
    QString error;
    ASSERT_TRUE(again.open(&error)) << error.toStdString();
    EXPECT_EQ(again.note(), "");
    EXPECT_EQ(again.count(), 3);
}

// The live strip holds ten minutes, marks each retune within them and says
// what it shows in words; its CSV has a line a report.
TEST(SignalStrip, KeepsTenMinutesAndMarksTheRetunes) {
    SignalStrip strip;
    const qint64 start = QDateTime(QDate(2026, 12, 13), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch();
    const auto minute = [&](double m) { return start + qint64(m * 60000); };
    strip.add({minute(0), 120, 6000, "AM", "RHC"});
    strip.add({minute(1), 120, 7000, "AM", "RHC"}); // a retune that falls out of the span
    for (double m = 1.5; m < 12; m += 0.5) {
        const bool later = m >= 6;
        strip.add({minute(m), later ? 60 : 200, later ? 9410.0 : 7000.0, "AM",
                   later ? "BBC, London" : "RHC"});
    }
    ASSERT_FALSE(strip.points().empty());
    EXPECT_GE(strip.points().front().utc_ms, minute(11.5) - SignalStrip::span_ms);
    const auto retunes = strip.retunes();
    ASSERT_EQ(retunes.size(), 1);
    EXPECT_EQ(retunes[0].utc_ms, minute(6));
    EXPECT_EQ(retunes[0].frequency_khz, 9410.0);
    EXPECT_EQ(strip.summary(), "Now " + signal_units::s_units(60) +
                                   " on 9410 kHz (BBC, London); since 12:06:00 UTC median " +
                                   signal_units::s_units(60) + ", from " +
                                   signal_units::s_units(60) + " to " + signal_units::s_units(60) +
                                   "; 1 retune in 10 minutes");

    const QStringList csv = strip.csv().split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(csv.size(), int(strip.points().size()) + 1);
    EXPECT_EQ(csv.last(), QString("2026-12-13 12:11:30.000,9410.000,AM,\"BBC, London\",60,%1,%2")
                              .arg(*signal_units::db_over_s9(60))
                              .arg(signal_units::s_units(60)));
    EXPECT_EQ(SignalStrip().summary(), "No S-meter reading in the last 10 minutes");
}

// A recording's note: what the receiver was tuned to when it began, and the
// median and range of the S-meter on that frequency while it lasted.
TEST(RecordingLog, NotesWhatWasHeard) {
    QTemporaryDir dir;
    ReceiverRig rig("535");
    rig.state.set_frequency_hz(6'000'000);
    rig.state.set_mode(Mode::Am);
    rig.display.set_text(ReceiverDisplay::Field::StationName, "Radio Habana Cuba");
    SignalHistory history(dir.filePath("signal.db"), rig.clock, 90);
    QString error;
    ASSERT_TRUE(history.open(&error)) << error.toStdString();
    RecordingLog log(rig.receiver, history, rig.clock);
    QSignalSpy written(&log, &RecordingLog::written);

    history.add(250, 6000.0, "AM", "Radio Habana Cuba"); // before the recording
    rig.clock.local = rig.clock.local.addSecs(1);
    const QString path = dir.filePath("Rec_2026-12-13_2105.wav");
    {
        WavWriter wav;
        ASSERT_TRUE(wav.open(path, 8000, &error));
        const std::vector<qint16> samples(16000, 0);
        ASSERT_TRUE(wav.write(samples.data(), qsizetype(samples.size())));
    }
    log.started(path);
    EXPECT_EQ(recording_notes::read(path).station, "Radio Habana Cuba") << "noted at once";
    rig.clock.local = rig.clock.local.addSecs(1);
    for (int raw : {90, 150, 100}) {
        history.add(raw, 6000.0, "AM", "Radio Habana Cuba");
    }
    history.add(200, 9410.0, "AM", "BBC"); // another frequency
    rig.clock.local = rig.clock.local.addSecs(1);
    log.ended(path);
    EXPECT_EQ(written.count(), 2);

    const RecordingNote n = recording_notes::read(path);
    EXPECT_EQ(n.station, "Radio Habana Cuba");
    EXPECT_EQ(n.frequency_khz, 6000.0);
    EXPECT_EQ(n.mode, "AM");
    EXPECT_EQ(n.start_utc.toSecsSinceEpoch(), rig.clock.now_utc().toSecsSinceEpoch() - 2);
    EXPECT_NEAR(n.seconds, 2.0, 0.01);
    EXPECT_EQ(n.smeter_median, 100);
    EXPECT_EQ(n.smeter_lowest, 90);
    EXPECT_EQ(n.smeter_highest, 150);

    // Without a signal history (signal.db not kept) the note has the rest.
    SignalHistory none(dir.filePath("no/such/folder/signal.db"), rig.clock, 90);
    RecordingLog unkept(rig.receiver, none, rig.clock);
    unkept.started(path);
    rig.clock.local = rig.clock.local.addSecs(2);
    unkept.ended(path);
    const RecordingNote bare = recording_notes::read(path);
    EXPECT_EQ(bare.station, "Radio Habana Cuba");
    EXPECT_FALSE(bare.smeter_median.has_value());
}

} // namespace
