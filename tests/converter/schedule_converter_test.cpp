/*
 * Runs the schedule converters on small hand-made inputs: EiBi's semicolon lines, HFCC and SWSkeds
 * fixed-column lines built by columns(), and NASWA CSV read by its header. The tests check the
 * exact station rows, the notes built from remarks, power and azimuth, the time text, the skipping
 * and counting of unreadable lines, and the code lookups through CodeList. The schedule_text tests
 * check how bytes in Latin-1 and UTF-8 are decoded and split into lines, and how files that are
 * not text are refused.
 */
#include "converter/schedule_converter.h"
#include "converter/schedule_text.h"
#include "workbook/station_sheet.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace schedule_converter;
namespace sheet = station_sheet;

namespace {

// A fixed-column line with each text placed at its first character.
QString columns(std::initializer_list<std::pair<int, QString>> fields) {
    // Columns count from 1. A short line is padded with spaces up to a field's column, and a
    // longer one is cut there, so a later field overwrites what an earlier one had past that
    // point. Example: {1, "AB"} then {5, "C"} pads "AB" by two spaces to four characters and
    // appends, giving "AB  C".
    QString line;
    for (const auto& [at, text] : fields) {
        if (line.size() < at - 1) {
            line += QString(at - 1 - line.size(), u' ');
        }
        line = line.left(at - 1) + text;
    }
    return line;
}

struct HfccLine {
    QString frequency, start, stop, site, power, azimuth, language, admin, broadcaster, notes;
};

QString hfcc_line(const HfccLine& l) {
    // Frequency and power are right-justified to five characters; the text at column 17 and the
    // days at column 73 are the same on every line.
    return columns({{1, l.frequency.rightJustified(5)},
                    {7, l.start},
                    {12, l.stop},
                    {17, QStringLiteral("27,28")},
                    {48, l.site},
                    {51, l.power.rightJustified(5)},
                    {57, l.azimuth},
                    {73, QStringLiteral("23456")}, // Monday to Friday, counted from Sunday
                    {102, l.language},
                    {113, l.admin},
                    {117, l.broadcaster},
                    {151, l.notes}});
}

struct SwskedsLine {
    QString frequency, station, start, stop, language, call, country, notes, power, azimuth;
};

QString swskeds_line(const SwskedsLine& l) {
    return columns({{1, l.frequency},
                    {10, l.station},
                    {31, l.start},
                    {36, l.stop},
                    {41, l.language},
                    {52, l.call},
                    {63, l.country},
                    {93, l.notes},
                    {104, l.power},
                    {108, l.azimuth}});
}

// Seven heading lines, as the fixed-column files have.
QStringList headings() {
    // The fixed-column converters begin after these lines, so a line with data must come eighth or
    // later.
    QStringList h;
    for (int i = 0; i < 7; ++i) {
        h.append(QStringLiteral("heading %1").arg(i + 1));
    }
    return h;
}

CodeList list_of(const QStringList& lines, int name_end) {
    // A heading is put in front because from_lines never takes the first line as a code, as the
    // lookup test below shows.
    return CodeList::from_lines(QStringList{QStringLiteral("CODE NAME")} + lines, name_end);
}

TEST(ScheduleConverter, EibiLinesBecomeStationRows) {
    const QStringList lines{
        "kHz:75;Time(UTC):93;Days:59;ITU:49;Station:201;Lng:49;Target:62;Remarks:135;P:35;",
        "6055;0000-2400;;USA;WRMI;E;NAm;o;1;;",
        "9420;0700-0800;Mo;XYZ;Voice of Greece;GR;Eu;Notes here;1;;", "15120;2400-0100;;D"};
    // The three defaults land in the tenth, eleventh and thirteenth fields of each row, while the
    // twelfth is OFF in every case here.
    const Defaults defaults{"USB", "NARR", "OFF"};
    Rows rows = eibi_rows(lines, defaults);
    tidy_rows(rows);
    lookup_code(rows, sheet::kCountry, list_of({"USA United States"}, CodeList::kCountryNameEnd));
    // The first line is EiBi's heading and gives no row; each of the other three lines gives one.
    ASSERT_EQ(rows.size(), 3);
    // The language code stays a code without EiBi's list; the days as they stand.
    EXPECT_EQ(rows[0],
              (QStringList{"6055", "WRMI", "-", "BROADCAST", "United States", "E", "00:00", "23:59",
                           "o", "USB", "NARR", "OFF", "OFF", "", "USA/o", "", ""}));
    EXPECT_EQ(rows[1][sheet::kDays], "Mo");
    EXPECT_EQ(rows[1][sheet::kCountry], "XYZ"); // not in the list: kept
    EXPECT_EQ(rows[1][sheet::kNotes], "Notes here");
    // A short line gives empty fields, never a crash.
    EXPECT_EQ(rows[2][sheet::kStartTime], "23:59");
    EXPECT_EQ(rows[2][sheet::kEndTime], "01:00");
    EXPECT_EQ(rows[2][sheet::kStation], "");
}

// A line whose frequency or times do not read is left out and counted; a
// file made mostly of such lines is not of the format asked for.
TEST(ScheduleConverter, UnreadableLinesAreSkippedAndCounted) {
    const QString heading = "kHz:75;Time(UTC):93;Days:59;ITU:49;Station:201;Lng:49;";
    const struct {
        QStringList lines;
        int rows;
        int skipped;
        bool wrong_format;
    } cases[] = {
        {{heading, "6055;0000-2400;;USA;WRMI", "abc;0000-2400;;USA;X", "7205;0500-0600;;I;RAI",
          "6055;35-0;;USA;Y", "nan;0000-0100;;USA;Z", "9420;0700-0800;;GRC;VOG",
          "5995;2300-2400;;ALS;KNLS"},
         4,
         3,
         false},
        {{heading, "6055;0000-2400;;USA;WRMI", "abc;0000-2400", "x;y"}, 1, 2, true},
        {{heading, ";only comments", ""}, 0, 0, false},
    };
    // In the first case three of the seven data lines fail (abc, 35-0, nan) and four stay, which
    // is not enough to call the format wrong. In the second, two of three fail and the file is
    // judged not to be EiBi. Comment lines and empty lines count as neither rows nor skips.
    for (const auto& c : cases) {
        const Conversion done = convert_checked(Format::EiBi, c.lines, {}, {});
        EXPECT_EQ(done.rows.size(), c.rows) << c.lines.join('|').toStdString();
        EXPECT_EQ(done.skipped, c.skipped) << c.lines.join('|').toStdString();
        EXPECT_EQ(done.wrong_format, c.wrong_format) << c.lines.join('|').toStdString();
    }
}

TEST(ScheduleConverter, TimeTexts) {
    // time_text puts a colon after the first two characters and checks nothing: 123 gives 12:3 and
    // empty gives a lone colon. 2400 stays 24:00 here, while converted rows show 23:59.
    const std::pair<const char*, const char*> cases[] = {
        {"0730", "07:30"}, {"2400", "24:00"}, {"", ":"}, {"7", "7:"}, {"123", "12:3"}};
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(time_text(QString(in)), out) << in;
    }
}

TEST(ScheduleConverter, NotesAreBuiltFromRemarksPowerAndAzimuth) {
    struct Case {
        QString notes, power, azimuth, hfcc, swskeds;
    };
    // The formats join differently: before the azimuth HFCC puts two spaces and a star and SWSkeds
    // one space and a star, while after notes both put two spaces before Power. The separator
    // stays even when nothing comes before it.
    const Case cases[] = {
        {"", "100", "45", "Power= 100  * Azimuth= 45", "Power= 100 * Azimuth= 45"},
        {"X", "100", "", "X  * Power= 100", "X  * Power= 100"},
        {"", "", "45", "  * Azimuth= 45", " * Azimuth= 45"},
        {"X", "", "", "X", "X"},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        const QStringList hfcc =
            hfcc_rows(headings() +
                          QStringList{hfcc_line({"6000", "0100", "0200", "ABC", c.power, c.azimuth,
                                                 "Eng", "USA", "BBC", c.notes})},
                      {})
                .first();
        EXPECT_EQ(hfcc[sheet::kNotes], c.hfcc) << "HFCC " << c.notes.toStdString();
        const QStringList swskeds =
            swskeds_rows(headings() + QStringList{swskeds_line({"6000", "BBC", "0100", "0200",
                                                                "English", "Wooferton", "G",
                                                                c.notes, c.power, c.azimuth})},
                         {})
                .first();
        EXPECT_EQ(swskeds[sheet::kNotes], c.swskeds) << "SWSkeds " << c.notes.toStdString();
    }
}

TEST(ScheduleConverter, HfccFileOfEightLinesGivesOneRowWithItsCodesLookedUp) {
    QStringList lines = headings();
    lines.append(hfcc_line({"9955", "0000", "2400", "OKE", "100", "", "Eng", "USA", "WRM", "NZL"}));
    ASSERT_EQ(lines.size(), 8);
    CodeLists lists;
    lists.countries = list_of({"USA United States"}, CodeList::kCountryNameEnd);
    lists.broadcasters =
        list_of({"WRM WRMI Radio Miami International"}, CodeList::kBroadcasterNameEnd);
    lists.sites = list_of({"OKE Okeechobee, FL"}, CodeList::kSiteNameEnd);
    // Each list is used: WRM names the station, OKE names the site and is kept as a code in a
    // later field, and USA names the country. The days 23456 come out as 12345 and the power as
    // 100.
    const Rows rows = convert(Format::Hfcc, lines, {"AM", "WIDE", "FAST"}, lists);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0],
              (QStringList{"9955", "WRMI Radio Miami International", "Okeechobee, FL", "BROADCAST",
                           "United States", "Eng", "00:00", "23:59", "NZL  * Power= 100", "AM",
                           "WIDE", "OFF", "FAST", "12345", "OKE", "100", ""}));
}

TEST(ScheduleConverter, CommentsAndLinesWithoutFrequencyAreDropped) {
    QStringList lines = headings();
    lines.append(QStringLiteral(";FREQ STRT STOP a heading repeated inside the file"));
    lines.append(QStringLiteral(""));
    lines.append(QStringLiteral("      0100 0200 a line without frequency"));
    // A start and stop of 2400 both come out as 23:59 after tidy_rows.
    lines.append(hfcc_line({"5000", "2400", "2400", "", "", "", "", "", "", ""}));
    // A line with only a frequency still gives a row, with empty times that read as a bare colon.
    lines.append(QStringLiteral(" 6000"));
    QList<int> progress;
    Rows rows =
        hfcc_rows(lines, {}, [&](int done, int total) { progress.append(done * 10 + total); });
    tidy_rows(rows);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][sheet::kFrequency], "5000");
    EXPECT_EQ(rows[0][sheet::kStartTime], "23:59");
    EXPECT_EQ(rows[0][sheet::kEndTime], "23:59");
    EXPECT_EQ(rows[1][sheet::kFrequency], "6000");
    EXPECT_EQ(rows[1][sheet::kStartTime], ":");
    EXPECT_EQ(progress, (QList<int>{15, 25, 35, 45, 55}));
    // Fewer lines than the headings: nothing, and no progress past the end.
    EXPECT_TRUE(hfcc_rows(headings().mid(0, 3), {}).isEmpty());
}

TEST(ScheduleConverter, LookupTakesTheLastLineOfACodeAndMatchesExactly) {
    const CodeList list =
        list_of({"ABC First name", "abc lower case", "ABC Last name", "B   Brazil"}, 38);
    Rows rows{QStringList(13), QStringList(13), QStringList(13), QStringList(13)};
    rows[0][sheet::kCountry] = "ABC";
    rows[1][sheet::kCountry] = "abc";
    rows[2][sheet::kCountry] = "B";
    rows[3][sheet::kCountry] = "ABC ";
    // ABC has two lines, and the last one wins; the lookup is case-sensitive and does not trim, so
    // "abc" finds its own line and "ABC " with its space stays as it was.
    lookup_code(rows, sheet::kCountry, list);
    EXPECT_EQ(rows[0][sheet::kCountry], "Last name");
    EXPECT_EQ(rows[1][sheet::kCountry], "lower case");
    EXPECT_EQ(rows[2][sheet::kCountry], "Brazil");
    EXPECT_EQ(rows[3][sheet::kCountry], "ABC ");
    // The heading line is never a code, the name stops at its last column.
    const CodeList sites = CodeList::from_lines(
        {"XYZ heading", "KOK Kokkola" + QString(40, u' ') + "FIN"}, CodeList::kSiteNameEnd);
    EXPECT_FALSE(sites.name_of("XYZ"));
    EXPECT_EQ(sites.name_of("KOK"), "Kokkola");
}

TEST(ScheduleConverter, NaswaCsvIsReadByItsHeader) {
    // Fields are found by the header names. Quoted fields may hold commas and doubled quotes, and
    // a line of only commas gives no row.
    const QStringList lines{
        "Frequency,M,Station,On,Off,Language,Site,TX_Country,Days,Target,Notes,Pwr,Azi,"
        "Org_Country,Source,Date",
        "5000,A,WWV,0000,2400,English,Fort Collins,USA,,NAm,\"time, frequency\",10,,USA,,",
        "9420,A,\"Voice of \"\"Greece\"\"\",100,2:30,Greek,Avlis,GRC,,Eu,,100,320,,,",
        ",,,,,,,,,,,,,,,"};
    CodeLists lists;
    lists.countries = list_of({"USA United States"}, CodeList::kCountryNameEnd);
    const Rows rows = convert(Format::SwSkeds, lines, {}, lists);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], (QStringList{"5000", "WWV", "Fort Collins", "BROADCAST", "United States",
                                    "English", "00:00", "23:59", "time, frequency  * Power= 10",
                                    "AM", "WIDE", "OFF", "SLOW", "", "Fort Collins", "10", ""}));
    EXPECT_EQ(rows[1][sheet::kStation], "Voice of \"Greece\"");
    // The short times 100 and 2:30 come out padded as 01:00 and 02:30.
    EXPECT_EQ(rows[1][sheet::kStartTime], "01:00");
    EXPECT_EQ(rows[1][sheet::kEndTime], "02:30");
    // The notes are empty in this row, so the text starts straight at Power, with the single space
    // before the azimuth part, as in the fixed-column SWSkeds case.
    EXPECT_EQ(rows[1][sheet::kNotes], "Power= 100 * Azimuth= 320");
}

TEST(ScheduleConverter, SwskedsFixedColumnsLookUpCountryAndStationButNotCall) {
    QStringList lines = headings();
    lines.append(
        swskeds_line({"6000", "BBC", "0100", "0200", "English", "WOF", "G", "", "", "45"}));
    CodeLists lists;
    lists.countries = list_of({"G   United Kingdom"}, CodeList::kCountryNameEnd);
    lists.broadcasters = list_of({"BBC British Broadcasting Corporation"}, 53);
    lists.sites = list_of({"WOF Woofferton"}, CodeList::kSiteNameEnd);
    const Rows rows = convert(Format::SwSkeds, lines, {"LSB", "AUX", "SLOW"}, lists);
    ASSERT_EQ(rows.size(), 1);
    // The call field keeps WOF although the sites list names it; the station takes the
    // broadcaster's name, and the country G becomes United Kingdom.
    EXPECT_EQ(rows[0], (QStringList{"6000", "British Broadcasting Corporation", "WOF", "BROADCAST",
                                    "United Kingdom", "English", "01:00", "02:00", " * Azimuth= 45",
                                    "LSB", "AUX", "OFF", "SLOW", "", "WOF", "", "45"}));
}

TEST(ScheduleText, LatinOneAndUtf8ReadAlike) {
    const QString name = QStringLiteral("Rádio Clube do Pará");
    // The Latin-1 form of the name, its UTF-8 form and its UTF-8 form with a byte order mark must
    // all decode to the same line, with neither the mark nor the CR LF left in it.
    const QByteArray latin1 = "4885;0000-2400;;B;R\xE1"
                              "dio Clube do Par\xE1;P;B;be;1;;\r\n";
    const QByteArray utf8 = QStringLiteral("4885;0000-2400;;B;%1;P;B;be;1;;\n").arg(name).toUtf8();
    for (const QByteArray& bytes : {latin1, utf8, QByteArray("\xEF\xBB\xBF") + utf8}) {
        const QStringList lines = schedule_text::split_lines(schedule_text::decode(bytes));
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(lines[0].split(u';')[4], name) << bytes.toHex().toStdString();
    }
    // One stray Latin-1 byte spoils neither the UTF-8 lines nor itself.
    const QByteArray mixed = "7;A;Pr\xC3\xA4sident\n8;B;Caf\xE9\n9;C;\xC3\xA9t\xC3\xA9\n";
    // The lone Latin-1 é must come out as é, and the UTF-8 lines around it must not be read as
    // Latin-1.
    EXPECT_EQ(schedule_text::split_lines(schedule_text::decode(mixed)),
              (QStringList{"7;A;Präsident", "8;B;Café", "9;C;été"}));
    // Plain ASCII and a lone CR inside a line.
    EXPECT_EQ(schedule_text::split_lines(schedule_text::decode("a\r\nb\rc\nd")),
              (QStringList{"a", "b\rc", "d"}));
}

TEST(ScheduleText, FilesThatAreNoScheduleAreRefusedWithAReason) {
    QTemporaryDir dir;
    QString error;
    EXPECT_FALSE(schedule_text::read_lines(dir.filePath("missing.txt"), &error));
    EXPECT_TRUE(error.contains("missing.txt")) << error.toStdString();

    QFile binary(dir.filePath("binary.txt"));
    ASSERT_TRUE(binary.open(QIODevice::WriteOnly));
    binary.write(QByteArray("PK\x03\x04\0\0\x14\0", 8));
    binary.close();
    EXPECT_FALSE(schedule_text::read_lines(binary.fileName(), &error));
    // The bytes include NULs, so the file is refused by what it holds, and the error names only
    // the base name of the file.
    EXPECT_EQ(error, "\"binary.txt\" is not a text file.");

    // Neither a device nor a pipe has a size to check: what is read counts.
    EXPECT_FALSE(schedule_text::read_lines("/dev/zero", &error));
    EXPECT_EQ(error, "\"zero\" is not a text file.");
    const QString fifo = dir.filePath("endless.csv");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QProcess writer;
    // Under sh -c the next argument becomes $0, here the fifo's path; yes writes the same EiBi
    // line without end, so only the 64 MB read limit can stop the read.
    writer.start("sh",
                 {"-c", "yes '4885;0000-2400;;B;Radio Clube do Para;P;B;be;1;;' > \"$0\"", fifo});
    ASSERT_TRUE(writer.waitForStarted());
    EXPECT_FALSE(schedule_text::read_lines(fifo, &error));
    EXPECT_TRUE(error.contains("longer than 64 MB")) << error.toStdString();
    // The writer is stopped and reaped so that no process outlives the test.
    writer.kill();
    writer.waitForFinished();

    QFile empty(dir.filePath("empty.txt"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    // An empty file counts as text and reads as no lines, and each format turns it into no rows
    // rather than failing.
    const auto lines = schedule_text::read_lines(empty.fileName(), &error);
    ASSERT_TRUE(lines);
    for (Format f : {Format::EiBi, Format::Hfcc, Format::SwSkeds}) {
        EXPECT_TRUE(convert(f, *lines, {}, {}).isEmpty());
    }
}

} // namespace
