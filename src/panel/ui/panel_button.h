#pragma once

#include <QWidget>

// A key of the receiver's face, drawn with QPainter: raised when idle, sunk
// while pressed (or while the logic says its pressed picture shows), with an
// indicator lamp that is lit or dark.
class PanelButton : public QWidget {
    Q_OBJECT
public:
    enum class Look { Key, Function, Accent };

    PanelButton(const QString& object_name, const QString& caption, Look look,
                QWidget* parent = nullptr);

    void set_lit(bool lit);
    bool lit() const { return lit_; }
    // The pressed picture shown by the logic rather than by the mouse.
    void set_shown_pressed(bool pressed);
    // Buttons with an indicator lamp show it dark when not lit.
    void set_has_lamp(bool has_lamp);
    bool has_lamp() const { return has_lamp_; }
    const QString& caption() const { return caption_; }
    // Shown pressed, by the mouse, the keyboard or the logic.
    bool is_down() const { return mouse_down_ || shown_pressed_; }
    // A press and release of the left button: what Space does, and the
    // screen reader's press action.
    void click_once();

signals:
    void pressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void released(Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // Space, Enter and Return press the key while it has the focus.
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QPixmap body(bool down) const;
    QRectF lamp_rect(bool down) const;
    void set_mouse_down(bool down);
    static bool presses(const QKeyEvent* event);

    QString caption_;
    Look look_;
    bool lit_ = false;
    bool has_lamp_ = false;
    bool mouse_down_ = false;
    bool shown_pressed_ = false;
};
