#pragma once

#include <QWidget>

// The tuning knob: a picture turned through 29 frames, with two transparent
// halves on top that take the mouse (img_zona1 tunes down, img_zona2 up).
class DialWidget : public QWidget {
    Q_OBJECT
public:
    explicit DialWidget(QWidget* parent = nullptr);

    void set_frame(int frame);
    void set_hints_visible(bool visible, const QString& hint);

signals:
    void zone_pressed(bool up, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void zone_released();
    // One tuning step, from the keyboard or a screen reader's action.
    void step_requested(bool up);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // With the focus, the cursor keys turn the dial a step.
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QWidget* zone_down_;
    QWidget* zone_up_;
    int frame_ = 0;
};
