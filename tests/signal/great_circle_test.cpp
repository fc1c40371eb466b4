#include "settings/settings_store.h"
#include "signal/great_circle.h"
#include "signal/station_path.h"

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using namespace great_circle;

// The reference: the haversine formula, written out here on its own.
double haversine_km(Point a, Point b) {
    const double r = 3.14159265358979323846 / 180;
    const double dlat = (b.latitude - a.latitude) * r;
    const double dlon = (b.longitude - a.longitude) * r;
    const double h = std::pow(std::sin(dlat / 2), 2) + std::cos(a.latitude * r) *
                                                           std::cos(b.latitude * r) *
                                                           std::pow(std::sin(dlon / 2), 2);
    return 2 * earth_radius_km * std::asin(std::min(1.0, std::sqrt(h)));
}

// Distances and bearings against published great-circle figures and the
// haversine reference: across the dateline, over a pole, the same point,
// the antipode.
TEST(GreatCircle, DistancesAndBearings) {
    const struct {
        const char* name;
        Point a, b;
        double km;      // published, or the reference's
        double bearing; // from a to b
    } cases[] = {
        {"London to New York", {51.5074, -0.1278}, {40.7128, -74.0060}, 5570.2, 288.3},
        {"Woofferton to Kranji", {52.32, -2.72}, {1.42, 103.73}, 10988.9, 76.0},
        {"across the dateline", {0, 179}, {0, -179}, 222.4, 90.0},
        {"from the north pole", {90, 0}, {0, 0}, 10007.5, 180.0},
        {"from the north pole, given a longitude", {90, 120}, {10, -60}, 8895.6, 180.0},
        {"from the south pole", {-90, 45}, {51.5, 0}, 15734.1, 0.0},
        {"the same point", {48.2, 16.4}, {48.2, 16.4}, 0.0, 0.0},
        {"the antipode", {0, 0}, {0, 180}, 20015.1, 0.0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(distance_km(c.a, c.b), c.km, c.km * 0.002 + 0.1) << c.name;
        EXPECT_NEAR(distance_km(c.a, c.b), haversine_km(c.a, c.b), 0.1) << c.name;
        if (c.km > 0 && c.km < 20000) {
            EXPECT_NEAR(bearing_deg(c.a, c.b), c.bearing, 0.2) << c.name;
        }
    }
    EXPECT_NEAR(long_path_km({51.5074, -0.1278}, {40.7128, -74.0060}), circumference_km - 5570.2,
                0.1);
    EXPECT_DOUBLE_EQ(bearing_deg({10, 10}, {10, 10}), 0);
}

TEST(GreatCircle, Locators) {
    const auto near = [](std::optional<Point> p, double lat, double lon) {
        return p && std::abs(p->latitude - lat) < 1e-6 && std::abs(p->longitude - lon) < 1e-6;
    };
    EXPECT_TRUE(near(from_locator("JO62"), 52.5, 13.0));
    EXPECT_TRUE(near(from_locator("jo62qm"), 52 + 12 / 24.0 + 1 / 48.0, 12 + 16 / 12.0 + 1 / 24.0));
    EXPECT_TRUE(near(from_locator(" JO62QM12 "), 52 + 12 / 24.0 + 2 / 240.0 + 1 / 480.0,
                     12 + 16 / 12.0 + 1 / 120.0 + 1 / 240.0));
    EXPECT_TRUE(near(from_locator("AA00"), -89.5, -179.0));
    EXPECT_TRUE(near(from_locator("RR99xx99"), 90 - 1 / 480.0, 180 - 1 / 240.0));
    for (const char* bad :
         {"", "JO6", "JO62Q", "ZZ99", "JO62QZ", "JO62QM1A", "62JO", "JO62QM123"}) {
        EXPECT_FALSE(from_locator(bad)) << bad;
    }
    EXPECT_TRUE(from_degrees("52.52", "-13.4"));
    for (const auto& [lat, lon] : {std::pair{"91", "0"}, std::pair{"0", "181"},
                                   std::pair{"north", "0"}, std::pair{"nan", "0"}}) {
        EXPECT_FALSE(from_degrees(lat, lon)) << lat << ' ' << lon;
    }
}

TEST(GreatCircle, OffTheBeamFoldsToAHalfTurn) {
    const struct {
        double azimuth, bearing, off;
    } cases[] = {{82, 100, 18}, {350, 10, 20}, {10, 350, 20}, {0, 180, 180},
                 {359, 0, 1},   {90, 90, 0},   {720, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(off_beam_deg(c.azimuth, c.bearing), c.off)
            << c.azimuth << ' ' << c.bearing;
    }
}

// The sun: overhead at the equator at noon of an equinox, down all day in
// the polar night, up at midnight in the midnight sun, on the grey line
// just after sunset.
TEST(GreatCircle, TheSunAtKnownTimes) {
    const auto utc = [](int y, int m, int d, int h, int min) {
        return QDateTime(QDate(y, m, d), QTime(h, min), Qt::UTC);
    };
    EXPECT_GT(solar_elevation_deg({0, 0}, utc(2026, 3, 20, 12, 7)), 88.5);
    EXPECT_EQ(sun_at({0, 0}, utc(2026, 3, 20, 12, 0)), Sun::Day);
    EXPECT_EQ(sun_at({78.2, 15.6}, utc(2026, 12, 21, 11, 0)), Sun::Night) << "polar night";
    EXPECT_EQ(sun_at({78.2, 15.6}, utc(2026, 6, 21, 23, 0)), Sun::Day) << "midnight sun";
    EXPECT_EQ(sun_at({0, 0}, utc(2026, 3, 20, 18, 15)), Sun::GreyLine);
    EXPECT_EQ(sun_at({0, 0}, utc(2026, 3, 21, 0, 0)), Sun::Night);
    EXPECT_EQ(sun_text(Sun::GreyLine), "grey line");
}

} // namespace

namespace {

using namespace great_circle;

// The listener's place from the settings, and a station's path to it: the
// beam's azimuth as schedules give it, a number, "ND", or nonsense.
TEST(StationPath, TheListenerAndAPath) {
    QTemporaryDir dir;
    const auto with = [&](const QByteArray& station) {
        QFile ini(dir.filePath("sondrel.ini"));
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[station]\n" + station);
        ini.close();
        return SettingsStore(dir.filePath("sondrel.ini"));
    };
    QString error;
    const struct {
        QByteArray station;
        bool placed;
        const char* error; // the start of what is said
    } cases[] = {
        {"locator=io82ki\n", true, ""},
        {"locator=IO82KI\nlatitude=1\nlongitude=2\n", true, ""},
        {"latitude=52.3\nlongitude=-2.7\n", true, ""},
        {"", false, ""},
        {"locator=XX99\n", false, "\"XX99\" is not a Maidenhead locator"},
        {"latitude=95\nlongitude=0\n", false, "\"95, 0\" is not a place"},
        {"latitude=north\n", false, "\"north, \" is not a place"},
    };
    for (const auto& c : cases) {
        error = QStringLiteral("<unset>");
        const auto p = station_path::listener(with(c.station), &error);
        EXPECT_EQ(p.has_value(), c.placed) << c.station.toStdString();
        if (!c.placed) {
            EXPECT_TRUE(*c.error ? error.startsWith(QLatin1String(c.error)) : error.isEmpty())
                << c.station.toStdString() << " -> " << error.toStdString();
        }
    }

    const Point listener{52.32, -2.72}; // near Woofferton
    const Point kranji{1.42, 103.73};
    const StationPath beamed = station_path::between(listener, kranji, "300");
    EXPECT_NEAR(beamed.km, 10988.9, 0.1);
    EXPECT_NEAR(beamed.bearing_from_listener, 76.0, 0.1);
    ASSERT_TRUE(beamed.off_beam);
    EXPECT_NEAR(*beamed.off_beam, off_beam_deg(300, beamed.bearing_from_site), 1e-9);
    EXPECT_NEAR(beamed.long_path_km + beamed.km, circumference_km, 1e-6);
    EXPECT_EQ(station_path::between(listener, kranji, "ND").words(),
              "10,989 km at 76°, non-directional");
    EXPECT_FALSE(station_path::between(listener, kranji, "400").off_beam);
    EXPECT_FALSE(station_path::between(listener, kranji, "east").off_beam);
    EXPECT_EQ(station_path::between(listener, kranji, "").words(), "10,989 km at 76°");
    // Beamed away from the listener: the long way round is the likelier.
    const StationPath away = station_path::between(listener, kranji, "140");
    EXPECT_TRUE(away.long_path());
    EXPECT_EQ(away.words().section(", ", -1), "long path 29,041 km");
    EXPECT_FALSE(beamed.long_path());
    // A listener at the pole: the path is the meridian down to the site.
    EXPECT_NEAR(station_path::between({90, 0}, kranji, "").km, (90 - 1.42) * 111.195, 1);
}

} // namespace
