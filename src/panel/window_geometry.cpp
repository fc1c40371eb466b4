/*
 * Fits a stored window rectangle onto a screen one axis at a time, using 64-bit arithmetic so that
 * absurd stored numbers do not overflow.
 */
#include "panel/window_geometry.h"

#include <algorithm>

namespace {
// One axis: the length first, then the start so that the whole length shows.
void fit_axis(qint64 start, qint64 length, int minimum, int screen_start, int screen_length,
              int* fitted_start, int* fitted_length) {
    const qint64 len = std::max<qint64>(minimum, std::min<qint64>(length, screen_length));
    // A 3000 px stored width on a 1920 px screen starting at 0 becomes 1920 wide at x 0. When the
    // minimum is wider than the screen, last_start is the screen edge and the window overhangs to
    // the right.
    const qint64 last_start = screen_start + std::max<qint64>(0, screen_length - len);
    *fitted_length = int(len);
    *fitted_start = int(std::clamp<qint64>(start, screen_start, last_start));
}
} // namespace

QRect fit_window(const WindowPlacement& stored, const QSize& minimum, const QRect& screen) {
    int x, y, w, h;
    fit_axis(stored.left, stored.width, minimum.width(), screen.x(), screen.width(), &x, &w);
    fit_axis(stored.top, stored.height, minimum.height(), screen.y(), screen.height(), &y, &h);
    return {x, y, w, h};
}
