#pragma once

#include "signal/great_circle.h"

#include <QString>
#include <optional>

class SettingsStore;

// The path from a station's transmitter to the listener: its length, the
// bearings both ways, and how far off the antenna's beam the listener is.
struct StationPath {
    double km = 0;
    double long_path_km = 0;
    double bearing_from_listener = 0; // where the listener's antenna points
    double bearing_from_site = 0;     // towards the listener
    // Off the beam, 0..180; none for a non-directional antenna ("ND") or
    // an azimuth that is not 0..359.
    std::optional<double> off_beam;
    bool non_directional = false;

    // Whether the antenna points closer to the long way round (more than
    // 90° off the short path's beam): the signal more likely came that way.
    bool long_path() const { return off_beam && *off_beam > 90; }

    // "8,910 km at 76°, 10° off the beam"; with ", long path 31,120 km"
    // when the beam favours it.
    QString words() const;
};

namespace station_path {

// A place from the texts a listener gives: the locator when there is one,
// else latitude and longitude in decimal degrees; nothing when none is
// given (*error empty) or what is given is not a place (*error says why).
std::optional<great_circle::Point> location(const QString& locator, const QString& latitude,
                                            const QString& longitude, QString* error);

// The listener's location from [station] of the settings: the locator when
// it is one, else latitude and longitude; nothing when neither is given.
// *error says what is wrong with what is given.
std::optional<great_circle::Point> listener(const SettingsStore& settings, QString* error);

// A station's path; azimuth as the schedule gives it ("114", "ND", "").
StationPath between(const great_circle::Point& listener, const great_circle::Point& site,
                    const QString& azimuth);

} // namespace station_path
