#pragma once

// What the channel import tests start from: a table of six named channels,
// and two workbooks beside it, one without a channel ("blank.xls") and one
// of 199 channels without names ("many.xls").
#include "channels/channel_table.h"
#include "workbook/xls_writer.h"

#include <QDir>
#include <QSqlDatabase>
#include <QString>

struct ImportFixture {
    QString blank;
    QString many;
    QString error; // empty when all was made
};

inline ImportFixture make_import_fixture(QSqlDatabase db, const QDir& dir) {
    ImportFixture f;
    QVector<channel_codes::Channel> table = channel_table::load(db);
    for (int i = 0; i < 6; ++i) {
        table[i].empty = false;
        table[i].khz = 6000 + i;
        table[i].station = QString("Named %1").arg(i + 1);
    }
    const QStringList header{"ID",      "Frequency", "Station", "Call",  "Type", "Country",
                             "Remarks", "Mode",      "BWidth",  "Atten", "AGC"};
    TextSheet full{"channels", {header}};
    for (int i = 1; i <= 199; ++i) {
        full.rows.append({QString::number(i), QString::number(5000 + i)});
    }
    f.blank = dir.filePath("blank.xls");
    f.many = dir.filePath("many.xls");
    if (channel_table::write(db, table, &f.error) &&
        write_xls(f.blank, {{"channels", {header, {"1", "", "no frequency"}}}}, &f.error)) {
        write_xls(f.many, {full}, &f.error);
    }
    return f;
}
