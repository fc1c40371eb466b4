#include "signal/reading_pool.h"

#include <algorithm>

QThreadPool& reading_pool() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        // A reader and the stretches it splits its reading into.
        p->setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, 4) + 1);
        return p;
    }();
    return *pool;
}
