/*
 * Tests the round trip between the station table and Excel 97-2003 workbooks. station_workbook
 * turns the Stations list into a TextSheet and stores sheets back, either replacing the table or
 * merging into it. StationExchange wraps this with file reading, the replace question and progress
 * text. Each test builds a StationFixture, changes the database, and calls reopen() before reading
 * the ListModel, so the list shows what was stored. Failed stores are checked to leave both the
 * rows and the index definitions as they were, and rows_of and indexes_of flatten these into
 * string lists for one-line comparisons.
 */
#include "station_fixture.h"
#include "stations/station_exchange.h"
#include "stations/station_sites.h"
#include "stations/station_workbook.h"
#include "workbook/station_sheet.h"
#include "workbook/xls_reader.h"

#include <gtest/gtest.h>

namespace {
namespace sheet = station_sheet;

// One string per list row: the row's id, then the five columns joined by '|', for example
// "1|153.250|LW|00:00|23:59|AM". A whole list can then be compared with a single EXPECT_EQ.
QStringList rows_of(ListModel& m) {
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r) {
        // The id comes from id_at and not from a column, so the tests can check how rows are
        // numbered after an import.
        QStringList cells{QString::number(m.id_at(r))};
        for (const char* c : {"Frequenza", "Stazione", "B_time", "E_time", "Modo"}) {
            cells.append(m.text(r, QLatin1String(c)));
        }
        out.append(cells.join(u'|'));
    }
    return out;
}

// The definitions of the station table's indexes: a replacing import makes
// them again after the rows, and a failed one leaves them as they were.
QStringList indexes_of(const QSqlDatabase& db) {
    QSqlQuery q(db);
    // Ordering by name keeps two readings comparable even if SQLite lists the indexes in another
    // order.
    q.exec("SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = 'tbl_frequency' "
           "ORDER BY name");
    QStringList out;
    while (q.next()) {
        out.append(q.value(0).toString());
    }
    return out;
}

// Three stations are added out of frequency order. The sheet must be sorted by frequency, and a
// replacing import must number the stations 1 to 3 in that order. Merging then appends copies with
// new ids.
TEST(StationWorkbook, ExportThenImportGivesTheSameStationsNumberedInFrequencyOrder) {
    StationFixture f;
    f.add({9955, "WRMI", "AM", "WIDE", "SLOW", "OFF", "", "06:00", "07:30", "Mo-Fr"});
    f.add({7205.5, "Rádio Clube do Pará", "E-USB", "EXT", "FAST", "ON", "RCP", "22:00", "02:00"});
    // Only a frequency and a name are given. The expected row after import still shows 00:00,
    // 23:59 and AM.
    f.add({153.25, "LW"});
    // The transmitter columns are set straight in the table, so the export has site, power and
    // azimuth values to check.
    QSqlQuery(f.database.station())
        .exec("UPDATE tbl_frequency SET site = 'OKE', power = '250', azimuth = 'ND' "
              "WHERE Stazione = 'WRMI'");
    f.reopen();
    ListModel& m = f.lists.list(ListLayout::Id::Stations);
    const TextSheet sheet = station_workbook::sheet_of(m);
    // One header row plus the three stations.
    ASSERT_EQ(sheet.rows.size(), 4);
    EXPECT_EQ(sheet.rows[0], station_sheet::header());
    // The rows follow ascending frequency, not insertion order. Frequencies are written without
    // trailing zeros ("153.25", "9955"), while the list later shows three decimals.
    EXPECT_EQ(sheet.rows[1][0], "153.25");
    EXPECT_EQ(sheet.rows[2][0], "7205.5");
    EXPECT_EQ(sheet.rows[3][0], "9955");
    // Column 6 is the start time, and the second row is the Pará station.
    EXPECT_EQ(sheet.rows[2][6], "22:00");
    // mid(kSite) takes the last three columns, the transmitter's site, power and azimuth.
    EXPECT_EQ(sheet.rows[3].mid(station_sheet::kSite), (QStringList{"OKE", "250", "ND"}));

    const QString path = f.dir.filePath("stations.xls");
    QString error;
    ASSERT_TRUE(write_xls(path, {sheet}, &error));
    const auto read = read_xls_sheet(path, "STATIONS", &error);
    ASSERT_TRUE(read.has_value());
    const QStringList indexes = indexes_of(f.database.station());
    // The index list must not be empty, or the equality checked after the replace would prove
    // nothing.
    ASSERT_FALSE(indexes.isEmpty());
    // true makes this import replace the table's rows instead of adding to them.
    ASSERT_TRUE(station_workbook::store(f.database.station(), *read, true, &error))
        << error.toStdString();
    EXPECT_EQ(indexes_of(f.database.station()), indexes);
    f.reopen();
    // The 22:00 to 02:00 schedule spans midnight and is kept exactly as given.
    EXPECT_EQ(rows_of(m), (QStringList{"1|153.250|LW|00:00|23:59|AM",
                                       "2|7205.500|Rádio Clube do Pará|22:00|02:00|E-USB",
                                       "3|9955.000|WRMI|06:00|07:30|AM"}));
    // Row 2 is WRMI, the highest frequency.
    EXPECT_EQ(m.text(2, "Days"), "Mo-Fr") << "the schedule's days come back";
    EXPECT_EQ(m.text(2, "site") + m.text(2, "power") + m.text(2, "azimuth"), "OKE250ND")
        << "and its transmitter";

    // Merging the same workbook twice triples every station.
    QList<int> seen;
    // The callback packs its two arguments into one int. 13, 23, 33 means one call per stored row,
    // counted from 1, each with a total of 3.
    ASSERT_TRUE(station_workbook::store(f.database.station(), *read, false, &error,
                                        [&](int i, int n) { seen.append(i * 10 + n); }));
    ASSERT_TRUE(station_workbook::store(f.database.station(), *read, false, &error));
    f.reopen();
    // 3 from the replace plus 3 from each of the two merges.
    EXPECT_EQ(m.rowCount(), 9);
    // Merged rows continue the numbering, so the last id is 9.
    EXPECT_EQ(m.id_at(m.rowCount() - 1), 9);
    EXPECT_EQ(seen, (QList<int>{13, 23, 33}));
}

// In each case the bad row follows a header and a valid WRMI row. The store must fail with an
// error naming sheet row 3, and even the valid row must not be stored.
TEST(StationWorkbook, ARowThatCannotBeConvertedChangesNothing) {
    const struct {
        QStringList bad_row;
        const char* reason;
    } cases[] = {
        {{"72o5", "Typo"}, "row 3 of the sheet: the frequency \"72o5\" is not a number"},
        {{"nan", "X"}, "row 3 of the sheet: the frequency \"nan\" is not a number"},
        {{"inf", "X"}, "row 3 of the sheet: the frequency \"inf\" is not a number"},
        {{"-5", "X"}, "row 3 of the sheet: the frequency \"-5\" is not between 0 and 30000 kHz"},
        {{"1e308", "X"},
         "row 3 of the sheet: the frequency \"1e308\" is not between 0 and 30000 kHz"},
        {{"30000.001", "X"},
         "row 3 of the sheet: the frequency \"30000.001\" is not between 0 and 30000 kHz"},
        {{"7205", "Bad time", "", "", "", "", "25:99"},
         "row 3 of the sheet: the time \"25:99\" is not a time HH:mm"},
        {{"", "", "", "", "", "", "", "", "", "", "", "", " "},
         "row 3 of the sheet: it holds no station (columns A to N are empty)"},
        {{}, "row 3 of the sheet: it holds no station (columns A to N are empty)"},
    };
    // A fresh fixture per case and per mode, so each check starts from the single RHC station.
    for (const auto& c : cases) {
        // Both a replace and a merge must roll back entirely on a bad row.
        for (const bool replace : {true, false}) {
            StationFixture f;
            f.add({6000, "RHC"});
            f.reopen();
            const QStringList indexes = indexes_of(f.database.station());
            // Rows are counted from 1 including the header: header is row 1, WRMI row 2, the bad
            // row row 3.
            TextSheet sheet{"Stations", {{"header"}, {"9955", "WRMI"}, c.bad_row}};
            QString error;
            EXPECT_FALSE(station_workbook::store(f.database.station(), sheet, replace, &error));
            EXPECT_EQ(error, c.reason);
            EXPECT_EQ(indexes_of(f.database.station()), indexes);
            f.reopen();
            // A count of 1 shows that the valid WRMI row before the bad one was not kept either.
            ASSERT_EQ(f.lists.list(ListLayout::Id::Stations).rowCount(), 1);
            EXPECT_EQ(f.lists.list(ListLayout::Id::Stations).value(0, "Stazione").toString(),
                      "RHC");
        }
    }
}

// A workbook made before the Days column: its 13 columns are read as they
// were, and the stations have no days.
TEST(StationWorkbook, AnOlderWorkbookWithoutDays) {
    StationFixture f;
    // The first 13 columns, A to M, leave out the Days column and the transmitter columns.
    const QStringList header = station_sheet::header().mid(0, 13); // A to M
    const TextSheet old{"Stations",
                        {header,
                         {"6000", "Radio Habana Cuba", "-", "BROADCAST", "Cuba", "S", "23:00",
                          "01:00", "", "AM", "WIDE", "OFF", "SLOW"}}};
    const QString path = f.dir.filePath("old.xls");
    QString error;
    ASSERT_TRUE(write_xls(path, {old}, &error)) << error.toStdString();
    StationExchange exchange(f.lists, f.prompt);
    // No answer is queued for the prompt, yet the replace on the empty list comes back Done.
    ASSERT_EQ(exchange.import_from(path, true, &error), StationExchange::Outcome::Done)
        << error.toStdString();
    ListModel& m = f.lists.list(ListLayout::Id::Stations);
    ASSERT_EQ(m.rowCount(), 1);
    EXPECT_EQ(m.text(0, "Stazione"), "Radio Habana Cuba");
    EXPECT_EQ(m.text(0, "AGC"), "SLOW");
    EXPECT_EQ(m.text(0, "Days"), "");
    EXPECT_EQ(m.text(0, "site"), "") << "nor a transmitter";
}

// The workbook's "Sites" sheet fills the site table (a row that is no place
// left out), and an export gives the sites back with the stations.
TEST(StationWorkbook, TheSitesSheetGoesWithTheStations) {
    StationFixture f;
    // Fourteen station columns followed by site "UDO", power 250 and azimuth 315.
    QStringList station{"9390",  "Radio Thailand", "",    "",    "THA",  "E",
                        "13:00", "14:00",          "",    "AM",  "WIDE", "OFF",
                        "SLOW",  "1234567",        "UDO", "250", "315"};
    const TextSheet stations{"Stations", {station_sheet::header(), station}};
    // BAD has latitude 95, beyond 90; the test checks below that it is not stored.
    const TextSheet sites{"Sites",
                          {{"Code", "Name", "Country", "Latitude", "Longitude"},
                           {"UDO", "Udon Thani", "THA", "17.4167", "102.7667"},
                           {"BAD", "Nowhere", "XXX", "95", "0"},
                           {"", "No code", "XXX", "1", "1"}}};
    const QString path = f.dir.filePath("sites.xls");
    QString error;
    ASSERT_TRUE(write_xls(path, {stations, sites}, &error)) << error.toStdString();
    StationExchange exchange(f.lists, f.prompt);
    ASSERT_EQ(exchange.import_from(path, true, &error), StationExchange::Outcome::Done)
        << error.toStdString();
    ListModel& m = f.lists.list(ListLayout::Id::Stations);
    // Only the Stations sheet gives stations; the Sites rows do not become stations.
    ASSERT_EQ(m.rowCount(), 1) << "the Sites sheet holds no stations";
    EXPECT_EQ(m.text(0, "site"), "UDO");
    const auto udo = station_sites::find(f.lists.database().station(), "UDO");
    ASSERT_TRUE(udo.has_value());
    EXPECT_EQ(udo->name, "Udon Thani");
    EXPECT_NEAR(udo->latitude, 17.4167, 1e-9);
    EXPECT_FALSE(station_sites::find(f.lists.database().station(), "BAD").has_value());

    const QString out = f.dir.filePath("out.xls");
    // export_to returns 1 for this one-station list.
    ASSERT_EQ(exchange.export_to(out, &error), 1) << error.toStdString();
    // The chooser maps sheet names to the indexes to read, here only "Sites", with 5 columns each.
    const auto back = read_xls_sheets(
        out, [](const QStringList& names) { return QList<int>{int(names.indexOf("Sites"))}; }, 5,
        &error);
    ASSERT_TRUE(back.has_value()) << error.toStdString();
    // Row 1 follows the header, and the coordinates come back as the same text that was imported.
    EXPECT_EQ(back->front().rows.value(1),
              (QStringList{"UDO", "Udon Thani", "THA", "17.4167", "102.7667"}));
}

// A schedule's update replaces its own stations only, counted for the user
// first; without apply, or with a row that cannot be converted, the list
// stays as it was.
TEST(StationWorkbook, AScheduleReplacesOnlyItsOwnStations) {
    StationFixture f;
    f.add({7205, "My own find"});
    // Wraps station rows in a one-sheet workbook with the header in front.
    const auto sheet = [](QVector<QStringList> rows) {
        rows.prepend(station_sheet::header());
        return QVector<TextSheet>{{"Stations", rows}};
    };
    const QStringList rhc{"6000",  "Radio Habana Cuba",
                          "-",     "BROADCAST",
                          "Cuba",  "Spanish",
                          "00:00", "01:00",
                          "",      "AM",
                          "WIDE",  "OFF",
                          "SLOW",  ""};
    const QStringList bbc{"9410",  "BBC", "-",  "BROADCAST", "UK",  "English", "05:00",
                          "06:00", "",    "AM", "WIDE",      "OFF", "SLOW",    "Mo-Fr"};
    // Differs from rhc only in its start time, and vog only in its name.
    QStringList rhc_later = rhc;
    rhc_later[sheet::kStartTime] = "02:00";
    QStringList vog = rhc;
    vog[sheet::kStation] = "Voice of Greece";
    QString error;
    const auto first = station_workbook::replace_source(
        f.database.station(), sheet({rhc, bbc, rhc}), "EiBi B25", "EiBi", true, &error);
    ASSERT_TRUE(first) << error.toStdString();
    // rhc appears twice in the sheet, and both copies count as added.
    EXPECT_EQ(*first, (station_workbook::SourceSummary{3, 0, 0}));
    ASSERT_TRUE(station_workbook::replace_source(f.database.station(), sheet({bbc}), "HFCC A26",
                                                 "HFCC", true, &error));

    // Against the stored rhc, bbc, rhc, the expected {2, 1, 2} fits a one-to-one match: rhc and
    // bbc each meet an equal row (2 unchanged), the second old rhc has no partner (1 removed), and
    // rhc_later and vog are new (2 added).
    const auto next = sheet({rhc, bbc, rhc_later, vog});
    // With apply false the summary is computed, but the checks that follow show the table
    // unchanged.
    const auto asked = station_workbook::replace_source(f.database.station(), next, "EiBi A26",
                                                        "EiBi", false, &error);
    ASSERT_TRUE(asked) << error.toStdString();
    EXPECT_EQ(*asked, (station_workbook::SourceSummary{2, 1, 2})) << "added, removed, unchanged";
    const auto count = [&](const char* where) {
        QSqlQuery q(f.database.station());
        q.exec(QStringLiteral("SELECT count(*) FROM tbl_frequency WHERE %1").arg(where));
        // -1 marks a query that gave no row.
        return q.next() ? q.value(0).toInt() : -1;
    };
    EXPECT_EQ(count("source = 'EiBi B25'"), 3) << "Cancel: nothing changed";
    EXPECT_EQ(count("Stazione = 'Voice of Greece'"), 0);

    ASSERT_TRUE(station_workbook::replace_source(f.database.station(), next, "EiBi A26", "EiBi",
                                                 true, &error));
    // The rows of the earlier EiBi source go; HFCC rows and rows with an empty source stay.
    EXPECT_EQ(count("source = 'EiBi A26'"), 4) << "the season before replaced";
    EXPECT_EQ(count("source = 'EiBi B25'"), 0);
    EXPECT_EQ(count("source = 'HFCC A26'"), 1) << "another schedule kept";
    EXPECT_EQ(count("source = '' AND Stazione = 'My own find'"), 1) << "the user's own kept";
    // The Days value of a schedule row is stored with the new source.
    EXPECT_EQ(count("Stazione = 'BBC' AND Days = 'Mo-Fr' AND source = 'EiBi A26'"), 1);

    QStringList broken = rhc;
    broken[sheet::kStartTime] = "25:99";
    EXPECT_FALSE(station_workbook::replace_source(f.database.station(), sheet({rhc, broken}),
                                                  "EiBi A26", "EiBi", true, &error));
    EXPECT_EQ(error, "row 3 of the sheet: the time \"25:99\" is not a time HH:mm");
    EXPECT_EQ(count("source = 'EiBi A26'"), 4);
    // 4 EiBi A26 rows, 1 HFCC row and the user's own station.
    EXPECT_EQ(count("1"), 6);
}

// Row 1 is dropped even when it holds data. An empty frequency is stored as NULL rather than 0,
// and "9:05" is read as 09:05.
TEST(StationWorkbook, RowOneIsAlwaysSkippedAndEmptyCellsStayEmpty) {
    StationFixture f;
    TextSheet sheet{"whatever",
                    {{"7205", "first row is data"}, {"", "No frequency", "", "", "", "", "9:05"}}};
    QString error;
    ASSERT_TRUE(station_workbook::store(f.database.station(), sheet, true, &error));
    f.reopen();
    ListModel& m = f.lists.list(ListLayout::Id::Stations);
    ASSERT_EQ(m.rowCount(), 1);
    EXPECT_EQ(m.value(0, "Stazione").toString(), "No frequency");
    EXPECT_TRUE(m.value(0, "Frequenza").isNull());
    EXPECT_EQ(m.text(0, "B_time"), "09:05");
}

} // namespace

namespace {

TEST(StationExchange, ExportWholeListThenImportAndMerge) {
    StationFixture f;
    f.add({7205, "RAI"});
    f.add({9955, "WRMI"});
    f.reopen();
    ListModel& m = f.lists.list(ListLayout::Id::Stations);
    // The list is opened on a query that shows only WRMI, but the export must still write both
    // stations.
    ASSERT_TRUE(m.open(f.database.station(), "SELECT * FROM tbl_frequency WHERE Frequenza > 9000"));
    StationExchange exchange(f.lists, f.prompt);
    const QString path = f.dir.filePath("out.xls");
    QString error;
    ASSERT_GE(exchange.export_to(path, &error), 0) << error.toStdString();
    EXPECT_FALSE(f.station_list.no_filter_enabled()); // the whole list was exported

    QStringList progress;
    // A merge: the two stations are added to the two already there, and progress lines are
    // collected.
    ASSERT_EQ(
        exchange.import_from(path, false, &error, [&](const QString& t) { progress.append(t); }),
        StationExchange::Outcome::Done);
    EXPECT_EQ(m.rowCount(), 4);
    // 3 matches the header plus two stations, and the imported-record lines count the stations
    // only.
    EXPECT_EQ(progress, (QStringList{"Reading records # 3", "Imported record: 1 of 2",
                                     "Imported record: 2 of 2"}));
    EXPECT_TRUE(f.prompt.dialogs.isEmpty()); // a merge asks nothing
    f.prompt.answers.enqueue(0);             // "Yes"
    ASSERT_EQ(exchange.import_from(path, true, &error), StationExchange::Outcome::Done);
    ASSERT_EQ(f.prompt.dialogs.size(), 1);
    // The question counts the list's 4 stations and the workbook's 2.
    EXPECT_EQ(f.prompt.dialogs[0].instruction,
              "Replace the 4 stations of the list with the 2 of this workbook?");
    EXPECT_EQ(m.rowCount(), 2);
    // After a replace, ids start again at 1.
    EXPECT_EQ(m.id_at(0), 1);

    // The station file is not a workbook: the import fails and the list keeps its 2 rows.
    EXPECT_EQ(exchange.import_from(f.files.station, true, &error),
              StationExchange::Outcome::Failed); // not a workbook
    EXPECT_TRUE(error.contains("not an Excel 97-2003 workbook"));
    EXPECT_EQ(m.rowCount(), 2);
}

// A crafted workbook with every cell far right of the station columns: the
// cells are never read into memory, and the first of its rows is refused.
TEST(StationExchange, CellsOutsideTheStationColumnsAreNoStations) {
    StationFixture f;
    f.add({7205, "RAI"});
    f.reopen();
    TextSheet crafted{"Stations", {}};
    // A row of 256 cells where only the last, column IV, holds text.
    QStringList far_right(256);
    far_right[255] = "x";
    // As many rows as a sheet may hold, all alike.
    crafted.rows = QVector<QStringList>(kMaxSheetRows, far_right);
    const QString path = f.dir.filePath("crafted.xls");
    QString error;
    ASSERT_TRUE(write_xls(path, {crafted}, &error)) << error.toStdString();

    // Reading only kColumnCount columns drops the far cell, so every row comes back empty.
    const auto read = read_xls_sheets(path, station_sheet::station_sheet_indexes,
                                      station_sheet::kColumnCount, &error);
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(std::all_of(read->first().rows.cbegin(), read->first().rows.cend(),
                            [](const QStringList& r) { return r.isEmpty(); }));
    StationExchange exchange(f.lists, f.prompt);
    for (const bool replace : {true, false}) {
        EXPECT_EQ(exchange.import_from(path, replace, &error), StationExchange::Outcome::Failed);
        // Row 2, the first after the header, already holds nothing in A to N and stops the import.
        EXPECT_EQ(error, "row 2 of the sheet: it holds no station (columns A to N are empty)");
        EXPECT_EQ(f.lists.list(ListLayout::Id::Stations).rowCount(), 1);
    }
}

// A workbook without stations never empties the list, and "No" to the
// question before a replace keeps every station.
TEST(StationExchange, NothingIsReplacedWithoutStationsOrWithoutAYes) {
    StationFixture f;
    f.add({7205, "RAI"});
    f.add({9955, "WRMI"});
    f.reopen();
    StationExchange exchange(f.lists, f.prompt);
    QString error;
    const QString empty = f.dir.filePath("empty.xls");
    // A workbook with only the header row.
    ASSERT_TRUE(write_xls(empty, station_sheet::sheets_of({station_sheet::header()}), &error));
    for (const bool replace : {true, false}) {
        EXPECT_EQ(exchange.import_from(empty, replace, &error), StationExchange::Outcome::Failed);
        EXPECT_EQ(error, "the workbook holds no station");
    }
    // With no stations the import fails before any question is asked.
    EXPECT_TRUE(f.prompt.dialogs.isEmpty());

    const QString one = f.dir.filePath("one.xls");
    ASSERT_TRUE(write_xls(one, {{"Stations", {station_sheet::header(), {"6000", "RHC"}}}}, &error));
    // No answer is queued, so the question ends as a Cancel and the two stations stay.
    EXPECT_EQ(exchange.import_from(one, true, &error), StationExchange::Outcome::Cancelled);
    ASSERT_EQ(f.prompt.dialogs.size(), 1);
    const TaskDialog& asked = f.prompt.dialogs[0];
    EXPECT_EQ(asked.instruction, "Replace the 2 stations of the list with the 1 of this workbook?");
    EXPECT_EQ(asked.buttons, (QStringList{"Yes", "No"}));
    // The default is button 1, "No".
    EXPECT_EQ(asked.default_button, 1);
    EXPECT_EQ(f.lists.list(ListLayout::Id::Stations).rowCount(), 2);
}

// The converter lifts the 30 MHz limit on imported frequencies.
TEST(StationExchange, TheConverterTakesFrequenciesAbove30MHz) {
    StationFixture f;
    const QString path = f.dir.filePath("vhf.xls");
    QString error;
    // 145500 kHz is far above the 30000 kHz limit of a plain import.
    ASSERT_TRUE(write_xls(path, {{"Stations", {{"Frequency"}, {"145500", "Repeater"}}}}, &error));
    EXPECT_EQ(StationExchange(f.lists, f.prompt).import_from(path, true, &error),
              StationExchange::Outcome::Failed);
    // The third constructor argument true makes the exchange accept it.
    EXPECT_EQ(StationExchange(f.lists, f.prompt, true).import_from(path, true, &error),
              StationExchange::Outcome::Done)
        << error.toStdString();
    EXPECT_EQ(f.lists.list(ListLayout::Id::Stations).rowCount(), 1);
}

// A list longer than one Excel 97-2003 sheet goes out on several sheets and
// comes back whole, in its order.
TEST(StationExchange, AListLongerThanASheetComesBackWhole) {
    StationFixture f;
    // More stations than the 65,536 rows of one Excel 97-2003 sheet can hold.
    constexpr int kStations = 70031;
    QSqlQuery q(f.database.station());
    // One transaction, so the 70,031 inserts are not each committed alone.
    q.exec("BEGIN");
    q.prepare("INSERT INTO tbl_frequency (Frequenza, Stazione) VALUES (?, ?)");
    for (int i = 0; i < kStations; ++i) {
        // Frequencies rise with i, so frequency order is the same as insertion order.
        q.addBindValue(100 + i * 0.01);
        q.addBindValue(QStringLiteral("Station %1").arg(i));
        ASSERT_TRUE(q.exec());
    }
    QSqlQuery(f.database.station()).exec("COMMIT");
    StationExchange exchange(f.lists, f.prompt);
    const QString path = f.dir.filePath("long.xls");
    QString error;
    ASSERT_GE(exchange.export_to(path, &error), 0) << error.toStdString();

    const auto sheets = read_xls_sheets(path, station_sheet::station_sheet_indexes,
                                        station_sheet::kColumnCount, &error);
    ASSERT_TRUE(sheets.has_value()) << error.toStdString();
    ASSERT_EQ(sheets->size(), 2);
    // The second sheet takes the name of the first with " (2)", and both begin with the header
    // row.
    EXPECT_EQ((*sheets)[1].name, "Stations (2)");
    EXPECT_EQ((*sheets)[0].rows.first().first(), "Frequency");
    EXPECT_EQ((*sheets)[1].rows.first().first(), "Frequency");

    f.prompt.answers.enqueue(0); // "Yes"
    ASSERT_EQ(exchange.import_from(path, true, &error), StationExchange::Outcome::Done)
        << error.toStdString();
    EXPECT_EQ(f.prompt.dialogs.last().instruction,
              "Replace the 70,031 stations of the list with the 70,031 of this workbook?");
    ListModel& m = f.lists.list(ListLayout::Id::Stations);
    QSqlQuery count(f.database.station());
    ASSERT_TRUE(count.exec("SELECT count(*), min(Stazione), max(ID) FROM tbl_frequency") &&
                count.next());
    EXPECT_EQ(count.value(0).toInt(), kStations);
    // The largest id equals the count, so the ids run from 1 to 70,031 without gaps.
    EXPECT_EQ(count.value(2).toInt(), kStations);
    QSqlQuery last(f.database.station());
    ASSERT_TRUE(last.exec("SELECT Stazione FROM tbl_frequency WHERE ID = 70031") && last.next());
    // The last id holds the last inserted station, so the order survived both sheets.
    EXPECT_EQ(last.value(0).toString(), "Station 70030");
    EXPECT_EQ(m.rowCount(), kStations);
}

} // namespace
