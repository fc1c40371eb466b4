/*
 * Turns the receiver's buttons, menus, sliders and display clicks into calls on the shared
 * context's commands, receiver, display, state and S-meter poller, and keeps the lit and pressed
 * pictures here, announced by signals. Menu choices and slider presses ask the commands whether
 * the lock refuses them; slider moves and the bandwidth release do nothing unless the state is
 * remote.
 */
#include "panel/receiver_controls.h"

#include "common/prompt.h"
#include "panel/keypad_entry.h"
#include "panel/monitor_output.h"
#include "receiver/command_set.h"
#include "receiver/receiver.h"
#include "receiver/receiver_display.h"
#include "receiver/receiver_link.h"
#include "receiver/receiver_options.h"
#include "receiver/receiver_state.h"
#include "receiver/smeter.h"

#include <QTimer>

using Field = ReceiverDisplay::Field;
using State = ReceiverDisplay::State;

namespace {
// One bit per setting in pressed_, by the setting's enum value: value 3 gives 8, so values must
// stay below the bit width of unsigned.
unsigned bit(RadioCommands::Setting which) {
    return 1u << static_cast<int>(which);
}
} // namespace

ReceiverControls::ReceiverControls(PanelContext context, KeypadEntry& keypad,
                                   MonitorOutput& monitor, QObject* parent)
    : QObject(parent), c_(context), keypad_(keypad), monitor_(monitor) {}

void ReceiverControls::setting_pressed(Setting which) {
    pressed_ |= bit(which);
    emit setting_pressed_changed(which, true);
    c_.commands.cycle_setting(which);
}

void ReceiverControls::setting_released(Setting which) {
    // The delay keeps even a quick click visible; with this as context, the timer is dropped if
    // the controls are destroyed first.
    QTimer::singleShot(100, this, [this, which] {
        pressed_ &= ~bit(which);
        emit setting_pressed_changed(which, false);
    });
}

bool ReceiverControls::setting_shown_pressed(Setting which) const {
    return (pressed_ & bit(which)) != 0;
}

// The commands decide whether the lock refuses a choice; a refused one never reaches the receiver.
template <class Value> void ReceiverControls::choose(Value value) {
    if (!c_.commands.refused_while_locked()) {
        c_.receiver.choose(value);
    }
}

void ReceiverControls::mode_menu(int code) {
    choose(Mode(code));
}

void ReceiverControls::agc_menu(int code) {
    choose(Agc(code));
}

void ReceiverControls::attenuator_menu(int code) {
    choose(Attenuator(code));
}

void ReceiverControls::bandwidth_menu(int code) {
    choose(Bandwidth(code));
}

void ReceiverControls::noise_menu(int code) {
    choose(NoiseBlanker(code));
}

// The picture and the mute each toggle from their own state: a channel
// transfer mutes the output without touching the picture.
void ReceiverControls::mute_clicked() {
    mute_lit_ = !mute_lit_;
    emit mute_lit_changed(mute_lit_);
    // E.g. picture unlit and output muted by a transfer: the click lights the picture and unmutes
    // the output.
    if (monitor_.passing()) {
        monitor_.mute();
    } else {
        monitor_.unmute();
    }
}

void ReceiverControls::take_control_back() {
    if (c_.receiver.take_control()) {
        c_.commands.request_status();
    }
}

void ReceiverControls::vfo_pressed() {
    c_.receiver.to_vfo(true);
}

void ReceiverControls::channel_pressed() {
    // The display and state switch to channel mode and polling stops before the recall is queued;
    // only the 535 resumes polling afterwards.
    c_.display.set_state(State::Channel);
    c_.state.set_channel_mode(true);
    keypad_.set_idle();
    c_.display.clear_station_labels();
    take_control_back();
    c_.smeter.stop();
    c_.commands.recall_displayed_channel();
    if (c_.options.is_535()) {
        c_.smeter.resume_after_queue();
    }
}

void ReceiverControls::lock_pressed() {
    c_.display.clear_station_labels();
    // LOCK toggles on the remote flag: while remote it releases the receiver and shows Locked,
    // otherwise it takes control back and shows VFO.
    if (c_.state.now().remote) {
        c_.receiver.release_control();
        c_.display.set_state(State::Locked);
    } else {
        take_control_back();
        c_.display.set_state(State::Vfo);
    }
}

void ReceiverControls::power_pressed() {
    // Only the 535 is switched from here; lit means off, so the first press lights the button and
    // switches the radio off.
    if (!c_.options.is_535()) {
        c_.prompt.beep();
        return;
    }
    power_lit_ = !power_lit_;
    emit power_lit_changed(power_lit_);
    if (power_lit_) {
        radio_off();
    } else {
        radio_on();
    }
}

void ReceiverControls::radio_off() {
    c_.receiver.power(false);
    c_.display.set_text(Field::Frequency, QStringLiteral("Radio OFF"));
    c_.display.set_smeter(0);
}

void ReceiverControls::radio_on() {
    c_.receiver.power(true);
    c_.link.wait(500); // the receiver needs a moment after switching on
    if (c_.options.is_535()) {
        c_.smeter.resume_after_queue();
    }
    c_.receiver.request_status();
}

// The sliders: the press beeps while locked, and their moves send nothing.
void ReceiverControls::pbs_pressed(bool right_button) {
    if (c_.commands.refused_while_locked()) {
        return;
    }
    c_.smeter.stop();
    // The right button centres the shift: pbs_reset moves the slider to 0 without sending, and the
    // reset goes to the receiver separately.
    if (right_button) {
        emit pbs_reset(0);
        c_.receiver.reset_passband();
    }
}

void ReceiverControls::pbs_changed(int hz) {
    if (!c_.state.now().remote) {
        return;
    }
    // Clamped, e.g. 2500 Hz goes out as 2000.
    c_.receiver.shift_passband(std::clamp(hz, pbs_min, pbs_max));
}

void ReceiverControls::pbs_released() {
    c_.smeter.resume_after_queue();
}

void ReceiverControls::bwc_pressed() {
    if (c_.commands.refused_while_locked()) {
        return;
    }
    c_.smeter.stop();
}

void ReceiverControls::bwc_changed(int value) {
    if (!c_.state.now().remote) {
        return;
    }
    c_.receiver.control_bandwidth(std::clamp(value, bwc_min, bwc_max));
}

void ReceiverControls::bwc_released() {
    if (!c_.state.now().remote) {
        return;
    }
    c_.receiver.end_bandwidth_control();
    c_.smeter.resume_after_queue();
}

int ReceiverControls::digit_weight_at(int x) {
    // Inclusive pixel ranges with the Hz weight of the digit drawn there: x = 120 falls in
    // 115..135 and gives 10000; x = 110 lies in a gap and gives 0.
    static constexpr struct {
        int from, to, weight;
    } digits[] = {{35, 55, 10000000}, {60, 80, 1000000}, {85, 105, 100000}, {115, 135, 10000},
                  {140, 160, 1000},   {180, 200, 100},   {210, 230, 10},    {235, 255, 1}};
    for (const auto& d : digits) {
        if (x >= d.from && x <= d.to) {
            return d.weight;
        }
    }
    return 0;
}

void ReceiverControls::display_clicked(bool right_button, int x, int y) {
    if (right_button) {
        return; // the right button opens the display menu
    }
    if (c_.state.now().channel_mode) {
        vfo_pressed(); // back to the VFO, as its button does
        return;
    }
    // Rows 20 to 25 are a dead band: above it tunes up, below it down, e.g. (245, 10) up by 1 Hz
    // and (245, 30) down by 1 Hz.
    if (y >= 20 && y <= 25) {
        return;
    }
    const int weight = digit_weight_at(x);
    if (weight != 0) {
        c_.commands.tune_by_digit(y < 20 ? Direction::Up : Direction::Down, weight);
    }
}
