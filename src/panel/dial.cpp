/*
 * Turns the dial while a button is held. pressed records the direction and speed, stops S-meter
 * polling and starts a 100 ms timer. Each tick moves the picture by the speed and sends one tuning
 * step, and released stops the timer and resumes polling.
 */
#include "panel/dial.h"

#include "receiver/radio_commands.h"
#include "receiver/smeter.h"

Dial::Dial(PanelContext context, QObject* parent) : QObject(parent), c_(context) {
    timer4_.setObjectName(QStringLiteral("Timer4"));
    timer4_.setInterval(tick_ms);
    connect(&timer4_, &QTimer::timeout, this, &Dial::tick);
}

int Dial::speed_for(bool left, bool right, bool shift, bool alt) {
    if (left) {
        // Alt is tested before Shift, so the left button with both keys held gives 4.
        return alt ? 4 : shift ? 3 : 1;
    }
    return right ? 2 : 0;
}

int Dial::increment_for(int speed) {
    switch (speed) {
    case 2:
        return 25;
    case 3:
        return 100;
    case 4:
        return 250;
    default:
        return 1;
    }
}

void Dial::pressed(Direction direction, int speed) {
    if (speed < 1 || speed > 4 || c_.commands.refused_while_locked()) {
        return; // one beep for the press, none for every tick
    }
    hints_visible_ = false;
    emit hints_visible_changed(false);
    speed_ = speed;
    direction_ = direction;
    c_.smeter.stop();
    timer4_.start();
}

void Dial::tick() {
    if (direction_ == Direction::Down) {
        // The frame jumps to the far end instead of wrapping by the remainder: down from 1 at
        // speed 3 lands on 28, and up from 27 lands on 0.
        frame_ -= speed_;
        if (frame_ < 0) {
            frame_ = frames - 1;
        }
    } else {
        frame_ += speed_;
        if (frame_ > frames - 1) {
            frame_ = 0;
        }
    }
    emit frame_changed(frame_);
    c_.commands.tune_by_dial(direction_, increment_for(speed_));
}

void Dial::released() {
    // A release after a refused press finds the timer stopped and leaves polling and hints as they
    // are.
    if (!timer4_.isActive()) {
        return;
    }
    timer4_.stop();
    c_.smeter.resume_after_queue();
    hints_visible_ = true;
    emit hints_visible_changed(true);
}
