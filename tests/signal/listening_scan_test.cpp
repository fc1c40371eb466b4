#include "scan_rig.h"
#include "signal/listening_scan.h"
#include "signal/signal_history.h"
#include "signal/signal_units.h"
#include "stations/logbook.h"
#include "support/wait.h"

#include <gtest/gtest.h>

namespace {

// The stations on the air, each tuned, settled and read; sorted by signal.
TEST(ListeningScan, ScansTheStationsOnTheAirAndSortsThemBySignal) {
    ScanRig rig;
    QString why;
    ASSERT_TRUE(rig.scan.start({}, &why)) << why.toStdString();
    EXPECT_EQ(rig.scan.total(), 3) << "the station off the air is left out";
    ASSERT_TRUE(wait_until([&] { return !rig.scan.running(); }, 15000));
    EXPECT_EQ(rig.order(),
              (QStringList{"RNZ " + signal_units::s_units(60), "BBC " + signal_units::s_units(80),
                           "RHC " + signal_units::s_units(150)}));
    EXPECT_EQ(rig.scan.results()[0].raw, 60);
    EXPECT_EQ(rig.scan.results()[2].raw, 150);

    // The scan's rows in tbl_scan of signal.db.
    ASSERT_EQ(rig.scan.last_scan_id(), 1);
    const auto kept = rig.history.scan(1);
    ASSERT_EQ(kept.size(), 3);
    EXPECT_EQ(kept[0].station, "RNZ");
    EXPECT_DOUBLE_EQ(kept[0].frequency_khz, 15550.0);
    EXPECT_EQ(kept[0].smeter_raw, 60);
    EXPECT_EQ(kept[0].s_units, signal_units::s_units(60));

    // "To Log" above S9: the two strong stations, through the logbook.
    Logbook logbook(rig.lists, rig.prompt, rig.clock);
    const int before = logbook.model().rowCount();
    EXPECT_EQ(rig.scan.to_log(logbook, 9).written, 2);
    EXPECT_EQ(logbook.model().rowCount(), before + 2);
    // Once each: a second press writes nothing twice, a lower threshold the rest.
    const ListeningScan::Logged again = rig.scan.to_log(logbook, 9);
    EXPECT_EQ(again.written, 0);
    EXPECT_EQ(again.already, 2);
    EXPECT_EQ(rig.scan.to_log(logbook, 0).written, 1) << "the third station heard";
    EXPECT_EQ(logbook.model().rowCount(), before + 3);
    EXPECT_EQ(signal_units::s_units(56), "S9+58") << "the strongest reading, as the bar shows it";
    EXPECT_EQ(signal_units::s_units(225), "S0");

    // Only the band the panel shows.
    ASSERT_TRUE(rig.scan.start([](double khz) { return khz > 9000 && khz < 10000; }, &why));
    ASSERT_TRUE(wait_until([&] { return !rig.scan.running(); }, 15000));
    EXPECT_EQ(rig.order(), QStringList{"BBC " + signal_units::s_units(80)});
}

// Stations on a frequency already read, with the same mode and filter,
// share the reading without a second tune; another mode is tuned anew.
TEST(ListeningScan, AFrequencyReadOnceServesItsStations) {
    ScanRig rig;
    rig.add({9410, "BBC relay", "AM", "WIDE", "SLOW", "OFF", "", "00:00", "23:59"});
    rig.add({9410, "BBC sideband", "USB", "WIDE", "SLOW", "OFF", "", "00:00", "23:59"});
    QString why;
    ASSERT_TRUE(rig.scan.start({}, &why)) << why.toStdString();
    ASSERT_TRUE(wait_until([&] { return !rig.scan.running(); }, 20000));
    ASSERT_EQ(rig.scan.done(), 5);
    EXPECT_EQ(rig.tunes.size(), 4) << rig.tunes.join(' ').toStdString();
    QStringList at_9410;
    for (const auto& r : rig.scan.results()) {
        if (r.frequency.toDouble() == 9410) {
            at_9410.append(r.station + u' ' + QString::number(r.raw));
        }
    }
    at_9410.sort();
    EXPECT_EQ(at_9410, (QStringList{"BBC 80", "BBC relay 80", "BBC sideband 80"}));
}

// Stop half-way: the results so far, and the receiver left on the station
// the scan was on (the second of the list's order); nothing tuned after.
TEST(ListeningScan, StopHalfWay) {
    ScanRig rig;
    QString why;
    ASSERT_TRUE(rig.scan.start({}, &why));
    ASSERT_TRUE(wait_until([&] { return rig.scan.done() == 1; }, 15000));
    rig.scan.stop();
    EXPECT_FALSE(rig.scan.running());
    EXPECT_EQ(rig.scan.done(), 1);
    EXPECT_EQ(rig.scan.results()[0].station, "RHC") << "the list's order: 6000 kHz first";
    run_events_for(1500);
    EXPECT_EQ(rig.scan.done(), 1) << "nothing more after Stop";
    EXPECT_EQ(rig.sim.frequency_hz(), 9410000) << "on the second station, never the third";
}

// A receiver that stops answering during a dwell: that station has no
// reading and the scan goes on.
TEST(ListeningScan, NoReadingAndTheScanGoesOn) {
    ScanRig rig;
    QString why;
    ASSERT_TRUE(rig.scan.start({}, &why));
    ASSERT_TRUE(wait_until([&] { return rig.scan.done() == 1; }, 15000));
    rig.deaf = true;
    ASSERT_TRUE(wait_until([&] { return rig.scan.done() == 2; }, 15000));
    rig.deaf = false;
    ASSERT_TRUE(wait_until([&] { return !rig.scan.running(); }, 15000));
    ASSERT_EQ(rig.scan.done(), 3);
    EXPECT_EQ(rig.scan.results().last().s_units, "no reading");
    EXPECT_EQ(rig.scan.results().last().raw, -1);
    const auto kept = rig.history.scan(rig.scan.last_scan_id());
    ASSERT_EQ(kept.size(), 3);
    EXPECT_EQ(kept.last().smeter_raw, -1) << "kept as no reading";
    EXPECT_EQ(kept.last().s_units, "no reading");
}

// The NRD-525 reports no S-meter reading: refused with a message.
TEST(ListeningScan, TheNrd525IsRefused) {
    ScanRig rig("525");
    QString why;
    EXPECT_FALSE(rig.scan.start({}, &why));
    EXPECT_TRUE(why.contains("NRD-525")) << why.toStdString();
    EXPECT_FALSE(rig.scan.running());
}

} // namespace
