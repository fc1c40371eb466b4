#pragma once

#include <QList>
#include <QString>
#include <QVector>
#include <optional>

// The times of the timer table and the search for the next event. Times are
// local wall-clock minutes written HHMM as a number (09:30 is 930).
namespace timer_search {

// "HH:MM", 00:00 to 23:59, exactly five characters; nothing otherwise.
std::optional<int> hhmm(const QString& text);
// 930 -> "09:30".
QString hhmm_text(int hhmm);

struct Row {
    QString start;
    QString stop;
};

struct Found {
    int row = -1; // none: no event can be awaited
    int start = 0;
    int stop = 0;
    QList<int> skipped; // rows whose start or stop is not a time
};

// The event to await after the minute now: the earliest start later than
// now, else (the next day) the earliest start earlier than now. A start of
// 00:00 marks an event not yet timed and never runs; a start equal to now
// is not awaited. Among equal starts the last row wins.
Found find_next_event(const QVector<Row>& rows, int now);

} // namespace timer_search
