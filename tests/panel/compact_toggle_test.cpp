#include "panel/compact_toggle.h"

#include <gtest/gtest.h>

namespace {

TEST(CompactToggle, FullWindowBecomesPanelOnlyAndBack) {
    CompactToggle t;
    const auto compact = t.toggle(1024, 700);
    EXPECT_EQ(compact.width, 760);
    EXPECT_EQ(compact.height, 261);
    EXPECT_EQ(compact.min_height, 261);
    const auto full = t.toggle(760, 261);
    EXPECT_EQ(full.width, 1024);
    EXPECT_EQ(full.height, 700);
    EXPECT_EQ(full.min_width, 760);
    EXPECT_EQ(full.min_height, 667);
}

TEST(CompactToggle, StartedCompactRestoresTheMinimumFullSize) {
    EXPECT_EQ(CompactToggle::start_min_height(261), 261);
    EXPECT_EQ(CompactToggle::start_min_height(262), 667);
    CompactToggle t;
    const auto full = t.toggle(760, 261);
    EXPECT_EQ(full.width, 760);
    EXPECT_EQ(full.height, 667);
}

} // namespace
