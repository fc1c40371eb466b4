// schedule_update_bench [SCHEDULES_DIR]: "Update schedules" timed whole on a
// list of 20,000 stations of the user's own. The published EiBi and HFCC
// files of SCHEDULES_DIR (../shared/data/schedules) are served twice over
// (about 30,000 stations) from loopback as the season's files, fetched,
// unzipped, converted, compared and written, and the station list read
// again as the window does. First into a list without them, then a
// correction of the EiBi file into the list of 50,000 that holds them. A
// timer on the window's thread records how late it fires: the longest wait
// is the longest the window was blocked (goal: under 50 ms).
#include "common/clock.h"
#include "converter/schedule_season.h"
#include "settings/settings_store.h"
#include "stations/database_files.h"
#include "stations/list_model.h"
#include "stations/schedule_updater.h"
#include "stations/station_database.h"
#include "stations/station_lists.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>
#include <sys/resource.h>

namespace {

constexpr int kOwnStations = 20000;

// Returns an empty array when the file can't be opened; main treats an empty EiBi file as absent
// and skips the whole run.
QByteArray read_file(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The file's data lines twice: the heading lines once (EiBi: one; HFCC:
// those beginning with ';').
QByteArray doubled(const QByteArray& text, bool hfcc) {
    // Splitting on '\n' leaves an empty last element when the text ends in a newline, and it goes
    // into body as a blank line each time. An EiBi text "h\na\nb" becomes "h\na\nb\na\nb\n"; for
    // HFCC, every ';' line goes to the head wherever it stands.
    QList<QByteArray> lines = text.split('\n');
    QByteArray head, body;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const bool heading = hfcc ? lines[i].startsWith(';') : i == 0;
        (heading ? head : body) += lines[i] + '\n';
    }
    return head + body + body;
}

// HFCC's archive with its schedule doubled, its tables as they are.
QByteArray doubled_zip(const QString& zip_path, const QString& out_path) {
    // Each entry is copied under its own name, and only the one whose name ends in all00.TXT, in
    // any case, is doubled. Any open failure returns an empty array.
    QuaZip in(zip_path);
    QuaZip out(out_path);
    if (!in.open(QuaZip::mdUnzip) || !out.open(QuaZip::mdCreate)) {
        return {};
    }
    for (bool more = in.goToFirstFile(); more; more = in.goToNextFile()) {
        const QString name = in.getCurrentFileName();
        QuaZipFile from(&in);
        if (!from.open(QIODevice::ReadOnly)) {
            return {};
        }
        QByteArray bytes = from.readAll();
        if (name.endsWith(QLatin1String("all00.TXT"), Qt::CaseInsensitive)) {
            bytes = doubled(bytes, true);
        }
        QuaZipFile to(&out);
        to.open(QIODevice::WriteOnly, QuaZipNewInfo(name));
        to.write(bytes);
    }
    // The archive is read back only after closing, since a zip is not complete until its central
    // directory is written.
    out.close();
    return read_file(out_path);
}

// A minimal HTTP responder for the two season files. Each path answers 304 when the request's
// If-None-Match carries that file's current tag. HFCC's tag never changes; eibi_tag is changed
// between the runs.
struct Server {
    QTcpServer tcp;
    QByteArray eibi, hfcc, eibi_tag = "\"1\"";
    QString eibi_name, hfcc_name;

    void answer(QTcpSocket* s, const QByteArray& head) {
        // The path is the second space-separated token of the request line, as in "GET /eibi/x
        // HTTP/1.1"; any other path gets 404.
        const QByteArray path = head.split(' ').value(1);
        QByteArray status = "200 OK", body, extra;
        if (path == "/eibi/" + eibi_name.toLatin1()) {
            if (head.contains("If-None-Match: " + eibi_tag)) {
                status = "304 Not Modified";
            } else {
                body = eibi;
                extra = "ETag: " + eibi_tag + "\r\n";
            }
        } else if (path == "/hfcc/" + hfcc_name.toLatin1()) {
            if (head.contains("If-None-Match: \"h\"")) {
                status = "304 Not Modified";
            } else {
                body = hfcc;
                extra = "ETag: \"h\"\r\n";
            }
        } else {
            status = "404 Not Found";
        }
        // A 304 or 404 carries an empty body, so its Content-Length is 0. Connection: close and
        // the disconnect end each exchange after one answer.
        s->write("HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size()) +
                 "\r\n" + extra + "Connection: close\r\n\r\n" + body);
        s->disconnectFromHost();
    }
};

// ru_maxrss is a high-water mark that never falls, so each reading is the peak of the whole
// process so far. On Linux it is in KiB.
long peak_kib() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void fill_own(QSqlDatabase db) {
    // One transaction, so the 20,000 inserts commit together rather than one by one.
    db.transaction();
    QSqlQuery q(db);
    q.prepare("INSERT INTO tbl_frequency (Frequenza, Stazione, Tipo, Nazione, B_time, E_time, "
              "Modo, BWidth, Atten, AGC) VALUES (?,?,'UTILITY','SOMEWHERE','00:00','23:59','USB',"
              "'INTER','OFF','FAST')");
    for (int i = 0; i < kOwnStations; ++i) {
        // 1493 and 29850 share no factor, so the first 29,850 values of i give distinct
        // frequencies from 150 to 29999; i = 1 gives 1643, and i = 20 gives 160.
        q.addBindValue(150 + (i * 1493) % 29850);
        q.addBindValue(QStringLiteral("My station %1").arg(i));
        q.exec();
    }
    db.commit();
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QString shared = argc > 1
                               ? QString::fromLocal8Bit(argv[1])
                               : QStringLiteral(SONDREL_SOURCE_DIR "/../shared/data/schedules");
    const QByteArray eibi = read_file(shared + "/eibi/sked-a23.csv");
    // With no published files the bench reports itself skipped and exits with success, not
    // failure.
    if (eibi.isEmpty() || !QFile::exists(shared + "/hfcc/a26allx2.zip")) {
        std::printf("schedule_update: skipped, the published schedules are not in %s\n",
                    qPrintable(shared));
        return 0;
    }
    QTemporaryDir dir;
    const SystemClock clock;
    // The files are served under this season's names, the same clock the updater is given.
    const ScheduleSeason season = ScheduleSeason::of(clock.now_utc().date());
    Server server;
    server.eibi = doubled(eibi, false);
    server.hfcc = doubled_zip(shared + "/hfcc/a26allx2.zip", dir.filePath("served.zip"));
    server.eibi_name = season.eibi_file();
    server.hfcc_name = season.hfcc_file();
    server.tcp.listen(QHostAddress::LocalHost);
    QObject::connect(&server.tcp, &QTcpServer::newConnection, [&] {
        // Each request's bytes collect in a shared buffer that lives as long as the connection's
        // lambda. The answer goes out once the blank line ending the headers has arrived.
        while (QTcpSocket* s = server.tcp.nextPendingConnection()) {
            auto head = std::make_shared<QByteArray>();
            QObject::connect(s, &QTcpSocket::readyRead, s, [&server, s, head] {
                *head += s->readAll();
                if (head->contains("\r\n\r\n")) {
                    server.answer(s, *head);
                }
            });
            // Each socket deletes itself once the client closes it.
            QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        }
    });

    const QString home = dir.filePath("home");
    QDir().mkpath(home);
    QFile::copy(SONDREL_SOURCE_DIR "/data/country.dat", home + "/country.dat");
    QFile ini(home + "/sondrel.ini");
    ini.open(QIODevice::WriteOnly);
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(server.tcp.serverPort());
    // The schedule URLs point at the loopback server's port, which only exists after listen.
    ini.write(QStringLiteral("[schedules]\neibi=%1/eibi/\nhfcc=%1/hfcc/\n").arg(base).toUtf8());
    ini.close();
    const DatabaseFiles files{home + "/station.db", home + "/logbook.db"};
    QString error;
    init_missing_databases(files, &error);
    StationDatabase database(files);
    if (database.open_databases_at_start(&error) != StationDatabase::Failure::None) {
        std::printf("schedule_update: %s\n", qPrintable(error));
        return 1;
    }
    // The own stations are written before the list is opened, so it starts with all 20,000.
    fill_own(database.station());
    StationLists lists(database);
    lists.reopen(ListLayout::Id::Stations);
    SettingsStore settings(home + "/sondrel.ini");
    ScheduleUpdater updater(settings, ScheduleUpdater::Place{home, files.station, 30000}, clock);

    // The window's thread: a timer every 5 ms, and how late each tick came.
    QElapsedTimer since;
    qint64 last = 0, longest = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    // Each tick should come 5 ms after the last, and the excess is the time the thread was busy.
    // Ticks at 10 ms and then 57 ms record 42 ms.
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = since.nsecsElapsed();
        longest = std::max(longest, now - last - 5'000'000);
        last = now;
    });

    // Times the three phases of one update: until the updater asks for confirmation, until the
    // stations are replaced, and until the list is read again and shown. Confirming at once keeps
    // the user's wait out of the figures.
    const auto run = [&](const char* what) {
        QElapsedTimer total;
        qint64 asked = 0, replaced = 0;
        bool reloaded = false;
        QMetaObject::Connection c1 = QObject::connect(&updater, &ScheduleUpdater::changed, [&] {
            if (updater.state() == ScheduleUpdater::State::Asking) {
                asked = total.elapsed();
                updater.confirm(); // the user's click, at once
            }
        });
        QMetaObject::Connection c2 =
            QObject::connect(&updater, &ScheduleUpdater::stations_replaced, [&] {
                replaced = total.elapsed();
                // As the window shows it again: read on a worker, then shown.
                ListModel::read_in_background(
                    &lists, files.station, lists.list(ListLayout::Id::Stations).layout().statement,
                    {}, [&](std::optional<ListModel::Rows> rows) {
                        if (rows) {
                            lists.list(ListLayout::Id::Stations).show_rows(std::move(*rows));
                            reloaded = true;
                        }
                    });
            });
        // The loop ends only when the updater is back to Idle and the list has been read again;
        // the check runs every 20 ms.
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (updater.state() == ScheduleUpdater::State::Idle && reloaded) {
                loop.quit();
            }
        });
        // The probe's state is reset so each run's longest block is its own.
        since.start();
        last = 0;
        longest = 0;
        probe.start(5);
        poll.start(20);
        total.start();
        updater.start();
        loop.exec();
        probe.stop();
        const qint64 all = total.elapsed();
        // Disconnecting stops a later run's signals from reaching lambdas that hold references to
        // this run's finished locals.
        QObject::disconnect(c1);
        QObject::disconnect(c2);
        std::printf("schedule_update %s: %.2f s whole (fetched, unzipped, converted and counted "
                    "%.2f s, written %.2f s, list read again %.2f s); list %d stations; "
                    "longest block of the window's thread %.1f ms (goal 50)%s\n",
                    what, all / 1000.0, asked / 1000.0, (replaced - asked) / 1000.0,
                    (all - replaced) / 1000.0, int(lists.list(ListLayout::Id::Stations).rowCount()),
                    longest / 1e6, reloaded ? "" : "; NOT REPLACED");
        std::printf("    %s\n", qPrintable(QString(updater.text()).replace('\n', "; ")));
    };
    // Taken after the own stations are filled, so the difference is what the updates add.
    const long before = peak_kib();
    run("first");
    // A correction within the season: about one EiBi line in twenty changed.
    QList<QByteArray> lines = server.eibi.split('\n');
    for (qsizetype i = 1; i < lines.size(); i += 20) {
        QList<QByteArray> fields = lines[i].split(';');
        if (fields.size() > 4) {
            fields[4] += " (corrected)";
            lines[i] = fields.join(';');
        }
    }
    server.eibi = lines.join('\n');
    // A new tag makes the EiBi request miss the old one, so the corrected file is sent whole
    // instead of a 304.
    server.eibi_tag = "\"2\"";
    run("correction");
    std::printf("schedule_update: peak memory %ld MiB (%ld MiB before the updates)\n",
                peak_kib() / 1024, before / 1024);
    return 0;
}
