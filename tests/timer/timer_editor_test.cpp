/*
 * Tests TimerEditor on the station database fixture. Each EditorRig holds one station turned into
 * a timer row, plus an IPFiles folder with three files. The cases create, copy, remove, load and
 * save events, and build events from a broadcast. Results are read back from the Timer list model
 * by column name.
 */
#include "../stations/station_fixture.h"
#include "timer/timer_editor.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

struct EditorRig : StationFixture {
    EditorRig() {
        add({9420, "Voice of Greece", "AM", "NARR", "FAST", "ON", "VOG"});
        // Reopening makes the added station visible to row_named before it is turned into a timer.
        reopen();
        QString error;
        // The timer row created here is row 0 for every test that uses the rig.
        EXPECT_TRUE(TimerEditor::add_from_station(lists, row_named("Voice of Greece"), &error))
            << error.toStdString();
        QDir().mkpath(ip_folder);
        // The files are empty; notes.txt lacks the .ip ending and so is excluded from
        // decoder_files().
        for (const char* name : {"fax.ip", "rtty.ip", "notes.txt"}) {
            QFile f(QDir(ip_folder).filePath(name));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }
    QString field(int row, const char* column) {
        return lists.list(ListLayout::Id::Timer).text(row, column);
    }
    QString ip_folder = dir.filePath("IPFiles");
};

// To Timer and Copy make untimed events; Delete removes by ID.
TEST(TimerEditor, NewEventsFromAStationOrACopy) {
    EditorRig rig;
    const ListModel& timers = rig.lists.list(ListLayout::Id::Timer);
    ASSERT_EQ(timers.rowCount(), 1);
    const QStringList expected{"00:00", "00:00", "9420.000", "Voice of Greece",
                               "VOG",   "",      "AM",       "NARR",
                               "ON",    "FAST",  "OFF",      "NONE"};
    QStringList got;
    for (const char* c : {"start", "stop", "frequenza", "stazione", "call", "decoder", "modo",
                          "bwidth", "atten", "agc", "relais", "radio"}) {
        // Columns are read in the order of the expected list: a station's event starts untimed at
        // 00:00-00:00, with relais OFF and radio NONE.
        got.append(rig.field(0, c));
    }
    EXPECT_EQ(got, expected);
    QString error;
    ASSERT_TRUE(TimerEditor::copy_event(rig.lists, 0, &error));
    ASSERT_EQ(timers.rowCount(), 2);
    EXPECT_EQ(rig.field(1, "stazione"), "Voice of Greece");
    ASSERT_TRUE(TimerEditor::remove(rig.lists, 1, &error));
    EXPECT_EQ(timers.rowCount(), 1);
    // Only row 0 remains, so removing row 5 fails.
    EXPECT_FALSE(TimerEditor::remove(rig.lists, 5, &error));
}

// The Save rules as a table: what the event held, what the editor chose, and
// the decoder stored.
TEST(TimerEditor, SaveRules) {
    const struct {
        const char* what;
        const char* before;
        bool recorder;
        const char* file;
        const char* after;
    } cases[] = {
        {"REC ON", "", true, "", "Audio-Recorder"},
        {"REC OFF on a recording event", "Audio-Recorder", false, "", ""},
        {"a file chosen", "", false, "fax.ip", "fax.ip"},
        {"a file, then REC ON: the file wins", "", true, "rtty.ip", "rtty.ip"},
        {"REC OFF and no file keeps the file", "fax.ip", false, "", "fax.ip"},
    };
    for (const auto& c : cases) {
        // A fresh rig for each case keeps one case's saved decoder from leaking into the next.
        EditorRig rig;
        // The decoder is written straight into tbl_timer, and the list is reopened so load() sees
        // it.
        QSqlQuery(rig.database.station())
            .exec(QString("UPDATE tbl_timer SET decoder = '%1'").arg(c.before));
        rig.lists.reopen(ListLayout::Id::Timer);
        TimerEditor e(rig.lists, rig.ip_folder);
        ASSERT_TRUE(e.load(0));
        // The recorder switch opens on only when the stored decoder is exactly "Audio-Recorder".
        EXPECT_EQ(e.recorder, QString(c.before) == "Audio-Recorder") << c.what;
        e.recorder = c.recorder;
        e.selected_file = c.file;
        // From 00:00-00:00, a start of 21:30 is expected to put the stop one minute later, at
        // 21:31.
        e.set_start(QTime(21, 30));
        // Choice indexes are saved as text: relais 2 is stored as "SQL" and radio 1 as "OFF".
        e.relais = 2;
        e.radio = 1;
        QString error;
        ASSERT_TRUE(e.save(&error)) << error.toStdString();
        EXPECT_EQ(rig.field(0, "decoder"), c.after) << c.what;
        EXPECT_EQ(rig.field(0, "start"), "21:30");
        EXPECT_EQ(rig.field(0, "stop"), "21:31") << "a new start moves the stop";
        EXPECT_EQ(rig.field(0, "relais"), "SQL");
        EXPECT_EQ(rig.field(0, "radio"), "OFF");
    }
}

TEST(TimerEditor, OpensNoDecoderAndFiles) {
    EditorRig rig;
    QSqlQuery(rig.database.station())
        .exec("UPDATE tbl_timer SET decoder = 'fax.ip', relais = 'bogus', start = '7:5'");
    rig.lists.reopen(ListLayout::Id::Timer);
    TimerEditor e(rig.lists, rig.ip_folder);
    // Row 3 does not exist, so load fails there and succeeds on row 0.
    EXPECT_FALSE(e.load(3));
    ASSERT_TRUE(e.load(0));
    EXPECT_EQ(e.caption(), "Edit Timer  > Voice of Greece  9420.000 kHz");
    EXPECT_EQ(e.relais, 0) << "an unknown relay shows the first choice";
    EXPECT_EQ(e.start, QTime(0, 0)) << "a start that is not a time opens as 00:00";
    EXPECT_EQ(e.decoder_files(), (QStringList{"fax.ip", "rtty.ip"}));
    QString error;
    // clear_decoder writes the empty decoder at once, without a save.
    ASSERT_TRUE(e.clear_decoder(&error));
    EXPECT_EQ(rig.field(0, "decoder"), "") << "emptied at once, whatever follows";
}

// "Record this broadcast" from stations with the days of both schedules:
// the editor is filled in, nothing is in the table before Save, and Save
// adds a UTC event on the broadcast's days with the recorder, the relay and
// power last chosen. A station without times, or with days that are none,
// is told so.
TEST(TimerEditor, RecordThisBroadcast) {
    StationFixture rig;
    // EiBi writes days by name; Sondmorph gives HFCC's as ISO digits.
    rig.add({6055, "EiBi weekdays", "USB", "NARR", "FAST", "OFF", "R", "22:30", "00:30", "Mo-Fr"});
    rig.add({9955, "HFCC Sunday", "AM", "WIDE", "SLOW", "OFF", "", "07:00", "07:30", "7"});
    rig.add({7205, "Irregular", "AM", "WIDE", "SLOW", "OFF", "", "10:00", "11:00", "irr"});
    rig.add({5000, "Untimed", "AM", "WIDE", "SLOW", "OFF", "", "", "", ""});
    rig.reopen();
    const ListModel& stations = rig.lists.list(ListLayout::Id::Stations);
    const ListModel& timers = rig.lists.list(ListLayout::Id::Timer);
    // The last choices are given as indexes, 2 and 1, which save as relais SQL and radio OFF.
    const TimerEditor::Recording last{2, 1}; // Relais SQL, Radio OFF
    QString why;

    const struct {
        const char* station;
        QString days;
        QString start, stop;
    } cases[] = {{"EiBi weekdays", "12345", "22:30", "00:30"},
                 {"HFCC Sunday", "7", "07:00", "07:30"}};
    int saved = 0;
    for (const auto& c : cases) {
        auto e = TimerEditor::for_broadcast(rig.lists, stations, rig.row_named(c.station),
                                            rig.dir.filePath("IPFiles"), last, &why);
        ASSERT_TRUE(e) << why.toStdString();
        EXPECT_TRUE(e->is_new());
        // Twenty-one characters is the length of "Record this broadcast"; the rest of the caption
        // is not checked.
        EXPECT_EQ(e->caption().left(21), "Record this broadcast") << c.station;
        EXPECT_TRUE(e->utc && e->recorder);
        EXPECT_EQ(e->days, c.days) << c.station;
        EXPECT_EQ(e->days_note(), "");
        // saved counts the rows already saved, so the row count only rises after save().
        EXPECT_EQ(timers.rowCount(), saved) << "nothing before Save";
        QString error;
        ASSERT_TRUE(e->save(&error)) << error.toStdString();
        EXPECT_EQ(timers.rowCount(), ++saved);
        EXPECT_FALSE(e->is_new());
    }
    ASSERT_EQ(timers.rowCount(), 2);
    for (int r = 0; r < 2; ++r) {
        QStringList got;
        for (const char* column : {"start", "stop", "stazione", "decoder", "modo", "bwidth", "agc",
                                   "relais", "radio", "days"}) {
            got.append(timers.text(r, QLatin1String(column)));
        }
        EXPECT_EQ(timers.value(r, "utc").toInt(), 1);
        const QStringList eibi{"22:30", "00:30", "EiBi weekdays", "Audio-Recorder", "USB", "NARR",
                               "FAST",  "SQL",   "OFF",           "12345"};
        const QStringList hfcc{"07:00", "07:30", "HFCC Sunday", "Audio-Recorder",
                               "AM",    "WIDE",  "SLOW",        "SQL",
                               "OFF",   "7"};
        // Row order is not assumed: the station name in column 2 picks which expected list
        // applies.
        EXPECT_EQ(got, got[2] == "EiBi weekdays" ? eibi : hfcc);
    }

    auto irregular =
        TimerEditor::for_broadcast(rig.lists, stations, rig.row_named("Irregular"), {}, last, &why);
    ASSERT_TRUE(irregular);
    EXPECT_EQ(irregular->days_note(),
              "\"irr\" names no days of the week: the event runs every day.");
    EXPECT_FALSE(
        TimerEditor::for_broadcast(rig.lists, stations, rig.row_named("Untimed"), {}, last, &why));
    // The refusal quotes the station's empty start and end as "" so the user sees why.
    EXPECT_EQ(why, "Untimed on 5000.000 kHz has no start and end time: the list says \"\" to "
                   "\"\".");
}

} // namespace
