#pragma once

#include <functional>

// The audio monitor's output as the panel's mute button and the channel
// transfers see it.
class MonitorOutput {
public:
    virtual ~MonitorOutput() = default;
    virtual bool passing() const = 0;
    virtual void mute() = 0;
    // Drops what the device still holds and lets sound pass again.
    virtual void unmute() = 0;
};

// The switch itself; the audio monitor follows it through on_change.
class MonitorOutputState final : public MonitorOutput {
public:
    bool passing() const override { return passing_; }
    void mute() override { set(false); }
    void unmute() override { set(true); }

    std::function<void(bool passing)> on_change;

private:
    void set(bool passing) {
        passing_ = passing;
        if (on_change) {
            on_change(passing);
        }
    }
    bool passing_ = true;
};
