#include "signal/reading_pool.h"

#include <algorithm>

QThreadPool& reading_pool() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        // By hour of day, the Paths view, and the summing up of an earlier
        // version's readings, side by side.
        p->setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, 4) + 1);
        return p;
    }();
    return *pool;
}
