#pragma once

#include "converter/schedule_download.h"
#include "converter/schedule_season.h"

#include <QDate>
#include <QObject>

// The season's file of one schedule fetched into the cache: the current
// season's, or, when the server has none yet (HTTP 404 in the first days of
// a season), the season's before, which is then said.
class ScheduleFetch : public QObject {
    Q_OBJECT
public:
    enum class Kind { EiBi, Hfcc };
    struct Request {
        Kind kind = Kind::EiBi;
        QString base_url;     // the folder the schedule's files are in
        QString cache_folder; // Schedules/ of the program folder
        // Where a new copy waits to be checked before it replaces the cached
        // one; empty: it replaces it at once.
        QString incoming_folder;
        QDate today_utc;
        QString etag, last_modified; // of the cached copy of the current season's file
        qint64 max_bytes = 64 * 1024 * 1024;
        int stall_ms = 30000;
    };
    struct Result {
        ScheduleDownload::Result download;
        ScheduleSeason season; // the season of the file fetched
        QString path;          // the cached file
        QString fresh_path;    // the new copy when fetched: path, or in incoming_folder
        QString note;          // "A26 is not published yet: B25 is used"
    };

    explicit ScheduleFetch(QNetworkAccessManager& network, QObject* parent = nullptr);

    // The file of a season: EiBi "sked-a26.csv", HFCC "a26allx2.zip".
    static QString file_of(Kind kind, const ScheduleSeason& season);
    // Where it is: the base folder and the file name.
    static QUrl url_of(const QString& base_url, Kind kind, const ScheduleSeason& season);

    void start(const Request& request);
    void cancel() { download_.cancel(); }
    ScheduleDownload& download() { return download_; }

signals:
    void finished(const ScheduleFetch::Result& result);

private:
    void fetch(const ScheduleSeason& season, bool fallback);

    ScheduleDownload download_;
    Request request_;
    ScheduleSeason season_;
    bool fallback_ = false;
};
