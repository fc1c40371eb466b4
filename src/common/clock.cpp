/*
 * Gives SystemClock the machine's real local and UTC time, and formats a time as hours to
 * milliseconds.
 */
#include "common/clock.h"

QDateTime SystemClock::now_local() const {
    return QDateTime::currentDateTime();
}

QDateTime SystemClock::now_utc() const {
    return QDateTime::currentDateTimeUtc();
}

QString long_time_text(const QDateTime& t) {
    return t.toString(QStringLiteral("hh:mm:ss:zzz"));
}
