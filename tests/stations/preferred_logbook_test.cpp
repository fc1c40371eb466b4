/*
 * Tests the preferred list and the logbook on a StationFixture. The preferred list takes copies of
 * stations and is tuned, edited and deleted from; logbook entries are added, updated, deleted and
 * exported to CSV. Both read their rows through the fixture's lists and ask through its prompt
 * before deleting, where answer 0 is Yes and 1 is No. entry() builds a December 2026 logbook entry
 * with a fixed frequency, call, country, mode and report.
 */
#include "station_fixture.h"
#include "stations/logbook.h"
#include "stations/preferred_list.h"
#include "stations/station_editor.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(PreferredList, CopiedTwiceTunedEditedAndDeleted) {
    StationFixture f("535");
    f.add({9850, "Utility", "E-USB", "EXT", "FAST", "OFF", "UT1", "06:00", "07:30"});
    f.reopen();
    PreferredList pref(f.lists, f.tuner, f.prompt);
    ASSERT_TRUE(pref.copy_from_stations(0));
    // Copying the same station row twice gives two preferred rows with different ids.
    ASSERT_TRUE(pref.copy_from_stations(0));
    ASSERT_EQ(f.prompt.dialogs.size(), 2);
    EXPECT_EQ(f.prompt.dialogs[0].instruction, "Station succesfully copied to Preferred");
    ListModel& m = pref.model();
    ASSERT_EQ(m.rowCount(), 2);
    EXPECT_NE(m.id_at(0), m.id_at(1));
    // The copy carries the station's end time, read back as text, and its call.
    EXPECT_EQ(m.text(0, "E_time"), "07:30");
    EXPECT_EQ(m.value(0, "Call").toString(), "UT1");

    // A name is remembered in the station list first, so that tuning from the preferred list can
    // be shown to leave it alone.
    f.station_list.remember("1.000", "kept");
    pref.set_current_row(1);
    pref.tune_selected();
    // Tuning row 1 queues this exact command sequence, with the 9850 kHz frequency carried in the
    // F command.
    EXPECT_EQ(f.link.queued_commands(),
              (QStringList{"D7", "G1", "B3", "A0", "F09850000", "D7", "I"}));
    EXPECT_EQ(f.station_list.remembered_name(), "kept"); // not the station list's memory

    StationEditor edit(StationEditor::Kind::EditPreferred, f.lists, f.station_list, f.display,
                       false, f.prompt, 1);
    // Editing the preferred copy changes only that row; the station it was copied from keeps its
    // name.
    ASSERT_TRUE(edit.load_selected());
    edit.fields.name = "Utility 2";
    ASSERT_TRUE(edit.save());
    EXPECT_EQ(m.value(1, "Stazione").toString(), "Utility 2");
    EXPECT_EQ(f.lists.list(ListLayout::Id::Stations).value(0, "Stazione").toString(), "Utility");

    f.prompt.answers.enqueue(1); // No
    pref.delete_selected();
    EXPECT_EQ(m.rowCount(), 2);
    pref.set_current_row(0);
    f.prompt.answers.enqueue(0); // Yes
    pref.delete_selected();
    EXPECT_EQ(m.rowCount(), 1);
    // The last message shown is the delete question.
    EXPECT_EQ(f.prompt.dialogs.last().instruction, "Really delete the selected Station?");
}

// day picks the day in December 2026, time is parsed as HH:mm, and qsl_out sets qsl_send.
Logbook::Entry entry(int day, const char* time, const char* station, const char* notes,
                     bool qsl_out) {
    Logbook::Entry e;
    e.date = QDate(2026, 12, day);
    e.time = QTime::fromString(QLatin1String(time), "HH:mm");
    e.frequency = "9420.000";
    e.station = QLatin1String(station);
    e.call = "ERT";
    e.country = "greece";
    e.info = "AM";
    e.notes = QLatin1String(notes);
    e.report = "SINPO 44444";
    e.qsl_send = qsl_out;
    return e;
}

TEST(Logbook, NewFromTheReceiverEditAndDelete) {
    StationFixture f;
    Logbook log(f.lists, f.prompt, f.clock);
    f.display.set_reported_frequency("9420.000");
    f.display.set_text(ReceiverDisplay::Field::StationName, "Voice of Greece");
    // new_entry takes the frequency and the station name from the receiver display, and the date
    // and time from the fixture's clock, here 13 December 2026 at 21:05.
    const Logbook::Entry fresh = log.new_entry(f.display);
    EXPECT_EQ(fresh.frequency, "9420.000");
    EXPECT_EQ(fresh.station, "Voice of Greece");
    EXPECT_EQ(fresh.date, QDate(2026, 12, 13));
    EXPECT_EQ(fresh.time, QTime(21, 5));

    ASSERT_TRUE(log.add(entry(14, "06:10", "Later", "", false)));
    // The entries are added out of order, but the list is ordered by date and then time, so the
    // 13th's entry is row 0.
    ASSERT_TRUE(log.add(entry(13, "23:50", "Earlier", "", true)));
    ListModel& m = log.model();
    ASSERT_EQ(m.rowCount(), 2);
    EXPECT_EQ(m.value(0, "stazione").toString(), "Earlier"); // date, then time
    EXPECT_EQ(m.text(0, "data"), "13.12.2026");
    // The country "greece" is stored in capitals, and qsl_send true shows as "Yes".
    EXPECT_EQ(m.value(0, "country").toString(), "GREECE");
    EXPECT_EQ(m.text(0, "qsl_send"), "Yes");

    Logbook::Entry e = log.entry_at(1);
    e.qsl_rec = true;
    e.notes = "QSL card arrived";
    // After an update, the edited row stays current.
    ASSERT_TRUE(log.update(1, e));
    EXPECT_EQ(m.text(1, "qsl_rec"), "Yes");
    EXPECT_EQ(m.value(1, "note").toString(), "QSL card arrived");
    EXPECT_EQ(log.current_row(), 1);

    log.set_current_row(0);
    // Answer 1 (No) keeps the entry; answer 0 (Yes) then deletes it.
    f.prompt.answers.enqueue(1);
    log.delete_selected();
    EXPECT_EQ(m.rowCount(), 2);
    f.prompt.answers.enqueue(0);
    log.delete_selected();
    EXPECT_EQ(m.rowCount(), 1);
    EXPECT_EQ(f.prompt.dialogs.last().instruction, "Really delete the selected logbook entry ?");
    EXPECT_EQ(f.prompt.dialogs.last().content, "If you press YES, the data will be lost!");
}

TEST(Logbook, CsvExportMatchesTheExpectedFile) {
    StationFixture f;
    Logbook log(f.lists, f.prompt, f.clock);
    // The station name holds a semicolon and the notes hold quotes, so the export must quote both
    // fields and double the inner quotes.
    ASSERT_TRUE(log.add(entry(13, "21:05", "ERT; Voice of Greece", "said \"kalimera\"", true)));
    ASSERT_TRUE(log.add(entry(14, "06:00", "RAI", "", false)));
    const QString path = f.dir.filePath("log.csv");
    QString error;
    ASSERT_TRUE(log.export_csv(path, &error)) << error.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Each row ends in a semicolon and CRLF, ids start at 1, dates are written day first and the
    // flags as Yes or No.
    const QByteArray expected =
        "ID;data;ora;frequenza;stazione;call;country;mode;note;report;qsl_send;qsl_rec;\r\n"
        "1;13.12.2026;21:05;9420.000;\"ERT; Voice of Greece\";ERT;GREECE;AM;"
        "\"said \"\"kalimera\"\"\";SINPO 44444;Yes;No;\r\n"
        "2;14.12.2026;06:00;9420.000;RAI;ERT;GREECE;AM;;SINPO 44444;No;No;\r\n";
    EXPECT_EQ(file.readAll(), expected);
    // A path inside a missing folder makes the export fail and fills error.
    EXPECT_FALSE(log.export_csv(f.dir.filePath("no/such/folder/log.csv"), &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
