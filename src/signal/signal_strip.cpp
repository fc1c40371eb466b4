/*
 * Keeps a sliding window of S-meter points, together with the times at which the frequency
 * changed, and gives that window back as retune marks, a screen-reader summary, gap-free runs and
 * CSV. add is the only writer. It appends a point and then trims both deques against the span
 * counted back from the newest point, so that old points and their retune times leave together.
 * retunes and retune_near turn the stored retune times back into points. summary reads the newest
 * run of one frequency. The free functions hours_csv and hours_summary format per-hour history
 * figures for one station.
 */
#include "signal/signal_strip.h"

#include "signal/signal_units.h"
#include "stations/logbook.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <cstdlib>

namespace {
// Milliseconds since the epoch, formatted in UTC with the given pattern.
QString utc_time(qint64 ms, const QString& format) {
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(format);
}

// Always three decimals, so that every CSV line has the same shape: 9410 gives "9410.000".
QString khz(double frequency) {
    return QString::number(frequency, 'f', 3);
}
} // namespace

void SignalStrip::add(const Point& point) {
    // A retune is marked at the new point's time when its frequency differs from the previous
    // point's; the very first point is never a retune.
    if (!points_.empty() && points_.back().frequency_khz != point.frequency_khz) {
        retunes_.push_back(point.utc_ms);
    }
    points_.push_back(point);
    // Trimming is measured from the newest point, not the wall clock, and only pops from the
    // front, so points must be added oldest first. With a ten-minute span, a point at 12:10:00
    // drops everything before 12:00:00, and a point at exactly 12:00:00 stays.
    const qint64 oldest = point.utc_ms - span_;
    while (!points_.empty() && points_.front().utc_ms < oldest) {
        points_.pop_front();
    }
    while (!retunes_.empty() && retunes_.front() < oldest) {
        retunes_.pop_front();
    }
}

// The retune times ascend, so each search resumes where the last one stopped, making one pass over
// the points; each mark becomes the first point at or after its time.
QVector<SignalStrip::Point> SignalStrip::retunes() const {
    QVector<Point> out;
    auto p = points_.begin();
    for (const qint64 t : retunes_) {
        p = std::find_if(p, points_.end(), [t](const Point& x) { return x.utc_ms >= t; });
        // The iterator is only at the end when no point is that late, and then the mark yields
        // nothing.
        if (p != points_.end()) {
            out.append(*p);
        }
    }
    return out;
}

QString SignalStrip::retune_near(qint64 utc_ms) const {
    const QVector<Point> marks = retunes();
    if (marks.isEmpty()) {
        return {};
    }
    // The nearest mark is the one with the smallest absolute time distance; on a tie, min_element
    // keeps the earlier mark.
    const auto nearest =
        std::min_element(marks.begin(), marks.end(), [utc_ms](const Point& a, const Point& b) {
            return std::abs(a.utc_ms - utc_ms) < std::abs(b.utc_ms - utc_ms);
        });
    // arg(double) uses the 'g' format, so 9410.0 prints as "9410".
    QString text = QStringLiteral("Retuned to %1 kHz").arg(nearest->frequency_khz);
    if (!nearest->station.isEmpty()) {
        text += QStringLiteral(" (%1)").arg(nearest->station);
    }
    return text +
           QStringLiteral(" at %1 UTC").arg(utc_time(nearest->utc_ms, QStringLiteral("HH:mm:ss")));
}

QString SignalStrip::summary() const {
    // An empty strip returns early, which also keeps the db and points_ indexing below in range.
    if (points_.empty()) {
        return QStringLiteral("No S-meter reading in the last 10 minutes");
    }
    const Point& now = points_.back();
    // The figures since the receiver came to this frequency.
    QVector<int> db;
    // Walks back from the newest point while the frequency still matches it, so db holds only the
    // current tuning, and always at least the newest point. Frequencies 9410, 9410, 6070, 6070,
    // 6070 give three figures.
    for (auto p = points_.rbegin(); p != points_.rend() && p->frequency_khz == now.frequency_khz;
         ++p) {
        // The optional is dereferenced unchecked, so every point must have a raw value of 0 or
        // more.
        db.append(*signal_units::db_over_s9(p->raw));
    }
    // Once sorted, the front and back are the weakest and strongest figures, and db[size / 2] is
    // the median; with four figures that is index 2, the upper middle.
    std::sort(db.begin(), db.end());
    // The first point of the current run: in the example above, points_[5 - 3], which is the first
    // 6070 point.
    const qint64 since = points_[points_.size() - db.size()].utc_ms;
    QString text = QStringLiteral("Now %1 on %2 kHz")
                       .arg(signal_units::s_units(now.raw), QString::number(now.frequency_khz));
    if (!now.station.isEmpty()) {
        text += QStringLiteral(" (%1)").arg(now.station);
    }
    text +=
        QStringLiteral("; since %1 UTC median %2, from %3 to %4")
            .arg(utc_time(since, QStringLiteral("HH:mm:ss")),
                 signal_units::s_units_of_db(db[db.size() / 2]),
                 signal_units::s_units_of_db(db.front()), signal_units::s_units_of_db(db.back()));
    // Counts every retune mark still in the window, not just the ones in the current run; a count
    // of 1 takes the singular wording.
    const int retuned = int(retunes_.size());
    text += retuned == 1 ? QStringLiteral("; 1 retune in 10 minutes")
                         : QStringLiteral("; %1 retunes in 10 minutes").arg(retuned);
    return text;
}

QString SignalStrip::csv() const {
    QString text = QStringLiteral("time_utc,frequency_khz,mode,station,smeter_raw,db_over_s9,"
                                  "s_units\r\n");
    for (const Point& p : points_) {
        // The free-text fields, mode and station, go through csv_field; times carry milliseconds
        // and the dB column needs raw to be 0 or more.
        text += QStringLiteral("%1,%2,%3,%4,%5,%6,%7\r\n")
                    .arg(utc_time(p.utc_ms, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")),
                         khz(p.frequency_khz), csv_field(p.mode, u','), csv_field(p.station, u','),
                         QString::number(p.raw), QString::number(*signal_units::db_over_s9(p.raw)),
                         signal_units::s_units(p.raw));
    }
    return text;
}

// One line per HourStats, in the order given. The hour is zero-padded, so 7 gives "07".
QString hours_csv(const QString& station, const QVector<SignalHistory::HourStats>& hours) {
    QString text = QStringLiteral("station,hour_utc,readings,lowest_db,lower_quartile_db,"
                                  "median_db,upper_quartile_db,highest_db,median_s_units\r\n");
    for (const SignalHistory::HourStats& h : hours) {
        text += csv_field(station, u',') +
                QStringLiteral(",%1,%2").arg(h.hour, 2, 10, QLatin1Char('0')).arg(h.count);
        if (h.count > 0) {
            text += QStringLiteral(",%1,%2,%3,%4,%5,%6")
                        .arg(h.lowest)
                        .arg(h.lower_quartile)
                        .arg(h.median)
                        .arg(h.upper_quartile)
                        .arg(h.highest)
                        .arg(signal_units::s_units_of_db(h.median));
        } else {
            // An hour with no readings keeps its count and leaves six empty fields, so every line
            // has the header's nine columns.
            text += QStringLiteral(",,,,,,");
        }
        text += QStringLiteral("\r\n");
    }
    return text;
}

// Only hours with readings are named; a blank station reads as "the station"; with no heard hours
// a single sentence gives the keep_days window.
QString hours_summary(const QString& station, const QVector<SignalHistory::HourStats>& hours,
                      int keep_days) {
    QStringList heard;
    for (const SignalHistory::HourStats& h : hours) {
        if (h.count > 0) {
            heard.append(QStringLiteral("%1 UTC median %2, middle half %3 to %4")
                             .arg(h.hour, 2, 10, QLatin1Char('0'))
                             .arg(signal_units::s_units_of_db(h.median),
                                  signal_units::s_units_of_db(h.lower_quartile),
                                  signal_units::s_units_of_db(h.upper_quartile)));
        }
    }
    const QString name = station.isEmpty() ? QStringLiteral("the station") : station;
    if (heard.isEmpty()) {
        return QStringLiteral("No reading of %1 in the last %2 days").arg(name).arg(keep_days);
    }
    return QStringLiteral("%1, the last %2 days: ").arg(name).arg(keep_days) +
           heard.join(QStringLiteral("; "));
}

// Consecutive points more than gap_ms apart start a new run; a gap of exactly 10 s stays in the
// same run. Times 0, 200, 15000 and 15200 give the runs [0,2) and [2,4). An empty strip gives no
// runs, and a single point gives [0,1).
std::vector<std::pair<std::size_t, std::size_t>> SignalStrip::runs() const {
    std::vector<std::pair<std::size_t, std::size_t>> out;
    std::size_t first = 0;
    for (std::size_t i = 1; i <= points_.size(); ++i) {
        // i runs up to size so that the last run gets closed; the size test comes first, which
        // keeps points_[i] from being read past the end.
        if (i == points_.size() || points_[i].utc_ms - points_[i - 1].utc_ms > gap_ms) {
            if (i > first) {
                out.emplace_back(first, i);
            }
            first = i;
        }
    }
    return out;
}
