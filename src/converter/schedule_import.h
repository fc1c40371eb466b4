#pragma once

#include "converter/schedule_converter.h"
#include "converter/schedule_fetch.h"
#include "converter/site_table.h"

#include <optional>

// A fetched schedule file made into station rows, as Sondmorph converts it:
// EiBi's CSV with the program folder's country list (and EiBi's README for
// its languages, when there); HFCC's archive unpacked into a folder of its
// own beside it, its schedule converted with the archive's own code tables
// (admin.txt, broadcas.txt, site.txt). A file of the wrong format, or one
// whose conversion leaves out more than half its lines, is refused with the
// converter's reason. Runs on any thread: it touches no object of the
// program.
struct ScheduleImport {
    schedule_converter::Rows rows;
    int skipped = 0;
    // The transmitter sites of the schedule's list (HFCC's site.txt, EiBi's
    // README), when there.
    QVector<TransmitterSite> sites;
};
std::optional<ScheduleImport> import_schedule(ScheduleFetch::Kind kind, const QString& path,
                                              const QString& code_folder,
                                              const schedule_converter::Defaults& defaults,
                                              qint64 max_unpacked, QString* error);
