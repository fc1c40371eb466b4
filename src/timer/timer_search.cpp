/*
 * Parses and formats the timer table's times and day masks, and finds the row whose next start
 * comes first. find_next_event reads each row's times with hhmm and its days with day_mask, and
 * leaves out untimed rows. It asks next_start for each row's first start after now, placed on the
 * local_minute count, so local and UTC events compare on one scale.
 */
#include "timer/timer_search.h"

#include "stations/station_days.h"

#include <QLocale>
#include <QTimeZone>

namespace timer_search {

std::optional<int> hhmm(const QString& text) {
    // Example: "09:30" gives 930; "9:30" fails on its size and "24:00" on its range.
    if (text.size() != 5 || text[2] != u':') {
        return std::nullopt;
    }
    // The digits are checked before toInt, so a sign or a space in the text is refused.
    for (int i : {0, 1, 3, 4}) {
        if (text[i] < u'0' || text[i] > u'9') {
            return std::nullopt;
        }
    }
    const int hours = text.left(2).toInt();
    const int minutes = text.mid(3, 2).toInt();
    if (hours > 23 || minutes > 59) {
        return std::nullopt;
    }
    return hours * 100 + minutes;
}

QString hhmm_text(int value) {
    return QStringLiteral("%1:%2")
        .arg(value / 100, 2, 10, QLatin1Char('0'))
        .arg(value % 100, 2, 10, QLatin1Char('0'));
}

std::optional<quint8> day_mask(const QString& days) {
    return station_days::mask_of(days);
}

QString days_text(quint8 mask) {
    // Bit 0 is unused: every_day sets bits 1 to 7.
    if ((mask & every_day) == every_day) {
        return {};
    }
    QString text;
    for (int d = 1; d <= 7; ++d) {
        // Example: a mask with bits 1, 2, 4 and 5 gives "1245".
        if (mask & (1u << d)) {
            text += QChar(u'0' + d);
        }
    }
    return text;
}

QString days_words(quint8 mask) {
    // A mask with no day bit is also told as every day.
    if ((mask & every_day) == every_day || (mask & every_day) == 0) {
        return QStringLiteral("every day");
    }
    QStringList words;
    for (int d = 1; d <= 7; ++d) {
        if (mask & (1u << d)) {
            words.append(QLocale::c().dayName(d, QLocale::ShortFormat));
        }
    }
    return words.join(u' ');
}

qint64 local_minute(const QDateTime& local) {
    const QTime t = local.time();
    // The Julian day times 1440, so one day's 23:59 and the next day's 00:00 are consecutive
    // numbers.
    return local.date().toJulianDay() * 1440 + t.hour() * 60 + t.minute();
}

namespace {

int minutes_of(int hhmm) {
    // Example: 930 gives 9 * 60 + 30 = 570.
    return hhmm / 100 * 60 + hhmm % 100;
}

struct Next {
    qint64 due;
    QDate day;
};

// The first start after the minute now on one of the days, within a week
// and a day; nothing when the days name none.
std::optional<Next> next_start(int start, quint8 days, bool utc, const QDateTime& now_local) {
    // For a UTC event, the weekday is that of the UTC date and the start is compared in epoch
    // minutes. Only the result is turned into local time, so a summer-time change moves its local
    // minute.
    if (utc) {
        const QDateTime now = now_local.toUTC();
        const qint64 now_min = now.toSecsSinceEpoch() / 60;
        for (int d = 0; d <= 8; ++d) {
            const QDate day = now.date().addDays(d);
            if (!(days & (1u << day.dayOfWeek()))) {
                continue;
            }
            const QDateTime at(day, QTime(start / 100, start % 100), QTimeZone::utc());
            // Strictly later: a start in the minute now counts only from its next day on.
            if (at.toSecsSinceEpoch() / 60 > now_min) {
                return Next{local_minute(at.toLocalTime()), day};
            }
        }
        return std::nullopt;
    }
    const qint64 now_min = local_minute(now_local);
    for (int d = 0; d <= 8; ++d) {
        const QDate day = now_local.date().addDays(d);
        if (!(days & (1u << day.dayOfWeek()))) {
            continue;
        }
        const qint64 due = day.toJulianDay() * 1440 + minutes_of(start);
        if (due > now_min) {
            return Next{due, day};
        }
    }
    return std::nullopt;
}

} // namespace

Found find_next_event(const QVector<Row>& rows, const QDateTime& now_local) {
    Found found;
    const QTime now_time = now_local.time();
    // now is HHMM, like hhmm(), e.g. 14:05 gives 1405.
    const int now = now_time.hour() * 100 + now_time.minute();
    for (int i = 0; i < rows.size(); ++i) {
        const auto start = hhmm(rows[i].start);
        const auto stop = hhmm(rows[i].stop);
        if (!start || !stop) {
            found.skipped.append(i);
            continue;
        }
        // Days that cannot be read run every day.
        const quint8 days = day_mask(rows[i].days).value_or(every_day);
        const bool everyday_local = !rows[i].utc && days == every_day;
        // 00:00 is the mark of an event not yet timed; a UTC event (made from
        // a schedule, where broadcasts start at 00:00) is untimed only when
        // its stop is 00:00 as well.
        const bool untimed = *start == 0 && (!rows[i].utc || *stop == 0);
        if (untimed || (everyday_local && *start == now)) {
            continue;
        }
        const auto next = next_start(*start, days, rows[i].utc, now_local);
        // Only a strictly later due start is passed over, so an equal start replaces the row found
        // earlier.
        if (!next || (found.row >= 0 && next->due > found.start_due)) {
            continue;
        }
        found.row = i;
        found.start = *start;
        found.stop = *stop;
        found.start_due = next->due;
        // Example: 23:00 to 01:00 gives (60 - 1380 + 1440) % 1440 = 120 minutes.
        found.length = (minutes_of(*stop) - minutes_of(*start) + 1440) % 1440;
        found.day = next->day;
        found.utc = rows[i].utc;
    }
    return found;
}

} // namespace timer_search
