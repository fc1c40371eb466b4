// The paths of the stations heard, from a fixture history and station list.
#include "paths_fixture.h"
#include "signal/heard_paths.h"
#include "signal/signal_units.h"

#include <QHash>
#include <gtest/gtest.h>

namespace {

using namespace heard_paths;

const Point kBerlin = *great_circle::from_locator("JO62QM");

struct Read {
    PathsFixture f;
    Gathered g = gather(f.history.path(), f.database.station().databaseName(), kBerlin,
                        f.clock.now_utc().addDays(-90).toSecsSinceEpoch());
    const Heard& heard(const QString& station) const {
        for (const Heard& h : g.heard) {
            if (h.station == station) {
                return h;
            }
        }
        ADD_FAILURE() << "not heard: " << station.toStdString();
        static const Heard none;
        return none;
    }
    QHash<QString, Figures> by_station(const Filter& filter) const {
        QHash<QString, Figures> out;
        for (const Figures& x : figures(g, filter)) {
            out.insert(g.heard[x.index].station, x);
        }
        return out;
    }
};

// Each station heard finds its transmitter: the list's row on the air when
// it was heard, the site's place, the path and the beam; a station whose
// site cannot be had says why and has no path.
TEST(HeardPaths, EachStationFindsItsTransmitter) {
    Read r;
    EXPECT_TRUE(r.g.error.isEmpty()) << r.g.error.toStdString();
    EXPECT_EQ(r.g.heard.size(), 6) << "readings with no station shown are no station";
    EXPECT_EQ(r.g.readings, 12);

    const Heard& thailand = r.heard("Radio Thailand");
    EXPECT_EQ(thailand.site_code, "UDO") << "the row on the air at 13 and 14 UTC, not Kranji's";
    EXPECT_EQ(thailand.site_name, "Udon Thani");
    ASSERT_TRUE(thailand.path.has_value());
    // The haversine formula's figures: 8,439.2 km at 79.66°, back at 321.14°.
    EXPECT_NEAR(thailand.path->km, 8439.2, 0.1);
    EXPECT_NEAR(thailand.path->bearing_from_listener, 79.66, 0.01);
    EXPECT_NEAR(*thailand.path->off_beam, 321.14 - 315, 0.01);
    EXPECT_FALSE(thailand.path->long_path());
    EXPECT_EQ(thailand.power_kw(), 250);

    const Heard& bbc = r.heard("BBC");
    ASSERT_TRUE(bbc.path.has_value());
    EXPECT_TRUE(bbc.path->non_directional);
    EXPECT_FALSE(bbc.path->off_beam.has_value());

    const struct {
        const char* station;
        const char* problem;
    } unplaced[] = {
        {"Two Sites", "the list gives more than one site (WOF, KRJ)"},
        {"Lost Site", "site QQQ is not in the site table"},
        {"No Place", "site NUL has no place"},
        {"Not Listed", "not in the station list"},
    };
    for (const auto& u : unplaced) {
        const Heard& h = r.heard(u.station);
        EXPECT_EQ(h.site_problem, u.problem) << u.station;
        EXPECT_FALSE(h.path.has_value()) << u.station;
    }
}

// The figures of a time of day and a band: the median, the best hour, the
// sun at both ends; the words and the CSV say them.
TEST(HeardPaths, FiguresOfABandAndATimeOfDay) {
    Read r;
    auto all = r.by_station({});
    ASSERT_EQ(all.size(), 6);
    const Figures thailand = all.value("Radio Thailand");
    EXPECT_EQ(thailand.count, 6);
    EXPECT_EQ(thailand.best_hour, 13);
    EXPECT_EQ(thailand.median_db, *signal_units::db_over_s9(72)) << "of 70, 70, 72, 74, 100, 102";
    EXPECT_EQ(sun_words(thailand), "day here, night there")
        << "13 UTC in December: afternoon in Berlin, evening in Thailand";
    EXPECT_EQ(words(r.heard("Radio Thailand"), thailand),
              "Radio Thailand, Udon Thani, 8,439 km at 80°, 6° off the beam, 250 kW: median " +
                  signal_units::s_units(72) + " over 6 readings, best 13 UTC");
    EXPECT_EQ(sun_words(all.value("BBC")), "night here, night there");

    Filter afternoon;
    afternoon.from_hour = 14;
    afternoon.to_hour = 14;
    const auto at_14 = r.by_station(afternoon);
    ASSERT_EQ(at_14.size(), 1);
    EXPECT_EQ(at_14.value("Radio Thailand").count, 2);
    EXPECT_EQ(at_14.value("Radio Thailand").median_db, *signal_units::db_over_s9(100));
    EXPECT_EQ(at_14.value("Radio Thailand").best_hour, 14);

    Filter night; // past midnight
    night.from_hour = 21;
    night.to_hour = 9;
    EXPECT_EQ(r.by_station(night).keys(), QStringList{"BBC"});

    Filter band;
    band.band = [](double khz) { return khz >= 9000 && khz <= 10000; };
    auto in_band = r.by_station(band).keys();
    in_band.sort();
    EXPECT_EQ(in_band, (QStringList{"Not Listed", "Radio Thailand"}));

    const QStringList lines = csv(r.g, figures(r.g, {})).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[0], "Station,kHz,Site,Country,km,Bearing,From site,Off beam,Path,kW,Median,"
                        "Median dB,Readings,Best UTC,Sun");
    // Woofferton to Berlin by the haversine formula: 1,089.3 km at 275.21°, back at 82.42°.
    EXPECT_EQ(lines[2], "BBC,5875,Woofferton,G,1089,275,82,ND,short,300," +
                            signal_units::s_units(90) + "," +
                            QString::number(*signal_units::db_over_s9(90)) +
                            ",2,22,\"night here, night there\"")
        << "the second strongest";
    EXPECT_TRUE(lines[1].startsWith("Radio Thailand,9390,Udon Thani,THA,8439,80,321,6,short,250,"));
    EXPECT_TRUE(lines.last().startsWith("Not Listed,9999,,,,,,,,,")) << "no site, no path";
}

// A path for one station from the window's own connection: the row on the
// air now; the line says why when there is none.
TEST(HeardPaths, ThePathLineOfOneStation) {
    PathsFixture f;
    const QDateTime at(QDate(2026, 12, 10), QTime(1, 0), Qt::UTC);
    const Heard kranji = transmitter(f.database.station(), "Radio Thailand", 9390, 1, kBerlin);
    EXPECT_EQ(kranji.site_code, "KRJ") << "the row on the air at 01 UTC";
    EXPECT_EQ(path_line(kranji, kBerlin, at),
              "Path from Kranji (SNG): 9,907 km at 89°, 57° off the beam, 100 kW; now night "
              "here, day there");
    EXPECT_EQ(path_line(transmitter(f.database.station(), "Radio Thailand", 9390, 13, {}), {}, at),
              "From Udon Thani (THA); set your location for the path");
    EXPECT_EQ(
        path_line(transmitter(f.database.station(), "Nobody", 1000, 13, kBerlin), kBerlin, at),
        "No path: not in the station list");
}

} // namespace
