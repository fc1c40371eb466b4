/*
 * Checks how the list models turn stored values into display texts, title their columns, order
 * their rows and answer title clicks, on a StationFixture database. add() writes a station,
 * reopen() reloads the lists, and the model is then read through value(), text(), data() and
 * sort_text(). The last test stores more rows than one block of cells holds, so reads and sorts
 * must cross the blocks' edges. It also feeds rows read straight from the file back in through
 * show_rows().
 */
#include "station_fixture.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

// Each case pairs a stored value and a column format with the text the list shows. A frequency
// below 1 kHz loses its leading zero (0.5 gives ".500") and a null one shows empty. A one-digit
// hour is padded, and an ISO date is shown day first.
TEST(ListFormats, StoredValuesToDisplayTexts) {
    using F = ListColumn::Format;
    const struct {
        QVariant value;
        F format;
        const char* text;
    } cases[] = {
        {7205.0, F::Frequency, "7205.000"},
        {0.5, F::Frequency, ".500"},
        {153.25, F::Frequency, "153.250"},
        {QVariant(), F::Frequency, ""},
        {"06:00", F::Time, "06:00"},
        {"9:00", F::Time, "09:00"},
        {"2026-12-13", F::Date, "13.12.2026"},
        {1, F::YesNo, "Yes"},
        {0, F::YesNo, "No"},
        {"O'HARA", F::Text, "O'HARA"},
    };
    // The stored value goes into the failure message so that a failing case can be told apart.
    for (const auto& c : cases) {
        EXPECT_EQ(format_value(c.value, c.format), c.text) << c.value.toString().toStdString();
    }
}

TEST(ListModel, ColumnsTitlesAndStandardOrder) {
    StationFixture f;
    f.add({9955, "WRMI"});
    f.add({0.5, "Beacon"});
    f.add({7205, "RAI"});
    // reopen() reloads the lists in frequency order (0.5, 7205, 9955), not in insertion order,
    // which puts ".500" in row 0 and "RAI" in row 1.
    f.reopen();
    ListModel& m = f.lists.list(ListLayout::Id::Stations);
    ASSERT_EQ(m.columnCount(), 14);
    EXPECT_EQ(m.headerData(0, Qt::Horizontal).toString(), "Frequency");
    EXPECT_EQ(m.headerData(12, Qt::Horizontal).toString(), "AGC");
    EXPECT_EQ(m.headerData(13, Qt::Horizontal).toString(), "Days");
    ASSERT_EQ(m.rowCount(), 3);
    EXPECT_EQ(m.data(m.index(0, 0)).toString(), ".500");
    EXPECT_EQ(m.data(m.index(1, 1)).toString(), "RAI");
    // The Logbook and Timer titles differ only by a second space, so each is compared as its exact
    // string.
    EXPECT_EQ(list_layout(ListLayout::Id::Logbook).columns[2].title,
              QLatin1String("Frequency (kHz)"));
    EXPECT_EQ(list_layout(ListLayout::Id::Timer).columns[2].title,
              QLatin1String("Frequency  (kHz)"));
}

TEST(ListModel, TitleClicksAlternateAndKeepFrequencySecond) {
    StationFixture f;
    // All three rows share mode, filter, AGC and the other fields, so only the call and the
    // frequency decide the order.
    f.add({9955, "WRMI", "AM", "WIDE", "SLOW", "OFF", "KAA"});
    f.add({7205, "RAI", "AM", "WIDE", "SLOW", "OFF", "KAA"});
    f.add({6000, "RHC", "AM", "WIDE", "SLOW", "OFF", "ZED"});
    f.reopen();
    ListModel& m = f.lists.list(ListLayout::Id::Stations);
    const auto names = [&] {
        QStringList out;
        for (int r = 0; r < m.rowCount(); ++r) {
            out.append(m.value(r, "Stazione").toString());
        }
        return out;
    };
    const int call = 2;
    // The first click sorts by call ascending, with frequency as the tie-breaker: under KAA, RAI
    // at 7205 comes before WRMI at 9955, then RHC under ZED.
    m.sort_by_title(call);
    EXPECT_EQ(m.sort_text(), "Call ASC , Frequenza ASC");
    EXPECT_EQ(names(), (QStringList{"RAI", "WRMI", "RHC"}));
    // A second click on the same title turns the call order descending while frequency stays
    // ascending, so RHC leads; sort_text pads ASC with a space to the width of DESC.
    m.sort_by_title(call);
    EXPECT_EQ(m.sort_text(), "Call DESC, Frequenza ASC");
    EXPECT_EQ(names(), (QStringList{"RHC", "RAI", "WRMI"}));
    // A third click returns to ascending; the rows are not checked here.
    m.sort_by_title(call);
    EXPECT_EQ(m.sort_text(), "Call ASC , Frequenza ASC");
    f.reopen(); // re-opening returns to frequency order
    EXPECT_EQ(names(), (QStringList{"RHC", "RAI", "WRMI"}));
    // After reopening, no title sort is held, so sort_text is empty.
    EXPECT_TRUE(m.sort_text().isEmpty());
}

// A long list is held in blocks of cells: every row reads back whole, in
// order, across the blocks' edges, and a title click sorts across them too.
TEST(ListModel, AListLongerThanOneBlockOfCellsReadsBackWhole) {
    StationFixture f;
    const int n = 3000; // 19 columns: more than three blocks of 16,384 cells
    // All the inserts go into one transaction, committed before the lists are reopened.
    f.database.station().transaction();
    for (int i = 0; i < n; ++i) {
        // Names count down while frequencies count up, so a sort by name reverses the frequency
        // order: "S3000" is at 1000 kHz and "S1" at 3999 kHz.
        const QByteArray name = "S" + QByteArray::number(n - i);
        f.add({1000.0 + i, name.constData()});
    }
    f.database.station().commit();
    f.reopen();
    ListModel& m = f.lists.list(ListLayout::Id::Stations);
    ASSERT_EQ(m.rowCount(), n);
    for (int r = 0; r < n; ++r) {
        // Every row is checked for both fields, and id_at and row_of_id must undo each other; a
        // row shifted or dropped at a block edge fails here.
        ASSERT_EQ(m.value(r, "Frequenza").toDouble(), 1000.0 + r) << r;
        ASSERT_EQ(m.value(r, "Stazione").toString(), QString("S%1").arg(n - r)) << r;
        ASSERT_EQ(m.row_of_id(m.id_at(r)), r) << r;
    }
    m.sort_by_title(1); // by station name: "S1", "S10", "S100", ...
    EXPECT_EQ(m.value(0, "Stazione").toString(), "S1");
    // "S1" was inserted last, at i = 2999, so its frequency is 1000 + 2999.
    EXPECT_EQ(m.value(0, "Frequenza").toDouble(), 1000.0 + n - 1);
    // In text order "S999" comes after every other name, because no longer name begins with
    // "S999".
    EXPECT_EQ(m.value(n - 1, "Stazione").toString(), "S999");

    QString error;
    // read() runs the layout's statement directly on the station file; on failure it returns no
    // value and fills error.
    std::optional<ListModel::Rows> rows =
        ListModel::read(f.files.station, m.layout().statement, {}, &error);
    ASSERT_TRUE(rows) << error.toStdString();
    // show_rows replaces the name-sorted rows with the freshly read ones in frequency order, so
    // "S1", at the highest frequency, is last again.
    m.show_rows(std::move(*rows));
    ASSERT_EQ(m.rowCount(), n);
    EXPECT_EQ(m.value(n - 1, "Stazione").toString(), "S1");
    // Row 862 (16384 / 19 by integer division) takes cells 16378 to 16396, so it straddles the
    // first block edge and must still read back its own frequency.
    EXPECT_EQ(m.value(16384 / 19, "Frequenza").toDouble(), 1000.0 + 16384 / 19);
}

} // namespace
