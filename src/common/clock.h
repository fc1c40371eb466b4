#pragma once

#include <QDateTime>

// Local and UTC time, behind an interface so that tests can set the hour.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now_local() const = 0;
    virtual QDateTime now_utc() const = 0;
};

class SystemClock final : public Clock {
public:
    QDateTime now_local() const override;
    QDateTime now_utc() const override;
};

// The program's long time format, "hh:mm:ss:zzz", used by the traffic log and
// the local clock.
QString long_time_text(const QDateTime& t);
