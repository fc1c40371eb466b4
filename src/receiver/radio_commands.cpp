#include "receiver/radio_commands.h"

#include "common/prompt.h"
#include "receiver/command_set.h"
#include "receiver/radio_status.h"
#include "receiver/receiver_display.h"
#include "receiver/receiver_link.h"
#include "receiver/receiver_options.h"
#include "receiver/smeter.h"

using Field = ReceiverDisplay::Field;

RadioCommands::RadioCommands(RadioStatus& status, const ReceiverOptions& options,
                             ReceiverLink& link, ReceiverDisplay& display, SmeterPoller& smeter,
                             Prompt& prompt)
    : status_(status), options_(options), link_(link), display_(display), smeter_(smeter),
      prompt_(prompt), status_watch_(link) {}

void RadioCommands::request_status() {
    if (options_.is_535()) {
        link_.manda_comandi_radio(QStringLiteral("I"));
        status_watch_.requested();
    }
}

bool RadioCommands::refused_while_locked() {
    if (status_.remote) {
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
    link_.manda_comandi_radio(QStringLiteral("F") + status_.frequency_digits);
}

void RadioCommands::cycle_setting(Setting which) {
    if (refused_while_locked()) {
        return;
    }
    smeter_.stop();
    const auto next = [](int index, int highest) { return index + 1 > highest ? 0 : index + 1; };
    switch (which) {
    case Setting::Mode:
        status_.mode = next(status_.mode, options_.ecss ? 8 : 6);
        link_.manda_comandi_radio(QStringLiteral("D%1").arg(status_.mode));
        break;
    case Setting::Agc:
        status_.agc = next(status_.agc, 2);
        link_.manda_comandi_radio(QStringLiteral("G%1").arg(status_.agc));
        break;
    case Setting::Attenuator:
        status_.attenuator = next(status_.attenuator, 1);
        link_.manda_comandi_radio(QStringLiteral("A%1").arg(status_.attenuator));
        break;
    case Setting::Bandwidth:
        status_.bandwidth = next(status_.bandwidth, options_.ext_bw ? 4 : 3);
        link_.manda_comandi_radio(QStringLiteral("B%1").arg(status_.bandwidth));
        break;
    case Setting::NoiseBlanker:
        if (options_.is_525()) {
            status_.awaiting_answer = false;
        }
        status_.noise_blanker = next(status_.noise_blanker, 2);
        link_.manda_comandi_radio(QStringLiteral("N%1").arg(status_.noise_blanker));
        link_.wait(100);
        link_.manda_comandi_radio(QStringLiteral("N"));
        break;
    }
    request_status();
    if (options_.is_535()) {
        smeter_.resume_after_queue();
    }
}

void RadioCommands::step_channel(Direction direction, int count) {
    if (refused_while_locked()) {
        return;
    }
    int channel = status_.channel_number + (direction == Direction::Up ? count : -count);
    if (channel < 0) {
        channel = 199;
    } else if (channel >= 200) {
        channel = 0;
    }
    status_.channel_number = channel;
    if (channel_lookup_) {
        if (const auto labels = channel_lookup_(channel)) {
            display_.set_text(Field::StationName, labels->station);
            display_.set_text(Field::StationCall, labels->call);
        }
    }
    display_.set_text(Field::Channel, QString::number(channel));
    const QString digits = command_set::channel_digits(channel);
    if (status_.channel_mode) {
        link_.manda_comandi_radio(QStringLiteral("C") + digits);
        status_.channel_text = direction == Direction::Down ? digits : QString::number(channel);
        request_status();
    }
}

void RadioCommands::recall_displayed_channel() {
    const QString shown = display_.text(Field::Channel);
    if (shown == QLatin1String("-.-")) {
        return;
    }
    if (status_.channel_mode) {
        link_.manda_comandi_radio(QStringLiteral("C") + command_set::pad_channel(shown));
        request_status();
    }
}

bool RadioCommands::may_tune() {
    if (refused_while_locked() || status_.channel_mode) {
        return false;
    }
    display_.clear_station_labels();
    return true;
}

std::optional<qint64> RadioCommands::moved_frequency(Direction direction, qint64 delta) {
    bool ok = false;
    const qint64 v = status_.frequency_digits.toLongLong(&ok);
    if (!ok) {
        prompt_.beep();
        return std::nullopt;
    }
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
    if (const auto target = moved_frequency(direction, options_.is_535() ? 10LL * step : step)) {
        send_frequency(*target);
    }
}

void RadioCommands::tune_by_digit(Direction direction, int weight) {
    if (!may_tune()) {
        return;
    }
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
    if (status_.last_dial_digits == status_.frequency_digits) {
        return;
    }
    const auto target =
        moved_frequency(direction, options_.is_535() ? 10LL * increment : increment);
    if (!target) {
        return;
    }
    // A step the receiver cannot take leaves the dial free to turn back.
    if (const auto command = tune_command_or_beep(*target)) {
        status_.last_dial_digits = status_.frequency_digits;
        link_.manda_comandi_radio(*command);
        request_status();
    }
}
