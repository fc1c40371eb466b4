/*
 * Draws the tuning knob and turns input into signals: two child zones cover the left and right
 * halves and forward mouse presses as down or up, the cursor keys give single steps while focused,
 * and set_frame turns the grip marks and dimple by frame/29 of a turn. The widget keeps no tuning
 * state; listeners decide what a press means.
 */
#include "panel/ui/dial_widget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

namespace {
// One half of the knob: forwards presses and releases.
class DialZone : public QWidget {
public:
    DialZone(const char* name, DialWidget* dial, bool up) : QWidget(dial), dial_(dial), up_(up) {
        setObjectName(QString::fromLatin1(name));
        setAttribute(Qt::WA_TranslucentBackground);
        setCursor(up ? Qt::SizeHorCursor : Qt::SizeHorCursor);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override {
        // Button and modifiers go on to the listener; a double click is forwarded as a press,
        // since Qt delivers the second press of a quick pair as a double click.
        emit dial_->zone_pressed(up_, e->button(), e->modifiers());
    }
    void mouseReleaseEvent(QMouseEvent*) override { emit dial_->zone_released(); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { mousePressEvent(e); }

private:
    DialWidget* dial_;
    bool up_;
};
} // namespace

DialWidget::DialWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("img_dial"));
    // Children paint over the knob and take its mouse input; their geometry is set in resizeEvent.
    zone_down_ = new DialZone("img_zona1", this, false);
    zone_up_ = new DialZone("img_zona2", this, true);
    // Tab focus only, so a click on the knob does not take the focus.
    setFocusPolicy(Qt::TabFocus);
}

void DialWidget::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Right:
        emit step_requested(true);
        break;
    case Qt::Key_Down:
    case Qt::Key_Left:
        emit step_requested(false);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void DialWidget::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // Repaint to draw or remove the focus ring.
    update();
}

void DialWidget::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void DialWidget::set_frame(int frame) {
    frame_ = frame;
    update();
}

void DialWidget::set_hints_visible(bool visible, const QString& hint) {
    zone_down_->setToolTip(visible ? hint : QString());
    zone_up_->setToolTip(visible ? hint : QString());
}

void DialWidget::resizeEvent(QResizeEvent*) {
    zone_down_->setGeometry(0, 0, width() / 2, height());
    // The right zone takes the odd pixel: width 101 gives 50 and 51.
    zone_up_->setGeometry(width() / 2, 0, width() - width() / 2, height());
}

void DialWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(width() / 2.0, height() / 2.0);
    // The 3 px margin leaves room for the shadow 2 px below and the focus ring at r + 1.
    const double r = std::min(width(), height()) / 2.0 - 3;

    // Skirt with its scale, knob with its rim, then the finger dimple and
    // the grip marks that turn with the frame.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 150));
    p.drawEllipse(c + QPointF(0, 2), r, r);
    QRadialGradient skirt(c, r);
    skirt.setColorAt(0.85, QColor(0x30, 0x33, 0x38));
    skirt.setColorAt(1.0, QColor(0x14, 0x15, 0x18));
    p.setBrush(skirt);
    p.drawEllipse(c, r, r);

    const double knob = r * 0.82;
    QConicalGradient metal(c, 45);
    metal.setColorAt(0.0, QColor(0x9a, 0x9e, 0xa4));
    metal.setColorAt(0.25, QColor(0x4c, 0x50, 0x56));
    metal.setColorAt(0.5, QColor(0xb4, 0xb8, 0xbe));
    metal.setColorAt(0.75, QColor(0x44, 0x48, 0x4e));
    metal.setColorAt(1.0, QColor(0x9a, 0x9e, 0xa4));
    p.setBrush(metal);
    p.setPen(QPen(QColor(0x10, 0x10, 0x12), 1.5));
    p.drawEllipse(c, knob, knob);
    QRadialGradient cap(c - QPointF(knob * 0.2, knob * 0.25), knob * 0.9);
    cap.setColorAt(0, QColor(0x3a, 0x3d, 0x42));
    cap.setColorAt(1, QColor(0x1c, 0x1e, 0x22));
    p.setBrush(cap);
    p.setPen(Qt::NoPen);
    p.drawEllipse(c, knob * 0.86, knob * 0.86);

    // 29 frames make a full turn: frame 29 looks like frame 0, and frame 7 is about 87 degrees
    // round.
    const double turn = 2 * M_PI * frame_ / 29.0;
    p.setPen(QPen(QColor(0x5a, 0x5e, 0x64), 1.2));
    // The marks are spaced one frame apart, so each frame moves every mark onto its neighbour's
    // place.
    for (int i = 0; i < 29; ++i) {
        const double a = turn + 2 * M_PI * i / 29.0;
        const QPointF dir(std::sin(a), -std::cos(a));
        p.drawLine(c + dir * knob * 0.9, c + dir * knob * 0.98);
    }
    const QPointF dimple = c + QPointF(std::sin(turn), -std::cos(turn)) * knob * 0.55;
    QRadialGradient hole(dimple, knob * 0.16);
    hole.setColorAt(0, QColor(0x08, 0x08, 0x0a));
    hole.setColorAt(1, QColor(0x2c, 0x2f, 0x34));
    p.setBrush(hole);
    p.setPen(Qt::NoPen);
    p.drawEllipse(dimple, knob * 0.16, knob * 0.16);
    if (hasFocus()) {
        p.setPen(QPen(QColor(0xff, 0xd8, 0x40), 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, r + 1, r + 1);
    }
}
