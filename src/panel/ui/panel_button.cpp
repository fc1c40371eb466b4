/*
 * Draws a front-panel key and turns mouse, keyboard and accessibility input into pressed and
 * released signals; input that is not a mouse click is reported as the left button. Three flags
 * decide the picture: mouse_down_ is set by input, shown_pressed_ by the program, and lit_ for the
 * lamp. paintEvent merges the first two into one "down" state. The key body is rendered into a
 * pixmap cached by size, look and state, so keys that look alike share one image, and the caption
 * and focus ring are drawn over it on every paint. set_mouse_down and set_lit report pressed and
 * checked changes to the accessibility framework.
 */
#include "panel/ui/panel_button.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>

PanelButton::PanelButton(const QString& object_name, const QString& caption, Look look,
                         QWidget* parent)
    : QWidget(parent), caption_(caption), look_(look) {
    setObjectName(object_name);
    // The body has transparent rounded corners, so the widget is not opaque and the parent has to
    // paint behind it.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setCursor(Qt::PointingHandCursor);
    // Reached by Tab; a click leaves the focus where it was, so that the
    // window's keys go on working as before.
    setFocusPolicy(Qt::TabFocus);
}

void PanelButton::set_lit(bool lit) {
    // Only a real change repaints and notifies. A key without a lamp sends no checked change,
    // because its accessible state is not checkable.
    if (lit_ != lit) {
        lit_ = lit;
        update();
        if (has_lamp_) {
            // A State with only checked set names the flag that changed; listeners read the new
            // value back through the wrapper's state().
            QAccessible::State changed;
            changed.checked = true;
            QAccessibleStateChangeEvent event(this, changed);
            QAccessible::updateAccessibility(&event);
        }
    }
}

void PanelButton::set_shown_pressed(bool pressed) {
    if (shown_pressed_ != pressed) {
        shown_pressed_ = pressed;
        update();
    }
}

void PanelButton::set_mouse_down(bool down) {
    // There is no equality check here: every call repaints and sends a pressed-change event, even
    // when the flag already had that value.
    mouse_down_ = down;
    update();
    QAccessible::State changed;
    changed.pressed = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void PanelButton::click_once() {
    // The order matches a real left click, down then pressed then up then released, with no
    // modifiers, so handlers see the same sequence.
    set_mouse_down(true);
    emit pressed(Qt::LeftButton, Qt::NoModifier);
    set_mouse_down(false);
    emit released(Qt::LeftButton);
}

bool PanelButton::presses(const QKeyEvent* event) {
    // Enter is the keypad key and Return the main one; both count, along with Space.
    return event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
           event->key() == Qt::Key_Enter;
}

void PanelButton::keyPressEvent(QKeyEvent* event) {
    if (!presses(event)) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Held down, the key repeats as it does under the mouse: only the first
    // press counts, the release ends it.
    if (!event->isAutoRepeat()) {
        set_mouse_down(true);
        // The key's modifiers go out with the press, just as a mouse press passes its own.
        emit pressed(Qt::LeftButton, event->modifiers());
    }
}

void PanelButton::keyReleaseEvent(QKeyEvent* event) {
    if (!presses(event)) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    // The release only counts when this key saw the press. If the key was already held when the
    // focus arrived, mouse_down_ is false and no released signal is sent.
    if (!event->isAutoRepeat() && mouse_down_) {
        set_mouse_down(false);
        emit released(Qt::LeftButton);
    }
}

void PanelButton::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // Repainting draws the focus ring, because paintEvent checks hasFocus.
    update();
}

void PanelButton::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    if (mouse_down_) { // the focus left with the key held
        // Key releases go to the new focus widget, so without this the key would stay drawn down
        // and listeners would never get released.
        set_mouse_down(false);
        emit released(Qt::LeftButton);
    }
    update();
}

void PanelButton::set_has_lamp(bool has_lamp) {
    // No cache entry has to be dropped here, because has_lamp_ is part of the pixmap cache key.
    has_lamp_ = has_lamp;
    update();
}

// The key without its caption; keys of one size, look and state share it.
QPixmap PanelButton::body(bool down) const {
    // The key holds everything the drawing depends on. For example, a 60x24 Function key that is
    // up, without a lamp and dark gives "panel-key:60x24:1:0:0:0", since each bool formats as 0 or
    // 1.
    const QString key = QStringLiteral("panel-key:%1x%2:%3:%4:%5:%6")
                            .arg(width())
                            .arg(height())
                            .arg(int(look_))
                            .arg(down)
                            .arg(has_lamp_)
                            .arg(lit_);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap)) {
        return pixmap;
    }
    const qreal dpr = devicePixelRatioF();
    // The pixmap has size times dpr device pixels and carries dpr, so the drawing below works in
    // logical coordinates and stays sharp on dense screens.
    pixmap = QPixmap(size() * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The 1.5 px inset leaves room for the 1 px outline and for the shadow drawn 1.5 px lower.
    QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    // The key's shadow on the face, then the key itself, lower when pressed.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 140));
    p.drawRoundedRect(r.translated(0, 1.5), 4, 4);
    if (down) {
        // A pressed face drops 1 px toward its shadow. lamp_rect and the caption rectangle apply
        // the same offset so they move with it.
        r.translate(0, 1);
    }
    QColor top, bottom;
    switch (look_) {
    case Look::Key:
        top = QColor(0xd8, 0xda, 0xdc);
        bottom = QColor(0x9c, 0xa0, 0xa6);
        break;
    case Look::Function:
        top = QColor(0x4a, 0x4e, 0x55);
        bottom = QColor(0x2a, 0x2d, 0x32);
        break;
    case Look::Accent:
        top = QColor(0xf0, 0xa8, 0x3c);
        bottom = QColor(0xb8, 0x6a, 0x14);
        break;
    }
    if (down) {
        // darker(125) divides each colour's brightness by 1.25, for all three looks.
        top = top.darker(125);
        bottom = bottom.darker(125);
    }
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setBrush(g);
    p.setPen(QPen(QColor(0, 0, 0, 160), 1));
    p.drawRoundedRect(r, 4, 4);
    if (has_lamp_) {
        p.setPen(Qt::NoPen);
        p.setBrush(lit_ ? QColor(0x6c, 0xff, 0x7a) : QColor(0x1c, 0x30, 0x20));
        p.drawRoundedRect(lamp_rect(down), 1.5, 1.5);
    }
    p.end();
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

QRectF PanelButton::lamp_rect(bool down) const {
    // A lamp 14 px wide and 3 px tall, centred across the key, 4.5 px from the top and 1 px lower
    // when pressed. On a 60 px key it starts at x 23.
    return QRectF(width() / 2.0 - 7, 4.5 + (down ? 1 : 0), 14, 3);
}

void PanelButton::paintEvent(QPaintEvent*) {
    const bool down = mouse_down_ || shown_pressed_;
    QPainter p(this);
    p.drawPixmap(0, 0, body(down));
    QRectF text_rect = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5).translated(0, down ? 1 : 0);
    if (has_lamp_) {
        // With a lamp, the caption is centred in the space under it instead of across the whole
        // face.
        text_rect.setTop(lamp_rect(down).bottom());
    }
    // Light text on the dark Function face, dark text on the lighter Key and Accent faces.
    p.setPen(look_ == Look::Function ? QColor(0xe8, 0xea, 0xee)
             : look_ == Look::Key    ? QColor(0x18, 0x1a, 0x1d)
                                     : QColor(0x20, 0x14, 0x04));
    p.drawText(text_rect, Qt::AlignCenter, caption_);
    if (hasFocus()) {
        // The keyboard's place on the face: a bright ring round the key.
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0xff, 0xd8, 0x40), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
    }
}

void PanelButton::mousePressEvent(QMouseEvent* event) {
    // Any mouse button presses the key; the actual button is passed on in the signal.
    set_mouse_down(true);
    emit pressed(event->button(), event->modifiers());
}

void PanelButton::mouseReleaseEvent(QMouseEvent* event) {
    set_mouse_down(false);
    emit released(event->button());
}

// A quick second click is a second press, as on the receiver's own keys.
void PanelButton::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt sends a double-click event in place of the second press event, so without this forwarding
    // the second press would be lost. The release that follows reaches mouseReleaseEvent as usual.
    mousePressEvent(event);
}
