/*
 * Checks the cluster_text helpers against fixed inputs. cut_spot cuts a spot line by fixed columns
 * into sender, DX call, frequency, comment, time and locator. kind_of sorts node lines into spots,
 * announcements, propagation and other. pane_text strips trailing bells and line ends from
 * announcements only. The login, password and dx command helpers are tried on short strings.
 */
#include "cluster/cluster_text.h"

#include <gtest/gtest.h>

namespace {

namespace ct = cluster_text;

// A spot line as DXSpider sends it: columns fixed, 80 characters with the
// locator.
const QString kSpot = QStringLiteral("DX de EA5XX:") + "    " + " 14025.0" + "  " + "JA1ABC  " +
                      "     " + QString("CW strong signal").leftJustified(30) + " " + "1234Z" +
                      " " + "IN80";

TEST(ClusterText, SpotsAreCutByTheirColumns) {
    // The table below depends on this length: if a piece of kSpot changes width, every expected
    // slice shifts and the loop fails for the wrong reason.
    ASSERT_EQ(kSpot.size(), 80);
    const struct {
        const char* what;
        QString line;
        const char *from, *dx, *frequency, *comment, *time, *locator;
    } cases[] = {
        {"a whole line", kSpot, "EA5XX", "JA1ABC  ", " 14025.0", "CW strong signal              ",
         "1234Z", "IN80"},
        {"79 characters: no locator", kSpot.left(79), "EA5XX", "JA1ABC  ", " 14025.0",
         "CW strong signal              ", "1234Z", ""},
        {"short", QStringLiteral("DX de K1AB: 7040"), "K1AB", "", "", "", "", ""},
        {"no colon", QStringLiteral("DX de K1AB 7040.0 W1AW"), "", "", "0 W1AW", "", "", ""},
        {"a colon before DX de", QStringLiteral("x:DX de K1AB     7040.0"), "", "", " 7040.0", "",
         "", ""},
        {"not ASCII", QStringLiteral("DX de ÄÖÜ:      7040.0  Ω"), "ÄÖÜ", "", "7040.0  ", "", "",
         ""},
    };
    // Each case must still give a spot, even the short, colonless and non-ASCII ones; fields past
    // the line's end come back empty. The frequency is the eight characters from index 16, where
    // kSpot's " 14025.0" sits, so in "DX de K1AB 7040.0 W1AW" the same slice is the six characters
    // left, "0 W1AW".
    for (const auto& c : cases) {
        const auto spot = ct::cut_spot(c.line);
        ASSERT_TRUE(spot.has_value()) << c.what;
        EXPECT_EQ(spot->from, c.from) << c.what;
        EXPECT_EQ(spot->dx, c.dx) << c.what;
        EXPECT_EQ(spot->frequency, c.frequency) << c.what;
        EXPECT_EQ(spot->comment, c.comment) << c.what;
        EXPECT_EQ(spot->time, c.time) << c.what;
        EXPECT_EQ(spot->locator, c.locator) << c.what;
    }
    // A WWV line gives no spot at all, unlike the malformed DX de lines above, which each still
    // give one.
    EXPECT_FALSE(ct::cut_spot("WWV de VE7CC <18>:   SFI=70").has_value());
}

TEST(ClusterText, KindsPromptsAndCommands) {
    EXPECT_EQ(ct::kind_of(kSpot), ct::Kind::Spot);
    EXPECT_EQ(ct::kind_of("To ALL de G4ABC: hello\a\a\r\n"), ct::Kind::Announcement);
    // Only the announcement loses its bells and CR LF here; the Other line below keeps its bell.
    EXPECT_EQ(ct::pane_text("To ALL de G4ABC: hello\a\a\r\n", ct::Kind::Announcement),
              "To ALL de G4ABC: hello");
    EXPECT_EQ(ct::kind_of("WCY de DK0WCY-1 <12> : K=3"), ct::Kind::Propagation);
    EXPECT_EQ(ct::kind_of("Hello from the node"), ct::Kind::Other);
    EXPECT_EQ(ct::pane_text("WWV de W1AW: SFI=70", ct::Kind::Propagation), "WWV de W1AW: SFI=70");
    EXPECT_EQ(ct::pane_text("banner\a", ct::Kind::Other), "banner\a");
    EXPECT_TRUE(ct::asks_login("login: "));
    EXPECT_TRUE(ct::asks_login("Please enter your call: "));
    EXPECT_TRUE(ct::asks_password("password: "));
    EXPECT_FALSE(ct::asks_login("Hello"));
    EXPECT_EQ(ct::dx_command("JA1ABC", "14025.0", "CW"), "dx JA1ABC 14025.0 CW");
    // Empty parts are not dropped, so the command keeps its three separating spaces.
    EXPECT_EQ(ct::dx_command("", "", ""), "dx   ");
}

} // namespace
