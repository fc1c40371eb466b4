/*
 * Updates the sources one after another. next builds a ScheduleFetch request for
 * sources[current_]. fetched turns the result into an Outcome and either converts it or records an
 * error. convert runs import_schedule through QtConcurrent::run, and its watcher callback advances
 * current_ and calls next again. end emits all outcomes once current_ passes the last source. Each
 * source handled adds one Outcome, appended before its conversion starts, so the callback fills
 * outcomes_.last(). generation_ is raised by cancel, and so by start, so a conversion that
 * finishes afterwards is discarded.
 */
#include "converter/schedule_update.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>
#include <cstdio>

QString ScheduleUpdate::schedule_name(ScheduleFetch::Kind kind) {
    return schedule_converter::format_name(kind == ScheduleFetch::Kind::EiBi
                                               ? schedule_converter::Format::EiBi
                                               : schedule_converter::Format::Hfcc);
}

QString ScheduleUpdate::Outcome::source() const {
    return schedule_name(kind) + u' ' + season.name();
}

ScheduleUpdate::ScheduleUpdate(QNetworkAccessManager& network, QObject* parent)
    : QObject(parent), fetch_(network) {
    connect(&fetch_, &ScheduleFetch::finished, this, &ScheduleUpdate::fetched);
    connect(&fetch_.download(), &ScheduleDownload::progress, this, &ScheduleUpdate::progress);
}

ScheduleUpdate::~ScheduleUpdate() {
    cancel();
}

void ScheduleUpdate::start(const Request& request) {
    cancel();
    request_ = request;
    outcomes_.clear();
    current_ = 0;
    running_ = true;
    next();
}

void ScheduleUpdate::cancel() {
    // Raising generation_ makes a pending watcher callback return early. Disconnecting and
    // deleting the watcher keeps its finished signal from reaching this object at all.
    ++generation_;
    running_ = false;
    fetch_.cancel();
    if (watcher_) {
        watcher_->disconnect(this);
        watcher_->deleteLater();
        watcher_ = nullptr;
    }
}

void ScheduleUpdate::next() {
    if (current_ >= request_.sources.size()) {
        end();
        return;
    }
    const Source& s = request_.sources[current_];
    const ScheduleSeason season = ScheduleSeason::of(request_.today_utc);
    ScheduleFetch::Request r;
    r.kind = s.kind;
    r.base_url = s.base_url;
    r.cache_folder = request_.cache_folder;
    // New copies land in an "incoming" subfolder, so the cached file stays untouched until the new
    // one has converted.
    r.incoming_folder = QDir(request_.cache_folder).filePath(QStringLiteral("incoming"));
    r.today_utc = request_.today_utc;
    // Validators of another season's file would ask the wrong question.
    if (s.file == ScheduleFetch::file_of(s.kind, season)) {
        r.etag = s.etag;
        r.last_modified = s.last_modified;
    }
    r.max_bytes = request_.max_bytes;
    r.stall_ms = request_.stall_ms;
    // The URL is built here only for the host shown in the stage text; the fetch computes its own.
    const QUrl url = ScheduleFetch::url_of(s.base_url, s.kind, season);
    emit stage(QStringLiteral("Downloading %1 from %2")
                   .arg(ScheduleFetch::file_of(s.kind, season), url.host()));
    fetch_.start(r);
}

void ScheduleUpdate::fetched(const ScheduleFetch::Result& result) {
    Outcome o;
    o.kind = request_.sources[current_].kind;
    o.season = result.season;
    o.path = result.path;
    o.download = result.download;
    o.note = result.note;
    using D = ScheduleDownload::Outcome;
    // A new copy is converted from its fresh path. When the answer is NotModified, the cached file
    // is converted instead, with an empty fresh path.
    if (result.download.outcome == D::Fetched) {
        convert(std::move(o), result.fresh_path);
        return;
    }
    if (result.download.outcome == D::NotModified) {
        convert(std::move(o), {});
        return;
    }
    // Not there, or not reached: the newest cached copy, if any, and said.
    const ScheduleSeason now = ScheduleSeason::of(request_.today_utc);
    const QDir cache(request_.cache_folder);
    // The download failed or found nothing even after the fallback, so the current season's cached
    // file is used, then the previous season's. The note gives the reason and the file's
    // modification date in UTC.
    for (const ScheduleSeason& season : {now, now.previous()}) {
        const QFileInfo file(cache.filePath(ScheduleFetch::file_of(o.kind, season)));
        if (file.isFile()) {
            o.season = season;
            o.path = file.filePath();
            o.note = QStringLiteral("%1: the copy kept on %2 is used")
                         .arg(result.download.why,
                              file.lastModified().toUTC().toString(QStringLiteral("yyyy-MM-dd")));
            convert(std::move(o), {});
            return;
        }
    }
    // No cached copy exists, so the outcome carries only the error and the next source starts
    // without a conversion.
    o.error = result.download.why;
    outcomes_.append(std::move(o));
    ++current_;
    next();
}

namespace {

// A new copy that converted well takes the cached one's place, with the
// folder its archive was unpacked into; one that did not is removed, and the
// cached copy stays as it was.
void settle(const QString& fresh, const QString& cache, bool accepted) {
    const QFileInfo from(fresh);
    const QFileInfo to(cache);
    QDir unpacked(from.dir().filePath(from.completeBaseName()));
    if (!accepted) {
        QFile::remove(fresh);
        unpacked.removeRecursively();
    } else {
        // Moving the new file over the cached one replaces it in one step.
        std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(cache).constData());
        if (unpacked.exists()) {
            // The cached file's old unpacked folder is removed before the new one is moved into
            // its name. For example, incoming/a26allx2 becomes Schedules/a26allx2, so the cached
            // archive and its tables match.
            QDir old(to.dir().filePath(to.completeBaseName()));
            old.removeRecursively();
            to.dir().rename(unpacked.path(), old.path());
        }
    }
    from.dir().rmdir(from.path()); // only when nothing else waits there
}

} // namespace

void ScheduleUpdate::convert(Outcome outcome, const QString& fresh) {
    // The conversion reads the new copy when there is one, otherwise the cached file.
    const QString path = fresh.isEmpty() ? outcome.path : fresh;
    emit stage(QStringLiteral("Converting %1").arg(QFileInfo(path).fileName()));
    const ScheduleFetch::Kind kind = outcome.kind;
    const QString cache = outcome.path;
    const QString codes = request_.code_folder;
    const schedule_converter::Defaults defaults = request_.defaults;
    const qint64 max_unpacked = request_.max_unpacked;
    // The outcome is appended before the worker starts, so the callback can fill it as
    // outcomes_.last().
    outcomes_.append(std::move(outcome));
    watcher_ = new QFutureWatcher<std::pair<std::optional<ScheduleImport>, QString>>(this);
    const int generation = generation_;
    connect(watcher_, &QFutureWatcherBase::finished, this, [this, generation, fresh] {
        // watcher_ is cleared first, and the watcher is deleted later rather than at once, because
        // this code is running inside the watcher's own signal.
        auto* watcher = watcher_;
        watcher_ = nullptr;
        watcher->deleteLater();
        if (generation != generation_) {
            return;
        }
        auto [import, error] = watcher->result();
        Outcome& o = outcomes_.last();
        o.import = std::move(import);
        o.error = error;
        // Only a refused new copy is marked Failed. A cached copy that fails to convert keeps its
        // download outcome.
        if (!o.import && !fresh.isEmpty()) {
            // A new copy refused: its validators are not to be kept.
            o.download.outcome = ScheduleDownload::Outcome::Failed;
            o.download.why = error;
        }
        ++current_;
        next();
    });
    watcher_->setFuture(QtConcurrent::run([=] {
        QString error;
        auto import = import_schedule(kind, path, codes, defaults, max_unpacked, &error);
        // settle runs on the worker after the import, so the unpacked folder it moves or removes
        // already exists.
        if (!fresh.isEmpty() && fresh != cache) {
            settle(fresh, cache, import.has_value());
        }
        return std::pair{std::move(import), import ? QString() : error};
    }));
}

void ScheduleUpdate::end() {
    running_ = false;
    QDir(request_.cache_folder).rmdir(QStringLiteral("incoming")); // when left empty
    emit finished(outcomes_);
}
