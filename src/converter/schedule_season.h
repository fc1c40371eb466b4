#pragma once

#include <QDate>
#include <QString>

// The broadcasting seasons the schedules are published for: A from the last
// Sunday of March, B from the last Sunday of October to the A season of the
// next year. A season is named by its letter and the two digits of the year
// it begins in ("A26", "B26"; B26 lasts into March 2027).
struct ScheduleSeason {
    QChar letter; // 'A' or 'B'
    int year = 0; // four digits

    // The season a UTC date falls in.
    static ScheduleSeason of(const QDate& utc_date);
    // The season before this one (A26 -> B25, B26 -> A26).
    ScheduleSeason previous() const;
    // Its first day.
    QDate first_day() const;

    QString name() const;      // "A26"
    QString eibi_file() const; // "sked-a26.csv"
    QString hfcc_file() const; // "a26allx2.zip"
    bool operator==(const ScheduleSeason&) const = default;
};

// The last Sunday of a month.
QDate last_sunday(int year, int month);
