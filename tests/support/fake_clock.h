#pragma once

#include "common/clock.h"

// A clock that shows the time a test sets.
class FakeClock final : public Clock {
public:
    QDateTime now_local() const override { return local; }
    QDateTime now_utc() const override { return local.toUTC(); }

    QDateTime local{QDate(2026, 12, 13), QTime(21, 5, 9, 42)};
};
