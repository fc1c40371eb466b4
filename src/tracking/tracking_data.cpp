/*
 * Turns one line from the tracking program into satellite data, page labels and a receiver tune.
 * parse_tracking_data upper-cases the line and reads each field through tracking_value. labels_of
 * formats that data for display. tune_for converts the downlink into the receiver's units and a
 * mode, using the receiver options.
 */
#include "tracking/tracking_data.h"

#include "receiver/command_set.h"
#include "receiver/receiver_options.h"

#include <QLocale>
#include <cmath>

namespace tracking_data {

QString tracking_value(const QString& text, const QString& key) {
    // A leading blank on both text and key means a key matches only at the start or after a blank,
    // so " EL" is not found inside "SEL10".
    const QString s = u' ' + text;
    const QString k = u' ' + key.toUpper();
    // Turning quoted characters into dashes keeps every index unchanged while hiding them from the
    // key search. In SN"X AZ1" AZ5 only the second AZ is found, at the same index it has in s.
    QString masked = s;
    bool quoted = false;
    for (QChar& c : masked) {
        if (c == u'"') {
            quoted = !quoted;
        } else if (quoted) {
            c = u'-';
        }
    }
    // Only the first match counts; a missing key gives an empty string, which the number reader
    // then rejects.
    const qsizetype at = masked.indexOf(k);
    if (at < 0) {
        return QString();
    }
    QString value;
    quoted = false;
    // The value is read from the unmasked text, so a quoted name comes out whole: SN"AO 7" EL5
    // gives AO 7, because the blank inside the quotes does not end it.
    for (qsizetype i = at + k.size(); i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'"') {
            quoted = !quoted;
        } else if (c == u' ' && !quoted) {
            break;
        } else {
            value += c;
        }
    }
    return value;
}

SatData parse_tracking_data(const QString& text) {
    SatData d;
    if (text.isEmpty()) {
        return d;
    }
    // Upper-casing makes the keys case-blind, and AZ123,4 reads as 123.4; names and modes come out
    // upper-case too.
    const QString t = text.toUpper().replace(u',', u'.');
    const auto number = [&t](const char* key) {
        bool ok = false;
        const double v = tracking_value(t, QLatin1String(key)).toDouble(&ok);
        // Missing, unreadable, infinite or NaN values all become 0, so a downlink of 0 later means
        // none was given.
        return ok && std::isfinite(v) ? v : 0.0;
    };
    d.name = tracking_value(t, QStringLiteral("SN"));
    d.azimuth = number("AZ");
    d.elevation = number("EL");
    d.uplink = number("UP");
    d.downlink = number("DN");
    d.uplink_mode = tracking_value(t, QStringLiteral("UM"));
    d.downlink_mode = tracking_value(t, QStringLiteral("DM"));
    d.aos = tracking_value(t, QStringLiteral("AOS"));
    return d;
}

Labels labels_of(const SatData& d) {
    const QLocale locale;
    // Angles follow the user's locale with one decimal, so 123.46 shows as 123.5 or 123,5.
    const auto degrees = [&locale](double v) { return locale.toString(v, 'f', 1); };
    // Whole hertz; a figure too large for that as the tracking program wrote it.
    const auto hertz = [](double v) {
        // For example, 145975000.4 shows as "145975000 Hz" and 2e15 as "2e+15 Hz".
        return (std::abs(v) < 1e15 ? QString::number(std::llround(v))
                                   : QString::number(v, 'g', 6)) +
               QStringLiteral(" Hz");
    };
    return {d.name,
            degrees(d.azimuth),
            degrees(d.elevation),
            hertz(d.uplink),
            hertz(d.downlink),
            d.uplink_mode,
            d.downlink_mode,
            d.aos.isEmpty() ? QStringLiteral("None") : QStringLiteral("AOS (") + d.aos + u')'};
}

std::optional<Tune> tune_for(const SatData& d, const ReceiverOptions& options, bool* out_of_range) {
    *out_of_range = false;
    // Parsing yields 0 for a missing or unreadable downlink, so 0 means nothing to tune rather
    // than out of range.
    if (d.downlink == 0) {
        return std::nullopt;
    }
    // Whole hertz first, then the model's units; a downlink of absurd size
    // is out of range before it is rounded.
    const qint64 units = d.downlink > 0 && d.downlink < 1e10
                             ? std::llround(d.downlink) / command_set::hz_per_unit(options)
                             : -1;
    // A negative downlink, or one of 1e10 Hz or more, becomes -1 before tunable_units judges it.
    // Integer division truncates: at 10 Hz per unit, 145975004 Hz gives 14597500 units.
    if (!command_set::tunable_units(units, options)) {
        *out_of_range = true;
        return std::nullopt;
    }
    // Multiplying back puts the frequency on the unit grid, 14597500 × 10 = 145975000 Hz, never
    // above a positive published downlink.
    Tune tune{units * command_set::hz_per_unit(options), std::nullopt};
    // No mode counts as FM, and CW-N and FM-N map to the plain modes. A mode outside this list
    // leaves tune.mode empty, so the receiver keeps its mode.
    const QString mode = d.downlink_mode.isEmpty() ? QStringLiteral("FM") : d.downlink_mode;
    if (mode == QLatin1String("CW") || mode == QLatin1String("CW-N")) {
        tune.mode = Mode::Cw;
    } else if (mode == QLatin1String("USB")) {
        tune.mode = Mode::Usb;
    } else if (mode == QLatin1String("LSB")) {
        tune.mode = Mode::Lsb;
    } else if (mode == QLatin1String("AM")) {
        tune.mode = Mode::Am;
    } else if (mode == QLatin1String("FM") || mode == QLatin1String("FM-N")) {
        tune.mode = Mode::Fm;
    }
    return tune;
}

} // namespace tracking_data
