/*
 * Checks the XLS workbook code end to end: sheets written by write_xls are read back by
 * read_xls_sheet, by xlrd and by gnumeric's ssconvert, and workbooks made by xlwt and ssconvert
 * are read by our reader. Other tests pin how station_sheet splits a long station table over
 * several sheets, and which sheets an import reads and in what order. Writes beyond the format's
 * limits and damaged streams must fail with a stated reason. Tests that need python3, xlwt or
 * ssconvert skip when these are absent.
 */
#include "support/xlrd_reader.h"
#include "workbook/station_sheet.h"
#include "workbook/xls_reader.h"
#include "workbook/xls_writer.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A station sheet with what real lists hold: accents, empty cells, times,
// a long text, and enough rows for the shared strings to need CONTINUE
// records.
TextSheet stations_sheet(int rows) {
    TextSheet s{"Stations", {}};
    s.rows.append({"Frequency", "Station", "Call", "Type", "Country", "Language", "StartTime",
                   "EndTime", "Notes", "Mode", "BWidth", "Atten", "AGC"});
    for (int i = 0; i < rows; ++i) {
        // For i = 3 the frequency is 150 + 3 × 7.5 = 172.5, printed as "172.5" because 12
        // significant digits leave such values unrounded. Rows whose i is divisible by 3 leave the
        // Call cell empty, and row 7 carries a 300-character note, so both empty cells and long
        // strings go through the round trip.
        s.rows.append({QString::number(150 + i * 7.5, 'g', 12),
                       QStringLiteral("Rádio Clube do Pará %1 – ñ ü ø").arg(i),
                       i % 3 == 0 ? QString() : QStringLiteral("C%1").arg(i), "BROADCAST", "BRAZIL",
                       "PT", "06:00", "23:59",
                       i == 7 ? QString(300, u'x') : QStringLiteral("note %1; \"quoted\"").arg(i),
                       "AM", "WIDE", "OFF", "SLOW"});
    }
    return s;
}

TEST(XlsWorkbook, RoundTripThroughOurReader) {
    QTemporaryDir dir;
    const QString path = dir.filePath("stations.xls");
    const TextSheet written = stations_sheet(3000);
    QString error;
    ASSERT_TRUE(write_xls(path, {written, TextSheet{"Empty", {}}}, &error)) << error.toStdString();
    // The lookup ignores case: "stations" finds the sheet, and the name returned is the stored
    // one, "Stations".
    const auto read = read_xls_sheet(path, "stations", &error);
    ASSERT_TRUE(read.has_value()) << error.toStdString();
    EXPECT_EQ(read->name, "Stations");
    ASSERT_EQ(read->rows.size(), written.rows.size());
    for (int r = 0; r < written.rows.size(); ++r) {
        ASSERT_EQ(read->rows[r], written.rows[r]) << "row " << r;
    }
    const auto empty = read_xls_sheet(path, "EMPTY", &error);
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->rows.isEmpty());
    // A name that matches no sheet does not fail: the reader falls back to the first sheet.
    const auto first = read_xls_sheet(path, "no such sheet", &error);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->name, "Stations");
}

// A station table longer than a sheet carries on in further sheets, each with
// the header, and no row number ever wraps.
TEST(StationSheet, LongTablesCarryOnInFurtherSheets) {
    // The cases assume a sheet holds the header plus 65535 stations: 70031 stations give 65535 +
    // 4496, and 131071 give two full sheets and then one row. Zero stations still give one sheet
    // holding just the header.
    const struct {
        int stations;
        QList<int> per_sheet; // station rows of each sheet
    } cases[] = {
        {0, {0}},
        {65535, {65535}},
        {65536, {65535, 1}},
        {70031, {65535, 4496}},
        {131071, {65535, 65535, 1}},
    };
    for (const auto& c : cases) {
        QVector<QStringList> table{station_sheet::header()};
        for (int i = 0; i < c.stations; ++i) {
            table.append({QString::number(i)});
        }
        const QVector<TextSheet> sheets = station_sheet::sheets_of(table);
        ASSERT_EQ(sheets.size(), c.per_sheet.size()) << c.stations;
        // next is the number of the first station due on the next sheet. Each row holds its own
        // index, so row 1 of the second sheet must read "65535", which proves that no station is
        // lost or repeated at a break.
        int next = 0;
        for (int i = 0; i < sheets.size(); ++i) {
            EXPECT_EQ(sheets[i].name,
                      i == 0 ? QString("Stations") : QStringLiteral("Stations (%1)").arg(i + 1));
            EXPECT_LE(sheets[i].rows.size(), kMaxSheetRows);
            EXPECT_EQ(sheets[i].rows.first(), station_sheet::header());
            EXPECT_EQ(sheets[i].rows.size() - 1, c.per_sheet[i]) << c.stations;
            if (sheets[i].rows.size() > 1) {
                EXPECT_EQ(sheets[i].rows[1].first(), QString::number(next));
            }
            next += c.per_sheet[i];
        }
    }
}

TEST(StationSheet, TheImportReadsStationsAndItsContinuationsInOrder) {
    const struct {
        QStringList names;
        QList<int> read;
    } cases[] = {
        {{"Stations"}, {0}},
        {{"Other", "stations (3)", "STATIONS", "Stations (2)", "Stations (x)"}, {2, 3, 1}},
        {{"Sheet1", "Sheet2"}, {0}},
        {{"Sheet1", "Stations (2)"}, {0}}, // a continuation alone is no list
        {{}, {}},
    };
    // In the second case "STATIONS" (index 2) matches regardless of case and comes first. Its
    // continuations follow by their number: "Stations (2)" at 3, then "stations (3)" at 1.
    // "Stations (x)" has no number and "Other" does not match, so both are skipped. With no
    // Stations sheet the first sheet is read, and no names give no indexes.
    for (const auto& c : cases) {
        EXPECT_EQ(station_sheet::station_sheet_indexes(c.names), c.read)
            << c.names.join(',').toStdString();
    }
}

TEST(XlsWorkbook, ASheetBeyondTheFormatIsRefusedAndNothingIsWritten) {
    QTemporaryDir dir;
    const QString path = dir.filePath("big.xls");
    QString error;
    TextSheet rows{"Stations", QVector<QStringList>(kMaxSheetRows + 1, QStringList{"x"})};
    EXPECT_FALSE(write_xls(path, {rows}, &error));
    EXPECT_TRUE(error.contains("65536 rows")) << error.toStdString();
    TextSheet columns{"Stations", {QStringList(kMaxSheetColumns + 1, "x")}};
    EXPECT_FALSE(write_xls(path, {columns}, &error));
    EXPECT_FALSE(QFile::exists(path));
    // Dropping the extra row reaches exactly the limit, which must be accepted, so the limit
    // itself is a valid size.
    rows.rows.removeLast();
    EXPECT_TRUE(write_xls(path, {rows}, &error)) << error.toStdString();
}

TEST(XlsWorkbook, IndependentReadersSeeEveryCell) {
    QTemporaryDir dir;
    const QString path = dir.filePath("stations.xls");
    const TextSheet written = stations_sheet(400);
    QString error;
    ASSERT_TRUE(write_xls(path, {written}, &error));

    // An empty result is taken to mean python3 is absent, and the test skips.
    const auto rows = rows_read_by_xlrd(path, &error);
    if (!rows) {
        GTEST_SKIP() << "/usr/bin/python3 is not installed";
    }
    ASSERT_EQ(rows->size(), written.rows.size()) << error.toStdString();
    for (int r = 0; r < rows->size(); ++r) {
        ASSERT_EQ((*rows)[r], written.rows[r]) << "xlrd row " << r;
    }

    const QString ssconvert = QStandardPaths::findExecutable("ssconvert");
    if (ssconvert.isEmpty()) {
        GTEST_SKIP() << "ssconvert (gnumeric) is not installed";
    }
    const QString csv = dir.filePath("stations.csv");
    QProcess gnumeric;
    gnumeric.start(ssconvert, {"--export-type=Gnumeric_stf:stf_csv", path, csv});
    ASSERT_TRUE(gnumeric.waitForFinished(60000));
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << gnumeric.readAllStandardError().toStdString();
    const QString text = QString::fromUtf8(f.readAll());
    // One newline per row holds because no written cell contains a line break, so each row, header
    // included, becomes exactly one CSV line.
    EXPECT_EQ(text.count(u'\n'), written.rows.size());
    EXPECT_TRUE(text.contains(QStringLiteral("Rádio Clube do Pará 399 – ñ ü ø")));
    EXPECT_TRUE(text.contains(QString(300, u'x')));
}

// Workbooks written by other programs: xlwt (numbers as RK and NUMBER
// records, a time format, booleans, shared strings over several records) and
// gnumeric (its own choice of records for a CSV it typed itself).
TEST(XlsWorkbook, ReadsWhatOtherProgramsWrite) {
    QTemporaryDir dir;
    const QString xlwt_file = dir.filePath("xlwt.xls");
    QProcess xlwt;
    // The script writes a Notes sheet before STATIONS. It also writes numbers with and without
    // fractions, two time-formatted fractions of a day, a boolean, a date-formatted serial, NaN
    // and -inf, a 9000-character string, and 3000 more strings that spread the shared strings over
    // several records.
    xlwt.start("/usr/bin/python3",
               {"-c",
                "import sys, xlwt\n"
                "b = xlwt.Workbook(encoding='utf-8')\n"
                "b.add_sheet('Notes').write(0, 0, 'not this one')\n"
                "s = b.add_sheet('STATIONS')\n"
                "t = xlwt.easyxf(num_format_str='HH:MM')\n"
                "d = xlwt.easyxf(num_format_str='YYYY-MM-DD')\n"
                "s.write(0, 0, 'Frequency'); s.write(0, 1, 'Station')\n"
                "s.write(1, 0, 7205.5); s.write(1, 1, 'Rádio Clube do Pará')\n"
                "s.write(1, 6, 0.9375, t); s.write(1, 7, 0.25, t)\n"
                "s.write(2, 0, 9955); s.write(2, 1, 'x' * 9000); s.write(2, 2, True)\n"
                "s.write(2, 3, 46367, d); s.write(2, 4, 153.25); s.write(2, 5, -12)\n"
                "s.write(2, 6, float('nan')); s.write(2, 7, float('-inf'))\n"
                "for r in range(3, 3003): s.write(r, 1, 'station %d' % r)\n"
                "b.save(sys.argv[1])\n",
                xlwt_file});
    // Any failure to run the script, whether a timeout or a non-zero exit, skips the test, with
    // the script's stderr in the message.
    if (!xlwt.waitForFinished(60000) || xlwt.exitCode() != 0) {
        GTEST_SKIP() << "xlwt (python3-xlwt) is not installed: "
                     << xlwt.readAllStandardError().toStdString();
    }
    QString error;
    // Notes is the first sheet, so finding STATIONS proves the lookup goes by name, ignoring case,
    // and not by the first-sheet fallback.
    auto read = read_xls_sheet(xlwt_file, "Stations", &error);
    ASSERT_TRUE(read) << error.toStdString();
    EXPECT_EQ(read->name, "STATIONS");
    ASSERT_EQ(read->rows.size(), 3003);
    EXPECT_EQ(read->rows[1],
              (QStringList{"7205.5", "Rádio Clube do Pará", "", "", "", "", "22:30", "06:00"}));
    ASSERT_EQ(read->rows[2].size(), 8); // a row ends at its last cell
    EXPECT_EQ(read->rows[2][1].size(), 9000);
    EXPECT_EQ(read->rows[2][1].count(u'x'), 9000);
    // The long string is checked on its own and then cleared, so the whole row can be compared in
    // one expectation.
    read->rows[2][1].clear();
    // Numbers that are none are not empty cells either.
    EXPECT_EQ(read->rows[2],
              (QStringList{"9955", "", "1", "2026-12-11", "153.25", "-12", "NaN", "-Inf"}));
    // Row 3002 is the last string written by the loop, so the shared-string table must be complete
    // across all its records.
    EXPECT_EQ(read->rows[3002][1], "station 3002");

    const QString ssconvert = QStandardPaths::findExecutable("ssconvert");
    if (ssconvert.isEmpty()) {
        GTEST_SKIP() << "ssconvert (gnumeric) is not installed";
    }
    QFile csv(dir.filePath("typed.csv"));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("Frequency,Station,StartTime\n7205.5,Rádio Clube do Pará,22:30\n9955,WRMI,06:00\n");
    csv.close();
    const QString gnumeric_file = dir.filePath("gnumeric.xls");
    QProcess gnumeric;
    gnumeric.start(ssconvert,
                   {"--export-type=Gnumeric_Excel:excel_biff8", csv.fileName(), gnumeric_file});
    ASSERT_TRUE(gnumeric.waitForFinished(60000));
    const auto typed = read_xls_sheet(gnumeric_file, "Stations", &error);
    ASSERT_TRUE(typed) << error.toStdString() << gnumeric.readAllStandardError().toStdString();
    ASSERT_EQ(typed->rows.size(), 3);
    EXPECT_EQ(typed->rows[1], (QStringList{"7205.5", "Rádio Clube do Pará", "22:30"}));
    EXPECT_EQ(typed->rows[2], (QStringList{"9955", "WRMI", "06:00"}));
}

// Streams that lie about their own lengths are refused with a reason or
// give the cells they really hold; nothing is read outside a record.
TEST(XlsWorkbook, DamagedWorkbooksAreRefusedOrReadSafely) {
    // good is a small valid stream. Each damaged case copies it and changes one byte or cuts it
    // short, so each failure comes from one known change.
    const QByteArray good = biff8_workbook_stream({TextSheet{"Stations", {{"a", "b"}, {"c"}}}});
    struct Case {
        const char* what;
        QByteArray stream;
        const char* error; // nullptr: read, whatever it holds
    };
    QByteArray not_biff8 = good;
    not_biff8[5] = 0x05;                             // BIFF5
    const QByteArray cut_in_globals = good.left(40); // inside its third record
    QByteArray sst_count = good;
    const qsizetype sst = good.indexOf(QByteArray("\xfc\x00", 2));
    ASSERT_GT(sst, 0);
    sst_count[sst + 8] = char(0xff); // more unique strings than the record holds
    QByteArray far_sheet = good;
    const qsizetype sheet = good.indexOf(QByteArray("\x85\x00", 2));
    ASSERT_GT(sheet, 0);
    far_sheet[sheet + 7] = char(0x7f); // the sheet's offset beyond the stream
    const Case cases[] = {
        {"empty", QByteArray(), "it is not an Excel 97-2003 (BIFF8) workbook"},
        {"BIFF5", not_biff8, "it is not an Excel 97-2003 (BIFF8) workbook"},
        {"cut short", good.left(good.size() / 3), nullptr},
        {"cut inside the globals", cut_in_globals, "it holds no sheet"},
        {"too many shared strings", sst_count, "its shared strings end early"},
        {"sheet outside the stream", far_sheet, "the sheet cannot be found in it"},
    };
    // A case without an expected error passes as long as reading returns at all; what it yields is
    // not checked.
    for (const Case& c : cases) {
        QString error;
        // read_biff8_sheet takes the workbook stream itself, without a surrounding file, so the
        // damage reaches the record parser directly.
        const auto sheet = read_biff8_sheet(c.stream, "Stations", &error);
        if (c.error) {
            EXPECT_FALSE(sheet) << c.what;
            EXPECT_TRUE(error.startsWith(c.error)) << c.what << ": " << error.toStdString();
        }
    }
    // A workbook whose directory names its stream with bytes that are no
    // text and whose FONT record runs past its end (found by fuzzing).
    QString error;
    // Errors from the file reader end with the file name and the plain reason.
    EXPECT_FALSE(read_xls_sheet(SONDREL_SOURCE_DIR "/tests/workbook/fixtures/damaged_directory.xls",
                                "Stations", &error));
    EXPECT_TRUE(error.endsWith("damaged_directory.xls is not an Excel 97-2003 workbook"))
        << error.toStdString();
    EXPECT_FALSE(read_xls_sheet(SONDREL_SOURCE_DIR "/README.md", "Stations", &error));
    EXPECT_TRUE(error.endsWith("README.md is not an Excel 97-2003 workbook"))
        << error.toStdString();
}

} // namespace
