/*
 * Tests the channel editor's Save and fills and the channel workbook's export and import against a
 * station fixture whose table holds 199 channels. The editor's Save first checks the typed
 * frequency, then writes the table row, then sends the store to the receiver. The 535 gets one K
 * line and the 525 gets a C…E1 sequence. Each test builds its own EditRig, so no receiver state,
 * table or prompt count carries from one case to the next. The workbook tests read exports back
 * through xlrd and check that a bad import leaves the table untouched.
 */
#include "../stations/station_fixture.h"
#include "channels/channel_editor.h"
#include "channels/channel_table.h"
#include "channels/channel_transfer.h"
#include "channels/channel_workbook.h"
#include "panel/monitor_output.h"
#include "support/xlrd_reader.h"
#include "workbook/xls_writer.h"

#include <gtest/gtest.h>

namespace {

struct EditRig : StationFixture {
    // The recall wait is cut to 1 ms so that drain returns quickly; the other transfer timings
    // keep their defaults.
    explicit EditRig(const QString& model = "535") : StationFixture(model) {
        ChannelTransfer::Timings quick;
        quick.recall_ms = 1;
        transfer.set_timings(quick);
    }
    // The converter flag defaults to false; every editor shares the rig's lists, transfer, display
    // and prompt, so the rig sees what the editor sends and asks.
    ChannelEditor editor(ChannelEditor::Kind kind, bool converter = false) {
        return ChannelEditor(kind, lists, transfer, display, converter, prompt);
    }
    // Channels are numbered from 1 and the loaded table from 0, so channel 57 is element 56.
    channel_codes::Channel stored(int n) { return channel_table::load(database.station())[n - 1]; }
    QString path(const char* name) const { return dir.filePath(name); }

    MonitorOutputState monitor;
    // Declared after monitor because it takes monitor by reference, and members are built in
    // declaration order.
    ChannelTransfer transfer{receiver, prompt, dispatcher, monitor, lists};
};

// The store dialog's Save: the frequency as typed becomes three decimals,
// the row of the chosen channel is written and the channel stored in the
// receiver; a refused frequency writes and sends nothing.
TEST(ChannelEditor, SaveChecksTheFrequencyWritesTheRowAndStoresTheChannel) {
    // One rig per case, so the sent lines and the dialog count hold only what that case produced.
    const struct {
        const char* model;
        const char* typed;
        const char* stored; // nullptr: refused
        bool error_dialog;
        QStringList sent;
    } cases[] = {
        {"535", "9420", "9420.000", false, {"K057004094200000"}},
        {"535", "9420.5", "9420.500", false, {"K057004094205000"}},
        {"535", "942.1234", "942.123", false, {"K057004009421230"}},
        {"525", "9420", "9420.000", false, {"C057", "G0", "A0", "B0", "D4", "F00942000", "E1"}},
        {"535", "31000", nullptr, false, {}},
        {"535", "abc", nullptr, true, {}},
        {"535", "", nullptr, true, {}},
        {"535", "12.3.4", nullptr, true, {}},
    };
    for (const auto& c : cases) {
        EditRig rig(c.model);
        ChannelEditor e = rig.editor(ChannelEditor::Kind::Store);
        e.channel = 57;
        e.fields.frequency = c.typed;
        e.fields.name = "Radio Exterior";
        e.fields.country = "españa";
        // save returns true only when the frequency was taken, so the expectation follows whether
        // a stored text is given.
        EXPECT_EQ(e.save(), c.stored != nullptr) << c.typed;
        ASSERT_TRUE(rig.drain());
        EXPECT_EQ(rig.channel.lines(), c.sent) << c.model << ' ' << c.typed;
        // Text that is not a number ("abc", empty, "12.3.4") shows one error dialog, while
        // "31000", a number out of range, is refused without one.
        EXPECT_EQ(rig.prompt.dialogs.size(), c.error_dialog ? 1 : 0) << c.typed;
        const channel_codes::Channel row = rig.stored(57);
        if (c.stored) {
            EXPECT_EQ(channel_table::frequency_text(row), c.stored);
            EXPECT_EQ(row.station, "Radio Exterior");
            // The store dialog uppercases with the locale, so ñ becomes Ñ; the Edit dialog in
            // EditsAChannelInPlace leaves è as it is.
            EXPECT_EQ(row.country, "ESPAÑA") << "capitals as the locale writes them";
            // The Channels list is refreshed too; its row 56 is channel 57.
            EXPECT_EQ(rig.lists.list(ListLayout::Id::Channels).text(56, "Frequency"), c.stored);
        } else {
            // A refused Save clears the typed frequency and leaves the row empty.
            EXPECT_TRUE(e.fields.frequency.isEmpty()) << c.typed;
            EXPECT_TRUE(row.empty) << c.typed;
        }
    }
}

// The fills of the store dialog: the receiver's displays (ECSS and EXT
// included) and a station list's row; a text outside a list keeps its first
// item.
TEST(ChannelEditor, FillsFromTheReceiverAndFromAList) {
    EditRig rig;
    rig.options.ext_bw = true;
    using Field = ReceiverDisplay::Field;
    rig.display.set_text(Field::Frequency, " 9550.000");
    rig.display.set_text(Field::Mode, "ECSU");
    rig.display.set_text(Field::Bandwidth, "EXT");
    rig.display.set_text(Field::Agc, "FAST");
    rig.display.set_text(Field::Attenuator, "??");
    rig.display.set_text(Field::StationName, "Time signal");
    ChannelEditor e = rig.editor(ChannelEditor::Kind::Store);
    e.fill_from_receiver();
    EXPECT_EQ(e.fields.frequency, "9550.000");
    EXPECT_EQ(e.fields.mode, "E-USB");
    EXPECT_EQ(e.fields.bandwidth, "EXT");
    EXPECT_EQ(e.fields.agc, "FAST");
    EXPECT_EQ(e.fields.attenuator, "OFF");
    EXPECT_EQ(e.fields.name, "Time signal");
    e.channel = 3;
    ASSERT_TRUE(e.save());
    ASSERT_TRUE(rig.drain());
    EXPECT_EQ(rig.channel.lines(), QStringList{"K003047095500001"}) << "EXT is 4 with ExtBWFilter";

    // The station is added and the lists reopened, so the new row can be found by name before the
    // list fill.
    rig.add({6000, "Radio Havana", "LSB", "NARR", "OFF", "ON", "RHC"});
    rig.reopen();
    ChannelEditor from_list = rig.editor(ChannelEditor::Kind::Store);
    // Every field, call sign included, comes from the station's row, and the frequency gets three
    // decimals: 6000 becomes "6000.000".
    from_list.fill_from_list(rig.lists.list(ListLayout::Id::Stations),
                             rig.row_named("Radio Havana"));
    EXPECT_EQ(from_list.fields.frequency, "6000.000");
    EXPECT_EQ(from_list.fields.name, "Radio Havana");
    EXPECT_EQ(from_list.fields.call, "RHC");
    EXPECT_EQ(from_list.fields.mode, "LSB");
    EXPECT_EQ(from_list.fields.bandwidth, "NARR");
    EXPECT_EQ(from_list.fields.agc, "OFF");
    EXPECT_EQ(from_list.fields.attenuator, "ON");
}

// The channel editor: opened on a channel, an empty frequency only beeps,
// the lists' texts go to capitals (a-z only), the NRD-525 gets the store.
TEST(ChannelEditor, EditsAChannelInPlace) {
    // A 525 rig, so a Save sends the C…E1 sequence rather than a K line.
    EditRig rig("525");
    channel_codes::Channel c = rig.stored(12);
    c.empty = false;
    c.khz = 7205;
    c.mode = "ECSL";
    c.type = "broadcast";
    c.country = "italia";
    QString error;
    // The channel is written straight to the table so that load reads it back through the editor's
    // own conversions.
    ASSERT_TRUE(channel_table::write(rig.database.station(), {c}, &error)) << error;
    ChannelEditor e = rig.editor(ChannelEditor::Kind::Edit);
    ASSERT_TRUE(e.load(12));
    // There is no channel 200 among the 199, so load fails.
    EXPECT_FALSE(rig.editor(ChannelEditor::Kind::Edit).load(200));
    EXPECT_EQ(e.fields.frequency, "7205.000");
    EXPECT_EQ(e.fields.mode, "E-LSB");
    EXPECT_EQ(e.fields.type, "BROADCAST");
    EXPECT_EQ(e.fields.country, "ITALIA");

    // A blank frequency in the Edit dialog only beeps, while the Store dialog shows a dialog for
    // an empty one.
    e.fields.frequency = " ";
    EXPECT_FALSE(e.save());
    EXPECT_EQ(rig.prompt.beeps, 1);
    EXPECT_TRUE(rig.prompt.dialogs.isEmpty());
    e.fields.frequency = "7210";
    // Only a–z are capitalized here, so "è italia" is stored as "è ITALIA".
    e.fields.country = "è italia";
    ASSERT_TRUE(e.save());
    ASSERT_TRUE(rig.drain());
    EXPECT_EQ(rig.stored(12).country, "è ITALIA");
    EXPECT_EQ(rig.channel.lines(),
              (QStringList{"C012", "G0", "A0", "B0", "D8", "F00721000", "E1"}));
}

// The channel workbook: xlrd reads what is written; an import of the export
// leaves the table as it was; rows go by position, not by their ID cell.
TEST(ChannelWorkbook, ExportReadsBackAndImportGoesByPosition) {
    EditRig rig;
    QVector<channel_codes::Channel> rows = channel_table::load(rig.database.station());
    rows[0] = {1, false, 9420.5, "AM", "WIDE", "OFF", "SLOW", "ERT", "SV", "BC", "GRC", "Athens"};
    rows[1] = {2, false, 14500, "ECSL", "AUX", "ON", "FAST", "", "", "", "", ""};
    QString error;
    ASSERT_TRUE(channel_table::write(rig.database.station(), rows, &error)) << error;
    const QString file = rig.path("channels.xls");
    ASSERT_TRUE(channel_workbook::export_channels(rig.database.station(), file, &error)) << error;

    QString sheet;
    const auto read = rows_read_by_xlrd(file, &error, &sheet);
    // The read-back runs python3 with xlrd; without them the test is skipped, not failed.
    if (!read) {
        GTEST_SKIP() << "python3 with xlrd is not installed";
    }
    // 200 rows: the header plus one row for each of the 199 channels.
    ASSERT_EQ(read->size(), 200) << error;
    EXPECT_EQ(sheet, "channels");
    EXPECT_EQ(read->at(0), (QStringList{"ID", "Frequency", "Station", "Call", "Type", "Country",
                                        "Remarks", "Mode", "BWidth", "Atten", "AGC"}));
    EXPECT_EQ(read->at(1), (QStringList{"1", "9420.5", "ERT", "SV", "BC", "GRC", "Athens", "AM",
                                        "WIDE", "OFF", "SLOW"}));
    // A whole frequency is written without decimals, 14500 rather than 14500.0.
    EXPECT_EQ(read->at(2)[1], "14500");

    const QVector<channel_codes::Channel> before = channel_table::load(rig.database.station());
    QString note;
    ASSERT_TRUE(
        channel_workbook::import_channels(rig.database.station(), file, rig.options, &error, &note))
        << error;
    const QVector<channel_codes::Channel> after = channel_table::load(rig.database.station());
    // The import of an untouched export must leave all 199 channels as they were.
    for (int i = 0; i < 199; ++i) {
        EXPECT_EQ(channel_table::frequency_text(after[i]),
                  channel_table::frequency_text(before[i]));
        EXPECT_EQ(after[i].station, before[i].station);
        EXPECT_EQ(after[i].mode, before[i].mode);
        EXPECT_EQ(after[i].remarks, before[i].remarks);
    }

    // Two rows whose ID cells say 7 and 3: they fill channels 1 and 2, the
    // rest is emptied.
    const QStringList header = read->at(0);
    // The second data row has only three cells and is still taken, so the column check looks at
    // the header, not at each row.
    ASSERT_TRUE(write_xls(file,
                          {{"channels",
                            {header,
                             {"7", "6000", "Havana", "", "", "", "", "AM", "WIDE", "OFF", "SLOW"},
                             {"3", "5000", "WWV"}}}},
                          &error));
    ASSERT_TRUE(
        channel_workbook::import_channels(rig.database.station(), file, rig.options, &error, &note))
        << error;
    EXPECT_EQ(rig.stored(1).station, "Havana");
    EXPECT_EQ(rig.stored(2).station, "WWV");
    EXPECT_DOUBLE_EQ(rig.stored(2).khz, 5000);
    EXPECT_TRUE(rig.stored(3).empty);
    // The note stays empty when no row is left out.
    EXPECT_EQ(note, "");

    // 250 rows for 199 channels: the first 199 are taken, the rest said.
    TextSheet many{"channels", {header}};
    for (int i = 1; i <= 250; ++i) {
        many.rows.append({QString::number(i), QString::number(5000 + i)});
    }
    ASSERT_TRUE(write_xls(file, {many}, &error));
    ASSERT_TRUE(
        channel_workbook::import_channels(rig.database.station(), file, rig.options, &error, &note))
        << error;
    EXPECT_DOUBLE_EQ(rig.stored(199).khz, 5199);
    // Sheet rows are counted with the header as row 1, so data rows 200 to 250 are sheet rows 201
    // to 251, and channel 199 takes 5000 + 199 = 5199.
    EXPECT_EQ(note, "Rows 201 to 251 of the sheet \"channels\" were left out: the receiver has 199 "
                    "channels.");
}

// A workbook the import cannot take changes nothing and says why.
TEST(ChannelWorkbook, ABadWorkbookChangesNothing) {
    // Each case must fail with a message containing its text and keep channel 1 at 7205 kHz.
    const QStringList header{"ID",      "Frequency", "Station", "Call",  "Type", "Country",
                             "Remarks", "Mode",      "BWidth",  "Atten", "AGC"};
    const struct {
        const char* what;
        TextSheet sheet;
        const char* said;
    } cases[] = {
        {"wrong sheet", {"Stations", {header, {"1", "9420"}}}, "no sheet \"channels\""},
        {"too few columns", {"channels", {header.mid(0, 6), {"1", "9420"}}}, "11 columns"},
        {"text as frequency",
         {"channels", {header, {"1", "9420"}, {"2", "9.4 MHz"}}},
         "Row 3 of the sheet \"channels\": the frequency \"9.4 MHz\""},
        {"no number", {"channels", {header, {"1", "inf"}}}, "Row 2"},
        {"beyond the receiver",
         {"channels", {header, {"1", "9420"}, {"2", "30000.001"}}},
         "Row 3 of the sheet \"channels\": the frequency \"30000.001\" is not between 100 and "
         "30000 kHz"},
        {"far beyond", {"channels", {header, {"1", "1e308"}}}, "Row 2"},
        {"nine digits", {"channels", {header, {"1", "123456789"}}}, "Row 2"},
        {"below", {"channels", {header, {"1", "99.999"}}}, "Row 2"},
    };
    for (const auto& c : cases) {
        EditRig rig;
        channel_codes::Channel one = rig.stored(1);
        one.empty = false;
        one.khz = 7205;
        QString error;
        QString note;
        ASSERT_TRUE(channel_table::write(rig.database.station(), {one}, &error));
        const QString file = rig.path("bad.xls");
        ASSERT_TRUE(write_xls(file, {c.sheet}, &error)) << error;
        EXPECT_FALSE(channel_workbook::import_channels(rig.database.station(), file, rig.options,
                                                       &error, &note))
            << c.what;
        EXPECT_TRUE(error.contains(c.said)) << c.what << ": " << error.toStdString();
        EXPECT_DOUBLE_EQ(rig.stored(1).khz, 7205) << c.what;
    }
}

} // namespace
