#pragma once

#include "panel/panel_context.h"
#include "receiver/radio_commands.h"

#include <QObject>
#include <QTimer>

// The tuning dial: held on its left half it tunes down, on its right half
// up, one step every 100 ms at one of four speeds, turning its picture
// through 29 frames. It never sends a frequency before the receiver has
// reported the previous one.
class Dial : public QObject {
    Q_OBJECT
public:
    using Direction = RadioCommands::Direction;
    static constexpr int frames = 29;
    static constexpr int tick_ms = 100;
    static inline const QString hint = QStringLiteral("Left mouse = slow\rRight mouse = fast");

    explicit Dial(PanelContext context, QObject* parent = nullptr);

    // Speed 1 left button, 2 right button, 3 left with Shift, 4 left with Alt
    // (Alt wins); 0 for any other button.
    static int speed_for(bool left, bool right, bool shift, bool alt);
    // Increment in 10 Hz units for speed 1..4: 1, 25, 100, 250.
    static int increment_for(int speed);

    void pressed(Direction direction, int speed);
    void released();

    int frame() const { return frame_; }
    bool hints_visible() const { return hints_visible_; }
    bool turning() const { return timer4_.isActive(); }

signals:
    void frame_changed(int frame);
    void hints_visible_changed(bool visible);

private:
    void tick();

    PanelContext c_;
    int frame_ = 0;
    int speed_ = 1;
    Direction direction_ = Direction::Down;
    bool hints_visible_ = true;
    QTimer timer4_;
};
