#pragma once

#include "receiver/channel_lookup.h"
#include "receiver/status_watch.h"

#include <QString>
#include <QStringList>
#include <optional>

class Prompt;
class ReceiverDisplay;
class ReceiverLink;
class SmeterPoller;
class ReceiverStateStore;
struct ReceiverOptions;

// The command builders of the panel's keys and dial: each computes a new
// frequency, setting or channel from the receiver state and sends it
// through the link. Refused input beeps and sends nothing.
class RadioCommands {
public:
    enum class Direction { Down = 1, Up = 2 };
    enum class Setting { Mode = 0, Agc = 1, Attenuator = 2, Bandwidth = 3, NoiseBlanker = 5 };

    RadioCommands(ReceiverStateStore& state, const ReceiverOptions& options, ReceiverLink& link,
                  ReceiverDisplay& display, SmeterPoller& smeter, Prompt& prompt);

    void set_channel_lookup(ChannelLookup lookup) { channel_lookup_ = std::move(lookup); }

    void request_status();
    // A frequency report arrived: the request was answered.
    void frequency_reported() { status_watch_.answered(); }
    // The port is gone or closing: no request is repeated.
    void stop_status_watch() { status_watch_.stop(); }
    const StatusWatch& status_watch() const { return status_watch_; }
    void recall_vfo();
    void cycle_setting(Setting which);
    void step_channel(Direction direction, int count);
    void recall_displayed_channel();
    // step in 10 Hz units, the same number for both models.
    void tune_by_step(Direction direction, int step);
    // weight in Hz: 1, 10, ... 10000000.
    void tune_by_digit(Direction direction, int weight);
    // increment in 10 Hz units: 1, 25, 100 or 250.
    void tune_by_dial(Direction direction, int increment);

    // The frequency command for a tune of the panel or a list; outside the
    // receiver's range a beep and nothing.
    std::optional<QString> tune_command_or_beep(qint64 units);

    // The panel's VFO display state: VFO button lit, frequency display bright.
    void show_vfo_mode();

    // LOCK hands the receiver to its own front panel. Until LOCK, VFO or the
    // channel button takes it back, every control of our panel that would
    // send a command is refused: a beep, and true. (Tunes from the lists
    // take control back themselves, as their sequences begin with H1.)
    bool refused_while_locked();

private:
    bool may_tune();
    // The current frequency moved by delta units; a beep and nothing when the
    // current frequency is not a number.
    std::optional<qint64> moved_frequency(Direction direction, qint64 delta);
    void send_frequency(qint64 units);

    ReceiverStateStore& state_;
    const ReceiverOptions& options_;
    ReceiverLink& link_;
    ReceiverDisplay& display_;
    SmeterPoller& smeter_;
    Prompt& prompt_;
    ChannelLookup channel_lookup_;
    StatusWatch status_watch_;
    // The frequency when the dial last sent; none at start.
    std::optional<qint64> last_dial_hz_;
};
