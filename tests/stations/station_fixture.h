/*
 * Declares the fixture every station test uses. The receiver rig's parts, new databases in a
 * temporary folder, the station lists and the station page logic share one lifetime.
 */
#pragma once

#include "panel/panel_context.h"
#include "stations/database_files.h"
#include "stations/station_database.h"
#include "stations/station_list.h"
#include "stations/station_lists.h"
#include "stations/station_tuner.h"
#include "support/receiver_rig.h"

#include <QSqlQuery>
#include <QTemporaryDir>

// A program folder with fresh databases, both open, the lists loaded, and
// the station page's logic on a receiver rig.
struct StationFixture : ReceiverRig {
    // Only frequency and name have no default, so a test can write {7205, "RAI"}. Times default to
    // 00:00 to 23:59.
    struct Station {
        double khz;
        const char* name;
        const char* mode = "AM";
        const char* bandwidth = "WIDE";
        const char* agc = "SLOW";
        const char* attenuator = "OFF";
        const char* call = "";
        const char* begin = "00:00";
        const char* end = "23:59";
        const char* days = "";
    };

    explicit StationFixture(const QString& model = QStringLiteral("535"));

    void add(const Station& s);
    void reopen() { lists.reopen(ListLayout::Id::Stations); }
    int row_named(const QString& name);

    // The order matters, because members are initialised as declared here.
    QTemporaryDir dir;
    DatabaseFiles files;
    StationDatabase database;
    StationLists lists;
    PanelContext context;
    StationTuner tuner;
    StationList station_list;
};
