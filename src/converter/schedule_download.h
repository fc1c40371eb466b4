#pragma once

#include <QObject>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

// One schedule file fetched into the cache: asked for only if it changed
// since the cached copy (its ETag and Last-Modified), at most max_bytes of
// it, given up when no byte came for stall_ms. The cached file is replaced
// only by a whole new one: a download cut off, refused or failed leaves it as
// it was. Redirects are followed on the same host only. Nothing waits: the
// work is driven by the reply's signals.
class ScheduleDownload : public QObject {
    Q_OBJECT
public:
    struct Request {
        QUrl url;
        QString cache_path;
        // Where a new copy is written; empty: over the cached one. A caller
        // that checks a new copy before it replaces the cache names a path
        // of its own here.
        QString write_path;
        QString etag;          // of the cached copy; empty: none
        QString last_modified; // likewise
        qint64 max_bytes = 64 * 1024 * 1024;
        int stall_ms = 30000;
    };
    enum class Outcome { Fetched, NotModified, NotFound, Failed };
    struct Result {
        Outcome outcome = Outcome::Failed;
        QString etag;
        QString last_modified;
        qint64 bytes = 0;
        QString why; // for the user, naming the host
    };

    explicit ScheduleDownload(QNetworkAccessManager& network, QObject* parent = nullptr);
    ~ScheduleDownload() override;

    void start(const Request& request);
    void cancel();
    bool running() const { return !reply_.isNull(); }

signals:
    void progress(qint64 received, qint64 total);
    void finished(const ScheduleDownload::Result& result);

private:
    void on_ready_read();
    void on_finished();
    void fail(const QString& why);
    void end(Result result);
    QString write_path() const;

    QNetworkAccessManager& network_;
    Request request_;
    QPointer<QNetworkReply> reply_;
    std::unique_ptr<QSaveFile> file_;
    QTimer stall_;
    qint64 received_ = 0;
    bool failed_ = false;
    QString why_;
};
