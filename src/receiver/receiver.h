#pragma once

#include "receiver/channel_codes.h"
#include "receiver/radio_commands.h"
#include "receiver/receiver_settings.h"
#include "receiver/receiver_state.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class Notices;
class ReceiverDisplay;
class ReceiverLink;
class SmeterPoller;
struct ReceiverOptions;

// What the features ask of the receiver, in their own terms: hertz, settings
// and stations. The model's units, digit counts, limits and command letters
// stay behind it.
class Receiver : public QObject {
    Q_OBJECT
public:
    Receiver(ReceiverStateStore& state, const ReceiverOptions& options, ReceiverLink& link,
             ReceiverDisplay& display, RadioCommands& commands, SmeterPoller& smeter,
             Notices& notices, QObject* parent = nullptr);

    const ReceiverState& state() const { return store_.now(); }
    const ReceiverOptions& options() const { return options_; }
    // What the panel shows (the texts a listener copies into a list).
    const ReceiverDisplay& display() const { return display_; }

    // The link: its queue, its owners and its signals. A feature's sequence
    // pauses with wait() and does its work at its point of the queue with
    // then(); online() is false while the receiver is away.
    ReceiverLink& link() { return link_; }
    bool online() const;
    void wait(int ms);
    void then(std::function<void()> work);

    // The S-meter polling (the NRD-535's): paused around a sequence, and on
    // again at once or once the queue has left.
    void pause_smeter();
    void resume_smeter();
    void resume_smeter_after_queue();

    // The station the panel names; an empty name and call: none.
    void show_station(const QString& station, const QString& call);

    // Settings sent before the frequency, in this order; those not given are
    // not sent.
    struct Settings {
        std::optional<Mode> mode;
        std::optional<Agc> agc;
        std::optional<Bandwidth> bandwidth;
        std::optional<Attenuator> attenuator;
    };
    struct Tune {
        qint64 hz = 0;
        Settings before;
        std::optional<Mode> mode_after; // the mode once more, after the frequency
        // Take the receiver back from its own panel first (LOCK gave it away).
        bool take_control = false;
        // The S-meter polling pauses around the sequence (not for tunes whose
        // queue an owner may take back: the polling would not come back).
        bool pause_smeter = true;
        // The keypad's kHz key: its line leaves with a second CR.
        bool second_cr = false;
        // Shown on the panel; empty: no station.
        QString station;
        QString call;
    };

    // The one tune sequence: settings, the frequency, the mode again, the
    // status request. The frequency is the current one at once, the panel is
    // in the VFO state. false, a beep and nothing sent outside the range.
    bool tune(const Tune& tune);

    // A listed station: its frequency text in kHz and its stored setting
    // texts; a setting outside the vocabulary sends the current one, so that
    // the sequence keeps one command a setting.
    struct StationTune {
        QString khz;
        QString mode;
        QString agc;
        QString bandwidth;
        QString attenuator;
        QString station;
        QString call;
    };
    bool tune_station(const StationTune& station, bool take_control = true);

    // Stored setting texts ("USB", "FAST", "NARR", "ON"); a text outside the
    // vocabulary gives no setting.
    Settings settings_of(const QString& mode, const QString& agc, const QString& bandwidth,
                         const QString& attenuator) const;

    // A frequency the receiver can tune, in hertz: the text of a list (kHz,
    // decimals beyond the receiver's step dropped), or the nearest step.
    std::optional<qint64> hz_of_khz_text(const QString& khz) const;
    std::optional<qint64> nearest_hz(double hz) const;
    bool tunable(qint64 hz) const;

    // Control: "H1" after "I0" (the NRD-535's reports on again) when LOCK
    // gave the receiver to its own panel; true when that was sent. A channel
    // transfer takes it without turning the reports on.
    enum class Reports { On, AsTheyAre };
    bool take_control(Reports reports = Reports::On);
    // LOCK: the receiver to its own panel, its reports off.
    void release_control();
    // The NRD-535's power, through its remote control line.
    void power(bool on);
    // The relay's contacts: closed, following the squelch, or open.
    enum class Relay { On, Squelch, Off };
    void relay(Relay state);
    // A memory channel, 1 to 199 (0 on the panel's own wrap); the keypad's
    // kHz key sends its line with a CR of its own.
    enum class LineEnd { Cr, TwoCr };
    void recall_channel(int channel, LineEnd end = LineEnd::Cr);
    // A channel of the table: the panel in channel mode naming its station,
    // the receiver taken and the channel recalled, then the status asked.
    // Without a frequency, or outside 1 to 199, a beep and only the status
    // request. The S-meter polling pauses around it.
    bool recall_listed_channel(int channel, bool has_frequency, const QString& station,
                               const QString& call);
    // Back to the frequency the VFO holds (the panel's VFO button); the
    // receiver is taken back first when take_back and LOCK gave it away.
    void to_vfo(bool take_back);
    // The memory: all 199 channels sent back as "L" lines; all cleared (the
    // NRD-535 only).
    void dump_channels();
    void clear_channels();
    // One channel stored: on the NRD-525 recalled, and after recall_ms its
    // settings, frequency and "E1"; on the NRD-535 one "K" line. false, and
    // nothing sent, when the channel cannot be stored (see channel_codes).
    bool store_channel(const channel_codes::Channel& channel, int recall_ms);
    // The mode and, when given, the filter; then the status request.
    void set_mode(Mode mode, std::optional<Bandwidth> filter);
    // One setting chosen on the panel, then the status request (the noise
    // blanker: set, and asked back).
    void choose(Mode mode);
    void choose(Agc agc);
    void choose(Attenuator attenuator);
    void choose(Bandwidth bandwidth);
    void choose(NoiseBlanker noise);
    // The passband shift, -2000 to +2000 Hz; reset: to 0 and asked back.
    void shift_passband(int hz);
    void reset_passband();
    // The bandwidth control, 500 to 5000, and its end.
    void control_bandwidth(int value);
    void end_bandwidth_control();
    void request_status();
    // The panel's own keys, for remote panels: a setting button (cycles to
    // the next value) and a step of the tuning buttons (10 Hz units); both
    // refused with a beep while LOCK gave the receiver away.
    void cycle_setting(RadioCommands::Setting which);
    void step(RadioCommands::Direction direction, int step_10hz);
    // When the port opens (the status request left to the caller) and
    // before it closes: the receiver taken and set up, and handed back.
    void send_opening_sequence();
    void send_closing_sequence();

signals:
    // parts: the ReceiverState::Part values the change touched.
    void changed(const ReceiverState& state, int parts);

private:
    // A setting's command: its letter and the digit.
    void send_setting(Mode mode);
    void send_setting(Agc agc);
    void send_setting(Attenuator attenuator);
    void send_setting(Bandwidth bandwidth);

    ReceiverStateStore& store_;
    const ReceiverOptions& options_;
    ReceiverLink& link_;
    ReceiverDisplay& display_;
    RadioCommands& commands_;
    SmeterPoller& smeter_;
    Notices& notices_;
};
