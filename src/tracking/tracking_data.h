#pragma once

#include "receiver/receiver_settings.h"

#include <QString>
#include <QStringList>
#include <optional>

struct ReceiverOptions;

// The text a satellite-tracking program publishes on each update, one line
// of KEYvalue items ("SN"AO-7" AZ123.4 EL10.0 DN145975000 DMUSB ...), and what
// the receiver gets from it.
namespace tracking_data {

struct SatData {
    QString name;
    double azimuth = 0;
    double elevation = 0;
    double uplink = 0;   // Hz
    double downlink = 0; // Hz, Doppler-corrected
    QString uplink_mode;
    QString downlink_mode;
    QString aos;
};

// The value of a key: what follows its first occurrence (after a blank) up
// to the next blank outside double quotes, the quotes dropped. Text inside
// quotes never counts as a key.
QString tracking_value(const QString& text, const QString& key);
// The whole text upper-cased, decimal commas as points; numbers that do not
// read are 0. An empty text gives empty data.
SatData parse_tracking_data(const QString& text);

// The labels of the Tracking page.
struct Labels {
    QString name, azimuth, elevation, uplink, downlink, uplink_mode, downlink_mode, note;
};
Labels labels_of(const SatData& data);

// What the receiver is to tune for the downlink: the frequency in the
// model's units and the mode command ("FM" when none is given; none for a
// mode the receiver lacks).
struct Tune {
    qint64 hz = 0;
    std::optional<Mode> mode; // none: the receiver keeps its mode
};
// Nothing without a downlink (0 Hz: none published); a downlink outside
// what the receiver tunes gives nothing with out_of_range set.
std::optional<Tune> tune_for(const SatData& data, const ReceiverOptions& options,
                             bool* out_of_range);

} // namespace tracking_data
