#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVector>
#include <optional>

// The times of the timer table and the search for the next event. An
// event's start and stop are "HH:MM" in local wall-clock time or, when it is
// a UTC event (as schedules give them), in UTC; its days, when it has any,
// are the ISO weekdays (1 Monday .. 7 Sunday) of its start, in its own time.
// The scheduler counts local wall-clock minutes from a fixed day (see
// local_minute): every start and stop is placed on that count.
namespace timer_search {

// "HH:MM", 00:00 to 23:59, exactly five characters; nothing otherwise.
std::optional<int> hhmm(const QString& text);
// 930 -> "09:30".
QString hhmm_text(int hhmm);

// The weekdays of a days text as bits (bit 1 Monday .. bit 7 Sunday): ""
// is every day; digits 1 to 7 in any order name days (the station list's
// day names are read too). Anything else ("xyz", "8", "Ramadan") is not a
// days text: nothing.
std::optional<quint8> day_mask(const QString& days);
constexpr quint8 every_day = 0xFE;
// The digits of a mask, "1245"; "" for every day.
QString days_text(quint8 mask);
// "Mon Tue Thu Fri", "every day".
QString days_words(quint8 mask);

// Local wall-clock minutes counted from a fixed day.
qint64 local_minute(const QDateTime& local);

struct Row {
    QString start;
    QString stop;
    bool utc = false;
    QString days; // a days text; one that is not days runs every day
};

struct Found {
    int row = -1; // none: no event can be awaited
    int start = 0;
    int stop = 0;
    qint64 start_due = 0; // the start on the local_minute count
    int length = 0;       // minutes from start to stop, across midnight
    QDate day;            // the start's date, in the event's own time
    bool utc = false;
    QList<int> skipped; // rows whose start or stop is not a time
};

// The event to await after the minute now: the row whose next start comes
// first. A start of 00:00 marks an event not yet timed and never runs (a UTC
// event's only with a stop of 00:00 too);
// among equal starts the last row wins. An everyday local event whose start
// is the minute now is not awaited at all, today or tomorrow (the table's
// old rule); another event's next start is the first one after now.
Found find_next_event(const QVector<Row>& rows, const QDateTime& now_local);

} // namespace timer_search
