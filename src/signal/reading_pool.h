#pragma once

#include <QThreadPool>

// The threads that read months of signal history. Not Qt's global pool:
// the raster paint engine fills large areas on that one and waits for a
// free thread, so long reads there would hold up the window's painting.
QThreadPool& reading_pool();
