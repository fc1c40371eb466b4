#include "converter/schedule_season.h"

#include <gtest/gtest.h>

namespace {

// The season of a UTC date, from the last Sundays of March and October, the
// one before it, and the names of its files.
TEST(ScheduleSeason, FromTheDate) {
    const struct {
        QDate date;
        const char* season;
        const char* previous;
    } cases[] = {
        {QDate(2026, 3, 28), "B25", "A25"}, // the Saturday before the change
        {QDate(2026, 3, 29), "A26", "B25"}, // the last Sunday of March
        {QDate(2026, 10, 24), "A26", "B25"},
        {QDate(2026, 10, 25), "B26", "A26"}, // the last Sunday of October
        {QDate(2026, 12, 31), "B26", "A26"},
        {QDate(2027, 1, 15), "B26", "A26"}, // B lasts into the next year
        {QDate(2027, 3, 27), "B26", "A26"},
        {QDate(2027, 3, 28), "A27", "B26"}, // a month whose last day is a Wednesday
        {QDate(2030, 3, 31), "A30", "B29"}, // a last day that is itself a Sunday
    };
    for (const auto& c : cases) {
        const ScheduleSeason s = ScheduleSeason::of(c.date);
        EXPECT_EQ(s.name(), c.season) << c.date.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(s.previous().name(), c.previous) << c.season;
        EXPECT_LE(s.first_day(), c.date) << c.season;
        EXPECT_EQ(s.first_day().dayOfWeek(), 7) << c.season;
    }
    const ScheduleSeason a26{u'A', 2026};
    EXPECT_EQ(a26.eibi_file(), "sked-a26.csv");
    EXPECT_EQ(a26.hfcc_file(), "a26allx2.zip");
    EXPECT_EQ(a26.first_day(), QDate(2026, 3, 29));
}

} // namespace
