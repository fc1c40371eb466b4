/*
 * Runs a schedule update as a small state machine. start() gathers the schedules in use, with the
 * validators of their last fetch, and hands them to ScheduleUpdate. converted() saves the
 * validators and check times, drops rows the receiver cannot tune and queues one ScheduleMerge per
 * imported schedule in pending_. run_merges() runs those merges on a pool thread, first as a dry
 * run whose counts counted() turns into a question, then, after confirm(), for real, with merged()
 * saving the update times. Results are matched to pending_ by index, and a generation number lets
 * cancel() or a newer run drop a late result.
 */
#include "stations/schedule_updater.h"

#include "common/clock.h"
#include "settings/settings_store.h"
#include "workbook/station_sheet.h"

#include <QDir>
#include <QtConcurrent/QtConcurrentRun>

namespace {

const QString kSection = QStringLiteral("schedules");

// The settings' keys of a schedule: "eibi_etag", "hfcc_checked", ...
QString key_of(ScheduleFetch::Kind kind) {
    // Every kind other than EiBi uses the "hfcc" keys.
    return kind == ScheduleFetch::Kind::EiBi ? QStringLiteral("eibi") : QStringLiteral("hfcc");
}

// For example, added 3, removed 1 and unchanged 120 give "3 stations added, 1 removed, 120
// unchanged".
QString counts_text(const station_workbook::SourceSummary& s) {
    return QStringLiteral("%1 stations added, %2 removed, %3 unchanged")
        .arg(s.added)
        .arg(s.removed)
        .arg(s.unchanged);
}

} // namespace

// update_ is built on network_, which the class declares before it, so the manager exists first.
// Every stage text puts the state back to Working, and the finished signal leads into converted().
ScheduleUpdater::ScheduleUpdater(SettingsStore& settings, Place place, const Clock& clock,
                                 QObject* parent)
    : QObject(parent), settings_(settings), place_(std::move(place)), clock_(clock),
      update_(network_) {
    connect(&update_, &ScheduleUpdate::stage, this,
            [this](const QString& text) { set(State::Working, text); });
    connect(&update_, &ScheduleUpdate::progress, this, &ScheduleUpdater::progress);
    connect(&update_, &ScheduleUpdate::finished, this, &ScheduleUpdater::converted);
}

ScheduleUpdater::~ScheduleUpdater() = default;

QString ScheduleUpdater::cache_folder() const {
    return QDir(place_.program_folder).filePath(QStringLiteral("Schedules"));
}

void ScheduleUpdater::set_limits(qint64 max_bytes, int stall_ms) {
    max_bytes_ = max_bytes;
    stall_ms_ = stall_ms;
}

QDateTime ScheduleUpdater::now() const {
    return clock_.now_utc();
}

// Every state change goes through here, so the page is always told with changed() and reads
// state() and text() again.
void ScheduleUpdater::set(State state, const QString& text) {
    state_ = state;
    text_ = text;
    emit changed();
}

// Both schedules are checked, and one stale schedule in use is enough. For example, check_days 7
// and an EiBi check 7 days before now give 7 >= 7, so an update is due.
bool ScheduleUpdater::due() const {
    const Settings& s = settings_.settings();
    if (s.schedules_check_days <= 0) {
        return false;
    }
    const auto stale = [&](ScheduleFetch::Kind kind) {
        const QDateTime checked = QDateTime::fromString(
            settings_.text(kSection, key_of(kind) + QStringLiteral("_checked")), Qt::ISODate);
        // Never checked: the first update is the user's to ask for.
        return checked.isValid() && checked.daysTo(now()) >= s.schedules_check_days;
    };
    return (s.schedules_use_eibi == 1 && stale(ScheduleFetch::Kind::EiBi)) ||
           (s.schedules_use_hfcc == 1 && stale(ScheduleFetch::Kind::Hfcc));
}

// Asking is not refused: a new start drops the question and its pending merges. said_ and notes_
// start empty each time.
void ScheduleUpdater::start(bool quiet) {
    if (state_ == State::Working || state_ == State::Merging) {
        return;
    }
    pending_.clear();
    said_.clear();
    notes_.clear();
    quiet_ = quiet;
    const Settings& s = settings_.settings();
    ScheduleUpdate::Request r;
    // Each source carries the cached file name, ETag and Last-Modified saved by its last
    // successful fetch under "<key>_file", "<key>_etag" and "<key>_last_modified".
    const auto add = [&](ScheduleFetch::Kind kind, const QString& url) {
        const QString key = key_of(kind);
        r.sources.append({kind, url, settings_.text(kSection, key + QStringLiteral("_file")),
                          settings_.text(kSection, key + QStringLiteral("_etag")),
                          settings_.text(kSection, key + QStringLiteral("_last_modified"))});
    };
    if (s.schedules_use_eibi == 1) {
        add(ScheduleFetch::Kind::EiBi, s.schedules_eibi_url);
    }
    if (s.schedules_use_hfcc == 1) {
        add(ScheduleFetch::Kind::Hfcc, s.schedules_hfcc_url);
    }
    // No network request is made in this case.
    if (r.sources.isEmpty()) {
        set(State::Idle, QStringLiteral("No schedule is in use: [schedules] use_eibi and "
                                        "use_hfcc of the settings are both 0."));
        return;
    }
    // The date is taken from the injected clock, so the tests can choose the season.
    r.cache_folder = cache_folder();
    r.code_folder = place_.program_folder;
    r.today_utc = now().date();
    r.max_bytes = max_bytes_;
    r.stall_ms = stall_ms_;
    set(State::Working, QStringLiteral("Checking the schedules"));
    update_.start(r);
}

// All settings changes of this step are collected in saved and written in one call after the loop.
void ScheduleUpdater::converted(const QVector<ScheduleUpdate::Outcome>& outcomes) {
    QList<std::pair<QString, QString>> saved;
    const QString checked = now().toString(Qt::ISODate);
    for (const ScheduleUpdate::Outcome& o : outcomes) {
        const QString key = key_of(o.kind);
        const QString name = ScheduleUpdate::schedule_name(o.kind);
        using D = ScheduleDownload::Outcome;
        // Only a fresh download renews the file name and validators. Any other outcome keeps the
        // stored ones.
        if (o.download.outcome == D::Fetched) {
            saved.append({key + QStringLiteral("_file"), QFileInfo(o.path).fileName()});
            saved.append({key + QStringLiteral("_etag"), o.download.etag});
            saved.append({key + QStringLiteral("_last_modified"), o.download.last_modified});
        }
        // A failed check leaves "<key>_checked" as it was, so due() stays true and the next start
        // tries again.
        if (o.download.outcome != D::Failed) {
            saved.append({key + QStringLiteral("_checked"), checked});
        }
        if (!o.note.isEmpty()) {
            // An unreachable server is a failure; a season's fallback a note.
            (o.download.outcome == ScheduleDownload::Outcome::Failed ? said_ : notes_)
                .append(name + QStringLiteral(": ") + o.note);
        }
        // A schedule that was not imported gets no merge. Its error is reported with the failures.
        if (!o.import) {
            said_.append(name + QStringLiteral(": ") + o.error);
            continue;
        }
        if (o.import->skipped > 0) {
            notes_.append(QStringLiteral("%1: %2 lines of %3 left out (no frequency or time)")
                              .arg(o.source())
                              .arg(o.import->skipped)
                              .arg(QFileInfo(o.path).fileName()));
        }
        // The header row goes first, which is why one more row is reserved.
        QVector<QStringList> rows;
        rows.reserve(o.import->rows.size() + 1);
        rows.append(station_sheet::header());
        // A schedule may list what the receiver cannot tune: left out, and said.
        int beyond = 0;
        for (const QStringList& row : std::as_const(o.import->rows)) {
            // For example, with max_khz 30000 a row at 30005 kHz counts as beyond, and a row at
            // exactly 30000 is kept.
            if (row[station_sheet::kFrequency].toDouble() > place_.max_khz) {
                ++beyond;
            } else {
                rows.append(row);
            }
        }
        if (beyond > 0) {
            notes_.append(QStringLiteral("%1: %2 stations above %3 kHz left out")
                              .arg(o.source())
                              .arg(beyond)
                              .arg(place_.max_khz));
        }
        // The summary stays empty until counted() fills it. key names the settings that merged()
        // writes later.
        pending_.append({ScheduleMerge{place_.database_path,
                                       o.source(),
                                       name,
                                       {TextSheet{QStringLiteral("Stations"), std::move(rows)}},
                                       place_.max_khz,
                                       o.import->sites,
                                       o.kind == ScheduleFetch::Kind::EiBi},
                         {},
                         key});
    }
    // The validators and check times are saved even when no schedule reached a merge.
    if (QString error; !saved.isEmpty() && !settings_.save_texts(kSection, saved, &error)) {
        said_.append(QStringLiteral("The settings were not saved: ") + error);
    }
    // With quiet set, only failures are shown; the notes are dropped.
    if (pending_.isEmpty()) {
        set(State::Idle, (quiet_ ? said_ : notes_ + said_).join(u'\n'));
        return;
    }
    set(State::Working, QStringLiteral("Comparing with the station list"));
    // This is the dry run: nothing is written, only counted.
    run_merges(false, &ScheduleUpdater::counted);
}

// The merges are copied out of pending_, so the worker never touches pending_. results[i] belongs
// to pending_[i] because both keep the same order.
void ScheduleUpdater::run_merges(bool apply, void (ScheduleUpdater::*done)(const MergeResults&)) {
    QVector<ScheduleMerge> merges;
    for (const Pending& p : std::as_const(pending_)) {
        merges.append(p.merge);
    }
    auto* watcher = new QFutureWatcher<MergeResults>(this);
    // cancel() and every later run raise generation_. A result whose snapshot no longer matches is
    // dropped unseen, but the watcher is still deleted.
    const int generation = ++generation_;
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation, done] {
        watcher->deleteLater();
        if (generation == generation_) {
            (this->*done)(watcher->result());
        }
    });
    // The merges run one after another on one pool thread. Each merge opens a connection of its
    // own.
    watcher->setFuture(QtConcurrent::run([merges = std::move(merges), apply] {
        MergeResults results;
        for (const ScheduleMerge& m : merges) {
            QString error;
            auto summary = m.run(apply, &error);
            // The error text is kept only when there is no summary.
            results.append({summary, summary ? QString() : error});
        }
        return results;
    }));
}

// After this step pending_ holds only the schedules that would change, in the order confirm()
// writes them.
void ScheduleUpdater::counted(const MergeResults& results) {
    QStringList lines;
    QVector<Pending> changing;
    for (qsizetype i = 0; i < pending_.size(); ++i) {
        Pending& p = pending_[i];
        if (!results[i].first) {
            said_.append(p.merge.source + QStringLiteral(": ") + results[i].second);
            continue;
        }
        p.summary = *results[i].first;
        // A schedule with nothing added or removed is dropped from pending_; it is named only when
        // the check is not quiet.
        if (p.summary.added == 0 && p.summary.removed == 0) {
            if (!quiet_) {
                lines.append(QStringLiteral("%1: up to date, %2 stations")
                                 .arg(p.merge.source)
                                 .arg(p.summary.unchanged));
            }
            continue;
        }
        lines.append(p.merge.source + QStringLiteral(": ") + counts_text(p.summary));
        changing.append(std::move(p));
    }
    pending_ = std::move(changing);
    // The check at start says only what went wrong, unless it has news.
    if (!quiet_ || !pending_.isEmpty()) {
        lines += notes_;
    }
    lines += said_;
    // When nothing would change, the updater goes straight back to Idle and asks nothing.
    if (pending_.isEmpty()) {
        set(State::Idle, lines.join(u'\n'));
        return;
    }
    lines.append(QStringLiteral("Replace these stations? Your own stations, the preferred list, "
                                "logbook, channels and timer stay as they are."));
    set(State::Asking, lines.join(u'\n'));
}

// Only a question on screen can be confirmed. The merges then run again with apply set, on the
// same pending_ list.
void ScheduleUpdater::confirm() {
    if (state_ != State::Asking) {
        return;
    }
    QStringList sources;
    for (const Pending& p : std::as_const(pending_)) {
        sources.append(p.merge.source);
    }
    set(State::Merging, QStringLiteral("Replacing the stations of ") + sources.join(", "));
    run_merges(true, &ScheduleUpdater::merged);
}

// Each replaced schedule records "<key>_updated" and "<key>_source". A failed one records nothing
// and keeps its stations.
void ScheduleUpdater::merged(const MergeResults& results) {
    QStringList lines;
    QList<std::pair<QString, QString>> saved;
    bool replaced = false;
    for (qsizetype i = 0; i < pending_.size(); ++i) {
        const Pending& p = pending_[i];
        if (!results[i].first) {
            lines.append(p.merge.source + QStringLiteral(" not replaced: ") + results[i].second);
            continue;
        }
        replaced = true;
        lines.append(
            QStringLiteral("Replaced: %1, %2").arg(p.merge.source, counts_text(*results[i].first)));
        saved.append({p.key + QStringLiteral("_updated"), now().toString(Qt::ISODate)});
        saved.append({p.key + QStringLiteral("_source"), p.merge.source});
    }
    pending_.clear();
    if (QString error; !saved.isEmpty() && !settings_.save_texts(kSection, saved, &error)) {
        lines.append(QStringLiteral("The settings were not saved: ") + error);
    }
    set(State::Idle, lines.join(u'\n'));
    // The signal follows the Idle state, and is sent only when at least one schedule was written.
    if (replaced) {
        emit stations_replaced();
    }
}

// A cancel while Asking only drops the pending merges. A cancel while Working also stops the
// download and drops any dry-run result still on its way.
void ScheduleUpdater::cancel() {
    switch (state_) {
    case State::Working:
        update_.cancel();
        ++generation_; // a comparison under way ends unseen
        break;
    case State::Asking:
        break;
    case State::Merging: // the write is one transaction: it ends whole
    case State::Idle:
        return;
    }
    pending_.clear();
    set(State::Idle, QStringLiteral("Update cancelled: the station list is as it was."));
}
