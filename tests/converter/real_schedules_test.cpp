// The published schedules of the shared data folder, converted as a user
// would convert them. Skipped where that folder is not present.
#include "converter/schedule_converter.h"
#include "converter/schedule_import.h"
#include "converter/schedule_text.h"
#include "workbook/station_sheet.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace schedule_converter;
namespace sheet = station_sheet;

namespace {

// SONDREL_SOURCE_DIR is a string literal that the compiler joins to this one; the data folder sits
// beside the source tree, not inside it.
const QString kSchedules = QStringLiteral(SONDREL_SOURCE_DIR "/../shared/data/schedules");

QStringList lines_of(const QString& relative) {
    // If the file does not read, the test is marked failed but goes on with no lines, so the
    // caller's own checks report the rest.
    QString error;
    const auto lines = schedule_text::read_lines(kSchedules + u'/' + relative, &error);
    EXPECT_TRUE(lines) << error.toStdString();
    return lines.value_or(QStringList());
}

CodeList code_list(const QString& relative, int name_end) {
    QString error;
    const auto list = CodeList::load(kSchedules + u'/' + relative, name_end, &error);
    EXPECT_TRUE(list) << error.toStdString();
    return list.value_or(CodeList());
}

// HFCC's own tables serve as the three code lists.
CodeLists hfcc_tables() {
    // The fourth list is left empty, and the rows below keep language codes such as Eng and Bis.
    return {code_list("hfcc/a26allx2/admin.txt", CodeList::kCountryNameEnd),
            code_list("hfcc/a26allx2/broadcas.txt", CodeList::kBroadcasterNameEnd),
            code_list("hfcc/a26allx2/site.txt", CodeList::kSiteNameEnd), CodeList()};
}

// Returns the first row that matches frequency, start time and the text in one column, or null.
// The pointer points into rows, so it is only good while rows lives.
const QStringList* find_row(const Rows& rows, const QString& frequency, const QString& start,
                            int column, const QString& text) {
    for (const QStringList& row : rows) {
        if (row[sheet::kFrequency] == frequency && row[sheet::kStartTime] == start &&
            row[column] == text) {
            return &row;
        }
    }
    return nullptr;
}

// Every row must have the full column count and a frequency that is not blank, not a commented-out
// line, and parses as a number. ASSERT returns from this helper at the first bad row while the
// test carries on.
void expect_well_formed(const Rows& rows) {
    for (const QStringList& row : rows) {
        ASSERT_EQ(row.size(), sheet::kColumnCount);
        ASSERT_FALSE(row[sheet::kFrequency].trimmed().isEmpty());
        ASSERT_FALSE(row[sheet::kFrequency].startsWith(u';')) << row.join(u'|').toStdString();
        bool number = false;
        row[sheet::kFrequency].toDouble(&number);
        ASSERT_TRUE(number) << row.join(u'|').toStdString();
    }
}

class RealSchedules : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP in SetUp skips the test body, so each test of this fixture is reported as
        // skipped rather than failed when the folder is absent.
        if (!QDir(kSchedules).exists()) {
            GTEST_SKIP() << "the published schedules are not here (" << kSchedules.toStdString()
                         << "): a clone without ../shared";
        }
    }
};

TEST_F(RealSchedules, EibiA23WithOurCountryList) {
    CodeLists lists;
    QString error;
    // The country names come from the project's own list, not from the schedule folder.
    const auto countries = CodeList::load(QStringLiteral(SONDREL_SOURCE_DIR "/data/country.dat"),
                                          CodeList::kCountryNameEnd, &error);
    ASSERT_TRUE(countries) << error.toStdString();
    lists.countries = *countries;
    // The language list is built from the README text; the checks pick one two-letter code and one
    // three-letter code.
    lists.languages = CodeList::eibi_languages(lines_of("eibi/eibireadme.txt"));
    EXPECT_EQ(lists.languages.name_of("AB"), "Abkhaz");
    EXPECT_EQ(lists.languages.name_of("KOY"), "Koya");
    EXPECT_GT(lists.languages.size(), 400);
    const Rows rows = convert(Format::EiBi, lines_of("eibi/sked-a23.csv"), {}, lists);
    // The exact count ties the converter to this file: any change in which lines are dropped shows
    // up here.
    ASSERT_EQ(rows.size(), 11613);
    expect_well_formed(rows);
    EXPECT_EQ(rows.first(),
              (QStringList{"18.1", "RDL Russian Navy", "-", "BROADCAST", "Russia", "-CW", "00:00",
                           "23:59", "m", "AM", "WIDE", "OFF", "SLOW", "", "RUS/m", "", ""}));
    // The days and the language of each broadcast, named from the README.
    const QStringList* twr = find_row(rows, "612", "16:15", sheet::kDays, QStringLiteral("Sa"));
    // Two rows share 612 kHz at 16:15 and differ only in their days, so the day field must tell
    // them apart.
    ASSERT_TRUE(twr);
    EXPECT_EQ((*twr)[sheet::kLanguage], "Uzbek");
    EXPECT_TRUE(find_row(rows, "612", "16:15", sheet::kDays, QStringLiteral("Mo-Fr")));
    EXPECT_GT(std::count_if(rows.cbegin(), rows.cend(),
                            [](const QStringList& r) { return !r[sheet::kLanguage].isEmpty(); }),
              10000);
    const QStringList* para =
        find_row(rows, "4885", "00:00", sheet::kStation, QStringLiteral("Rádio Clube do Pará"));
    ASSERT_TRUE(para);
    EXPECT_EQ((*para)[sheet::kCountry], "Brazil");
    EXPECT_EQ((*para)[sheet::kEndTime], "23:59");
    // Every country code of the schedule has a name in our list.
    for (const QStringList& row : rows) {
        // A name looked up in the list is longer than three characters, so a three-character code
        // left unnamed would fail here.
        ASSERT_GT(row[sheet::kCountry].size(), 3) << row.join(u'|').toStdString();
    }
}

TEST_F(RealSchedules, EibiOfAnEarlierSeasonWithLfLineEnds) {
    // With no code lists, codes stay as they are, but the rows must still be well formed.
    const Rows rows = convert(Format::EiBi, lines_of("eibi/eibi.csv"), {}, {});
    EXPECT_GT(rows.size(), 10000);
    expect_well_formed(rows);
    EXPECT_EQ(rows.first()[sheet::kStation], "Medi 1");
}

TEST_F(RealSchedules, HfccA26WithItsOwnCodeTables) {
    const CodeLists lists = hfcc_tables();
    EXPECT_EQ(lists.sites.name_of("WOF"), "Woofferton");
    const Rows rows =
        convert(Format::Hfcc, lines_of("hfcc/a26allx2/A26all00.TXT"), {"AM", "WIDE", "OFF"}, lists);
    ASSERT_EQ(rows.size(), 3305);
    expect_well_formed(rows);
    // HFCC's own note, NZL, comes first in the notes, then power and azimuth joined with stars; a
    // whole week stays 1234567.
    EXPECT_EQ(rows.first(), (QStringList{"2485", "Vanuatu Broadcasting and Television Corporation",
                                         "Port Vila", "BROADCAST", "Vanuatu", "Bis", "10:00",
                                         "19:00", "NZL  * Power= 10  * Azimuth= 0", "AM", "WIDE",
                                         "OFF", "OFF", "1234567", "PVL", "10", "0"}));
    // HFCC counts the days from Sunday: its "1" is the list's "7", "23456" is "12345".
    EXPECT_TRUE(find_row(rows, "5945", "07:00", sheet::kDays, "7"));
    EXPECT_TRUE(find_row(rows, "5970", "16:30", sheet::kDays, "12345"));
    const QStringList* bbc = find_row(rows, "3955", "04:59", sheet::kLanguage, "Eng");
    ASSERT_TRUE(bbc);
    // The call field holds the site's name from the HFCC sites table, not its code.
    EXPECT_EQ((*bbc)[sheet::kCall], "Woofferton");
    EXPECT_EQ((*bbc)[sheet::kCountry], "United Kingdom");
    EXPECT_EQ((*bbc)[sheet::kEndTime], "06:00");
    EXPECT_EQ((*bbc)[sheet::kNotes], "DRM_EUR  * Power= 100  * Azimuth= 114");
    // "2400" is the end of the day.
    EXPECT_TRUE(find_row(rows, "3265", "00:00", sheet::kEndTime, "23:59"));

    // The earlier release with LF line ends gives rows of the same shape.
    const Rows lf =
        convert(Format::Hfcc, lines_of("hfcc/phantomsdr-plus-lf/A26all00.TXT"), {}, lists);
    EXPECT_GT(lf.size(), 3000);
    expect_well_formed(lf);
}

// Read as the format it is, a real schedule loses no line to the checks;
// read as another format it is refused and named for what it is.
TEST_F(RealSchedules, EachScheduleIsRefusedAsAnotherFormat) {
    const struct {
        const char* file;
        Format format;
    } files[] = {
        {"eibi/sked-a23.csv", Format::EiBi},
        {"eibi/eibi.csv", Format::EiBi},
        {"hfcc/a26allx2/A26all00.TXT", Format::Hfcc},
    };
    for (const auto& f : files) {
        const QStringList lines = lines_of(f.file);
        for (Format asked : {Format::EiBi, Format::Hfcc, Format::SwSkeds}) {
            // convert_checked reports the rows, the skipped lines, whether the format is wrong,
            // and which format the lines look like.
            const Conversion c = convert_checked(asked, lines, {}, {});
            if (asked == f.format) {
                EXPECT_FALSE(c.wrong_format) << f.file;
                EXPECT_EQ(c.skipped, 0) << f.file;
                // For the right format, the checked path must give exactly as many rows as plain
                // convert.
                EXPECT_EQ(c.rows.size(), convert(asked, lines, {}, {}).size());
            } else {
                EXPECT_TRUE(c.wrong_format) << f.file << " as " << format_name(asked).toStdString();
                // For a wrong format there are either no rows or fewer rows than skipped lines.
                EXPECT_TRUE(c.rows.isEmpty() || c.rows.size() < c.skipped);
                // looks_like must name the file's real format, whichever format was asked for.
                ASSERT_TRUE(c.looks_like.has_value()) << f.file;
                EXPECT_EQ(*c.looks_like, f.format) << f.file;
            }
        }
    }
}

TEST_F(RealSchedules, HfccLanguageTableWithByteOrderMarkReadsAsUtf8) {
    const QStringList lines = lines_of("hfcc/a26allx2/language.txt");
    ASSERT_FALSE(lines.isEmpty());
    // read_lines must drop the byte order mark rather than leave it as the first character.
    EXPECT_FALSE(lines.first().startsWith(QChar(0xFEFF)));
    // Nothing in the table may have decoded to a replacement character.
    EXPECT_FALSE(lines.join(u'\n').contains(QChar(QChar::ReplacementCharacter)));
}

// The files as an update fetches them: EiBi's CSV with our country list, and
// HFCC's zip unpacked beside it and converted with its own code tables; an
// error page in place of a schedule is refused by the format check.
TEST_F(RealSchedules, FetchedFilesBecomeStationRows) {
    QTemporaryDir dir;
    // The zip is copied, so the unpacking writes beside the copy in the temporary folder and never
    // into the data folder.
    ASSERT_TRUE(QFile::copy(kSchedules + "/hfcc/a26allx2.zip", dir.filePath("a26allx2.zip")));
    // country.dat is put in the folder handed to import_schedule; the EiBi import below names
    // Russia from that folder.
    ASSERT_TRUE(QFile::copy(SONDREL_SOURCE_DIR "/data/country.dat", dir.filePath("country.dat")));
    QString error;
    const auto hfcc = import_schedule(ScheduleFetch::Kind::Hfcc, dir.filePath("a26allx2.zip"),
                                      dir.path(), {}, 64 * 1024 * 1024, &error);
    ASSERT_TRUE(hfcc) << error.toStdString();
    EXPECT_EQ(hfcc->rows.size(), 3305);
    EXPECT_EQ(hfcc->rows.first()[sheet::kCountry], "Vanuatu") << "HFCC's own admin.txt";
    // The archive unpacks into a subfolder named after the zip, inside the folder that was given.
    EXPECT_TRUE(QFile::exists(dir.filePath("a26allx2/A26all00.TXT")));

    const auto eibi = import_schedule(ScheduleFetch::Kind::EiBi, kSchedules + "/eibi/sked-a23.csv",
                                      dir.path(), {}, 64 * 1024 * 1024, &error);
    ASSERT_TRUE(eibi) << error.toStdString();
    EXPECT_EQ(eibi->rows.size(), 11613);
    EXPECT_EQ(eibi->rows.first()[sheet::kCountry], "Russia");

    QFile page(dir.filePath("sked-a26.csv"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html><body>Schedule moved</body></html>\n<p>see the new page</p>\n");
    page.close();
    // An HTML page saved under a schedule's name is refused by its content, with a limit of only
    // 1024 bytes, and the error begins with the file's name.
    EXPECT_FALSE(
        import_schedule(ScheduleFetch::Kind::EiBi, page.fileName(), dir.path(), {}, 1024, &error));
    EXPECT_EQ(error.left(35), "\"sked-a26.csv\" is not an EiBi sched");
}

} // namespace
