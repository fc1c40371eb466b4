#pragma once

#include "../stations/station_fixture.h"
#include "signal/signal_history.h"
#include "stations/station_sites.h"

#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

// A station list with transmitters and sites, and a signal history of
// readings at chosen times: the listener in Berlin (JO62QM), December 2026.
//  - Radio Thailand 9390 kHz from Udon Thani, 250 kW at 315°, heard at 13
//    and 14 UTC;
//  - BBC 5875 kHz from Woofferton, 300 kW, non-directional, heard at 22 UTC;
//  - Two Sites 7300 kHz: two rows at the same times with different sites;
//  - Lost Site 6000 kHz: a site the table does not have;
//  - No Place 6100 kHz: a site without coordinates;
//  - Not Listed 9999 kHz: heard, not in the list.
struct PathsFixture : StationFixture {
    PathsFixture() : history(dir.filePath("signal.db"), clock, 90) {
        QString error;
        EXPECT_TRUE(history.open(&error)) << error.toStdString();
        transmitter(9390, "Radio Thailand", "12:00", "15:00", "UDO", "250", "315");
        transmitter(9390, "Radio Thailand", "00:00", "02:00", "KRJ", "100", "20");
        transmitter(5875, "BBC", "21:00", "23:00", "WOF", "300", "ND");
        transmitter(7300, "Two Sites", "00:00", "23:59", "WOF", "100", "abc");
        transmitter(7300, "Two Sites", "00:00", "23:59", "KRJ", "100", "400");
        transmitter(6000, "Lost Site", "00:00", "23:59", "QQQ", "", "");
        transmitter(6100, "No Place", "00:00", "23:59", "NUL", "", "");
        EXPECT_TRUE(station_sites::store(database.station(),
                                         {{"UDO", "Udon Thani", "THA", 17.4167, 102.7667},
                                          {"WOF", "Woofferton", "G", 52.3167, -2.7167},
                                          {"KRJ", "Kranji", "SNG", 1.4167, 103.7333}},
                                         false, &error))
            << error.toStdString();
        QSqlQuery(database.station())
            .exec("INSERT INTO tbl_site (code, name, country) VALUES ('NUL', 'Nowhere', 'XX')");

        const QDate day(2026, 12, 10);
        // The receiver's raw readings: the lower, the stronger.
        hear("Radio Thailand", 9390, day, QTime(13, 5), {70, 70, 72});
        hear("Radio Thailand", 9390, day.addDays(1), QTime(13, 7), {74});
        hear("Radio Thailand", 9390, day, QTime(14, 20), {100, 102});
        hear("BBC", 5875, day, QTime(22, 0), {90, 90});
        hear("Two Sites", 7300, day, QTime(10, 0), {140});
        hear("Lost Site", 6000, day, QTime(10, 0), {140});
        hear("No Place", 6100, day, QTime(10, 0), {140});
        hear("Not Listed", 9999, day, QTime(10, 0), {140});
        hear("", 9999, day, QTime(10, 1), {60}); // no station shown: no path
        clock.local = QDateTime(day.addDays(2), QTime(12, 0), Qt::UTC).toLocalTime();
        settings_file = dir.filePath("sondrel.ini");
    }

    void transmitter(double khz, const char* name, const char* begin, const char* end,
                     const char* site, const char* power, const char* azimuth) {
        QSqlQuery q(database.station());
        q.prepare("INSERT INTO tbl_frequency (Frequenza, Stazione, Modo, B_time, E_time, site, "
                  "power, azimuth) VALUES (?, ?, 'AM', ?, ?, ?, ?, ?)");
        for (const QVariant& v : {QVariant(khz), QVariant(name), QVariant(begin), QVariant(end),
                                  QVariant(site), QVariant(power), QVariant(azimuth)}) {
            q.addBindValue(v);
        }
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }

    void hear(const QString& station, double khz, const QDate& day, const QTime& at,
              const QVector<int>& raws) {
        clock.local = QDateTime(day, at, Qt::UTC).toLocalTime();
        for (int raw : raws) {
            history.add(raw, khz, "AM", station);
        }
        EXPECT_TRUE(history.flush());
    }

    SignalHistory history;
    QString settings_file;
};
