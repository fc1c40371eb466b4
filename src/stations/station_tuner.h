#pragma once

class ListModel;
class Receiver;

// Tunes the receiver to a row of a station list: its frequency and stored
// settings, the panel showing its name and call.
class StationTuner {
public:
    explicit StationTuner(Receiver& receiver) : receiver_(receiver) {}

    // Tunes the row; returns false (after a beep) when the row cannot be
    // tuned.
    bool tune(const ListModel& list, int row);

private:
    Receiver& receiver_;
};
