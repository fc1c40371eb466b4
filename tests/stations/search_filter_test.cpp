/*
 * Checks SearchFilter against a small station table. FilterFixture seeds six rows that differ in
 * name, type, country, call, AGC, mode, times and notes. Each case ticks criteria on a new
 * SearchFilter, calls apply, and compares the sorted station names left in the Stations list.
 * apply must succeed and, when it narrows the list, leave No Filter enabled on the station list.
 * Further tests cover letter case in text criteria, what the drop-downs offer, the case where
 * nothing is ticked or nothing matches, and the rules that tie the check boxes together.
 */
#include "station_fixture.h"
#include "stations/search_filter.h"

#include <functional>
#include <gtest/gtest.h>
#include <tuple>

namespace {

// All rows share frequency 1000, so only the text columns tell them apart. The values hold a
// single quote, a double quote, a percent sign and an underscore, so the cases can check that each
// is matched as itself.
struct FilterFixture : StationFixture {
    FilterFixture() {
        // The field order matches the nine placeholders of the INSERT below, from Stazione to
        // Notes.
        const struct {
            const char* name;
            const char* type;
            const char* country;
            const char* call;
            const char* agc;
            const char* mode;
            const char* begin;
            const char* end;
            const char* notes;
        } rows[] = {
            {"Alpha", "BROADCAST", "GREECE", "XABCX", "SLOW", "AM", "14:30", "15:00", "50% off"},
            {"Bravo", "UTILITY", "ITALY", "BRV", "FAST", "USB", "14:00", "14:30", "500 off"},
            {"Charlie", "BROADCAST", "CUBA", "CHL", "SLOW", "E-USB", "22:00", "02:00", "a_b"},
            {"Delta", "NUMBERS", "RUSSIA", "DLT", "SLOW", "ECSS-USB", "00:00", "06:00", "axb"},
            {"O'HARA", "PIRATE", "O'HARA", "OH", "OFF", "AM", "10:00", "11:00", ""},
            {"Say \"hi\"", "PIRATE", "IRELAND", "SAY", "OFF", "AM", "12:00", "13:00", ""},
        };
        // Values are bound rather than spliced into the SQL text, so "O'HARA" and the double
        // quotes reach the table as written.
        for (const auto& r : rows) {
            QSqlQuery q(database.station());
            q.prepare("INSERT INTO tbl_frequency (Frequenza, Stazione, Tipo, Nazione, Call, AGC, "
                      "Modo, B_time, E_time, Notes) VALUES (1000, ?,?,?,?,?,?,?,?,?)");
            for (const char* v :
                 {r.name, r.type, r.country, r.call, r.agc, r.mode, r.begin, r.end, r.notes}) {
                // Converting from UTF-8 keeps any non-ASCII text intact.
                q.addBindValue(QString::fromUtf8(v));
            }
            q.exec();
        }
        // Reloads the Stations list from the table so the new rows are listed. Without it,
        // listed() would see the list as the fixture constructor loaded it.
        reopen();
    }
    // Collects Stazione from every row now in the Stations model. Sorting makes the expected lists
    // independent of the query's row order.
    QStringList listed() {
        QStringList out;
        ListModel& m = lists.list(ListLayout::Id::Stations);
        for (int r = 0; r < m.rowCount(); ++r) {
            out.append(m.value(r, "Stazione").toString());
        }
        out.sort();
        return out;
    }
};

// Each case gets its own FilterFixture, so a filter applied by one case cannot narrow the list
// seen by the next.
TEST(SearchFilter, CriteriaToStationsListed) {
    const struct {
        const char* what;
        std::function<void(SearchFilter&)> set;
        QStringList listed;
    } cases[] = {
        {"type",
         [](SearchFilter& s) { s.set_filter(1, true), s.filter1.value = "BROADCAST"; },
         {"Alpha", "Charlie"}},
        {"type OR AGC",
         [](SearchFilter& s) {
             // The comma operator keeps tick and value in one statement. With Filter 1's default
             // field the value is compared with the type, so BROADCAST picks Alpha and Charlie.
             s.set_filter(1, true), s.filter1.value = "BROADCAST";
             // Field 5 of Filter 2 is the AGC, and only Bravo is FAST.
             s.set_filter(2, true), s.filter2.field = 5, s.filter2.value = "FAST";
             // With OR the result is the union: the two BROADCAST rows plus Bravo.
             s.set_or(true);
         },
         {"Alpha", "Bravo", "Charlie"}},
        {"type AND AGC",
         [](SearchFilter& s) {
             // Without set_or the filters are joined with AND. No BROADCAST row has FAST AGC, so
             // nothing is listed.
             s.set_filter(1, true), s.filter1.value = "BROADCAST";
             s.set_filter(2, true), s.filter2.field = 5, s.filter2.value = "FAST";
         },
         {}},
        {"only Filter 2",
         [](SearchFilter& s) {
             // Filter 2 works on its own, with Filter 1 left unticked.
             s.set_filter(2, true), s.filter2.field = 5, s.filter2.value = "FAST";
         },
         {"Bravo"}},
        {"quote in a value",
         [](SearchFilter& s) {
             // Field 1 of Filter 1 is the country. The single quote in the value must not break
             // the statement, and only the O'HARA row has that country.
             s.set_filter(1, true), s.filter1.field = 1, s.filter1.value = "O'HARA";
         },
         {"O'HARA"}},
        {"mode ECSS-USB is exact",
         [](SearchFilter& s) {
             // Field 2 is the mode and the match is exact. The AM, USB and E-USB rows stay out;
             // only Delta's ECSS-USB is listed.
             s.set_filter(1, true), s.filter1.field = 2, s.filter1.value = "ECSS-USB";
         },
         {"Delta"}},
        {"call contains",
         [](SearchFilter& s) { s.set_filter3(true), s.like_field = 1, s.like_text = "ABC"; },
         {"Alpha"}},
        {"double quote searched for",
         [](SearchFilter& s) { s.set_filter3(true), s.like_field = 0, s.like_text = "\"hi\""; },
         {"Say \"hi\""}},
        {"percent matches itself",
         [](SearchFilter& s) { s.set_filter3(true), s.like_field = 2, s.like_text = "50%"; },
         {"Alpha"}},
        {"underscore matches itself",
         [](SearchFilter& s) { s.set_filter3(true), s.like_field = 2, s.like_text = "a_b"; },
         {"Charlie"}},
        {"on air 14:30, both limits",
         [](SearchFilter& s) { s.set_on_air(true), s.on_air_time = QTime(14, 30); },
         {"Alpha", "Bravo"}},
        {"on air 23:00, no wrap",
         [](SearchFilter& s) { s.set_on_air(true), s.on_air_time = QTime(23, 0); },
         {}},
        {"on air 01:00, no wrap",
         [](SearchFilter& s) { s.set_on_air(true), s.on_air_time = QTime(1, 0); },
         {}},
        {"on air 03:00 leaves out 00:00 starts",
         [](SearchFilter& s) { s.set_on_air(true), s.on_air_time = QTime(3, 0); },
         {}},
        {"on air 03:00, all",
         [](SearchFilter& s) {
             // At 03:00 only Delta's 00:00 to 06:00 span holds the time, yet the case before lists
             // nobody. show_all is what admits a span starting at 00:00. Charlie's 22:00 to 02:00
             // is not found at 23:00 or 01:00, because spans are not carried across midnight.
             s.set_on_air(true), s.on_air_time = QTime(3, 0), s.show_all = true;
         },
         {"Delta"}},
        {"on air and country contains",
         [](SearchFilter& s) {
             // Both limits count as on air: at 14:30 Alpha (begins 14:30) and Bravo (ends 14:30)
             // qualify. Active then narrows them by field 4, the country, where lower-case "gre"
             // matches GREECE.
             s.set_on_air(true), s.on_air_time = QTime(14, 30);
             s.set_active(true), s.and_field = 4, s.contain = "gre";
         },
         {"Alpha"}},
        {"on air, Active but no field",
         [](SearchFilter& s) {
             // Active with no field and an empty text adds no condition, so the result equals the
             // plain on-air case.
             s.set_on_air(true), s.on_air_time = QTime(14, 30), s.set_active(true);
         },
         {"Alpha", "Bravo"}},
    };
    for (const auto& c : cases) {
        FilterFixture f;
        SearchFilter search(f.lists);
        c.set(search);
        QString error;
        // apply reports a failure through the error string, which is printed with the case name.
        ASSERT_TRUE(search.apply(&error)) << c.what << ": " << error.toStdString();
        EXPECT_EQ(f.listed(), c.listed) << c.what;
        // Once a filter has narrowed the list, No Filter is offered to bring the whole table back.
        EXPECT_TRUE(f.station_list.no_filter_enabled()) << c.what;
    }
}

// Converted schedules keep the letter case of their sources ("Russia"), and
// the dialog upper-cases what is typed: text criteria ignore letter case, in
// every script, and the drop-downs offer what the list holds.
TEST(SearchFilter, TextCriteriaIgnoreLetterCase) {
    // One fixture serves every case here. The two extra rows use mixed and lower case, and both
    // have the language Français.
    FilterFixture f;
    for (const auto& [name, type, country] :
         {std::tuple{"Echo", "Broadcast", "Russia"},
          std::tuple{"Foxtrot", "broadcast", "Côte d'Ivoire"}}) {
        // Values bound from UTF-8 keep ô and ç as the database stores them.
        QSqlQuery q(f.database.station());
        q.prepare("INSERT INTO tbl_frequency (Frequenza, Stazione, Tipo, Nazione, Lingua) "
                  "VALUES (6000, ?, ?, ?, 'Français')");
        q.addBindValue(QString::fromUtf8(name));
        q.addBindValue(QString::fromUtf8(type));
        q.addBindValue(QString::fromUtf8(country));
        ASSERT_TRUE(q.exec());
    }
    const struct {
        const char* what;
        std::function<void(SearchFilter&)> set;
        QStringList listed;
    } cases[] = {
        {"country typed in capitals",
         [](SearchFilter& s) {
             // Upper-case RUSSIA lists both Delta (RUSSIA) and Echo (Russia).
             s.set_filter(1, true), s.filter1.field = 1, s.filter1.value = "RUSSIA";
         },
         {"Delta", "Echo"}},
        {"accented country in capitals",
         [](SearchFilter& s) {
             // Ô must match ô, so case folding has to reach beyond ASCII letters.
             s.set_filter(1, true), s.filter1.field = 1, s.filter1.value = "CÔTE D'IVOIRE";
         },
         {"Foxtrot"}},
        {"type in any case",
         [](SearchFilter& s) { s.set_filter(1, true), s.filter1.value = "BROADCAST"; },
         {"Alpha", "Charlie", "Echo", "Foxtrot"}},
        {"language contains, accented",
         [](SearchFilter& s) { s.set_filter3(true), s.like_field = 3, s.like_text = "FRANÇ"; },
         {"Echo", "Foxtrot"}},
        {"name contains, lower case",
         [](SearchFilter& s) { s.set_filter3(true), s.like_field = 0, s.like_text = "o'hara"; },
         {"O'HARA"}},
    };
    // The fixture is shared, yet "type in any case" still lists four rows after a case that listed
    // one. Each apply therefore queries the whole table, not the list left by the case before.
    for (const auto& c : cases) {
        SearchFilter search(f.lists);
        c.set(search);
        QString error;
        ASSERT_TRUE(search.apply(&error)) << c.what << ": " << error.toStdString();
        EXPECT_EQ(f.listed(), c.listed) << c.what;
    }
    SearchFilter search(f.lists);
    // values_for(1) gives the entries of the country drop-down.
    const QStringList countries = search.values_for(1);
    EXPECT_TRUE(countries.contains("Côte d'Ivoire"));
    // Entries that differ only in letter case collapse to the reference list's spelling.
    EXPECT_FALSE(countries.contains("Russia")) << "RUSSIA of the reference list stands for it";
    EXPECT_TRUE(countries.contains("RUSSIA"));
    // Each country is offered once, with no duplicates.
    EXPECT_EQ(countries.count("GREECE"), 1);
    // values_for(0) gives the types. Foxtrot's "broadcast" is covered by BROADCAST and is not
    // offered separately.
    EXPECT_FALSE(search.values_for(0).contains("broadcast"));
}

TEST(SearchFilter, NothingTickedLeavesTheListAndEmptyResultsAreReported) {
    FilterFixture f;
    SearchFilter search(f.lists);
    // With nothing ticked there is no statement to run. apply still returns true, all six rows
    // stay listed, and No Filter stays disabled.
    EXPECT_FALSE(search.statement().has_value());
    QString error;
    EXPECT_TRUE(search.apply(&error));
    EXPECT_EQ(f.listed().size(), 6);
    EXPECT_FALSE(f.station_list.no_filter_enabled());

    // A value that matches no row.
    search.set_filter(1, true);
    search.filter1.value = "NOBODY";
    ASSERT_TRUE(search.apply(&error));
    // The empty result is reported when the filter closes, not by apply. It shows one dialog and
    // leaves all six rows with No Filter disabled.
    f.station_list.filter_closed();
    ASSERT_EQ(f.prompt.dialogs.size(), 1);
    EXPECT_EQ(f.prompt.dialogs[0].instruction, "No matching result with search parameters !");
    EXPECT_EQ(f.listed().size(), 6);
    EXPECT_FALSE(f.station_list.no_filter_enabled());
}

// Ticking one criterion clears the others that conflict with it. Filter 3 clears Filters 1 and 2,
// on-air clears Filter 3, and Filter 1 clears on-air.
TEST(SearchFilter, CheckBoxRules) {
    FilterFixture f;
    SearchFilter s(f.lists);
    s.set_filter(1, true);
    s.set_filter(2, true);
    EXPECT_TRUE(s.filter1.on && s.filter2.on);
    s.set_filter3(true);
    EXPECT_FALSE(s.filter1.on || s.filter2.on);
    s.set_on_air(true);
    EXPECT_FALSE(s.filter3);
    s.set_filter(1, true);
    EXPECT_FALSE(s.on_air);
    // OR and AND are one choice: set_or clears use_and, and set_and(false) leaves it cleared.
    s.set_or(true);
    EXPECT_FALSE(s.use_and);
    s.set_and(false);
    EXPECT_FALSE(s.use_and);
    s.set_active(true);
    s.and_field = 3;
    s.contain = "x";
    // Unticking Active resets its field to 0 and empties its text.
    s.set_active(false);
    EXPECT_EQ(s.and_field, 0);
    EXPECT_TRUE(s.contain.isEmpty());
    // back unticks both filters.
    s.back();
    EXPECT_FALSE(s.filter1.on || s.filter2.on);
    // Field 2, the mode, offers nine values, and field 4's preset is OFF.
    EXPECT_EQ(s.values_for(2).size(), 9);
    EXPECT_EQ(s.preset_for(4), "OFF");
    EXPECT_TRUE(s.values_for(0).contains("BROADCAST"));
}

} // namespace
