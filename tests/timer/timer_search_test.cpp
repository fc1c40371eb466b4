#include "timer/timer_search.h"

#include <gtest/gtest.h>

namespace {

using timer_search::Row;

TEST(TimerSearch, TimesAreFiveCharactersOfAClock) {
    const struct {
        const char* text;
        int value; // -1: not a time
    } cases[] = {{"09:30", 930}, {"00:00", 0},   {"23:59", 2359}, {"24:00", -1},
                 {"12:60", -1},  {"9:30", -1},   {"09.30", -1},   {"", -1},
                 {"ab:cd", -1},  {"09:30 ", -1}, {"-1:30", -1}};
    for (const auto& c : cases) {
        const auto got = timer_search::hhmm(c.text);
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
         {{"08:00", "08:30"}, {"10:00", "10:30"}, {"12:00", "12:30"}},
         900,
         1},
        {"none later: tomorrow's first", {{"08:00", "08:30"}, {"10:00", "10:30"}}, 1100, 0},
        {"same start: the last row", {{"10:00", "10:05"}, {"10:00", "10:10"}}, 900, 1},
        {"00:00 never runs", {{"00:00", "00:00"}, {"10:00", "10:30"}}, 900, 1},
        {"only 00:00", {{"00:00", "00:00"}}, 900, -1},
        {"start equal to now is not awaited", {{"09:00", "09:30"}}, 900, -1},
        {"equal to now, another later", {{"09:00", "09:30"}, {"11:00", "11:30"}}, 900, 1},
        {"inside another's window: the later start",
         {{"09:00", "10:00"}, {"09:30", "09:45"}, {"11:00", "11:10"}},
         1000,
         2},
        {"across midnight", {{"23:30", "00:30"}}, 2200, 0},
        {"23:59 runs though earlier events exist",
         {{"08:00", "08:10"}, {"23:59", "00:05"}},
         2300,
         1},
        {"empty table", {}, 900, -1},
        {"rows that are not times are skipped",
         {{"", "10:00"}, {"25:00", "10:00"}, {"10:00", "1000"}, {"11:00", "11:30"}},
         900,
         3},
    };
    for (const auto& c : cases) {
        const auto found = timer_search::find_next_event(c.rows, c.now);
        EXPECT_EQ(found.row, c.row) << c.what;
        if (c.row >= 0) {
            EXPECT_EQ(found.start, *timer_search::hhmm(c.rows[c.row].start)) << c.what;
            EXPECT_EQ(found.stop, *timer_search::hhmm(c.rows[c.row].stop)) << c.what;
        }
    }
    EXPECT_EQ(timer_search::find_next_event(
                  {{"", "10:00"}, {"25:00", "10:00"}, {"10:00", "1000"}, {"11:00", "11:30"}}, 900)
                  .skipped,
              (QList<int>{0, 1, 2}));
}

} // namespace
