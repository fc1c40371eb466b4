#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <random>

// A JRC NRD-525 or NRD-535 as seen from its serial port: one command line in,
// the receiver's report lines out. It keeps the whole receiver state and the
// 199 memory channels, and can be told to misbehave for fault tests.
class SimulatedReceiver {
public:
    enum class Model { Nrd525, Nrd535 };

    struct Channel {
        bool empty = true;
        int attenuator = 0;
        int bandwidth = 0;
        int mode = 0;
        qint64 frequency_hz = 0;
        int agc = 0;
    };

    struct Faults {
        int drop_every = 0;   // drop every n-th answer line
        int garble_every = 0; // garble every n-th answer line
        bool silent = false;  // answer nothing at all
    };

    explicit SimulatedReceiver(Model model);

    QStringList handle(const QString& command);

    Model model() const { return model_; }
    bool is_535() const { return model_ == Model::Nrd535; }
    void set_faults(const Faults& faults) { faults_ = faults; }

    qint64 frequency_hz() const { return frequency_hz_; }
    void set_frequency_hz(qint64 hz) { frequency_hz_ = hz; }
    int mode() const { return mode_; }
    int bandwidth() const { return bandwidth_; }
    int agc() const { return agc_; }
    int attenuator() const { return attenuator_; }
    int noise_blanker() const { return noise_blanker_; }
    int passband() const { return passband_; }
    int bandwidth_control() const { return bandwidth_control_; }
    bool remote() const { return remote_; }
    bool power() const { return power_; }
    bool relay() const { return relay_; }
    int current_channel() const { return current_channel_; }
    const Channel& channel(int n) const { return channels_.at(n); }

    // The memory as text, one line per channel 1..199 in the form of the
    // NRD-535 dump after its "L": channel, attenuator, bandwidth, mode, eight
    // digits of Hz, AGC; "V" after the channel number for an empty one.
    QString memory_text() const;
    // Loads such a text ("#" lines are comments; channels not named stay as
    // they are). False with *error naming the first line it cannot take.
    bool load_memory(const QString& text, QString* error);

    // Signals by frequency, for the S-meter: lines "kHz raw" ("#" lines are
    // comments). Once loaded, "M" answers the raw reading of the nearest
    // entry within 5 kHz of the tuned frequency, else the noise floor (raw
    // readings run from 56, the strongest, to 225, nothing).
    bool load_signals(const QString& text, QString* error);
    static constexpr int noise_floor = 225;

    // The 13 characters after the "I" of the NRD-535 status line.
    QString status_fields() const;
    // The frequency as the "F" command and report carry it for this model.
    QString frequency_digits() const;

private:
    QStringList answer(const QString& command);
    QStringList settings_reports() const;
    QString dump_line(int n) const;
    void recall(int n);
    QStringList finish(QStringList lines);

    Model model_;
    Faults faults_;
    qint64 frequency_hz_ = 9955000;
    int mode_ = 4;
    int bandwidth_ = 2;
    int agc_ = 0;
    int attenuator_ = 0;
    int noise_blanker_ = 0;
    int passband_ = 0;
    int bandwidth_control_ = 2500;
    bool remote_ = false;
    bool power_ = true;
    bool relay_ = false;
    int current_channel_ = 1;
    int smeter_ = 120;
    QList<std::pair<double, int>> signals_; // kHz, raw reading
    std::array<Channel, 200> channels_{};
    std::mt19937 random_{535};
    long answered_ = 0;
};
