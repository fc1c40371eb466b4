#pragma once

#include "panel/panel_context.h"
#include "receiver/channel_lookup.h"

#include <QString>

// The keypad: a frequency typed in kHz or MHz in VFO mode, a memory channel
// number in channel mode. Refused input beeps and sends nothing.
class KeypadEntry {
public:
    // The number each key passes: 0..9 digits, then these.
    enum Key { Dot = 10, Clear = 11, KHz = 12, MHz = 13 };

    explicit KeypadEntry(PanelContext context);

    void set_channel_lookup(ChannelLookup lookup) { channel_lookup_ = std::move(lookup); }

    void press(int key);
    // Makes the next digit start a new entry (channel button, start).
    void set_idle();

    bool idle() const { return idle_; }
    const QString& whole_digits() const { return whole_; }
    const QString& decimal_digits() const { return decimals_; }
    const QString& channel_entry() const { return channel_; }

private:
    void frequency_key(int key);
    void channel_key(int key);
    void confirm_frequency(bool mhz);
    void reset_frequency_entry();
    void show_entry();

    PanelContext c_;
    ChannelLookup channel_lookup_;
    bool idle_ = true;
    bool decimal_mark_ = false;
    QString whole_;
    QString decimals_;
    QString channel_;
};
