/*
 * A one-second timer emits the text again on each tick, and start emits once right away, so the
 * clock shows before the first tick. UTC uses hh:mm:ss, and local time uses long_time_text.
 */
#include "panel/panel_clock.h"

#include "common/clock.h"

PanelClock::PanelClock(const Clock& clock, bool utc, QObject* parent)
    : QObject(parent), clock_(clock), utc_(utc) {
    timer_.setObjectName(QStringLiteral("Timer_clock"));
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, [this] { emit text_changed(text()); });
}

QString PanelClock::text() const {
    return utc_ ? clock_.now_utc().toString(QStringLiteral("hh:mm:ss"))
                : long_time_text(clock_.now_local());
}

void PanelClock::start() {
    timer_.start();
    emit text_changed(text());
}
