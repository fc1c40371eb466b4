/*
 * Keeps the last max_lines log lines in memory and emits appended for each line it keeps. info
 * always appends; sent, received, note and timed append only in debug mode, and sent, received and
 * timed put the clock's local time first.
 */
#include "receiver/traffic_log.h"

#include "common/clock.h"

TrafficLog::TrafficLog(const Clock& clock, bool debug, int max_lines, QObject* parent)
    : QObject(parent), clock_(clock), debug_(debug), max_lines_(max_lines) {}

void TrafficLog::info(const QString& line) {
    append(line);
}

void TrafficLog::sent(const QString& command) {
    timed(QStringLiteral(" ->  ") + command);
}

void TrafficLog::received(const QString& text) {
    timed(QStringLiteral(" <-  ") + text);
}

void TrafficLog::note(const QString& line) {
    if (debug_) {
        append(line);
    }
}

void TrafficLog::timed(const QString& text) {
    if (debug_) {
        append(now() + text);
    }
}

QStringList TrafficLog::lines() const {
    return QStringList(lines_.begin(), lines_.end());
}

void TrafficLog::append(const QString& line) {
    lines_.push_back(line);
    // The oldest lines go first; with a max_lines of 0 or less the new line is dropped at once,
    // yet it is still emitted.
    while (static_cast<int>(lines_.size()) > max_lines_) {
        lines_.pop_front();
    }
    emit appended(line);
}

QString TrafficLog::now() const {
    return long_time_text(clock_.now_local());
}
