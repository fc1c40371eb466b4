/*
 * Tests the timer search. hhmm reads clock text into an HHMM number, and hhmm_text writes that
 * number back. find_next_event picks, from a table of rows, the one whose start is awaited next
 * after a given local minute. day_mask, days_text and days_words read and write the days a row
 * runs on. Each rule is a table of cases checked with its own label, so a failure names its case.
 */
#include "support/local_zone.h"
#include "timer/timer_search.h"

#include <gtest/gtest.h>

namespace {

using timer_search::Row;

// Everyday local events, as the table held them before UTC and days.
Row local(const char* start, const char* stop) {
    // Only start and stop are set, so utc and days keep whatever defaults Row gives them; the UTC
    // test sets them on top of this.
    Row r;
    r.start = start;
    r.stop = stop;
    return r;
}

// A Sunday, 13 December 2026, at hhmm local time.
QDateTime sunday_at(int hhmm) {
    // hhmm is split the way a clock shows it: 1100 / 100 gives hour 11 and 1100 % 100 gives minute
    // 0, so 1100 is 11:00 on that Sunday.
    return QDateTime(QDate(2026, 12, 13), QTime(hhmm / 100, hhmm % 100));
}

TEST(TimerSearch, TimesAreFiveCharactersOfAClock) {
    // Only exactly two digits, a colon and two digits from 00:00 to 23:59 are read. 24:00 and
    // 12:60 are out of range, 9:30 is four characters, and 09:30 with a trailing space is six.
    const struct {
        const char* text;
        int value; // -1: not a time
    } cases[] = {{"09:30", 930}, {"00:00", 0},   {"23:59", 2359}, {"24:00", -1},
                 {"12:60", -1},  {"9:30", -1},   {"09.30", -1},   {"", -1},
                 {"ab:cd", -1},  {"09:30 ", -1}, {"-1:30", -1}};
    for (const auto& c : cases) {
        const auto got = timer_search::hhmm(c.text);
        // value_or(-1) turns an empty result into -1, so a single compare covers both valid and
        // invalid text.
        EXPECT_EQ(got.value_or(-1), c.value) << c.text;
    }
    EXPECT_EQ(timer_search::hhmm_text(930), "09:30");
}

// The search rules as one table: rows in start order, the minute now, and
// which row is awaited (-1: none).
TEST(TimerSearch, NextEventRules) {
    const struct {
        const char* what;
        QVector<Row> rows;
        int now;
        int row;
    } cases[] = {
        {"earliest later start",
         {local("08:00", "08:30"), local("10:00", "10:30"), local("12:00", "12:30")},
         900,
         1},
        {"none later: tomorrow's first",
         {local("08:00", "08:30"), local("10:00", "10:30")},
         1100,
         0},
        {"same start: the last row", {local("10:00", "10:05"), local("10:00", "10:10")}, 900, 1},
        {"00:00 never runs", {local("00:00", "00:00"), local("10:00", "10:30")}, 900, 1},
        {"only 00:00", {local("00:00", "00:00")}, 900, -1},
        {"start equal to now is not awaited", {local("09:00", "09:30")}, 900, -1},
        {"equal to now, another later", {local("09:00", "09:30"), local("11:00", "11:30")}, 900, 1},
        {"inside another's window: the later start",
         {local("09:00", "10:00"), local("09:30", "09:45"), local("11:00", "11:10")},
         1000,
         2},
        {"across midnight", {local("23:30", "00:30")}, 2200, 0},
        {"23:59 runs though earlier events exist",
         {local("08:00", "08:10"), local("23:59", "00:05")},
         2300,
         1},
        {"empty table", {}, 900, -1},
        {"rows that are not times are skipped",
         {local("", "10:00"), local("25:00", "10:00"), local("10:00", "1000"),
          local("11:00", "11:30")},
         900,
         3},
    };
    // In the first case, 10:00 is the earliest start after 9:00, so row 1 is found. In the second,
    // no start is later than 11:00, so the search wraps to row 0, the first start of the next day.
    for (const auto& c : cases) {
        const auto found = timer_search::find_next_event(c.rows, sunday_at(c.now));
        EXPECT_EQ(found.row, c.row) << c.what;
        if (c.row >= 0) {
            EXPECT_EQ(found.start, *timer_search::hhmm(c.rows[c.row].start)) << c.what;
            EXPECT_EQ(found.stop, *timer_search::hhmm(c.rows[c.row].stop)) << c.what;
        }
    }
    // skipped holds the indices of rows whose start or stop did not read as a time. Row 0 has an
    // empty start, row 1 starts at 25:00, and row 2 stops at 1000 with no colon.
    EXPECT_EQ(timer_search::find_next_event({local("", "10:00"), local("25:00", "10:00"),
                                             local("10:00", "1000"), local("11:00", "11:30")},
                                            sunday_at(900))
                  .skipped,
              (QList<int>{0, 1, 2}));
}

// Events in UTC and on days, found from Sunday 13 December 2026 with the
// local zone UTC (the summer-time change is the scheduler's test): the start
// awaited.
TEST(TimerSearch, UtcAndDays) {
    // The test runs with the local zone set to UTC, so expected starts read the same for utc and
    // local rows.
    const LocalZone utc("UTC");
    const auto event = [](const char* start, const char* stop, bool utc, const char* days) {
        Row r = local(start, stop);
        r.utc = utc;
        r.days = days;
        return r;
    };
    const struct {
        const char* what;
        Row row;
        int now;
        QDateTime start; // invalid: none awaited
    } cases[] = {
        {"on its day, later this week", event("03:00", "04:00", true, "6"), 1000,
         QDateTime(QDate(2026, 12, 19), QTime(3, 0))},
        {"its day is today, its time to come", event("11:00", "12:00", false, "7"), 1000,
         sunday_at(1100)},
        {"its day is today, its time passed: a week on", event("09:00", "10:00", false, "7"), 1000,
         QDateTime(QDate(2026, 12, 20), QTime(9, 0))},
        {"its minute now: a week on", event("10:00", "10:30", false, "7"), 1000,
         QDateTime(QDate(2026, 12, 20), QTime(10, 0))},
        {"across 00 UTC, starts on its day", event("23:30", "00:30", true, "1"), 2340,
         QDateTime(QDate(2026, 12, 14), QTime(23, 30))},
        {"a UTC broadcast from 00:00 runs", event("00:00", "01:00", true, ""), 1000,
         QDateTime(QDate(2026, 12, 14), QTime(0, 0))},
        {"00:00 to 00:00 in UTC is not timed", event("00:00", "00:00", true, ""), 1000, {}},
        {"days that are no days: every day", event("11:00", "11:30", false, "Ramadan"), 1000,
         sunday_at(1100)},
        {"\"8\" is no day either", event("09:00", "09:30", true, "8"), 1000,
         QDateTime(QDate(2026, 12, 14), QTime(9, 0))},
    };
    for (const auto& c : cases) {
        const auto found = timer_search::find_next_event({c.row}, sunday_at(c.now));
        EXPECT_EQ(found.row, c.start.isValid() ? 0 : -1) << c.what;
        if (c.start.isValid()) {
            // start_due is compared with the local minute of the expected date. Day 6 is Saturday,
            // so from Sunday the 13th the first case lands on the 19th.
            EXPECT_EQ(found.start_due, timer_search::local_minute(c.start.toLocalTime())) << c.what;
        }
    }
    // A text with no day in it gives no mask; a row whose days give no mask runs every day, as the
    // Ramadan and 8 cases show.
    EXPECT_EQ(timer_search::day_mask("xyz"), std::nullopt);
    EXPECT_EQ(timer_search::days_text(*timer_search::day_mask("Mo-Fr")), "12345");
    // A range wraps past Sunday: We-Mo is Wednesday through Sunday plus Monday, written in day
    // order as 134567.
    EXPECT_EQ(timer_search::days_text(*timer_search::day_mask("We-Mo")), "134567");
    EXPECT_EQ(timer_search::days_text(*timer_search::day_mask("SaSu")), "67");
    EXPECT_EQ(timer_search::days_text(*timer_search::day_mask("Tu,Fr")), "25");
    // Days are numbered from Monday as 1 to Sunday as 7.
    EXPECT_EQ(timer_search::days_words(*timer_search::day_mask("1245")), "Mon Tue Thu Fri");
}

} // namespace
