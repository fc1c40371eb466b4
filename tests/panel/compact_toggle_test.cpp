/*
 * Tests the switch between a full window and a panel-only one, and the placement of a stored
 * window on a screen. CompactToggle remembers the size it left so that the next toggle can return
 * to it. fit_window first raises a stored size to the minimum and caps it at the screen, then
 * moves the window so that it lies wholly on the screen. For example, {5000, 3000, 1000, 700} on
 * 1920x1080 lands at 1920-1000 = 920 and 1080-700 = 380.
 */
#include "panel/compact_toggle.h"
#include "panel/window_geometry.h"

#include <gtest/gtest.h>

namespace {

// The first toggle records 1024x700, which the second brings back; the compact height 261 also
// becomes the minimum height, and going full sets the minimum back to 760x667.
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

// start_min_height keeps 261 only for a window started at exactly 261, and 262 already gets the
// full 667. With no full size remembered, the toggle out of compact gives the minimum full size,
// 760x667.
TEST(CompactToggle, StartedCompactRestoresTheMinimumFullSize) {
    EXPECT_EQ(CompactToggle::start_min_height(261), 261);
    EXPECT_EQ(CompactToggle::start_min_height(262), 667);
    CompactToggle t;
    const auto full = t.toggle(760, 261);
    EXPECT_EQ(full.width, 760);
    EXPECT_EQ(full.height, 667);
}

// In the nonsense case the width of -5 and the height of 0 are raised to 760x667, the huge top is
// pulled to 1080-667 = 413, and the huge negative left is pulled to 0.
TEST(WindowGeometry, StoredPlacementFitsTheScreen) {
    const QSize minimum(760, 667);
    const QRect screen(0, 0, 1920, 1080);
    struct Case {
        WindowPlacement stored;
        QRect fitted;
    } cases[] = {
        {{10, 10, 1000, 700}, QRect(10, 10, 1000, 700)},             // as stored
        {{10, 10, 2147483647, 2147483647}, QRect(0, 0, 1920, 1080)}, // huge
        {{10, 10, 16777215, 16777215}, QRect(0, 0, 1920, 1080)},     // Qt's own maximum
        {{-99999, -99999, 1000, 700}, QRect(0, 0, 1000, 700)},       // off to the top left
        {{5000, 3000, 1000, 700}, QRect(920, 380, 1000, 700)},       // off to the bottom right
        {{1500, 900, 1000, 700}, QRect(920, 380, 1000, 700)},        // partly off
        {{10, 10, 100, 50}, QRect(10, 10, 760, 667)},                // below the minimum
        {{-2147483647, 2147483647, -5, 0}, QRect(0, 413, 760, 667)}, // nonsense
    };
    // On a failure the stored placement is printed, so the case that broke can be seen.
    for (const Case& c : cases) {
        EXPECT_EQ(fit_window(c.stored, minimum, screen), c.fitted)
            << c.stored.left << "," << c.stored.top << " " << c.stored.width << "x"
            << c.stored.height;
    }
    // A screen smaller than the minimum: the minimum wins, at the screen's corner.
    EXPECT_EQ(fit_window({300, 300, 1000, 700}, minimum, QRect(100, 50, 640, 480)),
              QRect(100, 50, 760, 667));
}

} // namespace
