/*
 * Fetches the season's file of one schedule through a single ScheduleDownload. start picks the
 * season of today_utc, and fetch builds the download request for that season. The finished handler
 * then does one of two things: after a 404 it retries once with the previous season, or it wraps
 * the download's result with the season, the cached path and the new copy's path and emits
 * finished. season_ and fallback_ are set by fetch and read by the handler, so they always
 * describe the attempt whose result arrives.
 */
#include "converter/schedule_fetch.h"

#include <QDir>

ScheduleFetch::ScheduleFetch(QNetworkAccessManager& network, QObject* parent)
    : QObject(parent), download_(network) {
    connect(
        &download_, &ScheduleDownload::finished, this, [this](const ScheduleDownload::Result& r) {
            // A 404 for the current season leads to one retry with the season before. fallback_
            // prevents a second step back, so a 404 for that season is passed on as it is. For
            // example, early April 2026 is A26, and a 404 for it fetches B25.
            if (r.outcome == ScheduleDownload::Outcome::NotFound && !fallback_) {
                fetch(season_.previous(), true);
                return;
            }
            Result out;
            out.download = r;
            out.season = season_;
            out.path = QDir(request_.cache_folder).filePath(file_of(request_.kind, season_));
            // fresh_path is set only when new bytes arrived: the copy in incoming_folder, or the
            // cached path itself when there is no incoming folder.
            if (r.outcome == ScheduleDownload::Outcome::Fetched) {
                out.fresh_path =
                    request_.incoming_folder.isEmpty()
                        ? out.path
                        : QDir(request_.incoming_folder).filePath(file_of(request_.kind, season_));
            }
            // The note is set for any answer to the fallback request except 404, failures
            // included. The first name is today's season, the second the season actually used.
            if (fallback_ && r.outcome != ScheduleDownload::Outcome::NotFound) {
                out.note = QStringLiteral("%1 is not published yet: %2 is used")
                               .arg(ScheduleSeason::of(request_.today_utc).name(), season_.name());
            }
            emit finished(out);
        });
}

QString ScheduleFetch::file_of(Kind kind, const ScheduleSeason& season) {
    return kind == Kind::EiBi ? season.eibi_file() : season.hfcc_file();
}

QUrl ScheduleFetch::url_of(const QString& base_url, Kind kind, const ScheduleSeason& season) {
    QString base = base_url;
    if (!base.endsWith(u'/')) {
        base += u'/';
    }
    return QUrl(base).resolved(QUrl(file_of(kind, season)));
}

void ScheduleFetch::start(const Request& request) {
    request_ = request;
    fetch(ScheduleSeason::of(request.today_utc), false);
}

void ScheduleFetch::fetch(const ScheduleSeason& season, bool fallback) {
    season_ = season;
    fallback_ = fallback;
    ScheduleDownload::Request r;
    r.url = url_of(request_.base_url, request_.kind, season);
    r.cache_path = QDir(request_.cache_folder).filePath(file_of(request_.kind, season));
    if (!request_.incoming_folder.isEmpty()) {
        r.write_path = QDir(request_.incoming_folder).filePath(file_of(request_.kind, season));
    }
    // The cached copy's validators are those of the current season's file.
    if (!fallback) {
        r.etag = request_.etag;
        r.last_modified = request_.last_modified;
    }
    r.max_bytes = request_.max_bytes;
    r.stall_ms = request_.stall_ms;
    download_.start(r);
}
