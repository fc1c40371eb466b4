/*
 * Builds a tuning request from one row of a station list and passes it to Receiver::tune_station,
 * returning its result.
 */
#include "stations/station_tuner.h"

#include "receiver/receiver.h"
#include "stations/list_model.h"

bool StationTuner::tune(const ListModel& list, int row) {
    Receiver::StationTune station;
    // A row outside the list leaves the request default-built, and it is still passed on, so the
    // receiver decides the result.
    if (row >= 0 && row < list.rowCount()) {
        const auto text = [&](const char* column) {
            return list.value(row, QLatin1String(column)).toString();
        };
        // The frequency is read as the list's display text; the other settings are read as values
        // turned into strings.
        station = {list.text(row, QStringLiteral("Frequenza")),
                   text("Modo"),
                   text("AGC"),
                   text("BWidth"),
                   text("Atten"),
                   text("Stazione"),
                   text("Call")};
    }
    return receiver_.tune_station(station);
}
