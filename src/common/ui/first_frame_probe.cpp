/*
 * Measures start-up time. When the environment variable holds a start time in nanoseconds, a probe
 * owned by the window waits for its first paint event. Once that paint has run, it prints the
 * elapsed milliseconds to stderr.
 */
#include "common/ui/first_frame_probe.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <ctime>

namespace {
class FirstFrameProbe : public QObject {
public:
    FirstFrameProbe(QWidget* window, long long t0_ns) : QObject(window), t0_ns_(t0_ns) {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            // The filter is removed at the first paint, so only one report is ever scheduled for
            // this window.
            watched->removeEventFilter(this);
            // Report once the paint that is about to run has finished.
            QTimer::singleShot(0, this, [this] {
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                const long long ns = now.tv_sec * 1000000000LL + now.tv_nsec - t0_ns_;
                std::fprintf(stderr, "first-frame-ms %.3f\n", ns / 1e6);
                std::fflush(stderr);
            });
        }
        return false;
    }

private:
    long long t0_ns_;
};
} // namespace

void report_first_frame_if_asked(QWidget* window) {
    const QByteArray t0 = qgetenv("SONDREL_T0_NS");
    if (!t0.isEmpty()) {
        new FirstFrameProbe(window, t0.toLongLong());
    }
}
