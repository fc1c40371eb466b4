/*
 * The QObject front for the rest of the program: it forwards the store's changed signal and turns
 * list tunes, channel recalls, menu choices and the power, relay, passband and memory commands
 * into texts sent through ReceiverLink. Checks come from command_set and channel_codes, and
 * refused requests beep through notices_. Receiver-changing operations often stop the S-meter
 * poller, send, update ReceiverStateStore, call RadioCommands::request_status and, on the NRD-535,
 * resume polling after the queue. Panel keys and the dial are handed to RadioCommands.
 * state().remote decides whether "H1" goes first.
 */
#include "receiver/receiver.h"

#include "common/prompt.h"
#include "receiver/command_set.h"
#include "receiver/radio_commands.h"
#include "receiver/receiver_display.h"
#include "receiver/receiver_link.h"
#include "receiver/receiver_options.h"
#include "receiver/smeter.h"

#include <cmath>

using Field = ReceiverDisplay::Field;

Receiver::Receiver(ReceiverStateStore& state, const ReceiverOptions& options, ReceiverLink& link,
                   ReceiverDisplay& display, RadioCommands& commands, SmeterPoller& smeter,
                   Notices& notices, QObject* parent)
    : QObject(parent), store_(state), options_(options), link_(link), display_(display),
      commands_(commands), smeter_(smeter), notices_(notices) {
    connect(&store_, &ReceiverStateStore::changed, this, &Receiver::changed);
}

bool Receiver::online() const {
    return link_.online();
}

void Receiver::wait(int ms) {
    link_.wait(ms);
}

void Receiver::then(std::function<void()> work) {
    link_.then(std::move(work));
}

void Receiver::pause_smeter() {
    smeter_.stop();
}

void Receiver::resume_smeter() {
    smeter_.start();
}

void Receiver::resume_smeter_after_queue() {
    smeter_.resume_after_queue();
}

void Receiver::show_station(const QString& station, const QString& call) {
    // Both empty clears the labels. If only one is empty, it is shown as empty text.
    if (station.isEmpty() && call.isEmpty()) {
        display_.clear_station_labels();
    } else {
        display_.set_text(Field::StationName, station);
        display_.set_text(Field::StationCall, call);
    }
}

bool Receiver::recall_listed_channel(int channel, bool has_frequency, const QString& station,
                                     const QString& call) {
    smeter_.stop();
    // Only channels 1..199 pass, so channel 0 beeps here even though step_channel can reach it.
    // The status request and S-meter resume below run either way.
    const bool can = has_frequency && channel >= 1 && channel <= 199;
    if (can) {
        display_.set_text(Field::StationName, station);
        display_.set_text(Field::StationCall, call);
        display_.set_state(ReceiverDisplay::State::Channel);
        // Channel mode is set and control is taken before the "C" command, so a released receiver
        // gets "H1" first.
        store_.set_channel_mode(true);
        take_control();
        recall_channel(channel);
    } else {
        notices_.beep();
    }
    commands_.request_status();
    if (options_.is_535()) {
        smeter_.resume_after_queue();
    }
    return can;
}

void Receiver::to_vfo(bool take_back) {
    commands_.show_vfo_mode();
    store_.set_channel_mode(false);
    display_.clear_station_labels();
    // With take_back false, remote is left as it is. Status is asked for only when control was
    // actually taken back; the VFO is recalled in both cases.
    if (take_back && take_control()) {
        commands_.request_status();
    }
    commands_.recall_vfo();
}

std::optional<qint64> Receiver::hz_of_khz_text(const QString& khz) const {
    const auto units = command_set::khz_text_to_units(khz, options_);
    // On the 525, "7205.5" gives 720550 units, which is 7,205,500 Hz.
    return units ? std::optional<qint64>(*units * command_set::hz_per_unit(options_))
                 : std::nullopt;
}

std::optional<qint64> Receiver::nearest_hz(double hz) const {
    // Rejects NaN, infinities, zero, negatives and anything over 1e12 Hz before llround. On the
    // 525, 7,205,004 Hz gives 7,205,000, and 7,205,005 Hz rounds half away from zero to 7,205,010.
    if (!std::isfinite(hz) || hz <= 0 || hz > 1e12) {
        return std::nullopt;
    }
    const qint64 unit = command_set::hz_per_unit(options_);
    return std::llround(hz / double(unit)) * unit;
}

bool Receiver::tunable(qint64 hz) const {
    const qint64 unit = command_set::hz_per_unit(options_);
    // A frequency that is not a whole number of units is refused: on the 525, 7,205,005 Hz fails.
    return hz % unit == 0 && command_set::tunable_units(hz / unit, options_);
}

bool Receiver::tune(const Tune& t) {
    // Sending order: "H1" if needed, then any preset mode, AGC, bandwidth and attenuator, then the
    // frequency (with an extra CR when second_cr is set), then mode_after.
    if (t.pause_smeter) {
        smeter_.stop();
    }
    const bool can = tunable(t.hz);
    if (can) {
        // "H1" goes only when the program does not already hold the receiver; remote is set true
        // after the commands are queued.
        if (t.take_control && !state().remote) {
            link_.manda_comandi_radio(QStringLiteral("H1"));
        }
        if (t.before.mode) {
            send_setting(*t.before.mode);
        }
        if (t.before.agc) {
            send_setting(*t.before.agc);
        }
        if (t.before.bandwidth) {
            send_setting(*t.before.bandwidth);
        }
        if (t.before.attenuator) {
            send_setting(*t.before.attenuator);
        }
        link_.manda_comandi_radio(
            command_set::frequency_command(t.hz / command_set::hz_per_unit(options_)) +
            (t.second_cr ? QStringLiteral("\r") : QString()));
        if (t.mode_after) {
            send_setting(*t.mode_after);
        }
        // The store takes the target frequency at once, before any report confirms it.
        store_.set_frequency_hz(t.hz);
        commands_.request_status();
        if (t.take_control) {
            store_.set_remote(true);
        }
        store_.set_channel_mode(false);
        commands_.show_vfo_mode();
        show_station(t.station, t.call);
    } else {
        notices_.beep();
    }
    // Resumes only if this call paused it, and only on the 535.
    if (t.pause_smeter && options_.is_535()) {
        smeter_.resume_after_queue();
    }
    return can;
}

void Receiver::send_setting(Mode mode) {
    link_.manda_comandi_radio(command_set::setting_command(mode));
}

void Receiver::send_setting(Agc agc) {
    link_.manda_comandi_radio(command_set::setting_command(agc));
}

void Receiver::send_setting(Attenuator attenuator) {
    link_.manda_comandi_radio(command_set::setting_command(attenuator));
}

// "EXT" goes as "AUX" without the extended-bandwidth option.
void Receiver::send_setting(Bandwidth bandwidth) {
    link_.manda_comandi_radio(command_set::setting_command(bandwidth, options_));
}

bool Receiver::take_control(Reports reports) {
    // Returns true only when control was not already held. With reports On, "I0" goes before "H1".
    // remote ends true either way.
    const bool taken = !state().remote;
    if (taken) {
        if (reports == Reports::On) {
            link_.manda_comandi_radio(QStringLiteral("I0"));
        }
        link_.manda_comandi_radio(QStringLiteral("H1"));
    }
    store_.set_remote(true);
    return taken;
}

void Receiver::release_control() {
    // remote is cleared before "H0" and "I1" are sent.
    store_.set_remote(false);
    link_.manda_comandi_radio(QStringLiteral("H0"));
    link_.manda_comandi_radio(QStringLiteral("I1"));
}

void Receiver::power(bool on) {
    // Both sequences begin with "H1"; the store's remote flag is left unchanged.
    const QStringList sequence =
        on ? QStringList{"H1", "T1", "U00"} : QStringList{"H1", "U00", "T0"};
    for (const QString& command : sequence) {
        link_.manda_comandi_radio(command);
    }
}

void Receiver::relay(Relay state) {
    // Any state other than On and Squelch sends "O0".
    link_.manda_comandi_radio(state == Relay::On        ? QStringLiteral("O1")
                              : state == Relay::Squelch ? QStringLiteral("U02")
                                                        : QStringLiteral("O0"));
}

void Receiver::recall_channel(int channel, LineEnd end) {
    // TwoCr appends a CR to the command text: channel 5 gives "C005\r".
    link_.manda_comandi_radio(QStringLiteral("C") + command_set::channel_digits(channel) +
                              (end == LineEnd::TwoCr ? QStringLiteral("\r") : QString()));
}

void Receiver::dump_channels() {
    link_.manda_comandi_radio(QStringLiteral("L001199"));
}

void Receiver::clear_channels() {
    link_.manda_comandi_radio(QStringLiteral("Z1"));
}

bool Receiver::store_channel(const channel_codes::Channel& channel, int recall_ms) {
    // Returns false with nothing sent when store_command gives nothing: a frequency the receiver
    // does not tune, or an empty channel on the 535.
    const auto command = channel_codes::store_command(channel, options_);
    if (!command) {
        return false;
    }
    // Only the 525 fills recall, so only it waits recall_ms before the store lines.
    if (!command->recall.isEmpty()) {
        link_.manda_comandi_radio(command->recall);
        link_.wait(recall_ms);
    }
    for (const QString& line : command->store) {
        link_.manda_comandi_radio(line);
    }
    return true;
}

void Receiver::set_mode(Mode mode, std::optional<Bandwidth> filter) {
    smeter_.stop();
    store_.set_mode(mode);
    send_setting(mode);
    // Without a filter only the mode is stored and sent.
    if (filter) {
        store_.set_bandwidth(*filter);
        send_setting(*filter);
    }
    commands_.request_status();
    if (options_.is_535()) {
        smeter_.resume_after_queue();
    }
}

// The choose overloads send and ask for status, but leave the store and the S-meter untouched.
void Receiver::choose(Mode mode) {
    send_setting(mode);
    commands_.request_status();
}

void Receiver::choose(Agc agc) {
    send_setting(agc);
    commands_.request_status();
}

void Receiver::choose(Attenuator attenuator) {
    send_setting(attenuator);
    commands_.request_status();
}

void Receiver::choose(Bandwidth bandwidth) {
    send_setting(bandwidth);
    commands_.request_status();
}

void Receiver::choose(NoiseBlanker noise) {
    // Unlike the other choices, the bare "N" follows and the store is updated here, with no status
    // request.
    link_.manda_comandi_radio(command_set::setting_command(noise));
    link_.manda_comandi_radio(QStringLiteral("N"));
    store_.set_noise_blanker(noise);
}

void Receiver::shift_passband(int hz) {
    link_.manda_comandi_radio(command_set::passband_command(hz));
}

void Receiver::reset_passband() {
    // "P+0000" is followed by a bare "P".
    link_.manda_comandi_radio(command_set::passband_command(0));
    link_.manda_comandi_radio(QStringLiteral("P"));
}

void Receiver::control_bandwidth(int value) {
    link_.manda_comandi_radio(command_set::bandwidth_control_command(value));
}

void Receiver::end_bandwidth_control() {
    link_.manda_comandi_radio(QStringLiteral("W"));
}

void Receiver::send_opening_sequence() {
    for (const QString& command : command_set::opening_sequence(options_)) {
        link_.manda_comandi_radio(command);
    }
}

void Receiver::send_closing_sequence() {
    for (const QString& command : command_set::closing_sequence()) {
        link_.manda_comandi_radio(command);
    }
}

void Receiver::request_status() {
    commands_.request_status();
}

Receiver::Settings Receiver::settings_of(const QString& mode, const QString& agc,
                                         const QString& bandwidth,
                                         const QString& attenuator) const {
    // The second argument only carries the target type. A text missing from its table stays empty,
    // and "EXT" folds to 3 without ext_bw through bandwidth_code.
    const auto as = [](auto code, auto type) {
        using T = decltype(type);
        return code ? std::optional<T>(T(*code)) : std::nullopt;
    };
    return {as(command_set::mode_code(mode), Mode{}), as(command_set::agc_code(agc), Agc{}),
            as(command_set::bandwidth_code(bandwidth, options_), Bandwidth{}),
            as(command_set::attenuator_code(attenuator), Attenuator{})};
}

bool Receiver::tune_station(const StationTune& s, bool take_control) {
    Tune t;
    // A frequency text that cannot be read becomes -1 Hz, which tunable refuses on both models, so
    // tune beeps.
    t.hz = hz_of_khz_text(s.khz).value_or(-1);
    t.before = settings_of(s.mode, s.agc, s.bandwidth, s.attenuator);
    // What the receiver has now, where the row's text says nothing.
    t.before.mode = t.before.mode.value_or(state().mode);
    t.before.agc = t.before.agc.value_or(state().agc);
    t.before.bandwidth = t.before.bandwidth.value_or(state().bandwidth);
    t.before.attenuator = t.before.attenuator.value_or(state().attenuator);
    // The resolved mode is sent again after the frequency command.
    t.mode_after = t.before.mode;
    t.take_control = take_control;
    t.station = s.station;
    t.call = s.call;
    return tune(t);
}

void Receiver::cycle_setting(RadioCommands::Setting which) {
    commands_.cycle_setting(which);
}

void Receiver::step(RadioCommands::Direction direction, int step_10hz) {
    commands_.tune_by_step(direction, step_10hz);
}
