#pragma once

#include "panel/panel_context.h"

#include <QString>

class KeypadEntry;

// A channel of the table recalled on the receiver: the panel goes to channel
// mode and shows the channel's station, and the receiver is asked for its
// state. A channel without a frequency only beeps (the state is still asked).
struct ChannelRecall {
    PanelContext context;
    KeypadEntry& keypad;

    void recall(int id, const QString& frequency, const QString& station, const QString& call);
};
