#pragma once

#include <QString>

// What the command builders and answer parsers need to know about the
// receiver and the user's flags, taken from the settings at start.
struct ReceiverOptions {
    // "535" selects the NRD-535; any other text runs the NRD-525 panel and
    // its units, as the settings file defines.
    QString model = QStringLiteral("525");
    bool converter = false; // 525: no 30 MHz limit
    bool ecss = false;      // 535: mode cycling includes E-USB and E-LSB
    bool ext_bw = false;    // bandwidth code 4 "EXT" may be sent
    bool show_band = false; // the band label is shown

    bool is_535() const { return model == QLatin1String("535"); }
    bool is_525() const { return !is_535(); }
};
