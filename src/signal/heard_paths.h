#pragma once

#include "signal/great_circle.h"
#include "signal/station_path.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVector>
#include <array>
#include <functional>
#include <optional>

// The path of every station heard: the signal history's readings of each
// station on each frequency, with its transmitter from the station list
// (site code, power, antenna azimuth) and the site's place from tbl_site,
// as a path from the listener. Gathering reads both files on their own
// connections, for a worker thread; the figures of a band and a time of day
// are then had from what was gathered without reading again.
namespace heard_paths {

using great_circle::Point;

// One station heard on one frequency.
struct Heard {
    QString station;
    double khz = 0;
    QString site_code; // as the list gives it; empty: the list gives none
    QString site_name;
    QString site_country;
    std::optional<Point> site; // none: the site's place is not known
    QString site_problem;      // why not, in words; empty when it is
    QString power;             // kW, as the list gives it
    QString azimuth;           // degrees or "ND", as the list gives it
    std::optional<StationPath> path;
    // The readings by UTC hour of day: how many were at each dB over S9
    // from signal_units::kLowestDb (empty for an hour without any), and how
    // many had the sun in each state at the listener and at the site
    // (here * 3 + there, great_circle::Sun's order).
    std::array<QVector<quint32>, 24> db;
    std::array<std::array<quint32, 9>, 24> sun{};

    std::optional<double> power_kw() const;
};

struct Gathered {
    QVector<Heard> heard;
    std::optional<Point> listener;
    qint64 readings = 0;
    QString error; // a file that could not be read; what was read stands
};

// The readings from from_utc_second on. A station's row of the list is
// found by its name and frequency; of several rows with different sites,
// the one whose times hold the most readings; two that hold as many leave
// the site unknown (it cannot be told which). The sun is reckoned at each
// reading's time (to ten minutes).
Gathered gather(const QString& signal_path, const QString& station_path,
                std::optional<Point> listener, qint64 from_utc_second);

// Which readings count: a band (none: every frequency) and the UTC hours
// from from_hour to to_hour, both included, past midnight when to_hour is
// the smaller.
struct Filter {
    std::function<bool(double khz)> band;
    int from_hour = 0;
    int to_hour = 23;
    bool holds(int hour) const;
};

// A station's figures in the filter.
struct Figures {
    int index = -1; // into Gathered::heard
    qint64 count = 0;
    int median_db = 0;
    int best_hour = 0; // the hour of the highest median
    int best_db = 0;   // that median
    // The sun at both ends most often, and how many of the readings had it.
    great_circle::Sun sun_here = great_circle::Sun::Day;
    great_circle::Sun sun_there = great_circle::Sun::Day;
    qint64 sun_count = 0;
    bool sun_known = false;
};

// The stations heard in the filter, strongest median first.
QVector<Figures> figures(const Gathered& gathered, const Filter& filter);

// "Radio Thailand, Udon Thani, 8,910 km at 76°, 10° off the beam, 250 kW:
// median S6 over 14 readings, best 13 UTC".
QString words(const Heard& heard, const Figures& figures);
// "night here, day there".
QString sun_words(const Figures& figures);

// The transmitter of one station on a frequency, as the list and the site
// table of the database give it: the row on the air at utc_hour (the
// first when none is), its site's place and the path from the listener.
Heard transmitter(QSqlDatabase db, const QString& station, double khz, int utc_hour,
                  std::optional<Point> listener);
// A line of the path for the views of one station: "Path from Udon Thani
// (THA): 8,910 km at 76°, 10° off the beam, 250 kW; now night here, day
// there"; why there is none when it cannot be had.
QString path_line(const Heard& heard, const std::optional<Point>& listener, const QDateTime& utc);

// The table's columns, and a row of it as text.
QStringList header();
QStringList row(const Heard& heard, const Figures& figures);
QString csv(const Gathered& gathered, const QVector<Figures>& shown);

} // namespace heard_paths
