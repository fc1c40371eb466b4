/*
 * Builds a scan rig from the station list, a simulated receiver loaded with a signal map, a signal
 * history and a ListeningScan fed by S-meter reports. Each command written to the channel goes to
 * the simulator, and its answers come back on a zero-delay timer, so they arrive through the event
 * loop after the write returns. Frequency commands are recorded in tunes. While deaf is set, "M"
 * commands go unanswered.
 */
#pragma once

#include "../stations/station_fixture.h"
#include "nrdsim/simulated_receiver.h"
#include "signal/listening_scan.h"
#include "signal/signal_history.h"

#include <QTimer>
#include <gtest/gtest.h>

// The station list, the simulated NRD-535 with a signal map answering
// every command, and the S-meter polling running as in the program.
struct ScanRig : StationFixture {
    explicit ScanRig(const QString& model = "535")
        : StationFixture(model),
          sim(model == "535" ? SimulatedReceiver::Model::Nrd535 : SimulatedReceiver::Model::Nrd525),
          history(dir.filePath("signal.db"), clock, 90), scan(receiver, log, lists, tuner, clock) {
        QString error;
        EXPECT_TRUE(history.open(&error)) << error.toStdString();
        scan.set_history(&history);
        // Each line is a frequency in kHz and the raw reading heard there; a lower raw value is a
        // stronger signal.
        EXPECT_TRUE(sim.load_signals("9410 80\n6000 150\n15550 60\n11700 120\n", &error));
        channel.on_write = [this](const QByteArray& bytes) {
            const QString command = QString::fromLatin1(bytes).trimmed();
            if (command.startsWith('F')) {
                tunes.append(command);
            }
            // Only "M" is dropped; tuning commands still get their answers.
            if (command == "M" && deaf) {
                return; // a receiver that stopped answering
            }
            const QStringList answers = sim.handle(command);
            QTimer::singleShot(0, &link, [this, answers] {
                for (const QString& a : answers) {
                    receive(a);
                }
            });
        };
        QObject::connect(&dispatcher, &AnswerDispatcher::smeter_reported, &scan,
                         &ListeningScan::reading);
        scan.set_timings({50, 700});
        // At 12:00 UTC, three of the four rows below are on the air; "Off air" (20:00–21:00) is
        // not.
        clock.local = QDateTime(QDate(2026, 12, 13), QTime(12, 0), Qt::UTC).toLocalTime();
        add({9410, "BBC", "AM", "WIDE", "SLOW", "OFF", "", "00:00", "23:59"});
        add({6000, "RHC", "AM", "WIDE", "SLOW", "OFF", "", "10:00", "14:00"});
        add({15550, "RNZ", "AM", "WIDE", "SLOW", "OFF", "", "11:00", "13:00"});
        add({11700, "Off air", "AM", "WIDE", "SLOW", "OFF", "", "20:00", "21:00"});
        // The 525 rig starts no S-meter polling.
        if (model == "535") {
            smeter.start();
        }
    }
    QStringList order() const {
        QStringList out;
        for (const auto& r : scan.results()) {
            out.append(r.station + u' ' + r.s_units);
        }
        return out;
    }

    SimulatedReceiver sim;
    SignalHistory history;
    ListeningScan scan;
    bool deaf = false;
    QStringList tunes; // the frequency commands the receiver got
};
