#pragma once

#include <QString>

class KeypadEntry;
class Receiver;

// A channel of the table recalled on the receiver: the panel goes to channel
// mode and shows the channel's station, and the receiver is asked for its
// state. A channel without a frequency only beeps (the state is still asked).
struct ChannelRecall {
    Receiver& receiver;
    KeypadEntry& keypad;

    void recall(int id, const QString& frequency, const QString& station, const QString& call);
};
