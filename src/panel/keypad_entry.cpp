/*
 * Collects keypad presses into an entry and sends it when it is confirmed. In VFO mode the digits
 * build a whole part of up to 7 digits and, after the point, up to 3 decimals on a 535 or 2
 * otherwise; kHz or MHz turns them into receiver units and tunes. In channel mode up to 3 digits
 * form a number that kHz recalls. idle_ means the next digit starts a new entry, and Clear and
 * each confirmation set it again.
 */
#include "panel/keypad_entry.h"

#include "common/prompt.h"
#include "receiver/command_set.h"
#include "receiver/radio_commands.h"
#include "receiver/receiver.h"
#include "receiver/receiver_display.h"
#include "receiver/receiver_link.h"
#include "receiver/receiver_options.h"
#include "receiver/receiver_state.h"

#include <limits>

using Field = ReceiverDisplay::Field;

namespace {
constexpr int kMaxWholeDigits = 7;
constexpr int kMaxChannelDigits = 3;
} // namespace

KeypadEntry::KeypadEntry(PanelContext context) : c_(context) {}

void KeypadEntry::set_idle() {
    idle_ = true;
}

void KeypadEntry::press(int key) {
    // Codes outside 0 to 13 are ignored without a beep.
    if (key < 0 || key > MHz) {
        return;
    }
    // Locked, a key is refused and leaves no trace to join a later entry.
    if (key != Clear && !c_.state.now().remote) {
        // Clear gets past this check even when not remote, so a typed entry can always be cleared.
        c_.commands.refused_while_locked();
        return;
    }
    if (c_.state.now().channel_mode) {
        channel_key(key);
    } else {
        frequency_key(key);
    }
}

void KeypadEntry::show_entry() {
    // The point appears once Dot is pressed: whole "7" with no decimals shows "7.".
    c_.display.set_text(Field::Frequency, decimal_mark_ ? whole_ + u'.' + decimals_ : whole_);
}

void KeypadEntry::reset_frequency_entry() {
    idle_ = true;
    decimal_mark_ = false;
    whole_.clear();
    decimals_.clear();
}

void KeypadEntry::frequency_key(int key) {
    if (key <= 9) {
        if (idle_) {
            // The first digit of a new entry blanks the frequency shown before typing begins.
            c_.display.set_text(Field::Frequency, QString());
            idle_ = false;
        }
        const int max_decimals = c_.options.is_535() ? 3 : 2;
        QString& digits = decimal_mark_ ? decimals_ : whole_;
        const int limit = decimal_mark_ ? max_decimals : kMaxWholeDigits;
        digits += QChar(u'0' + key);
        // A digit past the limit is dropped with a beep, so an eighth whole digit, or a third
        // decimal on a 525, leaves the entry unchanged.
        if (digits.size() > limit) {
            digits.truncate(limit);
            c_.prompt.beep();
        }
        show_entry();
        return;
    }
    switch (key) {
    case Dot:
        // A second point would only garble the display; the entry has one.
        if (!idle_ && !decimal_mark_) {
            // Dot is ignored while idle, so an entry cannot begin with the point.
            decimal_mark_ = true;
            show_entry();
        }
        break;
    case Clear:
        // Clear puts back the receiver's last reported frequency.
        c_.display.set_text(Field::Frequency, c_.display.reported_frequency());
        reset_frequency_entry();
        break;
    case KHz:
    case MHz:
        confirm_frequency(key == MHz);
        break;
    }
}

void KeypadEntry::confirm_frequency(bool mhz) {
    if (c_.commands.refused_while_locked()) {
        c_.display.set_text(Field::Frequency, c_.display.reported_frequency());
        reset_frequency_entry();
        return;
    }
    // Nothing typed: there is no frequency to send.
    if (whole_.isEmpty() && decimals_.isEmpty()) {
        reset_frequency_entry();
        c_.prompt.beep();
        return;
    }
    const int decimals = c_.options.is_535() ? 3 : 2;
    // The decimals are padded with zeros to the model's count. On a 525, whole "7100" with decimal
    // "5" gives "710050". With MHz, whole "7" and decimal "1" give "710" and then "710000".
    QString value = whole_ + decimals_.leftJustified(decimals, u'0');
    if (mhz) {
        value += QStringLiteral("000");
    }
    bool ok = false;
    const qint64 units = value.toLongLong(&ok);
    if (!ok || units > std::numeric_limits<int>::max()) {
        // Too large to hold: refused, the typed digits stay for a correction.
        c_.prompt.beep();
        c_.display.set_text(Field::Frequency, QString());
        c_.commands.request_status();
        return;
    }
    Receiver::Tune tune;
    // Because of how the digits were joined, a kHz entry counts hundredths of a kHz on a 525 and
    // thousandths on a 535; hz_per_unit scales those units to Hz.
    tune.hz = units * command_set::hz_per_unit(c_.options);
    tune.second_cr = !mhz; // the kHz key's line carries a CR of its own
    tune.pause_smeter = false;
    if (!c_.receiver.tune(tune)) {
        // When tune returns false, the display falls back to the reported frequency; the entry is
        // cleared in both cases.
        c_.display.set_text(Field::Frequency, c_.display.reported_frequency());
    }
    reset_frequency_entry();
}

void KeypadEntry::channel_key(int key) {
    if (key <= 9) {
        if (idle_) {
            // A new channel entry starts from the pressed digit alone.
            channel_ = QString(QChar(u'0' + key));
            idle_ = false;
        } else {
            channel_ += QChar(u'0' + key);
            if (channel_.size() > kMaxChannelDigits) {
                // Past three digits the oldest one is dropped: 1, 2, 3, 4 shows "234".
                channel_.remove(0, 1);
                c_.prompt.beep();
            }
        }
        c_.display.set_text(Field::Channel, channel_);
        return;
    }
    switch (key) {
    case Dot:
        c_.prompt.beep();
        break;
    case Clear:
        c_.display.set_text(Field::Channel, c_.display.channel_text());
        idle_ = true;
        break;
    case KHz: {
        if (c_.commands.refused_while_locked()) {
            c_.display.set_text(Field::Channel, c_.display.channel_text());
            idle_ = true;
            return;
        }
        if (channel_.isEmpty()) {
            c_.prompt.beep(); // no channel typed yet
            return;
        }
        // A number above 199 is replaced by the channel text last shown, and that channel is
        // recalled instead.
        if (channel_.toInt() > 199) {
            channel_ = c_.display.channel_text();
            c_.display.set_text(Field::Channel, channel_);
        }
        const QString digits = command_set::pad_channel(channel_);
        const int number = digits.toInt();
        if (channel_lookup_) {
            // Without a lookup, or when it finds nothing, the station fields keep their text.
            if (const auto labels = channel_lookup_(number)) {
                c_.display.set_text(Field::StationName, labels->station);
                c_.display.set_text(Field::StationCall, labels->call);
            }
        }
        c_.receiver.recall_channel(number, Receiver::LineEnd::TwoCr);
        c_.state.set_channel_number(number);
        // The number is stored and shown as a plain integer.
        c_.display.set_channel_text(QString::number(number));
        c_.commands.request_status();
        idle_ = true;
        break;
    }
    case MHz:
        // MHz does nothing in channel mode.
        break;
    }
}
