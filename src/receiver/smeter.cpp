/*
 * Turns "M" readings into bar positions, dB relative to S9 and S units. It also polls for those
 * readings, keeping at most one unlogged query pending.
 */
#include "receiver/smeter.h"

#include "receiver/receiver_link.h"
#include "receiver/receiver_options.h"

#include <algorithm>
#include <array>

namespace smeter {

namespace {
// Indices 1 to 170 are all filled, and the values never decrease from one index to the next; index
// 0 stays 0 and is never read.
constexpr std::array<int, 171> build_table() {
    std::array<int, 171> t{};
    struct Range {
        int from, to, value;
    };
    constexpr Range ranges[] = {
        {1, 2, 6},    {3, 4, 7},    {5, 8, 8},     {65, 66, 65},   {67, 68, 66},   {69, 70, 67},
        {71, 72, 68}, {73, 74, 69}, {75, 76, 70},  {77, 78, 71},   {79, 81, 72},   {82, 84, 73},
        {85, 87, 74}, {88, 94, 75}, {95, 110, 76}, {111, 125, 77}, {126, 150, 78}, {151, 170, 79}};
    for (int i = 9; i <= 64; ++i) {
        t[i] = i;
    }
    for (const Range& r : ranges) {
        for (int i = r.from; i <= r.to; ++i) {
            t[i] = r.value;
        }
    }
    return t;
}
constexpr std::array<int, 171> kTable = build_table();
} // namespace

int table_entry(int index) {
    return kTable[std::clamp(index, 1, 170)];
}

int bar_position(const QString& line) {
    bool ok = false;
    // These are the three characters after the first one; text that does not parse gives position
    // 0.
    const int reading = line.mid(1, 3).toInt(&ok);
    return ok ? bar_position_of(reading) : 0;
}

// For example, a reading of 100 gives index 45, table value 45 and bar 35; any reading of 56 or
// below gives index 1 and bar 74.
int bar_position_of(int reading) {
    // Readings above 225 fall beyond the table; they show the strongest bar.
    return 80 - table_entry(std::max(reading - 55, 1));
}

int db_over_s9(int bar) {
    constexpr int s9 = 45;
    bar = std::clamp(bar, 0, 75);
    // For example, bar 30 gives (30-45)*54/45 = -18, and bar 60 gives +30.
    return bar <= s9 ? (bar - s9) * 54 / s9 : (bar - s9) * 2;
}

int s_unit(int db) {
    // For example, -18 dB gives 9 - 23/6 = 6; any positive dB value clamps to 9.
    return std::clamp(9 - (-db + 5) / 6, 0, 9);
}

} // namespace smeter

SmeterPoller::SmeterPoller(ReceiverLink& link, const ReceiverOptions& options, QObject* parent)
    : QObject(parent), link_(link), options_(options) {
    timer_.setInterval(interval_ms);
    connect(&timer_, &QTimer::timeout, this, &SmeterPoller::tick);
}

void SmeterPoller::start() {
    timer_.start();
}

void SmeterPoller::stop() {
    timer_.stop();
}

void SmeterPoller::resume_after_queue() {
    // While the link is offline, it runs this work at once, so polling restarts immediately.
    link_.then([this] { start(); });
}

void SmeterPoller::tick() {
    // The poller stops itself here rather than at the caller, so a running timer ends on its next
    // tick.
    if (!options_.is_535() || !link_.online()) {
        stop();
        return;
    }
    // One query at a time: a slow line must not pile up readings.
    if (!link_.queued_commands().contains(QStringLiteral("M"))) {
        link_.manda_comandi_radio(QStringLiteral("M"), ReceiverLink::Logged::No);
    }
}
