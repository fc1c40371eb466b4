#pragma once

#include <QString>
#include <functional>
#include <optional>

// The station and call stored for a memory channel in the channel list.
struct ChannelLabels {
    QString station;
    QString call;
};

// Looks a channel up in the channel list; empty when the list lacks it.
using ChannelLookup = std::function<std::optional<ChannelLabels>(int channel)>;
