#include "tracking/tracking_data.h"

#include "receiver/command_set.h"
#include "receiver/receiver_options.h"

#include <QLocale>
#include <cmath>

namespace tracking_data {

QString tracking_value(const QString& text, const QString& key) {
    const QString s = u' ' + text;
    const QString k = u' ' + key.toUpper();
    QString masked = s;
    bool quoted = false;
    for (QChar& c : masked) {
        if (c == u'"') {
            quoted = !quoted;
        } else if (quoted) {
            c = u'-';
        }
    }
    const qsizetype at = masked.indexOf(k);
    if (at < 0) {
        return QString();
    }
    QString value;
    quoted = false;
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
    const QString t = text.toUpper().replace(u',', u'.');
    const auto number = [&t](const char* key) {
        bool ok = false;
        const double v = tracking_value(t, QLatin1String(key)).toDouble(&ok);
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
    const auto degrees = [&locale](double v) { return locale.toString(v, 'f', 1); };
    const auto hertz = [](double v) {
        return QString::number(std::llround(v)) + QStringLiteral(" Hz");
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

QStringList commands_for(const SatData& d, const ReceiverOptions& options, bool* out_of_range) {
    *out_of_range = false;
    if (d.downlink < 100) {
        return {};
    }
    // Whole hertz first, then the model's units; a downlink of absurd size
    // is out of range before it is rounded.
    if (d.downlink >= 1e9) {
        *out_of_range = true;
        return {};
    }
    const qint64 hz = std::llround(d.downlink);
    const qint64 units = options.is_535() ? hz : hz / 10;
    if (command_set::above_limit(units, options) || units > 99999999) {
        *out_of_range = true;
        return {};
    }
    QStringList out{QStringLiteral("F") + QString::number(units).rightJustified(8, u'0')};
    const QString mode = d.downlink_mode.isEmpty() ? QStringLiteral("FM") : d.downlink_mode;
    if (mode == QLatin1String("CW") || mode == QLatin1String("CW-N")) {
        out.append(QStringLiteral("D1"));
    } else if (mode == QLatin1String("USB")) {
        out.append(QStringLiteral("D2"));
    } else if (mode == QLatin1String("LSB")) {
        out.append(QStringLiteral("D3"));
    } else if (mode == QLatin1String("AM")) {
        out.append(QStringLiteral("D4"));
    } else if (mode == QLatin1String("FM") || mode == QLatin1String("FM-N")) {
        out.append(QStringLiteral("D5"));
    }
    return out;
}

} // namespace tracking_data
