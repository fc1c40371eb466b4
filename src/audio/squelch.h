#pragma once

#include <QtGlobal>

// The recording squelch: while it is on and the input's peak has stayed
// below the minimum level for the hold time, blocks are held back from the
// file; the first block at or above the minimum lets sound through again.
// Levels are on the 16-bit scale (0..32767), the scale of the level bar.
class SquelchGate {
public:
    static constexpr int hold_ms = 1000;

    void set(bool enabled, int minimum_level) {
        enabled_ = enabled;
        minimum_ = minimum_level;
        if (!enabled_) {
            quiet_frames_ = 0;
            holding_ = false;
        }
    }
    // A block of frames whose peak is level, at that sample rate: whether it
    // goes to the file.
    bool pass(int level, qint64 frames, int sample_rate) {
        if (!enabled_ || level >= minimum_) {
            quiet_frames_ = 0;
            holding_ = false;
            return true;
        }
        quiet_frames_ += frames;
        holding_ = quiet_frames_ * 1000 >= qint64(hold_ms) * sample_rate;
        return !holding_;
    }
    bool holding() const { return holding_; }

private:
    bool enabled_ = false;
    int minimum_ = 1000;
    qint64 quiet_frames_ = 0;
    bool holding_ = false;
};
