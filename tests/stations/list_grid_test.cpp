// The lists' columns, measured with the real fonts on the offscreen platform.
#include "station_fixture.h"
#include "stations/ui/list_grid.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Every column shows its whole title (also in bold, as the last one clicked)
// and its widest common value, by Qt's own measure of what a cell and a
// title need, at the application's font and at a larger one.
TEST(ListGrid, ColumnsHoldTheirTitlesAndWidestValues) {
    StationFixture f;
    f.add({29999.999, "Widest"});
    f.add({15550, "Short"});
    QSqlQuery q(f.database.logbook());
    ASSERT_TRUE(q.exec("INSERT INTO tbl_log (data, ora, frequenza, stazione) VALUES "
                       "('2026-08-28', '23:59', '29999.999', 'X')"));
    f.lists.collega_dbgrid();
    const QFont normal = QApplication::font();
    for (const int points : {0, 14}) {
        if (points > 0) {
            QFont larger = normal;
            larger.setPointSize(points);
            QApplication::setFont(larger);
        }
        for (const auto id : {ListLayout::Id::Stations, ListLayout::Id::Logbook,
                              ListLayout::Id::Preferred, ListLayout::Id::Channels}) {
            ListModel& model = f.lists.list(id);
            ListGrid grid(model, Qt::yellow);
            grid.resize(1600, 400);
            grid.show();
            for (int c = 0; c < model.layout().columns.size(); ++c) {
                const char* title = model.layout().columns[c].title;
                model.sort_by_title(c); // its title in bold
                EXPECT_GE(grid.columnWidth(c), grid.horizontalHeader()->sectionSizeHint(c))
                    << grid.objectName().toStdString() << " " << title << " at " << points;
                EXPECT_GE(grid.columnWidth(c),
                          static_cast<QAbstractItemView&>(grid).sizeHintForColumn(c))
                    << grid.objectName().toStdString() << " " << title << " at " << points;
            }
        }
    }
    QApplication::setFont(normal);
}

} // namespace

namespace {

// From the keyboard: Enter does what a double click does, the menu key (or
// Shift+F10) what a right click does, at the current row; the column
// headers carry their titles for a screen reader.
TEST(ListGrid, EnterAndTheMenuKeyAtTheCurrentRow) {
    StationFixture f;
    f.add({9410, "BBC"});
    f.add({15550, "RNZ"});
    f.lists.collega_dbgrid();
    ListModel& model = f.lists.list(ListLayout::Id::Stations);
    ListGrid grid(model, Qt::yellow);
    grid.resize(800, 300);
    grid.show();
    grid.setCurrentIndex(model.index(1, 0));
    QList<int> activated, right;
    QList<QPoint> menus;
    QObject::connect(&grid, &ListGrid::activated_row, [&](int r) { activated.append(r); });
    QObject::connect(&grid, &ListGrid::right_released, [&](int r) { right.append(r); });
    QObject::connect(&grid, &ListGrid::menu_requested, [&](const QPoint& p) { menus.append(p); });
    QTest::keyClick(&grid, Qt::Key_Return);
    QTest::keyClick(&grid, Qt::Key_Menu);
    QTest::keyClick(&grid, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(activated, QList<int>{1});
    EXPECT_EQ(right, (QList<int>{1, 1}));
    ASSERT_EQ(menus.size(), 2);
    EXPECT_EQ(menus[0], QPoint(0, grid.rowViewportPosition(1) + grid.rowHeight(1)))
        << "below the current row";
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(),
              QString::fromLatin1(model.layout().columns[0].title));
}

} // namespace
