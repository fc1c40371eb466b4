/*
 * Checks `site_table`'s `angle` parser and its two site-list readers: first on lines built here,
 * then on the published lists under the shared schedules folder. The published-list test is
 * skipped when those files are absent. Both readers take a string list by pointer and add one
 * entry per refused line, and the checks count those entries.
 */
#include "converter/schedule_text.h"
#include "converter/site_table.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using namespace site_table;

// The source-directory macro comes from the build; the data lives one level above it.
const QString kSchedules = QStringLiteral(SONDREL_SOURCE_DIR "/../shared/data/schedules");

TEST(SiteTable, Angles) {
    // Degrees and minutes, with optional seconds in `'` and `"`, around a hemisphere letter that
    // is negative for S and W; "002W43" gives -(2 + 43/60) ≈ -2.7167.
    const struct {
        const char* text;
        std::optional<double> degrees;
    } cases[] = {
        {"52N19", 52 + 19 / 60.0},
        {"002W43", -(2 + 43 / 60.0)},
        {"49N41'18\"", 49 + 41 / 60.0 + 18 / 3600.0},
        {"08E29'32\"", 8 + 29 / 60.0 + 32 / 3600.0},
        {"26S35", -(26 + 35 / 60.0)},
        {"90N00", 90},
        {"91N00", std::nullopt},
        {"181E00", std::nullopt},
        {"90N01", std::nullopt},
        {"52N61", std::nullopt},
        {"52N19'75\"", std::nullopt},
        {"5x19", std::nullopt},
        {"", std::nullopt},
        {"ND", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto a = angle(QString::fromLatin1(c.text));
        // Checking presence first keeps the dereference below valid.
        ASSERT_EQ(a.has_value(), c.degrees.has_value()) << c.text;
        if (a) {
            EXPECT_NEAR(*a, *c.degrees, 1e-9) << c.text;
        }
    }
}

// Our own lines of both lists: codes, names, countries and coordinates;
// malformed coordinates and repeated sites refused, lines without
// coordinates passed over.
TEST(SiteTable, ListsOfOurOwn) {
    // Collects refused lines across the calls that follow; it is cleared between readers.
    QStringList refused;
    // site.txt's columns: code, name (30), administration, latitude, longitude.
    const auto row = [](const char* code, const char* name, const char* adm, const char* lat,
                        const char* lon) {
        // Negative field widths pad on the right, so code, name and administration start in fixed
        // columns, as in site.txt.
        return QStringLiteral("%1 %2 %3 %4 %5")
            .arg(QLatin1String(code), -3)
            .arg(QLatin1String(name), -30)
            .arg(QLatin1String(adm), -3)
            .arg(QLatin1String(lat), QLatin1String(lon));
    };
    // The leading `;` separator line yields neither a site nor a refusal; of the two WOF rows only
    // the first is kept.
    const auto hfcc = hfcc_sites({";--+------------------------------+---+-----+------",
                                  row("WOF", "Woofferton", "G", "52N19", "002W43"),
                                  row("KRJ", "Kranji", "SNG", "01N25", "103E44"),
                                  row("BAD", "Nowhere", "XXX", "99N99", "999E99"),
                                  row("WOF", "Woofferton again", "G", "52N20", "002W40")},
                                 &refused);
    ASSERT_EQ(hfcc.size(), 2);
    EXPECT_EQ(hfcc[0],
              (TransmitterSite{"WOF", "Woofferton", "G", 52 + 19 / 60.0, -(2 + 43 / 60.0)}));
    EXPECT_EQ(hfcc[1].country, "SNG");
    EXPECT_EQ(refused.size(), 2) << "the bad coordinates, the second WOF";

    refused.clear();
    // The hyphenated heading and the ALG line before the real heading are ignored. Meyerton has no
    // code, so its code is empty. Bechar has no coordinates and is skipped without being refused.
    // The code is split off at the first hyphen only, so Berlin-Britz keeps its hyphen and Luena
    // keeps its parentheses.
    const auto eibi = eibi_sites(
        {"   IV)  Transmitter-site codes.", "   ALG: Not listed here 10N00-10E00",
         "   IV) Transmitter site codes.",
         "   AFS: Meyerton 26S35-28E08 except:", "        ct-Cape Town 33S41-18E42",
         "   ALG: b-Bechar", "   D:   b-Biblis 49N41'18\"-08E29'32\"",
         "        be-Berlin-Britz 52N27-13E26", "        L-Luena (Moxico) 11S47'00\"-19E55'19\"",
         "        x-Bad 95N00-10E00", "        b-Biblis again 49N41-08E29"},
        &refused);
    ASSERT_EQ(eibi.size(), 5);
    EXPECT_EQ(eibi[0], (TransmitterSite{"", "Meyerton", "AFS", -(26 + 35 / 60.0), 28 + 8 / 60.0}));
    EXPECT_EQ(eibi[1].code, "ct");
    EXPECT_EQ(eibi[1].name, "Cape Town");
    EXPECT_EQ(eibi[2].country, "D") << "Bechar without coordinates passed over";
    EXPECT_EQ(eibi[3].name, "Berlin-Britz");
    EXPECT_EQ(eibi[4].code, "L");
    EXPECT_EQ(eibi[4].name, "Luena (Moxico)");
    EXPECT_EQ(refused.size(), 2) << "95N, the second Biblis";
}

// The real lists, read whole.
TEST(SiteTable, ThePublishedLists) {
    QString error;
    const auto hfcc_lines =
        schedule_text::read_lines(kSchedules + "/hfcc/a26allx2/site.txt", &error);
    const auto eibi_lines = schedule_text::read_lines(kSchedules + "/eibi/eibireadme.txt", &error);
    // Both lists must read, or the test is skipped; `error` keeps the last failure.
    if (!hfcc_lines || !eibi_lines) {
        GTEST_SKIP() << "the published schedules are not here (" << kSchedules.toStdString()
                     << "): a clone without ../shared";
    }
    QStringList refused;
    const auto hfcc = hfcc_sites(*hfcc_lines, &refused);
    // Only bounds are checked: at least 690 sites and no more than 10 refusals, whose text is
    // printed on failure.
    EXPECT_GE(hfcc.size(), 690);
    EXPECT_LE(refused.size(), 10) << refused.join('\n').toStdString();
    // In the published list Kranji is found by the code SNG.
    const auto kranji = std::find_if(hfcc.begin(), hfcc.end(),
                                     [](const TransmitterSite& s) { return s.code == "SNG"; });
    ASSERT_NE(kranji, hfcc.end());
    EXPECT_EQ(kranji->name, "Kranji (Merlin)");
    EXPECT_NEAR(kranji->latitude, 1 + 25 / 60.0, 1e-9);
    EXPECT_NEAR(kranji->longitude, 103 + 44 / 60.0, 1e-9);

    refused.clear();
    const auto eibi = eibi_sites(*eibi_lines, &refused);
    EXPECT_GE(eibi.size(), 300);
    // An EiBi site is looked up by country and code together.
    const auto biblis = std::find_if(eibi.begin(), eibi.end(), [](const TransmitterSite& s) {
        return s.country == "D" && s.code == "b";
    });
    ASSERT_NE(biblis, eibi.end());
    EXPECT_EQ(biblis->name, "Biblis");
    EXPECT_NEAR(biblis->latitude, 49 + 41 / 60.0 + 18 / 3600.0, 1e-9);
}

} // namespace
