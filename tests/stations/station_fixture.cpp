/*
 * Builds the shared station test environment: a temporary folder with new station and logbook
 * databases, a StationDatabase whose connection names carry a prefix unique to each fixture, and
 * the lists and station list logic wired to the receiver rig's parts. add inserts one station row;
 * row_named finds a row by name.
 */
#include "station_fixture.h"

#include <QSqlError>
#include <gtest/gtest.h>

namespace {
// Both database files are created inside the temporary folder, so each fixture starts empty.
DatabaseFiles make_files(const QTemporaryDir& dir) {
    DatabaseFiles files{dir.filePath("sondrel.db"), dir.filePath("logbook.db")};
    QString error;
    init_missing_databases(files, &error);
    return files;
}

// Counts fixtures in the process: "fixture1-", "fixture2-" and so on. Fixtures alive at the same
// time therefore never share a connection name.
QString unique_prefix() {
    static int n = 0;
    return QStringLiteral("fixture%1-").arg(++n);
}
} // namespace

// Members are built in declaration order. files needs dir, database needs files, lists needs
// database, and station_list needs lists and tuner.
StationFixture::StationFixture(const QString& model)
    : ReceiverRig(model), files(make_files(dir)), database(files, unique_prefix()),
      lists(database), context{state,    options, link,   display, commands,
                               receiver, smeter,  prompt, log},
      tuner(receiver), station_list(lists, tuner, prompt) {
    // The databases are opened before the lists are connected to them.
    database.open_databases_at_start();
    lists.collega_dbgrid();
}

void StationFixture::add(const Station& s) {
    QSqlQuery q(database.station());
    q.prepare("INSERT INTO tbl_frequency (Frequenza, Stazione, Call, Modo, BWidth, AGC, Atten, "
              "B_time, E_time, Days) VALUES (?,?,?,?,?,?,?,?,?,?)");
    for (const QVariant& v : {QVariant(s.khz), QVariant(s.name), QVariant(s.call), QVariant(s.mode),
                              QVariant(s.bandwidth), QVariant(s.agc), QVariant(s.attenuator),
                              QVariant(s.begin), QVariant(s.end), QVariant(s.days)}) {
        q.addBindValue(v);
    }
    // A failed insert is recorded as a test failure with the SQL error, and the test continues.
    if (!q.exec()) {
        ADD_FAILURE() << q.lastError().text().toStdString();
    }
}

// Returns -1 when no listed row has that name.
int StationFixture::row_named(const QString& name) {
    ListModel& m = lists.list(ListLayout::Id::Stations);
    for (int r = 0; r < m.rowCount(); ++r) {
        if (m.value(r, "Stazione").toString() == name) {
            return r;
        }
    }
    return -1;
}
