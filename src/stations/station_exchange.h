#pragma once

#include <QString>
#include <functional>

class StationLists;

// Export of the station list to the station workbook, and import (replacing
// every station) or merge (adding) of a workbook's rows.
class StationExchange {
public:
    // converter: the NRD-525's converter flag, which lifts the 30 MHz limit
    // on imported frequencies.
    explicit StationExchange(StationLists& lists, bool converter = false)
        : lists_(lists), converter_(converter) {}

    // The whole list in frequency order, even when a filter is shown.
    bool export_to(const QString& path, QString* error);
    // progress(text) gets the progress label's texts.
    bool import_from(const QString& path, bool replace, QString* error,
                     const std::function<void(const QString&)>& progress = {});

private:
    StationLists& lists_;
    bool converter_;
};
