#pragma once

#include "settings/settings.h"

#include <QRect>
#include <QSize>

// Where the main window opens: the stored size and position made to fit the
// screen. A stored size beyond the screen shrinks to the screen but never
// below the window's minimum; a window that would stand partly or wholly off
// the screen is moved onto it. Any stored numbers are taken, however absurd.
QRect fit_window(const WindowPlacement& stored, const QSize& minimum, const QRect& screen);
