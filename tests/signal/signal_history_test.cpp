#include "signal/signal_history.h"
#include "support/fake_clock.h"
#include "support/wait.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Reports wait for their second and are written together; their time is
// the clock's UTC time.
TEST(SignalHistory, ReportsAreWrittenInBatches) {
    QTemporaryDir dir;
    FakeClock clock;
    SignalHistory history(dir.filePath("signal.db"), clock, 90);
    QString error;
    ASSERT_TRUE(history.open(&error)) << error.toStdString();
    for (int i = 0; i < 5; ++i) {
        history.add(100 + i, 9410.0, "AM", "BBC");
    }
    EXPECT_EQ(history.pending(), 5);
    EXPECT_EQ(history.count(), 0) << "not one write per report";
    QElapsedTimer waited;
    waited.start();
    ASSERT_TRUE(wait_until([&] { return history.count() == 5; }, 3000));
    EXPECT_GE(waited.elapsed(), SignalHistory::flush_ms - 100);
    EXPECT_EQ(history.pending(), 0);
    const auto readings = history.readings_of("BBC");
    ASSERT_EQ(readings.size(), 5);
    EXPECT_EQ(readings[0].time_utc, clock.now_utc().toString("yyyy-MM-dd HH:mm:ss"));
    EXPECT_EQ(readings[4].smeter_raw, 104);
    EXPECT_DOUBLE_EQ(readings[0].frequency_khz, 9410.0);
}

// Opening prunes the readings older than the kept days, and only them.
TEST(SignalHistory, OldReadingsArePrunedAtOpen) {
    QTemporaryDir dir;
    FakeClock clock;
    const QDateTime now = clock.local;
    {
        SignalHistory history(dir.filePath("signal.db"), clock, 90);
        QString error;
        ASSERT_TRUE(history.open(&error)) << error.toStdString();
        for (const int days_ago : {100, 91, 89, 1}) {
            clock.local = now.addDays(-days_ago);
            history.add(days_ago, 6000.0 + days_ago, "AM", "RHC");
        }
        ASSERT_TRUE(history.flush());
        EXPECT_EQ(history.count(), 4);
    }
    clock.local = now;
    SignalHistory reopened(dir.filePath("signal.db"), clock, 90);
    QString error;
    ASSERT_TRUE(reopened.open(&error)) << error.toStdString();
    const auto kept = reopened.readings_of("RHC");
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(kept[0].smeter_raw, 89);
    EXPECT_EQ(kept[1].smeter_raw, 1);
}

// A file that cannot be a database: said, and the history keeps nothing.
TEST(SignalHistory, AnUnusableFileIsSaid) {
    QTemporaryDir dir;
    FakeClock clock;
    SignalHistory history(dir.path(), clock, 90); // a folder, not a file
    QString error;
    EXPECT_FALSE(history.open(&error));
    EXPECT_FALSE(error.isEmpty());
    history.add(100, 9410, "AM", "BBC");
    EXPECT_EQ(history.pending(), 0);
}

} // namespace
