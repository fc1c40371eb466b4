/*
 * Spherical geometry and solar position for the path views, with no state shared between the
 * functions. distance_km and bearing_deg apply spherical trigonometry on a sphere of
 * earth_radius_km. from_locator and from_degrees turn Maidenhead text or decimal text into a
 * Point, or nothing when the text does not fit. sun_at sorts the sun's elevation into day, grey
 * line or night. Angles come in as degrees, pass through radians() for the trigonometry, and go
 * back through degrees() wherever a degree result is returned.
 */
#include "signal/great_circle.h"

#include <algorithm>
#include <cmath>

namespace great_circle {

namespace {

constexpr double kPi = 3.14159265358979323846;

double radians(double degrees) {
    return degrees * kPi / 180.0;
}

double degrees(double radians) {
    return radians * 180.0 / kPi;
}

} // namespace

double distance_km(const Point& a, const Point& b) {
    // The central angle by atan2 of the chord's parts: exact near 0 and
    // near the antipode, where acos and the haversine's asin lose digits.
    const double p1 = radians(a.latitude);
    const double p2 = radians(b.latitude);
    const double dl = radians(b.longitude - a.longitude);
    const double y =
        std::hypot(std::cos(p2) * std::sin(dl),
                   std::cos(p1) * std::sin(p2) - std::sin(p1) * std::cos(p2) * std::cos(dl));
    // y is the sine of the central angle and x its cosine; for antipodal points y is 0 and x is
    // -1, so atan2 gives pi and the distance is about 20015 km.
    const double x = std::sin(p1) * std::sin(p2) + std::cos(p1) * std::cos(p2) * std::cos(dl);
    return earth_radius_km * std::atan2(y, x);
}

double bearing_deg(const Point& from, const Point& to) {
    // At a pole every way is south (north from the south pole), whatever
    // longitude the place is given.
    if (std::abs(from.latitude) > 90 - 1e-9 && std::abs(to.latitude) < 90 - 1e-9) {
        return from.latitude > 0 ? 180 : 0;
    }
    const double p1 = radians(from.latitude);
    const double p2 = radians(to.latitude);
    const double dl = radians(to.longitude - from.longitude);
    const double y = std::sin(dl) * std::cos(p2);
    const double x = std::cos(p1) * std::sin(p2) - std::sin(p1) * std::cos(p2) * std::cos(dl);
    // Same or antipodal points leave no defined direction: both parts vanish, and 0 is returned
    // instead of atan2 of rounding noise.
    if (std::abs(y) < 1e-12 && std::abs(x) < 1e-12) {
        return 0;
    }
    // atan2 gives -180..180, so adding 360 and taking fmod maps it to 0..360; for example, -90
    // becomes 270 (west).
    return std::fmod(degrees(std::atan2(y, x)) + 360.0, 360.0);
}

std::optional<Point> from_locator(const QString& text) {
    // Trimming and upper-casing let " jo62qm" match the same ranges as "JO62QM".
    const QString l = text.trimmed().toUpper();
    if (l.size() != 4 && l.size() != 6 && l.size() != 8) {
        return std::nullopt;
    }
    // Tests the Latin-1 code of character i against an inclusive range.
    const auto in = [&](int i, char first, char last) {
        return l[i].toLatin1() >= first && l[i].toLatin1() <= last;
    };
    if (!in(0, 'A', 'R') || !in(1, 'A', 'R') || !in(2, '0', '9') || !in(3, '0', '9') ||
        (l.size() >= 6 && (!in(4, 'A', 'X') || !in(5, 'A', 'X'))) ||
        (l.size() == 8 && (!in(6, '0', '9') || !in(7, '0', '9')))) {
        return std::nullopt;
    }
    // Field 20 x 10 degrees, square 2 x 1, subsquare 5' x 2.5', extended
    // square 30" x 15"; the centre of the last one given.
    double lon = -180 + (l[0].toLatin1() - 'A') * 20.0 + (l[2].toLatin1() - '0') * 2.0;
    double lat = -90 + (l[1].toLatin1() - 'A') * 10.0 + (l[3].toLatin1() - '0') * 1.0;
    double width = 2.0;
    double height = 1.0;
    if (l.size() >= 6) {
        // A subsquare is a 24th of a square: 2/24 degree (5') wide and 1/24 degree (2.5') high.
        width /= 24;
        height /= 24;
        lon += (l[4].toLatin1() - 'A') * width;
        lat += (l[5].toLatin1() - 'A') * height;
    }
    if (l.size() == 8) {
        width /= 10;
        height /= 10;
        lon += (l[6].toLatin1() - '0') * width;
        lat += (l[7].toLatin1() - '0') * height;
    }
    return Point{lat + height / 2, lon + width / 2};
}

std::optional<Point> from_degrees(const QString& latitude, const QString& longitude) {
    bool ok_lat = false;
    bool ok_lon = false;
    const double lat = latitude.trimmed().toDouble(&ok_lat);
    const double lon = longitude.trimmed().toDouble(&ok_lon);
    // A failed conversion clears ok, and isfinite rejects "inf" and "nan" texts that convert
    // successfully.
    if (!ok_lat || !ok_lon || !std::isfinite(lat) || !std::isfinite(lon) || lat < -90 || lat > 90 ||
        lon < -180 || lon > 180) {
        return std::nullopt;
    }
    return Point{lat, lon};
}

double off_beam_deg(double antenna_azimuth, double bearing_to_listener) {
    // fmod folds differences beyond a full turn; for azimuth 350 and bearing 10, d is 340, which
    // folds to 20.
    const double d = std::fmod(std::abs(antenna_azimuth - bearing_to_listener), 360.0);
    return d > 180 ? 360 - d : d;
}

double solar_elevation_deg(const Point& at, const QDateTime& utc) {
    const QDateTime t = utc.toUTC();
    const double hour = t.time().hour() + t.time().minute() / 60.0 + t.time().second() / 3600.0;
    const int days = t.date().daysInYear();
    // The fractional year, radians.
    const double g = 2 * kPi / days * (t.date().dayOfYear() - 1 + (hour - 12) / 24);
    const double equation_of_time =
        229.18 * (0.000075 + 0.001868 * std::cos(g) - 0.032077 * std::sin(g) -
                  0.014615 * std::cos(2 * g) - 0.040849 * std::sin(2 * g));
    const double declination = 0.006918 - 0.399912 * std::cos(g) + 0.070257 * std::sin(g) -
                               0.006758 * std::cos(2 * g) + 0.000907 * std::sin(2 * g) -
                               0.002697 * std::cos(3 * g) + 0.00148 * std::sin(3 * g);
    // True solar time in minutes: 4 minutes per degree of longitude east, plus the equation of
    // time, which is already in minutes.
    const double true_solar_minutes = hour * 60 + equation_of_time + 4 * at.longitude;
    // The hour angle is 0 at true solar noon (720 minutes) and moves 15 degrees per hour.
    const double hour_angle = radians(true_solar_minutes / 4 - 180);
    const double lat = radians(at.latitude);
    const double cos_zenith = std::sin(lat) * std::sin(declination) +
                              std::cos(lat) * std::cos(declination) * std::cos(hour_angle);
    // The clamp keeps acos in its domain when rounding pushes the cosine slightly past plus or
    // minus 1.
    return 90 - degrees(std::acos(std::clamp(cos_zenith, -1.0, 1.0)));
}

Sun sun_at(const Point& at, const QDateTime& utc) {
    const double e = solar_elevation_deg(at, utc);
    // An elevation of exactly 0 counts as grey line, and exactly -6 counts as night.
    return e > 0 ? Sun::Day : e > -6 ? Sun::GreyLine : Sun::Night;
}

QString sun_text(Sun sun) {
    switch (sun) {
    case Sun::Day:
        return QStringLiteral("day");
    case Sun::GreyLine:
        return QStringLiteral("grey line");
    case Sun::Night:
        // Night falls through to the return below, so any value outside the three also reads
        // "night".
        break;
    }
    return QStringLiteral("night");
}

} // namespace great_circle
