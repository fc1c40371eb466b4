/*
 * Turns panel keys and dial moves into receiver commands. Each command starts from the
 * ReceiverStateStore's current state and is sent through ReceiverLink. Most entry points first
 * pass refused_while_locked, then compute the new value, update the store, send it and call
 * request_status. Frequency changes go through moved_frequency and tune_command_or_beep, so an
 * unknown current frequency or a target outside the range beeps and sends nothing. Setting changes
 * stop the S-meter poller, and only on the NRD-535 resume it after the queued commands.
 */
#include "receiver/radio_commands.h"

#include "common/prompt.h"
#include "receiver/command_set.h"
#include "receiver/receiver_display.h"
#include "receiver/receiver_link.h"
#include "receiver/receiver_options.h"
#include "receiver/receiver_state.h"
#include "receiver/smeter.h"

using Field = ReceiverDisplay::Field;

RadioCommands::RadioCommands(ReceiverStateStore& state, const ReceiverOptions& options,
                             ReceiverLink& link, ReceiverDisplay& display, SmeterPoller& smeter,
                             Prompt& prompt)
    : state_(state), options_(options), link_(link), display_(display), smeter_(smeter),
      prompt_(prompt), status_watch_(link) {}

// The NRD-525 gets no status request, and status_watch_ stays unarmed for it.
void RadioCommands::request_status() {
    if (options_.is_535()) {
        link_.manda_comandi_radio(QStringLiteral("I"));
        status_watch_.requested();
    }
}

bool RadioCommands::refused_while_locked() {
    // remote true means the program holds the receiver; in every other case the control beeps.
    if (state_.now().remote) {
        return false;
    }
    prompt_.beep();
    return true;
}

void RadioCommands::show_vfo_mode() {
    display_.set_state(ReceiverDisplay::State::Vfo);
}

std::optional<QString> RadioCommands::tune_command_or_beep(qint64 units) {
    auto command = command_set::tune_command(units, options_);
    if (!command) {
        prompt_.beep();
    }
    return command;
}

void RadioCommands::recall_vfo() {
    // What the VFO holds, not range-checked: the receiver reported it. Before
    // any report, the bare letter.
    const auto hz = state_.now().frequency_hz;
    link_.manda_comandi_radio(
        hz ? command_set::frequency_command(*hz / command_set::hz_per_unit(options_))
           : QStringLiteral("F"));
}

void RadioCommands::cycle_setting(Setting which) {
    if (refused_while_locked()) {
        return;
    }
    smeter_.stop();
    // Wraps past the highest to 0. With ECSS, mode 8 goes to 0; without ECSS the highest is 6, so
    // FAX goes back to RTTY.
    const auto next = [](int index, int highest) { return index + 1 > highest ? 0 : index + 1; };
    const ReceiverState& now = state_.now();
    switch (which) {
    case Setting::Mode: {
        const int mode = next(int(now.mode), options_.ecss ? 8 : 6);
        state_.set_mode(::Mode(mode));
        link_.manda_comandi_radio(command_set::setting_command(::Mode(mode)));
        break;
    }
    case Setting::Agc: {
        const int agc = next(int(now.agc), 2);
        state_.set_agc(::Agc(agc));
        link_.manda_comandi_radio(command_set::setting_command(::Agc(agc)));
        break;
    }
    case Setting::Attenuator: {
        const int attenuator = next(int(now.attenuator), 1);
        state_.set_attenuator(::Attenuator(attenuator));
        link_.manda_comandi_radio(command_set::setting_command(::Attenuator(attenuator)));
        break;
    }
    case Setting::Bandwidth: {
        // EXT (4) can be reached only with the extended-bandwidth option; otherwise AUX (3) wraps
        // to WIDE.
        const int bandwidth = next(int(now.bandwidth), options_.ext_bw ? 4 : 3);
        state_.set_bandwidth(::Bandwidth(bandwidth));
        link_.manda_comandi_radio(command_set::setting_command(::Bandwidth(bandwidth), options_));
        break;
    }
    case Setting::NoiseBlanker: {
        if (options_.is_525()) {
            state_.set_awaiting_answer(false);
        }
        const int noise = next(int(now.noise_blanker), 2);
        state_.set_noise_blanker(::NoiseBlanker(noise));
        link_.manda_comandi_radio(command_set::setting_command(::NoiseBlanker(noise)));
        // A 100 ms wait separates the new setting from the bare "N" that follows it.
        link_.wait(100);
        link_.manda_comandi_radio(QStringLiteral("N"));
        break;
    }
    }
    // Every branch ends here, so each cycle asks for status on the 535.
    request_status();
    if (options_.is_535()) {
        smeter_.resume_after_queue();
    }
}

void RadioCommands::step_channel(Direction direction, int count) {
    if (refused_while_locked()) {
        return;
    }
    // Out of 0..199 the number jumps to the far end, whatever the count: 0 down by 1 gives 199,
    // and 198 up by 5 gives 0, not 4.
    int channel = state_.now().channel_number + (direction == Direction::Up ? count : -count);
    if (channel < 0) {
        channel = 199;
    } else if (channel >= 200) {
        channel = 0;
    }
    state_.set_channel_number(channel);
    // The labels change only when a lookup is set and finds the channel; otherwise the previous
    // station and call stay shown.
    if (channel_lookup_) {
        if (const auto labels = channel_lookup_(channel)) {
            display_.set_text(Field::StationName, labels->station);
            display_.set_text(Field::StationCall, labels->call);
        }
    }
    display_.set_text(Field::Channel, QString::number(channel));
    const QString digits = command_set::channel_digits(channel);
    // Outside channel mode the number and the field change, but nothing is sent.
    if (state_.now().channel_mode) {
        link_.manda_comandi_radio(QStringLiteral("C") + digits);
        // Stepping down shows the padded "007", stepping up the plain "7".
        display_.set_channel_text(direction == Direction::Down ? digits : QString::number(channel));
        request_status();
    }
}

void RadioCommands::recall_displayed_channel() {
    const QString shown = display_.text(Field::Channel);
    if (shown == QLatin1String("-.-")) {
        return;
    }
    if (state_.now().channel_mode) {
        // The shown text is padded, not read as a number: "12" goes as "C012".
        link_.manda_comandi_radio(QStringLiteral("C") + command_set::pad_channel(shown));
        request_status();
    }
}

bool RadioCommands::may_tune() {
    // Channel mode refuses tuning without a beep, unlike the lock refusal.
    if (refused_while_locked() || state_.now().channel_mode) {
        return false;
    }
    display_.clear_station_labels();
    return true;
}

std::optional<qint64> RadioCommands::moved_frequency(Direction direction, qint64 delta) {
    const auto hz = state_.now().frequency_hz;
    if (!hz) {
        prompt_.beep();
        return std::nullopt;
    }
    // No range check here. On the 535, 7,205,000 Hz with delta 100 gives 7205100; on the 525 the
    // same frequency is 720500 units.
    const qint64 v = *hz / command_set::hz_per_unit(options_);
    return direction == Direction::Up ? v + delta : v - delta;
}

void RadioCommands::send_frequency(qint64 units) {
    if (const auto command = tune_command_or_beep(units)) {
        link_.manda_comandi_radio(*command);
        request_status();
    }
}

void RadioCommands::tune_by_step(Direction direction, int step) {
    if (!may_tune()) {
        return;
    }
    // step is in 10 Hz units, so the 535's 1 Hz units are multiplied by 10: a step of 25 moves 250
    // Hz on both models.
    if (const auto target = moved_frequency(direction, options_.is_535() ? 10LL * step : step)) {
        send_frequency(*target);
    }
}

void RadioCommands::tune_by_digit(Direction direction, int weight) {
    if (!may_tune()) {
        return;
    }
    // weight in Hz becomes units: 100 Hz is 10 units on the 525 and 100 on the 535. On the 525,
    // weight 1 becomes 0 and is refused below. If no frequency is known, moved_frequency beeps and
    // this returns first.
    const auto target = moved_frequency(direction, options_.is_525() ? weight / 10 : weight);
    if (!target) {
        return;
    }
    if (options_.is_525() && weight == 1) {
        prompt_.beep(); // the 525 tunes in 10 Hz units
        return;
    }
    send_frequency(*target);
}

void RadioCommands::tune_by_dial(Direction direction, int increment) {
    if (!may_tune()) {
        return;
    }
    // Until the receiver reports the frequency the last dial step sent, the
    // dial waits; at start both are empty, so it waits for the first report.
    if (last_dial_hz_ == state_.now().frequency_hz) {
        return;
    }
    const auto target =
        moved_frequency(direction, options_.is_535() ? 10LL * increment : increment);
    if (!target) {
        return;
    }
    // A step the receiver cannot take leaves the dial free to turn back.
    if (const auto command = tune_command_or_beep(*target)) {
        // The frequency before the move is stored, not the target, so the dial stays blocked until
        // frequency_hz differs from it.
        last_dial_hz_ = state_.now().frequency_hz;
        link_.manda_comandi_radio(*command);
        request_status();
    }
}
