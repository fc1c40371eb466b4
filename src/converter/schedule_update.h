#pragma once

#include "converter/schedule_fetch.h"
#include "converter/schedule_import.h"

#include <QFutureWatcher>
#include <QObject>
#include <QVector>
#include <optional>

// The season's schedules of every source the listener uses, brought up to
// date: each fetched into the cache in turn (only when it changed), then
// converted on a worker thread as Sondmorph converts it. When a source cannot
// be reached, its cached copy is converted instead and that is said, so an
// update can be repeated offline. Nothing here waits: the window and the
// receiver link go on while it runs.
class ScheduleUpdate : public QObject {
    Q_OBJECT
public:
    struct Source {
        ScheduleFetch::Kind kind = ScheduleFetch::Kind::EiBi;
        QString base_url;
        // The cached file these validators belong to ("sked-a26.csv"), and
        // its ETag and Last-Modified as the server sent them.
        QString file, etag, last_modified;
    };
    struct Request {
        QVector<Source> sources;
        QString cache_folder; // Schedules/ of the program folder
        QString code_folder;  // the program folder: country.dat, eibireadme.txt
        QDate today_utc;
        schedule_converter::Defaults defaults;
        qint64 max_bytes = 64 * 1024 * 1024;
        qint64 max_unpacked = 256 * 1024 * 1024;
        int stall_ms = 30000;
    };
    struct Outcome {
        ScheduleFetch::Kind kind = ScheduleFetch::Kind::EiBi;
        ScheduleSeason season;
        QString path; // the file converted
        ScheduleDownload::Result download;
        QString note;  // a season's fallback, an unreachable server
        QString error; // set when nothing could be converted
        std::optional<ScheduleImport> import;

        // "EiBi A26": what the stations of this file are marked with.
        QString source() const;
    };

    // "EiBi", "HFCC".
    static QString schedule_name(ScheduleFetch::Kind kind);

    explicit ScheduleUpdate(QNetworkAccessManager& network, QObject* parent = nullptr);
    ~ScheduleUpdate() override;

    void start(const Request& request);
    // Stops a download; a conversion under way finishes unseen.
    void cancel();
    bool running() const { return running_; }

signals:
    // "Downloading sked-a26.csv from www.eibispace.de", "Converting ...".
    void stage(const QString& text);
    void progress(qint64 received, qint64 total);
    void finished(const QVector<ScheduleUpdate::Outcome>& outcomes);

private:
    void next();
    void fetched(const ScheduleFetch::Result& result);
    // fresh: a new copy, which replaces the cached one if it converts.
    void convert(Outcome outcome, const QString& fresh);
    void end();

    ScheduleFetch fetch_;
    Request request_;
    QVector<Outcome> outcomes_;
    qsizetype current_ = 0;
    bool running_ = false;
    int generation_ = 0;
    QFutureWatcher<std::pair<std::optional<ScheduleImport>, QString>>* watcher_ = nullptr;
};
