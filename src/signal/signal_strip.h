#pragma once

#include "signal/signal_history.h"

#include <QString>
#include <QVector>
#include <deque>
#include <vector>

// The S-meter of the last ten minutes, as the live chart draws it: each
// report with its time, and a mark where the receiver was retuned (the
// frequency changed from one report to the next).
class SignalStrip {
public:
    static constexpr qint64 span_ms = 10 * 60 * 1000;
    // Reports further apart than this (the polling brings five a second)
    // had none between them: the receiver was away or not asked.
    static constexpr qint64 gap_ms = 10 * 1000;

    struct Point {
        qint64 utc_ms = 0;
        int raw = 0;
        double frequency_khz = 0;
        QString mode;
        QString station;
    };

    // span: how far back the strip reaches (a recording's strip: its length).
    explicit SignalStrip(qint64 span = span_ms) : span_(span) {}

    // A report; those older than the span before it are dropped.
    void add(const Point& point);
    const std::deque<Point>& points() const { return points_; }
    // The runs of points without a gap between them: [first, end) indexes.
    std::vector<std::pair<std::size_t, std::size_t>> runs() const;
    // The reports that came on a new frequency, oldest first.
    QVector<Point> retunes() const;

    // The retune mark nearest that time, in words: "Retuned to 9410 kHz
    // (BBC) at 13:20:05 UTC"; empty when there is none.
    QString retune_near(qint64 utc_ms) const;

    // What the chart shows, in words for a screen reader.
    QString summary() const;
    // The reports as CSV: a header line, then one line a report.
    QString csv() const;

private:
    qint64 span_;
    std::deque<Point> points_;
    std::deque<qint64> retunes_; // the times of the retune marks
};

// A station's figures by hour of day as CSV: a header line, then the 24 hours.
QString hours_csv(const QString& station, const QVector<SignalHistory::HourStats>& hours);
// The same in words, the hours with readings.
QString hours_summary(const QString& station, const QVector<SignalHistory::HourStats>& hours,
                      int keep_days);
