/*
 * Runs the scan as a chain of timer and receiver callbacks. start builds the on-air rows and calls
 * next. next either reuses a median already read at the same setting, or tunes and, once the
 * receiver has sent the tune sequence, starts settle_. settle_'s timeout opens collection for the
 * dwell; reading feeds S-meter raws in meanwhile; end_dwell takes their median and calls next
 * again. generation_ makes receiver callbacks queued by a stopped or earlier scan do nothing.
 */
#include "signal/listening_scan.h"

#include "common/clock.h"
#include "receiver/receiver.h"
#include "receiver/receiver_options.h"
#include "receiver/smeter.h"
#include "receiver/traffic_log.h"
#include "signal/signal_history.h"
#include "signal/signal_units.h"
#include "stations/list_layout.h"
#include "stations/list_model.h"
#include "stations/logbook.h"
#include "stations/search_filter.h"
#include "stations/station_database.h"
#include "stations/station_lists.h"
#include "stations/station_tuner.h"

#include <algorithm>

ListeningScan::ListeningScan(Receiver& receiver, TrafficLog& log, StationLists& lists,
                             StationTuner& tuner, const Clock& clock, QObject* parent)
    : QObject(parent), receiver_(receiver), log_(log), lists_(lists), tuner_(tuner), clock_(clock) {
    // Single-shot: each station gets exactly one settle and then one dwell, each started by hand.
    settle_.setSingleShot(true);
    dwell_.setSingleShot(true);
    connect(&settle_, &QTimer::timeout, this, [this] {
        readings_.clear();
        collecting_ = true;
        dwell_.start(timings_.dwell_ms);
    });
    connect(&dwell_, &QTimer::timeout, this, &ListeningScan::end_dwell);
}

ListeningScan::~ListeningScan() = default;

void ListeningScan::set_timings(const Timings& t) {
    // A negative settle becomes 0; the dwell is raised to at least one polling interval.
    timings_.settle_ms = std::max(0, t.settle_ms);
    timings_.dwell_ms = std::max(SmeterPoller::interval_ms, t.dwell_ms);
}

ListeningScan::Logged ListeningScan::to_log(Logbook& logbook, int min_s) {
    const QDateTime now = clock_.now_local();
    Logged logged;
    for (Result& r : results_) {
        const std::optional<int> db = signal_units::db_over_s9(r.raw);
        // The threshold is (min_s - 9) * 6 dB over S9: min_s 7 gives -12, so S7 and stronger pass.
        // Results with no reading never pass.
        if (!db || *db < (std::clamp(min_s, 0, 9) - 9) * 6) {
            continue;
        }
        // Only results that pass the threshold count as already logged.
        if (r.logged) {
            ++logged.already;
            continue;
        }
        Logbook::Entry e;
        e.date = now.date();
        // The entry time is cut to the minute.
        e.time = QTime(now.time().hour(), now.time().minute());
        e.frequency = r.frequency;
        e.station = r.station;
        e.notes = QStringLiteral("Listening scan: ") + r.s_units;
        if (logbook.add(e)) {
            r.logged = true;
            ++logged.written;
        }
    }
    return logged;
}

bool ListeningScan::start(const std::function<bool(double khz)>& keep, QString* why) {
    if (running_) {
        *why = QStringLiteral("A scan is already running");
        return false;
    }
    if (!receiver_.options().is_535()) {
        *why = QStringLiteral("The NRD-525 reports no S-meter reading: the scan needs an NRD-535");
        return false;
    }
    // The stations on the air at this UTC minute, by the search's own rule.
    SearchFilter filter(lists_);
    filter.on_air = true;
    filter.on_air_time = clock_.now_utc().time();
    filter.show_all = true; // the all-day stations too

    const std::optional<SearchFilter::Statement> statement = filter.statement();
    // Replaced on each start; rows_ holds row numbers of this model.
    on_air_ = std::make_unique<ListModel>(list_layout(ListLayout::Id::Stations));
    QString error;
    if (!statement ||
        !on_air_->open(lists_.database().station(), statement->text, statement->values, &error)) {
        *why = QStringLiteral("The station list could not be read: ") + error;
        return false;
    }
    rows_.clear();
    for (int r = 0; r < on_air_->rowCount(); ++r) {
        bool ok = false;
        const double khz = on_air_->value(r, QStringLiteral("Frequenza")).toDouble(&ok);
        // Rows whose frequency does not parse are dropped; with no keep given, all others are
        // kept.
        if (ok && (!keep || keep(khz))) {
            rows_.append(r);
        }
    }
    if (rows_.isEmpty()) {
        *why = QStringLiteral("No station of the list is on the air now");
        return false;
    }
    results_.clear();
    read_at_.clear();
    // current_ starts at -1 because next pre-increments it to reach row 0.
    current_ = -1;
    running_ = true;
    // Callbacks queued by an earlier scan no longer match generation_ and do nothing.
    ++generation_;
    emit progress(0, total());
    next();
    return true;
}

void ListeningScan::next() {
    // Stations that need no tuning are handled right here in the loop; it returns only to wait for
    // the receiver and the timers.
    while (++current_ < rows_.size()) {
        const int row = rows_[current_];
        // A station on a frequency read already in this scan, with the same
        // mode and filter, gets that reading: the receiver would hear the same.
        const auto heard = read_at_.constFind(setting_of(row));
        if (heard != read_at_.constEnd()) {
            add_result(row, *heard);
        } else if (tuner_.tune(*on_air_, row)) {
            // The settling starts once the tune sequence has left for the receiver.
            const quint64 generation = generation_;
            receiver_.then([this, generation] {
                if (running_ && generation == generation_) {
                    settle_.start(timings_.settle_ms);
                }
            });
            return;
        } else {
            // A row the tuner cannot tune is recorded with no reading.
            add_result(row, -1);
        }
        if (!running_) {
            return; // stopped from the progress report
        }
    }
    finish();
}

// For example "6000|AM|6" style text: the three cells joined with '|', so rows differing in any of
// them are read apart.
QString ListeningScan::setting_of(int row) const {
    return on_air_->text(row, QStringLiteral("Frequenza")) + u'|' +
           on_air_->text(row, QStringLiteral("Modo")) + u'|' +
           on_air_->text(row, QStringLiteral("BWidth"));
}

void ListeningScan::add_result(int row, int raw) {
    results_.append({on_air_->text(row, QStringLiteral("Stazione")),
                     on_air_->text(row, QStringLiteral("Frequenza")), raw,
                     signal_units::s_units(raw)});
    emit progress(done(), total());
}

void ListeningScan::reading(int raw) {
    // Reports outside the dwell, and -1 for a non-number, are ignored.
    if (collecting_ && raw >= 0) {
        readings_.append(raw);
    }
}

void ListeningScan::end_dwell() {
    collecting_ = false;
    const int row = rows_[current_];
    int median = -1;
    if (!readings_.isEmpty()) {
        std::sort(readings_.begin(), readings_.end());
        // The upper middle for an even count: 40, 50, 60, 70 gives 60. Only a real median is
        // cached for sharing.
        median = readings_[readings_.size() / 2];
        read_at_.insert(setting_of(row), median);
    }
    add_result(row, median);
    // A progress handler may have stopped the scan during add_result.
    if (running_) {
        next();
    }
}

void ListeningScan::stop() {
    if (running_) {
        finish();
    }
}

void ListeningScan::finish() {
    settle_.stop();
    dwell_.stop();
    collecting_ = false;
    running_ = false;
    ++generation_;
    // Strongest first: the lower the raw reading, the stronger the signal;
    // the stations without a reading last.
    std::stable_sort(results_.begin(), results_.end(), [](const Result& a, const Result& b) {
        if ((a.raw < 0) != (b.raw < 0)) {
            return b.raw < 0;
        }
        return a.raw < b.raw;
    });
    if (history_ && !results_.isEmpty()) {
        QVector<SignalHistory::ScanRow> rows;
        for (const Result& r : results_) {
            rows.append({r.frequency.toDouble(), r.station, r.raw, r.s_units});
        }
        QString error;
        last_scan_id_ = history_->add_scan(rows, &error);
        // A negative id means the scan was not stored; last_scan_id_ then reports that.
        if (last_scan_id_ < 0) {
            log_.info(QStringLiteral("INFO > The scan was not kept: ") + error);
        }
    }
    emit finished();
}
