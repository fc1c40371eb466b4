#pragma once

#include "converter/site_table.h"
#include "stations/station_workbook.h"

#include <QString>
#include <QVector>
#include <optional>

// A schedule's stations merged into the station database from a worker
// thread: the job opens a connection of its own to the file (a connection
// belongs to the thread that made it), so the window's connection and its
// lists go on while tens of thousands of rows are compared or written.
struct ScheduleMerge {
    QString database_path;
    QString source;   // "EiBi A26"
    QString schedule; // "EiBi": its other seasons are replaced too
    QVector<TextSheet> sheets;
    double max_khz = station_workbook::kMaxKhz;
    // The schedule's transmitter sites, stored with its stations.
    QVector<TransmitterSite> sites;
    bool eibi_sites = false;

    // What replacing would do (apply false: nothing changed) or did.
    std::optional<station_workbook::SourceSummary> run(bool apply, QString* error) const;
};
