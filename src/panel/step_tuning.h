#pragma once

#include "panel/panel_context.h"
#include "receiver/radio_commands.h"

#include <QObject>
#include <QTimer>

// The tuning steps and the buttons that use them: seven step buttons (F1 to
// F7), frequency down and up that repeat while held, faster and faster down
// to one step every 200 ms, and channel down and up.
class StepTuning : public QObject {
    Q_OBJECT
public:
    using Direction = RadioCommands::Direction;
    static constexpr int fastest_repeat_ms = 200;
    static constexpr int repeat_speedup_ms = 25;
    static constexpr int steps = 7;

    StepTuning(PanelContext context, int autospeed, int user_step_units, QObject* parent = nullptr);

    // The step of selection 1..7 in 10 Hz units (7 is the user step).
    int step_for(int selection) const;
    // 1..7 lights that button and sets its step; 0 selects none (step 0).
    void select_step(int selection);
    int selection() const { return selection_; }
    int step() const { return step_; }

    void frequency_pressed(Direction direction);
    void frequency_released();
    bool repeating() const { return timer5_.isActive(); }
    int repeat_interval() const { return interval_; }

    // Left button: one channel; right button: ten.
    void channel_pressed(Direction direction, bool right_button);
    void channel_released();

    // Keyboard plus/minus and the mouse wheel: one step.
    void step_once(Direction direction);

signals:
    void step_selected(int selection);

private:
    void repeat_tick();

    PanelContext c_;
    const int autospeed_;
    const int user_step_;
    int selection_ = 0;
    int step_ = 0;
    int interval_;
    Direction held_ = Direction::Up;
    QTimer timer5_;
};
