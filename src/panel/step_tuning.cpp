/*
 * Holds the selected step and runs the press-and-hold repeat: a press tunes once and starts a
 * precise timer at autospeed, each tick shortens the interval and tunes again, and the release
 * stops it and resumes S-meter polling.
 */
#include "panel/step_tuning.h"

#include "receiver/receiver_display.h"
#include "receiver/receiver_link.h"
#include "receiver/smeter.h"
#include "receiver/traffic_log.h"

#include <array>

StepTuning::StepTuning(PanelContext context, int autospeed, int user_step_units, QObject* parent)
    : QObject(parent), c_(context), autospeed_(std::max(autospeed, 1)), user_step_(user_step_units),
      interval_(autospeed_) {
    timer5_.setObjectName(QStringLiteral("Timer5"));
    timer5_.setTimerType(Qt::PreciseTimer);
    connect(&timer5_, &QTimer::timeout, this, &StepTuning::repeat_tick);
}

int StepTuning::step_for(int selection) const {
    // Steps are in 10 Hz units, so 1250 is 12.5 kHz; selection 7 returns the user step instead of
    // the table's last entry.
    static constexpr std::array<int, steps> fixed{1, 10, 100, 500, 900, 1250, 0};
    if (selection < 1 || selection > steps) {
        return 0;
    }
    return selection == steps ? user_step_ : fixed[selection - 1];
}

void StepTuning::select_step(int selection) {
    selection_ = (selection >= 1 && selection <= steps) ? selection : 0;
    step_ = step_for(selection_);
    emit step_selected(selection_);
}

void StepTuning::step_once(Direction direction) {
    c_.commands.tune_by_step(direction, step_);
}

void StepTuning::frequency_pressed(Direction direction) {
    if (c_.commands.refused_while_locked()) {
        return; // one beep for the press, no repeats
    }
    held_ = direction;
    step_once(direction);
    interval_ = autospeed_;
    timer5_.start(interval_);
    c_.smeter.stop();
    c_.display.set_smeter(0);
}

// Each tick comes sooner than the last, down to one every 200 ms.
void StepTuning::repeat_tick() {
    // E.g. autospeed 300: ticks come after 300, then 275, 250, 225, 200 and 200 ms from then on.
    interval_ = std::max(interval_ - repeat_speedup_ms, fastest_repeat_ms);
    timer5_.setInterval(interval_);
    c_.log.timed(QStringLiteral(" -> Intervallo = ") + QString::number(interval_));
    step_once(held_);
}

void StepTuning::frequency_released() {
    interval_ = autospeed_;
    timer5_.stop();
    c_.smeter.resume_after_queue();
}

void StepTuning::channel_pressed(Direction direction, bool right_button) {
    c_.commands.step_channel(direction, right_button ? 10 : 1);
}

void StepTuning::channel_released() {
    interval_ = autospeed_;
}
