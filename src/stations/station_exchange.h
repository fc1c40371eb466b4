#pragma once

#include <QString>
#include <functional>

class Prompt;
class StationLists;

// Export of the station list to the station workbook, and import (replacing
// every station) or merge (adding) of a workbook's rows.
class StationExchange {
public:
    enum class Outcome { Done, Cancelled, Failed };

    // converter: the NRD-525's converter flag, which lifts the 30 MHz limit
    // on imported frequencies.
    StationExchange(StationLists& lists, Prompt& prompt, bool converter = false)
        : lists_(lists), prompt_(prompt), converter_(converter) {}

    // The whole list in frequency order, even when a filter is shown. -1
    // with *error when it could not be written, else how many stations went.
    qsizetype export_to(const QString& path, QString* error);
    // progress(text) gets the progress label's texts. Before an import
    // replaces a list that holds stations, the user is asked, with both
    // counts; "No" cancels and changes nothing. *error is set on Failed.
    Outcome import_from(const QString& path, bool replace, QString* error,
                        const std::function<void(const QString&)>& progress = {});

private:
    StationLists& lists_;
    Prompt& prompt_;
    bool converter_;
};
