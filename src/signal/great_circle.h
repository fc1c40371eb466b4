#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// The geometry of a path from a transmitter to the listener: great-circle
// distance and bearings on a sphere of the Earth's mean radius, Maidenhead
// locators, the off-beam angle of a directional antenna, and where the sun
// stands at either end (the standard low-precision solar position formulas,
// good to a few tenths of a degree).
namespace great_circle {

constexpr double earth_radius_km = 6371.0;
constexpr double circumference_km = 2 * 3.14159265358979323846 * earth_radius_km;

struct Point {
    double latitude = 0;  // degrees, north positive
    double longitude = 0; // degrees, east positive
};

// The short path: its length, and the bearing from a towards b (0..360,
// north 0, east 90; 0 when the points are the same or antipodal; from a
// pole, 180 or 0).
double distance_km(const Point& a, const Point& b);
double bearing_deg(const Point& from, const Point& to);
// The long path: the rest of the great circle, the opposite way.
inline double long_path_km(const Point& a, const Point& b) {
    return circumference_km - distance_km(a, b);
}

// The centre of a Maidenhead locator of 4, 6 or 8 characters ("JO62",
// "jo62qm", "JO62QM12"); nothing when the text is not one.
std::optional<Point> from_locator(const QString& locator);
// Decimal degrees ("52.5", "-0.12"), latitude -90..90, longitude
// -180..180; nothing otherwise.
std::optional<Point> from_degrees(const QString& latitude, const QString& longitude);

// How far off its beam a listener is: |azimuth - bearing from the site to
// the listener|, folded to 0..180.
double off_beam_deg(double antenna_azimuth, double bearing_to_listener);

// The sun's elevation above the horizon at a point and UTC time, in
// degrees; day above 0, the grey line from -6 to 0, night below.
double solar_elevation_deg(const Point& at, const QDateTime& utc);
enum class Sun { Day, GreyLine, Night };
Sun sun_at(const Point& at, const QDateTime& utc);
QString sun_text(Sun sun); // "day", "grey line", "night"

} // namespace great_circle
