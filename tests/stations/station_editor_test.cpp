/*
 * Tests StationEditor, which turns the station dialog's fields into a stored row.
 * checked_frequency normalises typed kHz text to three decimals. check_frequency handles a refused
 * frequency differently for New and Edit. save validates, upper-cases and writes to tbl_frequency,
 * while load_selected and quit handle an edited row. Every test builds a StationFixture and an
 * editor on its lists, station list, display and prompt; the prompt records dialogs and beeps for
 * the assertions.
 */
#include "station_fixture.h"
#include "stations/station_editor.h"

#include <gtest/gtest.h>

namespace {

// An empty result means refused. not_a_number tells text that is not a plain number (letters,
// signs, a leading dot, nan, inf, 1e308) apart from a number above 30000. The converter flag lifts
// that limit: 30001 gives "30001.000" with it and "" without. Three decimals are kept, so
// "7205.1234" gives "7205.123" and "7205." gives "7205.000".
TEST(StationEditor, FrequencyCheck) {
    const struct {
        const char* text;
        bool converter;
        const char* result;
        bool not_a_number;
    } cases[] = {
        {"7205", false, "7205.000", false},
        {"7205.5", false, "7205.500", false},
        {"7205.1234", false, "7205.123", false},
        {"7205.", false, "7205.000", false},
        {"30000", false, "30000.000", false},
        {"30001", false, "", false},
        {"30001", true, "30001.000", false},
        {"abc", false, "", true},
        {"", false, "", true},
        {".5", false, "", true},
        {"-5", false, "", true},
        {"+5", false, "", true},
        {"nan", true, "", true},
        {"inf", true, "", true},
        {"1e308", true, "", true},
        {"7205.ab", false, "", true},
        {"7205.-1", false, "", true},
    };
    for (const auto& c : cases) {
        bool nan = false;
        // nan is reset before each call and checked as an out-parameter.
        EXPECT_EQ(checked_frequency(c.text, c.converter, &nan), c.result) << c.text;
        EXPECT_EQ(nan, c.not_a_number) << c.text;
    }
}

// Shorthand for an editor of the given kind, wired to the fixture's lists, station list, display
// and prompt.
StationEditor editor(StationFixture& f, StationEditor::Kind kind) {
    return StationEditor(kind, f.lists, f.station_list, f.display, false, f.prompt);
}

// For a new station, text that is not a number warns at once and stays for correcting. A value
// above the limit is refused silently until Save.
TEST(StationEditor, RejectedFrequencyPerDialog) {
    StationFixture f;
    StationEditor add = editor(f, StationEditor::Kind::New);
    add.fields.frequency = "abc";
    EXPECT_FALSE(add.check_frequency());
    ASSERT_EQ(f.prompt.dialogs.size(), 1);
    EXPECT_EQ(f.prompt.dialogs[0].instruction, "Frequency input error !");
    EXPECT_EQ(f.prompt.dialogs[0].content, "Only number and . (dot) separator allowed");
    EXPECT_EQ(add.fields.frequency, "abc") << "kept for a correction";
    add.fields.frequency = "31000";
    EXPECT_FALSE(add.check_frequency());
    EXPECT_EQ(f.prompt.dialogs.size(), 1); // above the limit: no message until Save
    EXPECT_EQ(add.fields.frequency, "31000");

    // The edit half needs a stored, listed and selected row for load_selected to read.
    f.add({7205, "RAI"});
    f.reopen();
    f.station_list.set_current_row(0);
    StationEditor edit = editor(f, StationEditor::Kind::Edit);
    ASSERT_TRUE(edit.load_selected());
    edit.fields.frequency = "abc";
    EXPECT_FALSE(edit.check_frequency());
    // In Edit a refused frequency puts back the text the row opened with, "7205.000", and adds no
    // dialog.
    EXPECT_EQ(edit.fields.frequency, "7205.000"); // back to the opening text, silently
    EXPECT_EQ(f.prompt.dialogs.size(), 1);
}

TEST(StationEditor, NewStationIsStoredUpperCasedAndRemembered) {
    StationFixture f;
    // get_status copies frequency, mode and bandwidth from the display. The display's "ECSU"
    // becomes the field text "E-USB".
    f.display.set_reported_frequency("9420.000");
    f.display.set_text(ReceiverDisplay::Field::Mode, "ECSU");
    f.display.set_text(ReceiverDisplay::Field::Bandwidth, "NARR");
    StationEditor add = editor(f, StationEditor::Kind::New);
    add.get_status();
    EXPECT_EQ(add.fields.frequency, "9420.000");
    EXPECT_EQ(add.fields.mode, "E-USB");
    EXPECT_EQ(add.fields.bandwidth, "NARR");
    add.fields.name = "Voice of Greece";
    add.fields.country = "greece";
    add.fields.type = "broadcast";
    add.fields.language = "greek and english";
    add.fields.begin = "06:00";
    // save upper-cases country, type and language and cuts language to ten characters. "greek and
    // english" is stored as "GREEK AND ".
    ASSERT_TRUE(add.save());
    ListModel& m = f.lists.list(ListLayout::Id::Stations);
    ASSERT_EQ(m.rowCount(), 1);
    EXPECT_EQ(m.text(0, "Frequenza"), "9420.000");
    EXPECT_EQ(m.value(0, "Nazione").toString(), "GREECE");
    EXPECT_EQ(m.value(0, "Tipo").toString(), "BROADCAST");
    EXPECT_EQ(m.value(0, "Lingua").toString(), "GREEK AND "); // ten characters at most
    EXPECT_EQ(m.value(0, "Modo").toString(), "E-USB");
    EXPECT_EQ(m.text(0, "B_time"), "06:00");
    // The saved frequency is remembered, and locate_remembered finds that row in the reloaded
    // list.
    EXPECT_EQ(f.station_list.remembered_frequency(), "9420.000");
    EXPECT_TRUE(f.station_list.locate_remembered());
}

// A frequency that cannot be tuned is refused with a warning and nothing is
// stored; the typed text stays for a correction.
TEST(StationEditor, SaveRefusesAFrequencyItCannotTune) {
    // An empty field has its own message. Anything that is not a plain number, nan and 1e308
    // included, gets the dot message, and 35000 gets the limit message.
    const struct {
        const char* typed;
        const char* content;
    } cases[] = {
        {"", "A station needs its frequency in kHz"},
        {"xyz", "Only number and . (dot) separator allowed"},
        {"7205.ab", "Only number and . (dot) separator allowed"},
        {"-5", "Only number and . (dot) separator allowed"},
        {"nan", "Only number and . (dot) separator allowed"},
        {"1e308", "Only number and . (dot) separator allowed"},
        {"35000", "35000 kHz is above the receiver's 30,000 kHz"},
    };
    // One editor serves every attempt. Clearing the dialogs first means each refused save must
    // show exactly one warning.
    StationFixture f;
    StationEditor add = editor(f, StationEditor::Kind::New);
    add.fields.name = "bad";
    for (const auto& c : cases) {
        add.fields.frequency = c.typed;
        f.prompt.dialogs.clear();
        EXPECT_FALSE(add.save()) << c.typed;
        ASSERT_EQ(f.prompt.dialogs.size(), 1) << c.typed;
        EXPECT_EQ(f.prompt.dialogs[0].instruction, "Frequency input error !");
        EXPECT_EQ(f.prompt.dialogs[0].content, c.content) << c.typed;
        // A refused save leaves the typed text untouched and stores no row.
        EXPECT_EQ(add.fields.frequency, c.typed);
        EXPECT_EQ(f.lists.list(ListLayout::Id::Stations).rowCount(), 0) << c.typed;
    }
    // Surrounding spaces are trimmed, and 7205.5 is stored as "7205.500".
    add.fields.frequency = " 7205.5 ";
    EXPECT_TRUE(add.save());
    EXPECT_EQ(f.lists.list(ListLayout::Id::Stations).text(0, "Frequenza"), "7205.500");
}

// Row 1 is selected, and save rewrites only that row. RHC in row 0 keeps its values, and quit
// empties the fields.
TEST(StationEditor, EditChangesTheSelectedRowOnly) {
    StationFixture f;
    f.add({6000, "RHC", "AM", "WIDE", "SLOW", "OFF", "RHC"});
    f.add({7205, "RAI"});
    f.reopen();
    f.station_list.set_current_row(1);
    StationEditor edit = editor(f, StationEditor::Kind::Edit);
    ASSERT_TRUE(edit.load_selected());
    EXPECT_EQ(edit.fields.name, "RAI");
    edit.fields.frequency = "7210.5";
    edit.fields.mode = "USB";
    ASSERT_TRUE(edit.save());
    ListModel& m = f.lists.list(ListLayout::Id::Stations);
    EXPECT_EQ(m.text(1, "Frequenza"), "7210.500");
    EXPECT_EQ(m.value(1, "Modo").toString(), "USB");
    EXPECT_EQ(m.value(0, "Stazione").toString(), "RHC");
    edit.quit();
    EXPECT_TRUE(edit.fields.name.isEmpty());
}

} // namespace

namespace {

// Another program holds the file: the write waits, then fails with a beep,
// and nothing of the table changes.
TEST(StationEditor, ALockedDatabaseLosesNothing) {
    // A second connection under its own name opens the same file and holds an exclusive
    // transaction. The editor's write cannot proceed, so save returns false with one beep.
    StationFixture f;
    f.add({7205, "RAI"});
    f.reopen();
    const QString other = QStringLiteral("other-program");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", other);
        db.setDatabaseName(f.files.station);
        ASSERT_TRUE(db.open());
        QSqlQuery lock(db);
        ASSERT_TRUE(lock.exec("BEGIN EXCLUSIVE"));
        StationEditor add(StationEditor::Kind::New, f.lists, f.station_list, f.display, false,
                          f.prompt);
        add.fields.frequency = "9420";
        add.fields.name = "Voice of Greece";
        EXPECT_FALSE(add.save());
        EXPECT_EQ(f.prompt.beeps, 1);
        // The rollback releases the lock, so the reopened list still holds only RAI.
        lock.exec("ROLLBACK");
    }
    QSqlDatabase::removeDatabase(other);
    f.reopen();
    EXPECT_EQ(f.lists.list(ListLayout::Id::Stations).rowCount(), 1);
}

} // namespace
