/*
 * Builds the band menu's four groups from fixed captions and the band frequencies held in the
 * settings, and tunes the receiver when an item is chosen. group pairs each caption with the
 * settings value at the same index and builds the key from a prefix and the 1-based index. It
 * picks the mode with a rule given per group, so the mode follows the stored frequency rather than
 * the caption.
 */
#include "panel/band_menu.h"

#include "receiver/radio_commands.h"
#include "receiver/receiver.h"
#include "receiver/receiver_link.h"
#include "settings/settings.h"

namespace {
const char* const kBroadcast[] = {
    "Long Waves      (  150 - 284 kHz)",       "Medium Waves  ( 531 -1630 kHz)",
    "90 meter            (3200 - 3400 kHz)",   "75 meter            (3900 - 4000 kHz)",
    "60 meter            (4750 - 5060 kHz)",   "49 meter            (5730 - 6295 kHz)",
    "41 meter            (7200 - 7600 kHz)",   "31 meter            (9400 - 9900 kHz)",
    "25 meter            (11600 - 12100 kHz)", "22 meter            (13570 - 13870 kHz)",
    "19 meter            (15030 - 15800 kHz)", "17 meter            (17480 - 17900 kHz)",
    "15 meter            (18900 - 19020 kHz)", "13 meter            (21450 - 21850 kHz)",
    "11 meter            (25670 - 26100 kHz)"};
const char* const kHam[] = {"160 meter",  "80   meter", "60   meter", "40   meter",
                            "30   meter", "20   meter", "17   meter", "15   meter",
                            "12   meter", "10 meter",   "CB band"};
const char* const kMaritime[] = {"MF",          "4 MHz band",  "6 MHz band",
                                 "8 MHz band",  "12 MHz band", "16 MHz band",
                                 "18 MHz band", "22 MHz band", "25 MHz band"};

template <std::size_t N, std::size_t M, typename ModeRule>
BandMenu::Group group(const char* caption, const char* const (&captions)[N], const char* prefix,
                      const std::array<int, M>& values, ModeRule mode) {
    // A caption table and its settings array of different lengths fail to compile; the 11 ham
    // captions need an 11-element s.ham.
    static_assert(N == M);
    BandMenu::Group g{QString::fromLatin1(caption), {}};
    for (std::size_t i = 0; i < N; ++i) {
        // The key is the prefix plus i + 1, so the fifth ham entry is "ham5" and the first
        // broadcast entry is "br1".
        g.items.append({QString::fromLatin1(captions[i]),
                        QLatin1String(prefix) + QString::number(i + 1), values[i],
                        mode(values[i])});
    }
    return g;
}
} // namespace

BandMenu::BandMenu(PanelContext context, const Settings& s) : c_(context) {
    const char* const personal[] = {"Personal 1", "Personal 2", "Personal 3", "Personal 4",
                                    "Personal 5"};
    const auto am = [](int) { return Mode::Am; };
    const auto usb = [](int) { return Mode::Usb; };
    // Amateurs use LSB below 10 MHz and USB above, wherever the user moved the band.
    const auto sideband = [](int khz) { return khz < 10000 ? Mode::Lsb : Mode::Usb; };
    // Broadcast items always get AM, and maritime and personal items USB. For ham, 7000 kHz gives
    // LSB, while 14000 kHz or exactly 10000 kHz gives USB.
    groups_ = {group("Broadcast", kBroadcast, "br", s.br, am),
               group("HAM radio", kHam, "ham", s.ham, sideband),
               group("Maritime", kMaritime, "mar", s.mar, usb),
               group("Personal", personal, "per", s.per, usb)};
}

void BandMenu::activate(const Item& item) {
    // When refused_while_locked returns true, nothing is tuned.
    if (c_.commands.refused_while_locked()) {
        return;
    }
    Receiver::Tune tune;
    // The settings hold kHz, and the conversion to Hz is done in 64 bits: 26100 kHz becomes
    // 26100000 Hz.
    tune.hz = qint64(item.khz) * 1000;
    // The item's mode is placed in tune.before, apart from the frequency itself.
    tune.before.mode = item.mode;
    tune.take_control = true;
    tune.pause_smeter = false;
    c_.receiver.tune(tune);
}
