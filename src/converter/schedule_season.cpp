/*
 * Maps UTC dates to A and B seasons, whose boundaries are the last Sundays of March and October,
 * and derives season names and file names from them.
 */
#include "converter/schedule_season.h"

QDate last_sunday(int year, int month) {
    const QDate last(year, month, QDate(year, month, 1).daysInMonth());
    // dayOfWeek gives Monday 1 through Sunday 7, so %7 is the number of days back to Sunday. 31
    // Oct 2026 is a Saturday (6), which gives 25 Oct.
    return last.addDays(-(last.dayOfWeek() % 7)); // Sunday is 7
}

ScheduleSeason ScheduleSeason::of(const QDate& d) {
    const int y = d.year();
    if (d >= last_sunday(y, 10)) {
        return {u'B', y};
    }
    if (d >= last_sunday(y, 3)) {
        return {u'A', y};
    }
    // Dates before March's last Sunday belong to the B season that began the October before: 1 Feb
    // 2026 gives B25.
    return {u'B', y - 1};
}

ScheduleSeason ScheduleSeason::previous() const {
    return letter == u'A' ? ScheduleSeason{u'B', year - 1} : ScheduleSeason{u'A', year};
}

QDate ScheduleSeason::first_day() const {
    return last_sunday(year, letter == u'A' ? 3 : 10);
}

QString ScheduleSeason::name() const {
    return QStringLiteral("%1%2").arg(letter).arg(year % 100, 2, 10, QLatin1Char('0'));
}

QString ScheduleSeason::eibi_file() const {
    return QStringLiteral("sked-%1.csv").arg(name().toLower());
}

QString ScheduleSeason::hfcc_file() const {
    return QStringLiteral("%1allx2.zip").arg(name().toLower());
}
