/*
 * toggle decides by the current height. At or above the full minimum height it saves the size and
 * returns the compact size. Below it, it returns the saved size, raised to at least the full
 * minimum.
 */
#include "panel/compact_toggle.h"

#include <algorithm>

CompactToggle::Result CompactToggle::toggle(int width, int height) {
    if (height >= full_min_height) {
        saved_width_ = width;
        saved_height_ = height;
        return {full_min_width, compact_height, compact_width, compact_height};
    }
    // Started compact, nothing saved yet: the minimum full size.
    return {full_min_width, full_min_height, std::max(saved_width_, full_min_width),
            std::max(saved_height_, full_min_height)};
}

int CompactToggle::start_min_height(int stored_height) {
    // Only a stored height of exactly 261 starts compact; any other height, 500 for example, gets
    // the full minimum of 667.
    return stored_height == compact_height ? compact_height : full_min_height;
}
