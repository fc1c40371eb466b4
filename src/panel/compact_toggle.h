#pragma once

// The panel-only window: a double click on the title bar shrinks the window
// to the front panel and a second one restores the size it had.
class CompactToggle {
public:
    static constexpr int full_min_width = 760;
    static constexpr int full_min_height = 667;
    static constexpr int compact_width = 760;
    static constexpr int compact_height = 261;

    struct Result {
        int min_width;
        int min_height;
        int width;
        int height;
    };

    // The window's current size (after leaving the maximised state).
    Result toggle(int width, int height);

    // The minimum height at start, from the stored window height.
    static int start_min_height(int stored_height);

private:
    int saved_width_ = 0;
    int saved_height_ = 0;
};
