#pragma once

#include "receiver/receiver_settings.h"

#include <QObject>
#include <optional>

// What the program knows of the receiver: the receiver's reports and the
// commands sent overwrite it, so that commands always start from what the
// receiver last said.
struct ReceiverState {
    // What a change touched.
    enum Part {
        Frequency = 0x01,
        Settings = 0x02, // mode, AGC, attenuator, bandwidth, noise blanker
        Control = 0x04,  // remote: the program holds the receiver ("H1")
        Channel = 0x08,  // channel mode and number
        Answer = 0x10,   // awaiting an answer
    };

    std::optional<qint64> frequency_hz; // none until reported or tuned
    Mode mode = Mode::Rtty;
    Agc agc = Agc::Slow;
    Attenuator attenuator = Attenuator::Off;
    Bandwidth bandwidth = Bandwidth::Wide;
    NoiseBlanker noise_blanker = NoiseBlanker::Off; // changed only by the panel
    bool remote = true;
    bool channel_mode = false; // the panel shows a memory channel
    int channel_number = 1;
    bool awaiting_answer = false;
};

// The one place the state is kept and changed; every change that changes
// something is told once, with what it touched.
class ReceiverStateStore : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const ReceiverState& now() const { return state_; }

    void set_frequency_hz(std::optional<qint64> hz) {
        set(&ReceiverState::frequency_hz, hz, ReceiverState::Frequency);
    }
    void set_mode(Mode v) { set(&ReceiverState::mode, v, ReceiverState::Settings); }
    void set_agc(Agc v) { set(&ReceiverState::agc, v, ReceiverState::Settings); }
    void set_attenuator(Attenuator v) {
        set(&ReceiverState::attenuator, v, ReceiverState::Settings);
    }
    void set_bandwidth(Bandwidth v) { set(&ReceiverState::bandwidth, v, ReceiverState::Settings); }
    void set_noise_blanker(NoiseBlanker v) {
        set(&ReceiverState::noise_blanker, v, ReceiverState::Settings);
    }
    void set_remote(bool v) { set(&ReceiverState::remote, v, ReceiverState::Control); }
    void set_channel_mode(bool v) { set(&ReceiverState::channel_mode, v, ReceiverState::Channel); }
    void set_channel_number(int v) {
        set(&ReceiverState::channel_number, v, ReceiverState::Channel);
    }
    void set_awaiting_answer(bool v) {
        set(&ReceiverState::awaiting_answer, v, ReceiverState::Answer);
    }

signals:
    void changed(const ReceiverState& state, int parts);

private:
    template <class T> void set(T ReceiverState::*field, const T& value, ReceiverState::Part part) {
        if (state_.*field == value) {
            return;
        }
        state_.*field = value;
        emit changed(state_, part);
    }

    ReceiverState state_;
};
