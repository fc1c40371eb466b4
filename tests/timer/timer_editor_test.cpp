#include "../stations/station_fixture.h"
#include "timer/timer_editor.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

struct EditorRig : StationFixture {
    EditorRig() {
        add({9420, "Voice of Greece", "AM", "NARR", "FAST", "ON", "VOG"});
        reopen();
        QString error;
        EXPECT_TRUE(TimerEditor::add_from_station(lists, row_named("Voice of Greece"), &error))
            << error.toStdString();
        QDir().mkpath(ip_folder);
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
        got.append(rig.field(0, c));
    }
    EXPECT_EQ(got, expected);
    QString error;
    ASSERT_TRUE(TimerEditor::copy_event(rig.lists, 0, &error));
    ASSERT_EQ(timers.rowCount(), 2);
    EXPECT_EQ(rig.field(1, "stazione"), "Voice of Greece");
    ASSERT_TRUE(TimerEditor::remove(rig.lists, 1, &error));
    EXPECT_EQ(timers.rowCount(), 1);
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
        EditorRig rig;
        QSqlQuery(rig.database.station())
            .exec(QString("UPDATE tbl_timer SET decoder = '%1'").arg(c.before));
        rig.lists.reopen(ListLayout::Id::Timer);
        TimerEditor e(rig.lists, rig.ip_folder);
        ASSERT_TRUE(e.load(0));
        EXPECT_EQ(e.recorder, QString(c.before) == "Audio-Recorder") << c.what;
        e.recorder = c.recorder;
        e.selected_file = c.file;
        e.set_start(QTime(21, 30));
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
    EXPECT_FALSE(e.load(3));
    ASSERT_TRUE(e.load(0));
    EXPECT_EQ(e.caption(), "Edit Timer  > Voice of Greece  9420.000 kHz");
    EXPECT_EQ(e.relais, 0) << "an unknown relay shows the first choice";
    EXPECT_EQ(e.start, QTime(0, 0)) << "a start that is not a time opens as 00:00";
    EXPECT_EQ(e.decoder_files(), (QStringList{"fax.ip", "rtty.ip"}));
    QString error;
    ASSERT_TRUE(e.clear_decoder(&error));
    EXPECT_EQ(rig.field(0, "decoder"), "") << "emptied at once, whatever follows";
}

} // namespace
