#pragma once

// The audio monitor's output as the panel's mute button sees it. Until the
// audio monitor is connected, a stand-in keeps the state.
class MonitorOutput {
public:
    virtual ~MonitorOutput() = default;
    virtual bool passing() const = 0;
    virtual void mute() = 0;
    // Drops what the device still holds and lets sound pass again.
    virtual void unmute() = 0;
};

class MonitorOutputState final : public MonitorOutput {
public:
    bool passing() const override { return passing_; }
    void mute() override { passing_ = false; }
    void unmute() override { passing_ = true; }

private:
    bool passing_ = true;
};
