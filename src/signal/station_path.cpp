/*
 * Finds the listener's place from locator or decimal-degree texts, either passed in directly or
 * read from the settings' station section. between measures a path from a listener to a site with
 * great_circle: the short and long lengths, the bearing each way, and how far off an azimuth's
 * beam the listener lies. words puts a StationPath into one English line.
 */
#include "signal/station_path.h"

#include "settings/settings_store.h"

#include <QLocale>

namespace station_path {

std::optional<great_circle::Point> location(const QString& locator, const QString& latitude,
                                            const QString& longitude, QString* error) {
    // error must not be null. It is cleared first so that a nullopt with an empty error means
    // nothing was given.
    error->clear();
    // A non-blank locator wins. If it is invalid, that is an error even when the latitude and
    // longitude fields would make a valid place.
    if (!locator.trimmed().isEmpty()) {
        if (const auto p = great_circle::from_locator(locator)) {
            return p;
        }
        *error = QStringLiteral("\"%1\" is not a Maidenhead locator (such as JO62 or JO62QM)")
                     .arg(locator.trimmed());
        return std::nullopt;
    }
    // Only when both fields are blank is the place simply unset; one field given without the other
    // goes on to from_degrees.
    if (latitude.trimmed().isEmpty() && longitude.trimmed().isEmpty()) {
        return std::nullopt;
    }
    if (const auto p = great_circle::from_degrees(latitude, longitude)) {
        return p;
    }
    *error = QStringLiteral("\"%1, %2\" is not a place: latitude -90 to 90, longitude -180 to "
                            "180, in decimal degrees")
                 .arg(latitude.trimmed(), longitude.trimmed());
    return std::nullopt;
}

std::optional<great_circle::Point> listener(const SettingsStore& settings, QString* error) {
    const QString section = QStringLiteral("station");
    return location(settings.text(section, QStringLiteral("locator")),
                    settings.text(section, QStringLiteral("latitude")),
                    settings.text(section, QStringLiteral("longitude")), error);
}

StationPath between(const great_circle::Point& listener, const great_circle::Point& site,
                    const QString& azimuth) {
    StationPath p;
    p.km = great_circle::distance_km(listener, site);
    // The long path is the rest of the great circle.
    p.long_path_km = great_circle::circumference_km - p.km;
    p.bearing_from_listener = great_circle::bearing_deg(listener, site);
    // The azimuth is compared with the bearing from the site, since that is the direction in which
    // the transmitting antenna must point.
    p.bearing_from_site = great_circle::bearing_deg(site, listener);
    const QString a = azimuth.trimmed();
    // "ND" in any case marks the antenna non-directional and returns with off_beam left empty.
    if (a.compare(QLatin1String("ND"), Qt::CaseInsensitive) == 0) {
        p.non_directional = true;
        return p;
    }
    bool ok = false;
    const int degrees = a.toInt(&ok);
    // A blank, non-integer or out-of-range azimuth such as "" or "400" leaves off_beam empty, so
    // no beam remark and no long path follow.
    if (ok && degrees >= 0 && degrees <= 359) {
        p.off_beam = great_circle::off_beam_deg(degrees, p.bearing_from_site);
    }
    return p;
}

} // namespace station_path

QString StationPath::words() const {
    const QLocale english(QLocale::English);
    QString text = QStringLiteral("%1 km at %2°")
                       .arg(english.toString(qRound(km)))
                       .arg(qRound(bearing_from_listener) % 360);
    if (non_directional) {
        text += QStringLiteral(", non-directional");
    } else if (off_beam) {
        text += QStringLiteral(", %1° off the beam").arg(qRound(*off_beam));
    }
    // long_path holds only when off_beam is set and above 90 degrees.
    if (long_path()) {
        text += QStringLiteral(", long path %1 km").arg(english.toString(qRound(long_path_km)));
    }
    return text;
}
