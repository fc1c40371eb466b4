/*
 * Checks ScheduleDownload and ScheduleFetch against a local WebServer whose handler picks each
 * reply from the request head, so the outcome, the `why` text and what the cache file holds
 * afterwards can all be checked. Fetch runs one download to completion: it connects to `finished`,
 * starts the download and spins the event loop until a result arrives. `to_cache` and `read` build
 * requests and inspect cache files. Within a test one Fetch serves every run, so all its downloads
 * share one QNetworkAccessManager.
 */
#include "converter/schedule_download.h"
#include "converter/schedule_fetch.h"
#include "support/full_disk.h"
#include "support/wait.h"
#include "support/web_server.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Holds the QNetworkAccessManager for the life of a test, while `run` builds a fresh
// ScheduleDownload on it for each request.
struct Fetch {
    ScheduleDownload::Result run(const ScheduleDownload::Request& request) {
        ScheduleDownload d(network);
        std::optional<ScheduleDownload::Result> result;
        // Connecting before `start` means a result emitted during `start` itself is still caught.
        QObject::connect(&d, &ScheduleDownload::finished,
                         [&](const ScheduleDownload::Result& r) { result = r; });
        d.start(request);
        // Waits up to 10000 ms; on timeout the expectation fails but the test carries on with the
        // fallback below.
        EXPECT_TRUE(wait_until([&] { return result.has_value(); }, 10000));
        // `value_or` gives a default Result on timeout instead of throwing `bad_optional_access`.
        return result.value_or(ScheduleDownload::Result{});
    }
    QNetworkAccessManager network;
};

QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

using Outcome = ScheduleDownload::Outcome;

// Sets only the address and the cache path; every other request field keeps its default.
ScheduleDownload::Request to_cache(const QUrl& url, const QString& cache) {
    ScheduleDownload::Request r;
    r.url = url;
    r.cache_path = cache;
    return r;
}

// Fetched with its ETag; asked again with it, 304 fetches nothing and the
// cache stays; 404 is said as such.
TEST(ScheduleDownload, ConditionalRequestsAndTheCache) {
    QTemporaryDir dir;
    // The Schedules subfolder does not exist yet, so the first successful fetch must create it
    // before the cache can be read back.
    const QString cache = dir.filePath("Schedules/sked-a26.csv");
    WebServer web([](const QByteArray& head, QTcpSocket& s) {
        // The order of the checks matters: /missing is answered before the header test, and any
        // other request without the `"v1"` tag gets the full body with its ETag and Last-Modified.
        if (head.startsWith("GET /missing")) {
            s.write(http_response("404 Not Found", "no"));
        } else if (head.contains("If-None-Match: \"v1\"")) {
            s.write(http_response("304 Not Modified", {}));
        } else {
            s.write(
                http_response("200 OK", "kHz;Time;Days\n6000;0000-0100;;CUB;RHC\n",
                              "ETag: \"v1\"\r\nLast-Modified: Sun, 29 Mar 2026 00:00:00 GMT\r\n"));
        }
        // Closing after each reply marks the end of the response for the client.
        s.disconnectFromHost();
    });
    Fetch f;
    ScheduleDownload::Request request = to_cache(web.url("/sked-a26.csv"), cache);
    const auto first = f.run(request);
    ASSERT_EQ(first.outcome, Outcome::Fetched) << first.why.toStdString();
    EXPECT_EQ(first.etag, "\"v1\"");
    EXPECT_EQ(first.last_modified, "Sun, 29 Mar 2026 00:00:00 GMT");
    EXPECT_EQ(read(cache), "kHz;Time;Days\n6000;0000-0100;;CUB;RHC\n");

    // Handing back the validators from the first result turns the next download into a conditional
    // one.
    request.etag = first.etag;
    request.last_modified = first.last_modified;
    EXPECT_EQ(f.run(request).outcome, Outcome::NotModified);
    // The server answers 304 on If-None-Match alone, so this separately shows that
    // If-Modified-Since is sent too.
    EXPECT_TRUE(web.heads.last().contains("If-Modified-Since: Sun, 29 Mar 2026"));
    EXPECT_EQ(read(cache), "kHz;Time;Days\n6000;0000-0100;;CUB;RHC\n");

    const auto missing =
        f.run(to_cache(web.url("/missing.csv"), dir.filePath("Schedules/missing.csv")));
    // A 404 maps to NotFound, and no file appears at that cache path.
    EXPECT_EQ(missing.outcome, Outcome::NotFound);
    EXPECT_FALSE(QFile::exists(dir.filePath("Schedules/missing.csv")));
}

// What must never replace the cache: a body cut off, a server that stalls,
// one that offers or sends more than the cap, an error page.
TEST(ScheduleDownload, TheCacheStaysWhenAFetchFails) {
    QTemporaryDir dir;
    const QString cache = dir.filePath("Schedules/a26allx2.zip");
    QDir().mkpath(dir.filePath("Schedules"));
    // Every failing case below must leave this content in place.
    QFile old(cache);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the old cache");
    old.close();
    WebServer web([](const QByteArray& head, QTcpSocket& s) {
        if (head.startsWith("GET /cut")) {
            // Promises 1000 bytes but sends the 11 of "only a part" and closes.
            s.write("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nonly a part");
            s.disconnectFromHost();
        } else if (head.startsWith("GET /stall")) {
            // Sends 8 of the promised 1000 bytes and keeps the socket open, so only the stall
            // timer can end the download.
            s.write("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nand then");
        } else if (head.startsWith("GET /huge")) {
            // The declared length of 1073741824 is over the 1048576-byte cap, which is why the
            // expected reason quotes the offered size.
            s.write("HTTP/1.1 200 OK\r\nContent-Length: 1073741824\r\n\r\n");
            s.write(QByteArray(64 * 1024, 'x'));
        } else if (head.startsWith("GET /endless")) {
            // With no Content-Length, 40 chunks of 65536 bytes make 2621440 bytes, so the cap can
            // only be hit while reading.
            s.write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
            for (int i = 0; i < 40; ++i) {
                s.write(QByteArray(64 * 1024, 'x'));
            }
        } else {
            // Every other path, /error included, gets a 500 with an HTML body.
            s.write(http_response("500 Internal Server Error", "<html>oops</html>"));
            s.disconnectFromHost();
        }
    });
    Fetch f;
    const struct {
        const char* path;
        const char* why; // a part of what is said
    } cases[] = {
        {"/cut", "127.0.0.1"},
        {"/stall", "sent nothing for 1 s"},
        {"/huge", "offers 1073741824 bytes"},
        {"/endless", "sent more than the 1048576 bytes"},
        {"/error", "127.0.0.1"},
    };
    for (const auto& c : cases) {
        ScheduleDownload::Request request = to_cache(web.url(c.path), cache);
        // 1024 * 1024 = 1048576 is the figure the /endless reason quotes, and 1000 ms is its "1
        // s".
        request.max_bytes = 1024 * 1024;
        request.stall_ms = 1000;
        const auto r = f.run(request);
        EXPECT_EQ(r.outcome, Outcome::Failed) << c.path;
        EXPECT_TRUE(r.why.contains(QLatin1String(c.why))) << c.path << ": " << r.why.toStdString();
        EXPECT_EQ(read(cache), "the old cache") << c.path;
    }
    // QDir::Hidden also counts hidden files, so any partial file left by the five failures would
    // raise the count above the one old cache.
    EXPECT_EQ(QDir(dir.filePath("Schedules")).entryList(QDir::Files | QDir::Hidden).size(), 1)
        << "no part left behind";
}

// A redirect to another host and a TLS failure are said with the host; a
// disk that runs full while the new copy is written keeps the old one.
TEST(ScheduleDownload, RedirectsTlsAndAFullDisk) {
    WebServer web([&](const QByteArray& head, QTcpSocket& s) {
        if (head.startsWith("GET /moved")) {
            // The redirect target names localhost on the same port, so only the host name differs
            // from the one requested.
            const QByteArray to =
                QStringLiteral("http://localhost:%1/there").arg(s.localPort()).toLatin1();
            s.write(http_response("302 Found", {}, "Location: " + to + "\r\n"));
        } else {
            // A 200 * 1024 = 204800-byte body gives the full-disk case something sizeable to
            // write.
            s.write(http_response("200 OK", QByteArray(200 * 1024, 'x')));
        }
        s.disconnectFromHost();
    });
    // A server that speaks plain HTTP where TLS is expected.
    QTcpServer plain;
    // Listens on any free loopback port; whatever arrives gets a plain-text 400, so an https
    // request to it cannot complete a TLS handshake.
    ASSERT_TRUE(plain.listen(QHostAddress::LocalHost));
    QObject::connect(&plain, &QTcpServer::newConnection, [&] {
        // Drains every pending connection on each signal.
        while (QTcpSocket* s = plain.nextPendingConnection()) {
            s->write("HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n");
            s->disconnectFromHost();
        }
    });
    QTemporaryDir dir;
    Fetch f;
    const auto moved = f.run(to_cache(web.url("/moved"), dir.filePath("moved.csv")));
    EXPECT_EQ(moved.outcome, Outcome::Failed);
    EXPECT_EQ(moved.why, "127.0.0.1 sent it elsewhere (localhost): not followed");
    EXPECT_FALSE(QFile::exists(dir.filePath("moved.csv")));

    const auto tls = f.run(
        to_cache(QUrl(QStringLiteral("https://127.0.0.1:%1/sked-a26.csv").arg(plain.serverPort())),
                 dir.filePath("tls.csv")));
    EXPECT_EQ(tls.outcome, Outcome::Failed);
    EXPECT_TRUE(tls.why.startsWith("127.0.0.1: ")) << tls.why.toStdString();

    FullDisk disk;
    // The old copy is placed before the disk is filled, so it exists when the download tries to
    // write its new copy.
    ASSERT_TRUE(disk.valid());
    ASSERT_TRUE(disk.put("sked-a26.csv", "the old cache"));
    disk.fill();
    const auto full = f.run(to_cache(web.url("/big"), disk.path("sked-a26.csv")));
    EXPECT_EQ(full.outcome, Outcome::Failed) << disk.kind();
    // A write failure is reported with the cache path first, and the old content must survive it.
    EXPECT_TRUE(full.why.startsWith(disk.path("sked-a26.csv") + ": ")) << full.why.toStdString();
    EXPECT_EQ(read(disk.path("sked-a26.csv")), "the old cache") << disk.kind();
}

// In the first days of a season its file is not there yet: the season's
// before is fetched and that is said; the address is the base folder and
// the season's file name.
TEST(ScheduleFetch, TheSeasonBeforeWhenTheNewOneIsNotOut) {
    // The file name comes from the season's letter and two-digit year; the base gets one separator
    // whether or not it ends with a slash.
    EXPECT_EQ(
        ScheduleFetch::url_of("http://x/dx", ScheduleFetch::Kind::EiBi, {u'A', 2026}).toString(),
        "http://x/dx/sked-a26.csv");
    EXPECT_EQ(ScheduleFetch::url_of("https://x/data/", ScheduleFetch::Kind::Hfcc, {u'B', 2025})
                  .toString(),
              "https://x/data/b25allx2.zip");
    QTemporaryDir dir;
    // Only the B25 EiBi file exists here; every other request gets a 404.
    WebServer web([](const QByteArray& head, QTcpSocket& s) {
        s.write(head.startsWith("GET /dx/sked-b25.csv") ? http_response("200 OK", "B25 schedule")
                                                        : http_response("404 Not Found", "no"));
        s.disconnectFromHost();
    });
    QNetworkAccessManager network;
    ScheduleFetch fetch(network);
    std::optional<ScheduleFetch::Result> result;
    QObject::connect(&fetch, &ScheduleFetch::finished,
                     [&](const ScheduleFetch::Result& r) { result = r; });
    ScheduleFetch::Request request;
    request.base_url = web.url("/dx/").toString();
    request.cache_folder = dir.filePath("Schedules");
    // Per the note checked below, this day falls in A26, whose file the server lacks.
    request.today_utc = QDate(2026, 4, 1);
    fetch.start(request);
    ASSERT_TRUE(wait_until([&] { return result.has_value(); }, 10000));
    EXPECT_EQ(result->download.outcome, Outcome::Fetched) << result->download.why.toStdString();
    EXPECT_EQ(result->season.name(), "B25");
    EXPECT_EQ(result->note, "A26 is not published yet: B25 is used");
    EXPECT_EQ(read(result->path), "B25 schedule");
    // Exactly two requests: the current season's file first, then the previous season's.
    ASSERT_EQ(web.heads.size(), 2);
    EXPECT_TRUE(web.heads[0].startsWith("GET /dx/sked-a26.csv"));
}

} // namespace
