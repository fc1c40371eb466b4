/*
 * Drives the channels page through its buttons, its grid and the modal dialogs it opens. The page
 * shares the rig's lists, transfer, recall and prompt, and it builds each editor through the
 * factory the rig passes in. Modal dialogs block the click that opens them, so each test arranges
 * its work on the dialog beforehand with on_dialog. The tests cover the import question and its
 * counts, storing into the channel picked with the slider, editing the selected row, and recalling
 * a channel with Enter.
 */
#include "../stations/station_fixture.h"
#include "channels/channel_recall.h"
#include "channels/channel_table.h"
#include "channels/channel_transfer.h"
#include "channels/ui/channels_page.h"
#include "import_fixture.h"
#include "panel/keypad_entry.h"
#include "panel/monitor_output.h"
#include "stations/ui/list_grid.h"
#include "support/wait.h"
#include "workbook/xls_writer.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

struct PageRig : StationFixture {
    PageRig() {
        page.resize(1000, 600);
        page.show();
    }
    // Runs work on the next modal dialog once it is up.
    void on_dialog(std::function<void(QDialog*)> work) {
        // The click that opens a modal dialog does not return until the dialog closes, so the work
        // is queued to run 50 ms later inside the dialog's own event loop.
        QTimer::singleShot(50, [work] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // The ASSERT only returns from the lambda; a missing dialog leaves the opening click
            // waiting.
            ASSERT_NE(d, nullptr);
            work(d);
        });
    }
    template <class T> T* in(QDialog* d, const char* name) {
        return d->findChild<T*>(QString::fromLatin1(name));
    }

    // Members are built in declaration order: monitor and keypad come before the transfer and the
    // recall that take them, and the page comes last.
    MonitorOutputState monitor;
    KeypadEntry keypad{context};
    ChannelTransfer transfer{receiver, prompt, dispatcher, monitor, lists};
    ChannelRecall recall{receiver, keypad};
    ChannelsPage page{lists, transfer, recall,
                      [this](ChannelEditor::Kind kind) {
                          // Each editor gets the converter flag off and the rig's own prompt, so
                          // its dialogs are counted like the page's.
                          return std::make_unique<ChannelEditor>(kind, lists, transfer, display,
                                                                 false, prompt);
                      },
                      prompt};
};

// Import asks before it replaces a table that holds channels, with both
// counts, "No" the default; a workbook without a channel is refused; what
// was imported is said.
TEST(ChannelsPage, ImportAsksBeforeItReplacesTheTable) {
    PageRig rig;
    const ImportFixture fixture = make_import_fixture(rig.database.station(), QDir(rig.dir.path()));
    ASSERT_TRUE(fixture.error.isEmpty()) << fixture.error.toStdString();
    const QString& blank = fixture.blank;
    const QString& many = fixture.many;
    auto* import = rig.page.findChild<QPushButton*>("btn_excel_import");
    ASSERT_NE(import, nullptr);

    // The prompt's file queue stands for the file the user picks; the blank workbook is refused
    // and the table keeps "Named 1".
    rig.prompt.files.enqueue(blank);
    import->click();
    ASSERT_EQ(rig.prompt.dialogs.size(), 1);
    EXPECT_EQ(rig.prompt.dialogs[0].instruction, "Channels not imported");
    EXPECT_TRUE(rig.prompt.dialogs[0].content.contains("holds no channel"));
    EXPECT_EQ(channel_table::load(rig.database.station())[0].station, "Named 1");

    // No answer is queued, so the question ends on its default, No, and the table is left as it
    // was.
    rig.prompt.files.enqueue(many); // "No", the default
    import->click();
    ASSERT_EQ(rig.prompt.dialogs.size(), 2);
    // 6 is the number of filled channels in the table and 199 the number of filled rows in the
    // workbook.
    EXPECT_EQ(rig.prompt.dialogs[1].instruction,
              "Replace the 6 channels of the table with the 199 of this workbook?");
    EXPECT_EQ(channel_table::load(rig.database.station())[0].station, "Named 1");

    rig.prompt.files.enqueue(many);
    rig.prompt.answers.enqueue(0);
    import->click();
    // Both the question (dialog 2) and the result (dialog 3) are counted.
    ASSERT_EQ(rig.prompt.dialogs.size(), 4);
    EXPECT_EQ(rig.prompt.dialogs[3].instruction, "Channels imported");
    EXPECT_EQ(rig.prompt.dialogs[3].content,
              "199 channels imported from " + many + " into the table.");
    // Channel 199 is element 198 and takes 5000 + 199.
    EXPECT_DOUBLE_EQ(channel_table::load(rig.database.station())[198].khz, 5199);
}

// "To Chan": empty frequency, the lists on their first items; the slider
// takes the grid along; Save writes the row and stores channel 57, and the
// dialog closes by itself.
TEST(ChannelsPage, ToChanStoresIntoTheChannelOfTheSlider) {
    PageRig rig;
    ListGrid* grid = rig.page.findChild<ListGrid*>("dbGrids_channel");
    ASSERT_NE(grid, nullptr);
    bool closed_by_itself = false;
    // The dialog's work is queued before the click, because the click blocks until the dialog
    // closes.
    rig.on_dialog([&](QDialog* d) {
        EXPECT_EQ(d->objectName(), "Tform_2chan");
        EXPECT_EQ(d->windowTitle(), "Store status to channel");
        EXPECT_EQ(rig.in<QLineEdit>(d, "e_freq")->text(), "");
        for (const auto& [name, first] : {std::pair{"combo_modo", "AM"},
                                          {"combo_bw", "WIDE"},
                                          {"combo_agc", "SLOW"},
                                          {"combo_att", "OFF"}}) {
            EXPECT_EQ(rig.in<QComboBox>(d, name)->currentText(), first) << name;
        }
        // Moving the slider also moves the grid's current row: channel 57 is row 56.
        rig.in<QSlider>(d, "TB_channel")->setValue(57);
        EXPECT_EQ(rig.in<QLabel>(d, "lbl_channel")->text(), "Channel = 57");
        EXPECT_EQ(grid->currentIndex().row(), 56);
        rig.in<QLineEdit>(d, "e_freq")->setText("9420.5");
        rig.in<QComboBox>(d, "combo_modo")->setCurrentText("USB");
        rig.in<QPushButton>(d, "btn_SaveLog")->click();
        // Save leaves the dialog open for a moment, and the opening click returns only once the
        // dialog has closed by itself.
        EXPECT_TRUE(d->isVisible()) << "closes a moment later";
        closed_by_itself = true;
    });
    QTest::mouseClick(rig.page.findChild<QPushButton*>("AdvToolBarButton1"), Qt::LeftButton);
    EXPECT_TRUE(closed_by_itself);
    ASSERT_TRUE(rig.drain());
    EXPECT_EQ(rig.channel.lines(), QStringList{"K057002094205000"});
    EXPECT_EQ(rig.lists.list(ListLayout::Id::Channels).text(56, "Frequency"), "9420.500");
}

// Edit opens the editor on the selected channel; Enter on a channel recalls
// it in channel mode, and on a channel without frequency only beeps.
TEST(ChannelsPage, EditAndRecallTheSelectedChannel) {
    PageRig rig;
    // Element 11 is channel 12; the lists are reopened after the write so that the grid shows the
    // new row.
    channel_codes::Channel c = channel_table::load(rig.database.station())[11];
    c.empty = false;
    c.khz = 7205;
    c.station = "RAI";
    QString error;
    ASSERT_TRUE(channel_table::write(rig.database.station(), {c}, &error));
    rig.lists.reopen(ListLayout::Id::Channels);
    ListGrid* grid = rig.page.findChild<ListGrid*>("dbGrids_channel");
    grid->show_row(11);
    rig.on_dialog([&](QDialog* d) {
        EXPECT_EQ(d->objectName(), "Tform_edit_channel");
        // The title carries the channel number of the selected row, 12 for row 11.
        EXPECT_EQ(d->windowTitle(), "Channel List Editor ( CH = 12 )");
        EXPECT_EQ(rig.in<QLineEdit>(d, "e_freq")->text(), "7205.000");
        EXPECT_EQ(rig.in<QLineEdit>(d, "e_nome")->text(), "RAI");
        rig.in<QPushButton>(d, "btn_QuitLog")->click();
    });
    QTest::mouseClick(rig.page.findChild<QPushButton*>("btn_edit_channel"), Qt::LeftButton);

    // The test puts the state out of remote first, and the recall then sends the whole sequence
    // shown.
    rig.state.set_remote(false);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Return);
    ASSERT_TRUE(rig.drain());
    EXPECT_EQ(rig.channel.lines(), (QStringList{"I0", "H1", "C012", "I"}));
    EXPECT_TRUE(rig.state.now().channel_mode);
    EXPECT_EQ(rig.display.state(), ReceiverDisplay::State::Channel);
    EXPECT_EQ(rig.display.text(ReceiverDisplay::Field::StationName), "RAI");

    // Row 12, channel 13, has no frequency, so Enter only beeps and sends just "I".
    grid->show_row(12);
    QTest::keyClick(grid, Qt::Key_Return);
    ASSERT_TRUE(rig.drain());
    EXPECT_EQ(rig.prompt.beeps, 1);
    EXPECT_EQ(rig.channel.lines().mid(4), QStringList{"I"}) << "no recall, the state asked";
}

} // namespace
