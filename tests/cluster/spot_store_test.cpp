/*
 * Adds 101 spots to an in-memory SQLite table through spot_store::add and checks that only the
 * newest hundred remain, with the first dropped. The table is created by hand because the test
 * supplies its own connection.
 */
#include "cluster/spot_store.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

// The 101st spot takes the place of the oldest, in one transaction.
TEST(SpotStore, KeepsTheNewestHundred) {
    // A named connection keeps this database apart from the default one; it is removed at the end
    // under the same name.
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "spots");
    db.setDatabaseName(":memory:");
    ASSERT_TRUE(db.open());
    QSqlQuery(db).exec("CREATE TABLE tbl_spotter (\"From\" VARCHAR(255), DX VARCHAR(255), "
                       "Frequency VARCHAR(255), Comment VARCHAR(255), Time VARCHAR(255), "
                       "Locator VARCHAR(255))");
    QString error;
    for (int i = 1; i <= 101; ++i) {
        cluster_text::Spot s;
        s.dx = QString::number(i);
        ASSERT_TRUE(spot_store::add(db, s, &error)) << error.toStdString();
    }
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("SELECT DX FROM tbl_spotter"));
    QStringList kept;
    while (q.next()) {
        kept.append(q.value(0).toString());
    }
    ASSERT_EQ(kept.size(), 100);
    // Only DX differs between spots, so a first kept value of 2 shows that spot 1 was the one
    // dropped.
    EXPECT_EQ(kept.first(), "2");
    EXPECT_EQ(kept.last(), "101");
    q.finish();
    db.close();
    // The handle is dropped before removeDatabase, because Qt warns when a connection is removed
    // while a QSqlDatabase still refers to it.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("spots");
}

} // namespace
