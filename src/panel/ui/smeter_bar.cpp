/*
 * Draws the S-meter as 25 segments and limits what screen readers hear. set_value clamps and
 * repaints at once but announces a change only while the 500 ms single-shot timer is idle. tell
 * records the value as spoken and restarts the timer, and when the timer fires tell runs again, so
 * the last value after a burst is still announced.
 */
#include "panel/ui/smeter_bar.h"

#include <QAccessible>
#include <QPainter>

SMeterBar::SMeterBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("sMeter"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    quiet_.setSingleShot(true);
    quiet_.setInterval(500);
    connect(&quiet_, &QTimer::timeout, this, &SMeterBar::tell);
}

void SMeterBar::set_value(int value) {
    value = std::clamp(value, 0, maximum);
    if (value != value_) {
        value_ = value;
        update();
        if (!quiet_.isActive()) {
            tell();
        }
    }
}

void SMeterBar::tell() {
    if (spoken_ == value_) {
        return;
    }
    spoken_ = value_;
    quiet_.start();
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, spoken_);
        QAccessible::updateAccessibility(&event);
    }
}

void SMeterBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0x10, 0x10, 0x10));
    constexpr int segments = 25;
    const int gap = 2;
    const double seg_width = (width() - gap) / double(segments);
    // For example, value 45 gives 45*25/75 = 15 lit segments, all of them green, since segments 15
    // and up are drawn red.
    const int lit = value_ * segments / maximum;
    for (int i = 0; i < segments; ++i) {
        const bool above_s9 = i >= 15;
        QColor on = above_s9 ? QColor(0xff, 0x40, 0x30) : QColor(0x40, 0xe0, 0x60);
        QColor off = above_s9 ? QColor(0x40, 0x14, 0x10) : QColor(0x12, 0x38, 0x1a);
        const QRectF r(gap + i * seg_width, 2, seg_width - gap, height() - 4);
        p.fillRect(r, i < lit ? on : off);
    }
}
