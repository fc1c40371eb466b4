/*
 * Fetches one schedule URL into a QSaveFile at write_path, asking only for changes when a cached
 * copy and its ETag or Last-Modified are known. start cancels any earlier transfer and wires the
 * reply's signals. on_ready_read counts every byte against max_bytes and writes only a 200 body.
 * The single-shot stall_ timer is restarted on each progress signal, and it ends the transfer
 * through fail when it runs out. fail keeps the first reason and aborts; on_finished then works
 * out a Result, and end commits or discards the file before emitting finished.
 */
#include "converter/schedule_download.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

// The stall message divides by 1000 in integers, so 30000 ms reads "30 s" and 1500 ms reads "1 s".
ScheduleDownload::ScheduleDownload(QNetworkAccessManager& network, QObject* parent)
    : QObject(parent), network_(network) {
    stall_.setSingleShot(true);
    connect(&stall_, &QTimer::timeout, this, [this] {
        fail(QStringLiteral("%1 sent nothing for %2 s")
                 .arg(request_.url.host())
                 .arg(request_.stall_ms / 1000));
    });
}

// Cancelling here aborts a running reply and discards a partly written file, and it emits no
// finished.
ScheduleDownload::~ScheduleDownload() {
    cancel();
}

void ScheduleDownload::start(const Request& request) {
    cancel();
    request_ = request;
    received_ = 0;
    failed_ = false;
    why_.clear();
    QNetworkRequest r(request.url);
    // A redirect to another host is refused, and said with the host.
    r.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                   QNetworkRequest::SameOriginRedirectPolicy);
    r.setMaximumRedirectsAllowed(5);
    // The conditional headers go out only when the cache file exists, so a missing file is always
    // fetched in full.
    if (QFileInfo::exists(request.cache_path)) {
        if (!request.etag.isEmpty()) {
            r.setRawHeader("If-None-Match", request.etag.toLatin1());
        }
        if (!request.last_modified.isEmpty()) {
            r.setRawHeader("If-Modified-Since", request.last_modified.toLatin1());
        }
    }
    QDir().mkpath(QFileInfo(write_path()).absolutePath());
    file_ = std::make_unique<QSaveFile>(write_path());
    reply_ = network_.get(r);
    connect(reply_, &QNetworkReply::readyRead, this, &ScheduleDownload::on_ready_read);
    connect(reply_, &QNetworkReply::finished, this, &ScheduleDownload::on_finished);
    // Each progress signal pushes the stall deadline back by stall_ms.
    connect(reply_, &QNetworkReply::downloadProgress, this, [this](qint64 got, qint64 total) {
        stall_.start(request_.stall_ms);
        emit progress(got, total);
    });
    connect(reply_, &QNetworkReply::metaDataChanged, this, [this] {
        const qint64 length = reply_->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        // A Content-Length over the cap fails before any body is read. A missing header reads as 0
        // and passes, and the byte count in on_ready_read then applies the cap.
        if (length > request_.max_bytes) {
            fail(QStringLiteral("%1 offers %2 bytes, more than the %3 a schedule may have")
                     .arg(request_.url.host())
                     .arg(length)
                     .arg(request_.max_bytes));
        }
    });
    stall_.start(request.stall_ms);
}

QString ScheduleDownload::write_path() const {
    return request_.write_path.isEmpty() ? request_.cache_path : request_.write_path;
}

void ScheduleDownload::cancel() {
    stall_.stop();
    if (reply_) {
        // reply_ is cleared and the reply disconnected before abort, so the finished signal that
        // abort causes never reaches on_finished.
        QNetworkReply* reply = reply_;
        reply_.clear();
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    if (file_) {
        file_->cancelWriting();
        file_.reset();
    }
}

void ScheduleDownload::on_ready_read() {
    if (!reply_ || failed_) {
        return;
    }
    const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray bytes = reply_->readAll();
    // Every byte counts against the cap, an error page's too.
    received_ += bytes.size();
    if (received_ > request_.max_bytes) {
        fail(QStringLiteral("%1 sent more than the %2 bytes a schedule may have")
                 .arg(request_.url.host())
                 .arg(request_.max_bytes));
        return;
    }
    if (status != 200) {
        return; // an error page: not kept
    }
    // The file is opened only when the first 200 bytes arrive.
    if (!file_->isOpen() && !file_->open(QIODevice::WriteOnly)) {
        fail(QStringLiteral("%1: %2").arg(write_path(), file_->errorString()));
        return;
    }
    if (file_->write(bytes) != bytes.size()) {
        fail(QStringLiteral("%1: %2").arg(write_path(), file_->errorString()));
    }
}

void ScheduleDownload::fail(const QString& why) {
    // Only the first reason is kept. When a reply exists, the abort leads to on_finished, which
    // reports why_.
    if (failed_) {
        return;
    }
    failed_ = true;
    why_ = why;
    if (reply_) {
        reply_->abort(); // finished() follows
    }
}

void ScheduleDownload::on_finished() {
    // A cancelled transfer has no reply_, so a late signal does nothing.
    if (!reply_) {
        return;
    }
    stall_.stop();
    // Reads any bytes still waiting before deciding, so they are counted and written too.
    on_ready_read();
    QNetworkReply* reply = reply_;
    reply_.clear();
    reply->deleteLater();
    Result r;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The checks go in order: a recorded failure, a refused redirect, 304, 404, other network
    // errors, other statuses, and then the file. An empty 200 body leaves the file unopened, so it
    // is opened here and the commit writes an empty file.
    if (failed_) {
        r.why = why_;
    } else if (reply->error() == QNetworkReply::InsecureRedirectError ||
               reply->error() == QNetworkReply::TooManyRedirectsError) {
        // The refused target is only in the answer's Location.
        const QUrl to = reply->url().resolved(
            QUrl::fromEncoded(reply->rawHeader("Location"), QUrl::StrictMode));
        r.why = QStringLiteral("%1 sent it elsewhere (%2): not followed")
                    .arg(request_.url.host(), to.host());
    } else if (status == 304) {
        r.outcome = Outcome::NotModified;
    } else if (status == 404) {
        r.outcome = Outcome::NotFound;
        r.why = QStringLiteral("%1 has no %2").arg(request_.url.host(), request_.url.path());
    } else if (reply->error() != QNetworkReply::NoError) {
        r.why = QStringLiteral("%1: %2").arg(request_.url.host(), reply->errorString());
    } else if (status != 200) {
        r.why = QStringLiteral("%1 answered %2").arg(request_.url.host()).arg(status);
    } else if (!file_->isOpen() && !file_->open(QIODevice::WriteOnly)) {
        r.why = QStringLiteral("%1: %2").arg(write_path(), file_->errorString());
    } else if (!file_->commit()) {
        r.why = QStringLiteral("%1: %2").arg(write_path(), file_->errorString());
    } else {
        r.outcome = Outcome::Fetched;
        r.bytes = received_;
        r.etag = QString::fromLatin1(reply->rawHeader("ETag"));
        r.last_modified = QString::fromLatin1(reply->rawHeader("Last-Modified"));
    }
    end(std::move(r));
}

void ScheduleDownload::end(Result result) {
    if (file_) {
        // The file is committed only when the outcome is Fetched; every other outcome discards it.
        if (result.outcome != Outcome::Fetched) {
            file_->cancelWriting();
        }
        file_.reset();
    }
    emit finished(result);
}
