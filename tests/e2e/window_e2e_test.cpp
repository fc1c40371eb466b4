// The whole program in this process: the real main window on the offscreen
// platform, its serial port on a pseudo-terminal served by the simulator.
#include "../channels/import_fixture.h"
#include "app/main_window.h"
#include "app/sondrel_app.h"
#include "audio/qt_audio_engine.h"
#include "channels/channel_table.h"
#include "channels/channel_transfer.h"
#include "cluster/cluster_session.h"
#include "nrdsim/pty_host.h"
#include "panel/keypad_entry.h"
#include "panel/panel_logic.h"
#include "panel/ui/panel_button.h"
#include "receiver/receiver_link.h"
#include "receiver/traffic_log.h"
#include "settings/settings_store.h"
#include "signal/listening_scan.h"
#include "signal/signal_history.h"
#include "signal/ui/signal_page.h"
#include "sim_process.h"
#include "stations/list_model.h"
#include "stations/station_database.h"
#include "stations/station_list.h"
#include "stations/station_lists.h"
#include "support/accessibility_walk.h"
#include "support/fake_node.h"
#include "support/program_folder_setup.h"
#include "support/wait.h"
#include "window_bench.h"
#include "workbook/xls_writer.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimeEdit>
#include <QTimer>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <random>

namespace {

// Runs the NRD-535 with the traffic log shown and checks four things. The panel's labels after the
// first report. The nine pages and their lookup by caption. The log's opening lines, and the
// S-meter feeding both the signal history and the Signal page's strip. The closing commands and
// the width written on close.
TEST(MainWindow, Nrd535ShowsTheReceiverAndLogsTheTrafficInDebugMode) {
    Bench b(SimulatedReceiver::Model::Nrd535, "model=535\nShowBand=1");
    // The frequency is set on the simulator before start, so the first report the panel decodes
    // gives the 7205.000 that the wait below looks for.
    b.sim.set_frequency_hz(7205000);
    b.start(true);
    MainWindow& w = b.app->window();
    EXPECT_EQ(w.windowTitle(), "Sondrel  ( v8.0 )");
    // debug_width is expected here, so the true passed to start goes with the wider window that
    // holds the traffic log.
    EXPECT_EQ(w.width(), MainWindow::debug_width);

    // Up to 8000 ms: the label keeps its placeholder until the receiver's first frequency report
    // has come over the pseudo-terminal; on timeout the stream prints the last text seen.
    ASSERT_TRUE(wait_until([&] { return b.label("lbl_vfo_A") == "7205.000"; }, 8000))
        << b.label("lbl_vfo_A").toStdString();
    EXPECT_EQ(b.label("p_mode"), "AM");
    EXPECT_EQ(b.label("p_bandW"), "NARR");
    EXPECT_EQ(b.label("p_AGC"), "SLOW");
    EXPECT_EQ(b.label("p_ATT"), "OFF");
    EXPECT_EQ(b.label("p_Noise"), "OFF");
    EXPECT_EQ(b.label("lbl_model"), "JRC-535");
    EXPECT_EQ(b.label("lbl_ch"), "1");
    EXPECT_EQ(b.label("lbl_banda"), "41 m broadcast"); // from the band plan of tbl_band
    auto* smeter = w.findChild<QWidget*>("sMeter");
    ASSERT_NE(smeter, nullptr);
    EXPECT_FALSE(smeter->isHidden());

    auto* pages = w.findChild<QTabWidget*>();
    ASSERT_NE(pages, nullptr);
    // ASSERT rather than EXPECT, because the tab indexes 3, 7 and 8 read below would be out of
    // range with fewer pages.
    ASSERT_EQ(pages->count(), 9);
    EXPECT_EQ(pages->tabText(0), " Stations");
    EXPECT_EQ(pages->tabText(3), "  Timer");
    EXPECT_EQ(pages->tabText(7), "  Audio");
    EXPECT_EQ(pages->tabText(8), "Signal");
    EXPECT_EQ(pages->currentIndex(), 0);
    // Each page where its caption says, found by its name too.
    const std::pair<Page, const char*> registry[] = {
        {Page::Stations, "Pager_stations"}, {Page::Preferred, "Pager_preferred"},
        {Page::Channels, "Pager_channel"},  {Page::Timer, "Pager_timer"},
        {Page::Logbook, "Pager_logbook"},   {Page::Spotter, "Pager_spotter"},
        {Page::Tracking, "Pager_tracking"}, {Page::Audio, "Pager_audio"},
        {Page::Signal, "Pager_signal"}};
    // Each entry pairs a Page with the object name of the widget inside its tab. show_page must
    // make that page current and put the widget under currentWidget. page_named on the shown
    // caption, leading spaces included, must map back to the same Page.
    for (const auto& [page, content] : registry) {
        w.show_page(page);
        EXPECT_EQ(w.current_page(), page);
        EXPECT_NE(pages->currentWidget()->findChild<QWidget*>(content), nullptr) << content;
        EXPECT_EQ(MainWindow::page_named(pages->tabText(pages->currentIndex())), page) << content;
    }
    // page_named also takes a lower-case name without the caption's spaces. The prefix "Pager"
    // that every content name shares matches no page, so it gives nullopt.
    EXPECT_EQ(MainWindow::page_named("logbook"), Page::Logbook);
    EXPECT_EQ(MainWindow::page_named("Pager"), std::nullopt);
    // Back on the first page, so the checks that follow see the window as it opened.
    w.show_page(Page::Stations);

    auto* log = w.findChild<QPlainTextEdit*>("TrafficLog");
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->isVisible());
    const QString text = log->toPlainText();
    // The two INFO lines come first and in this order, before any traffic; on failure only the
    // first 200 characters are printed.
    EXPECT_TRUE(text.startsWith("INFO > Selected receiver JRC-535\nINFO > Serial port Open\n"))
        << text.left(200).toStdString();
    // Outgoing lines are stamped hours:minutes:seconds:milliseconds and marked "->", incoming ones
    // "<-"; H1 is the first command the app sends.
    EXPECT_TRUE(text.contains(QRegularExpression("\\d\\d:\\d\\d:\\d\\d:\\d{3} ->  H1\n")));
    EXPECT_TRUE(text.contains(" <-  Dati 535 = 0240720500000"));
    EXPECT_TRUE(text.contains(" <-  Receiver Version = V1.10"));
    // No M goes out while the opening sequence runs. The wait for two M lines then shows that
    // polling starts on its own once it is through.
    EXPECT_FALSE(text.contains(" ->  M\n"));
    ASSERT_TRUE(wait_until([&] { return b.received.count("M") >= 2; }));
    // The log is read again here, because text was copied before polling began and holds no answer
    // to M.
    EXPECT_TRUE(log->toPlainText().contains("Received Answer OK"));
    // The S-meter's reports go into the signal history, with what the panel shows.
    ASSERT_TRUE(wait_until([&] { return b.app->signal_history().count() >= 2; }, 5000));
    // Readings are looked up under the station name the panel shows; the first one must carry the
    // tuned 7205 kHz and the AM mode the panel displays.
    const auto readings = b.app->signal_history().readings_of(b.label("lbl_nome_stazione"));
    ASSERT_FALSE(readings.isEmpty());
    EXPECT_DOUBLE_EQ(readings.front().frequency_khz, 7205.0);
    EXPECT_EQ(readings.front().mode, "AM");
    // The history is kept in signal.db inside the bench's temporary folder, next to sondrel.ini.
    EXPECT_TRUE(QFile::exists(b.dir.filePath("signal.db")));
    // And onto the Signal page's strip of the last ten minutes.
    ASSERT_NE(b.app->signal_page(), nullptr);
    // The strip holds the readings of the last ten minutes; its newest point must carry the same
    // 7205 kHz.
    ASSERT_FALSE(b.app->signal_page()->strip().points().empty());
    EXPECT_DOUBLE_EQ(b.app->signal_page()->strip().points().back().frequency_khz, 7205.0);

    // close_and_wait closes the window and waits for the app to finish, so the shutdown commands
    // are already in received when it returns.
    b.close_and_wait();
    // mid from size()-7 takes the last seven commands, the closing sequence, compared in the order
    // they were sent.
    EXPECT_EQ(b.received.mid(b.received.size() - 7),
              (QStringList{"P+0000", "N0", "U00", "O0", "W+", "I0", "H0"}));
    // The close writes the window's geometry back to sondrel.ini; HDIM is the stored width checked
    // here.
    QFile ini(b.dir.filePath("sondrel.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ini.readAll().contains("HDIM=1090"));
}

// A receiver that goes away (the simulator's terminal closes, as an unplugged
// adapter does) is noticed, nothing piles up while it is away, and when it
// comes back on the same path the opening sequence goes out again.
TEST(MainWindow, ALostReceiverIsSaidAndTakenBackWhenItReturns) {
    // Same model and start as the debug test, so the panel reaches 7205.000 before the port is
    // taken away.
    Bench b(SimulatedReceiver::Model::Nrd535, "model=535");
    b.sim.set_frequency_hz(7205000);
    b.start(true);
    ASSERT_TRUE(wait_until([&] { return b.label("lbl_vfo_A") == "7205.000"; }, 8000));

    // Closing the host end of the pseudo-terminal makes the app see its port vanish, as an
    // unplugged adapter would.
    b.host.close();
    // The station line and the VFO label change together, and exactly one "Receiver lost" INFO
    // line is logged however long the receiver stays away.
    ASSERT_TRUE(wait_until([&] { return b.label("lbl_nome_stazione") == "Receiver lost"; }));
    EXPECT_EQ(b.label("lbl_vfo_A"), "RX ?");
    EXPECT_TRUE(b.app->log().lines().filter("INFO > Receiver lost").size() == 1);
    // While away, the S-meter timer keeps firing and a panel key is pressed. is_idle then shows
    // the link dropped these instead of queueing them; the queued commands are printed if not.
    run_events_for(1000); // S-meter ticks and key presses while away
    b.click("btn_mode");
    run_events_for(500);
    EXPECT_TRUE(b.app->link().is_idle()) << b.app->link().queued_commands().join(' ').toStdString();

    // A new frequency on the simulator, so the display can only reach 9955.000 through a fresh
    // report after the port comes back.
    b.sim.set_frequency_hz(9955000);
    // Drops what was received before the outage, so the comparison below starts at the reopened
    // port's first command.
    b.take_received();
    QString error;
    // Reopened on the same path in the bench folder; the app must find it again without being
    // told.
    ASSERT_TRUE(b.host.open(b.dir.filePath("nrd.pty"), &error)) << error.toStdString();
    ASSERT_TRUE(wait_until([&] { return b.label("lbl_vfo_A") == "9955.000"; }, 8000));
    // The first eight commands after the return are the whole opening sequence again, H1 first,
    // compared in order.
    EXPECT_EQ(b.take_received().mid(0, 8),
              (QStringList{"H1", "N0", "P+0000", "U00", "O0", "X0", "?", "I"}));
    // The lost notice on the station line is cleared once the receiver answers.
    EXPECT_EQ(b.label("lbl_nome_stazione"), "");
    EXPECT_TRUE(b.app->log().lines().contains("INFO > Receiver back"));
    ASSERT_TRUE(wait_until([&] { return b.received.count("M") >= 2; })) << "polling resumed";
    b.close_and_wait();
}

// A garbled answer to the first status request leaves no empty display: the
// request is repeated until a frequency report arrives.
TEST(MainWindow, AGarbledFirstStatusIsAskedAgain) {
    // The NRD-535 with a fault set on the simulator before start, so the fault already covers the
    // opening sequence.
    Bench b(SimulatedReceiver::Model::Nrd535, "model=535");
    b.sim.set_frequency_hz(7205000);
    SimulatedReceiver::Faults faults;
    // garble_every = 2 garbles every second line the simulator sends, which is the answer to the
    // opening status request here.
    faults.garble_every = 2;
    b.sim.set_faults(faults);
    // start(false) is the non-debug start, with the window that has no traffic log.
    b.start(false);
    // The answer to the opening status request is the second line, garbled;
    // the receiver answers cleanly from then on.
    ASSERT_TRUE(wait_until([&] { return b.received.contains("I"); }));
    // A short run lets the garbled answer reach the app before the faults are cleared; every later
    // answer comes through clean.
    run_events_for(100);
    b.sim.set_faults({});
    // The garbled answer carried no frequency, so the display still shows its placeholder.
    EXPECT_EQ(b.label("lbl_vfo_A"), "RX ?");
    ASSERT_TRUE(wait_until([&] { return b.label("lbl_vfo_A") == "7205.000"; }, 8000))
        << b.label("lbl_vfo_A").toStdString();
    // Exactly two status requests: the first, answered garbled, and its one repeat, answered
    // cleanly. A third would mean the request went on after a good report.
    EXPECT_EQ(b.received.count("I"), 2);
    b.close_and_wait();
}

// Whatever numbers the settings file holds, the window opens on the screen
// at a size the screen can show, and the close writes back what it had.
TEST(MainWindow, AbsurdStoredGeometryOpensOnTheScreen) {
    // The stored width and height are the largest int and the positions far negative, values no
    // screen can show.
    Bench b(SimulatedReceiver::Model::Nrd525,
            "model=525\nHDIM=2147483647\nVDIM=2147483647\nHPOS=-99999\nVPOS=-99999");
    b.start(false);
    MainWindow& w = b.app->window();
    // availableGeometry is the part of the screen the platform leaves to windows. The window's
    // size must equal it exactly, clamped down from the stored values, and its frame's top-left
    // corner must lie on it.
    const QRect screen = w.screen()->availableGeometry();
    EXPECT_EQ(w.size(), screen.size());
    EXPECT_TRUE(screen.contains(w.frameGeometry().topLeft()));
    // placement() is read before close, since the window is gone once close_and_wait returns.
    const WindowPlacement shown = w.placement();
    b.close_and_wait();
    // A fresh SettingsStore reads the file the close wrote. The stored rectangle must be what was
    // shown, not the absurd input, and it must fit the screen, so the next start opens the same
    // way.
    const Settings saved = SettingsStore(b.dir.filePath("sondrel.ini")).settings();
    EXPECT_EQ(QRect(saved.hpos, saved.vpos, saved.hdim, saved.vdim),
              QRect(shown.left, shown.top, shown.width, shown.height));
    EXPECT_LE(saved.hdim, screen.width());
    EXPECT_GE(saved.hpos, screen.left());
}

// The NRD-525 without debug: the log and S-meter are hidden, only INFO lines are logged, compact
// toggling remembers a full size, and keypad tuning ends the wait for a first report.
TEST(MainWindow, Nrd525WithoutDebugHidesTheLogAndTheSmeter) {
    // VDIM=261 with HDIM=800 is the stored compact size that the size checks below start from.
    Bench b(SimulatedReceiver::Model::Nrd525, "model=525\nVDIM=261\nHDIM=800");
    b.start(false);
    MainWindow& w = b.app->window();
    // The NRD-525 is not polled, so the wait is for H1 going out, not for a frequency.
    ASSERT_TRUE(wait_until([&] { return b.received.contains("H1"); }));
    EXPECT_EQ(b.label("lbl_model"), "JRC-525");
    EXPECT_EQ(b.label("lbl_vfo_A"), "RX ?");
    // The NRD-525 reports only when it is tuned: the station line says so.
    EXPECT_EQ(b.label("lbl_nome_stazione"),
              "Waiting for the receiver: tune with the keypad or on the receiver");
    EXPECT_TRUE(w.findChild<QWidget*>("sMeter")->isHidden());
    EXPECT_TRUE(w.findChild<QWidget*>("TrafficLog")->isHidden());
    // Without the debug start only INFO lines reach the log, four of them here; the first carries
    // the model name with its own spacing.
    EXPECT_TRUE(b.app->log().lines().size() == 4); // the INFO lines only
    EXPECT_EQ(b.app->log().lines()[0], "INFO > Selected receiver  = JRC-525 ");

    // Started compact: the first toggle gives the minimum full size.
    EXPECT_EQ(w.size(), QSize(800, 261));
    EXPECT_EQ(w.minimumHeight(), 261);
    // Trace: compact at 800x261; the first toggle gives 760x667, the minimum full size, since no
    // full size was known. The resize to 900x700 becomes the full size. Toggling back gives
    // 760x261, the width also going to 760. Toggling again restores 900x700.
    w.toggle_compact();
    EXPECT_EQ(w.size(), QSize(760, 667));
    w.resize(900, 700);
    w.toggle_compact();
    EXPECT_EQ(w.size(), QSize(760, 261));
    w.toggle_compact();
    EXPECT_EQ(w.size(), QSize(900, 700));

    // Half a second with no M shows the 525 is never polled, unlike the 535.
    run_events_for(500);
    EXPECT_FALSE(b.received.contains("M"));
    // Keypad presses go straight to the panel's KeypadEntry: 7, 2, 0, 5 and kHz tune the receiver,
    // and the display reaches the formatted 7205.000.
    b.app->panel().keypad.press(7);
    b.app->panel().keypad.press(2);
    b.app->panel().keypad.press(0);
    b.app->panel().keypad.press(5);
    b.app->panel().keypad.press(KeypadEntry::KHz);
    ASSERT_TRUE(wait_until([&] { return b.label("lbl_vfo_A") == "7205.000"; }, 5000))
        << b.label("lbl_vfo_A").toStdString();
    EXPECT_EQ(b.label("lbl_nome_stazione"), "") << "the first report ends the waiting";
    b.close_and_wait();
    // The 525 closes with the same seven commands as the 535.
    EXPECT_EQ(b.received.mid(b.received.size() - 7),
              (QStringList{"P+0000", "N0", "U00", "O0", "W+", "I0", "H0"}));
}

// No ComPort in the settings: the station line and a notice that does not
// hold the window say where to put it.
TEST(MainWindow, NoSerialPortSetIsSaid) {
    // A folder of its own with an ini that holds only the model and no ComPort key, so the app has
    // no port to open.
    QTemporaryDir dir;
    QFile ini(dir.filePath("sondrel.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[radio]\nmodel=535\n");
    ini.close();
    // prepare_databases puts the databases into the folder before the app is built on it.
    ASSERT_TRUE(prepare_databases(dir.path()));
    SondrelApp app(ProgramFolder(dir.path()), false);
    app.start();
    // started() turns true only once start has run its course, so it is polled.
    ASSERT_TRUE(wait_until([&] { return app.started(); }));
    auto* station = app.window().findChild<QLabel*>("lbl_nome_stazione");
    ASSERT_NE(station, nullptr);
    EXPECT_EQ(station->text(), "No serial port set");
    QMessageBox* notice = nullptr;
    // The notice is not modal, so it is looked up among the top-level widgets; the first visible
    // QMessageBox met is kept, and the wait ends once one is found.
    ASSERT_TRUE(wait_until([&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                notice = box;
            }
        }
        return notice != nullptr;
    }));
    // The text names the ini's full path in the temporary folder and gives an example value.
    EXPECT_EQ(notice->text(), "No serial port set: put ComPort in " + dir.filePath("sondrel.ini") +
                                  ", e.g. ComPort=/dev/ttyUSB0");
    // Not modal: the window stays usable while the notice is up.
    EXPECT_FALSE(notice->isModal()) << "nothing waits for its Ok";
    notice->close();
    // The spy is made before the close so that finished, emitted after the window closes, is
    // caught; the app is on the stack and must finish before the test returns.
    QSignalSpy finished(&app, &SondrelApp::finished);
    app.window().close();
    ASSERT_TRUE(wait_until([&] { return finished.count() == 1; }));
}

} // namespace

namespace {

// The keypad's kHz entry leaves with two CR: the simulator sees the command
// and then an empty line.
TEST(FrontPanel, KeypadEntryOnTheRealKeysReachesTheReceiver) {
    // One case per model with the lines the simulator must receive after the kHz key. The 525's
    // frequency field is shorter than the 535's, and only the 535 follows the tune with a status
    // request.
    struct Case {
        SimulatedReceiver::Model model;
        const char* settings;
        QStringList expected;
    } cases[] = {
        {SimulatedReceiver::Model::Nrd525, "model=525", {"F00995510", ""}},
        {SimulatedReceiver::Model::Nrd535, "model=535", {"F09955100", "", "I"}},
    };
    for (const Case& c : cases) {
        Bench b(c.model, c.settings);
        b.start(false);
        // wait_received(1) waits only for a first line; the 600 ms after it let the rest of the
        // opening sequence go out, so take_received clears all of it.
        ASSERT_TRUE(b.wait_received(1)); // "H1", or the 535's opening sequence
        run_events_for(600);
        b.take_received();
        // Clicks on the panel's keys by object name type 9955.1; the display shows the typed text
        // as entered, unformatted.
        for (const char* key : {"num9", "num9", "num5", "num5", "img_dot", "num1"}) {
            b.click(key);
        }
        EXPECT_EQ(b.label("lbl_vfo_A"), "9955.1");
        b.click("img_KHz");
        // Waits for as many lines as the case expects, then compares them in order; the empty
        // string is the line the second CR makes.
        ASSERT_TRUE(b.wait_received(c.expected.size()));
        EXPECT_EQ(b.take_received(), c.expected);
        // The formatted 9955.100 comes only from the receiver's report of the new frequency.
        ASSERT_TRUE(wait_until([&] { return b.label("lbl_vfo_A") == "9955.100"; }))
            << b.label("lbl_vfo_A").toStdString();
        b.close_and_wait();
    }
}

// Lock, channel recall, a band menu item and the passband slider's reset, each checked by the
// exact commands sent and the lamps lit.
TEST(FrontPanel, LockChannelModeBandMenuAndPassbandReset) {
    Bench b(SimulatedReceiver::Model::Nrd535, "model=535");
    {
        // Channel 4 is given a station and a call in tbl_channel before start. The inner block
        // ends so db is destroyed before removeDatabase, which wants the connection out of use.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "e2e-channel");
        db.setDatabaseName(b.dir.filePath("sondrel.db"));
        ASSERT_TRUE(db.open());
        ASSERT_TRUE(QSqlQuery(db).exec("UPDATE tbl_channel SET Station = 'Ham net', Call = "
                                       "'20 m' WHERE ID = 4"));
    }
    QSqlDatabase::removeDatabase("e2e-channel");
    b.start(false);
    // 9955.000 is the simulator's frequency when the test sets none, as the other tests here also
    // wait for it.
    ASSERT_TRUE(wait_until([&] { return b.label("lbl_vfo_A") == "9955.000"; }));
    b.take_received();

    // Locking sends H0 then I1, lights the lock lamp and puts out the VFO A lamp.
    b.click("btn_lock");
    ASSERT_TRUE(b.wait_received(2));
    EXPECT_EQ(b.take_received(), (QStringList{"H0", "I1"}));
    EXPECT_TRUE(b.button("btn_lock")->lit());
    EXPECT_FALSE(b.button("btn_vfoA")->lit());
    // With the lock on, this press sends nothing: the next take_received would hold it otherwise.
    b.click("btn_freq_up"); // refused while the receiver has its own panel
    b.click("btn_lock");
    ASSERT_TRUE(b.wait_received(3));
    // Unlocking sends I0, H1 and a status request, and the VFO A lamp lights again.
    EXPECT_EQ(b.take_received(), (QStringList{"I0", "H1", "I"}));
    EXPECT_TRUE(b.button("btn_vfoA")->lit());

    // Channel mode recalls channel 1 as C001 and asks for status; its lamp lights.
    b.click("btn_channel");
    ASSERT_TRUE(b.wait_received(2));
    EXPECT_EQ(b.take_received(), (QStringList{"C001", "I"}));
    EXPECT_TRUE(b.button("btn_channel")->lit());
    // A digit then kHz in channel mode picks a channel, not a frequency: C004, the empty line of
    // the second CR, then status.
    b.click("num4");
    b.click("img_KHz");
    ASSERT_TRUE(b.wait_received(3));
    EXPECT_EQ(b.take_received(), (QStringList{"C004", "", "I"}));
    // The frequency comes from the receiver's report for channel 4; the station and call come from
    // the row edited in tbl_channel above.
    ASSERT_TRUE(wait_until([&] { return b.label("lbl_vfo_A") == "14230.000"; }));
    EXPECT_EQ(b.label("lbl_nome_stazione"), "Ham net"); // the station stored in channel 4
    EXPECT_EQ(b.label("lbl_call_stazione"), "20 m");

    // A band item of the menu, found by its object name: triggering it sends D4 before the
    // frequency, then status, and puts the panel back on VFO A.
    auto* band = b.app->window().findChild<QAction*>("band_br8");
    ASSERT_NE(band, nullptr);
    band->trigger();
    ASSERT_TRUE(b.wait_received(3));
    EXPECT_EQ(b.take_received(), (QStringList{"D4", "F09400000", "I"}));
    EXPECT_TRUE(b.button("btn_vfoA")->lit());
    ASSERT_TRUE(wait_until([&] { return b.label("lbl_vfo_A") == "9400.000"; }));

    auto* pbs = b.app->window().findChild<QSlider*>("track1");
    ASSERT_NE(pbs, nullptr);
    // Setting the slider to -150 sends P-0150. The right click then resets it, sending P+0000 and
    // a P query. Both the slider and the simulator's passband end at 0.
    pbs->setValue(-150);
    QTest::mousePress(pbs, Qt::RightButton, {}, pbs->rect().center());
    QTest::mouseRelease(pbs, Qt::RightButton, {}, pbs->rect().center());
    ASSERT_TRUE(b.wait_received(3));
    EXPECT_EQ(b.take_received(), (QStringList{"P-0150", "P+0000", "P"}));
    EXPECT_EQ(pbs->value(), 0);
    EXPECT_EQ(b.sim.passband(), 0);
    b.close_and_wait();
}

} // namespace

namespace {

// Keys reach the window before any control; the wheel tunes while the hidden
// edit field holds the focus.
TEST(FrontPanel, FunctionKeysAndWheelThroughTheWindow) {
    // initial_step=3 sets the step the panel starts with; F2 changes it below.
    Bench b(SimulatedReceiver::Model::Nrd535, "model=535\ninitial_step=3");
    b.start(true);
    ASSERT_TRUE(wait_until([&] { return b.label("lbl_vfo_A") == "9955.000"; }));
    b.take_received();
    MainWindow& w = b.app->window();
    QWidget* edit = w.findChild<QWidget*>("Edit1");
    ASSERT_NE(edit, nullptr);
    // Edit1 is the hidden edit field that holds the focus, so the keys below are sent to it rather
    // than to the window.
    edit->setFocus();

    QTest::keyClick(edit, Qt::Key_F8); // mode AM -> FM
    ASSERT_TRUE(b.wait_received(2));
    EXPECT_EQ(b.take_received(), (QStringList{"D5", "I"}));
    QTest::keyClick(edit, Qt::Key_F2); // step 100 Hz
    // F2 lights btn_1k, the step the wheel then uses; no command goes to the receiver for it.
    EXPECT_TRUE(b.button("btn_1k")->lit());

    // Waits until the panel no longer awaits the answer to the mode change, so the wheel's tune
    // starts from a settled panel.
    ASSERT_TRUE(wait_until([&] { return !b.app->state().now().awaiting_answer; }));
    // angleDelta y of 120 is one notch upward, at a point inside Edit1. With a 100 Hz step,
    // 9955.000 kHz plus one step gives F09955100, then status.
    QWheelEvent turn(QPointF(1, 1), QPointF(1, 1), QPoint(), QPoint(0, 120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(edit, &turn);
    ASSERT_TRUE(b.wait_received(2));
    EXPECT_EQ(b.take_received(), (QStringList{"F09955100", "I"}));
    const QStringList log = b.app->log().lines();
    // The log records F8 by its key number and the wheel by the cursor key it is turned into, and
    // notes the wait for an answer.
    EXPECT_TRUE(log.contains("Function Key = 119"));
    EXPECT_TRUE(log.contains("Wait answer ON"));
    EXPECT_TRUE(log.contains("Function Key = 38")); // the wheel's cursor key
    b.close_and_wait();
}

// Every key, button and menu item in a random order, with no receiver on the
// port: nothing crashes, and a panel that waits for an answer is freed by the
// next line, as the receiver's silence allows.
TEST(FrontPanel, PressingAnythingInAnyOrderWithoutAReceiver) {
    // For each model a fresh folder, with a ComPort that does not exist, so no line ever comes
    // back.
    for (const char* model : {"525", "535"}) {
        QTemporaryDir dir;
        QFile ini(dir.filePath("sondrel.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QByteArray("[Radio]\nComPort=/nonexistent/port\nmodel=") + model + "\n");
        ini.close();
        ASSERT_TRUE(prepare_databases(dir.path()));
        SondrelApp app(ProgramFolder(dir.path()), false);
        app.start();
        ASSERT_TRUE(wait_until([&] { return app.started(); }));
        MainWindow& w = app.window();
        const QList<PanelButton*> buttons = w.findChildren<PanelButton*>();
        QList<QAction*> actions;
        // Gathers every enabled leaf action of every menu. popup_grid is left out, since its items
        // open dialogs of their own that would block the run. Submenu entries and separators are
        // left out too.
        for (QMenu* m : w.findChildren<QMenu*>()) {
            if (m->objectName() == QLatin1String("popup_grid")) {
                continue; // the lists' menus open dialogs of their own
            }
            for (QAction* a : m->actions()) {
                if (!a->menu() && !a->isSeparator() && a->isEnabled()) {
                    actions.append(a);
                }
            }
        }
        // Lower bounds show the search really found the panel's buttons and the menus' items.
        ASSERT_GT(buttons.size(), 30);
        ASSERT_GT(actions.size(), 50);
        // A fixed seed makes the 400 steps the same on every run, so a failing sequence can be
        // replayed.
        std::mt19937 random(20261213);
        const Qt::MouseButton mouse[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
        for (int i = 0; i < 400; ++i) {
            // About one step in four triggers a menu action; the rest press a random panel button
            // with the left, right or middle mouse button.
            if (random() % 4 == 0) {
                actions[random() % actions.size()]->trigger();
            } else {
                PanelButton* b = buttons[random() % buttons.size()];
                const Qt::MouseButton which = mouse[random() % 3];
                QTest::mousePress(b, which, {}, b->rect().center());
                QTest::mouseRelease(b, which, {}, b->rect().center());
            }
            // Any menu a press opened is hidden, so the next step's click is not caught by a
            // popup.
            for (QMenu* m : w.findChildren<QMenu*>()) {
                m->hide();
            }
            // Each step ends with a random key from F1 to F12 sent to the window, then
            // processEvents lets queued work run before the next step.
            QTest::keyClick(&w, Qt::Key(Qt::Key_F1 + int(random() % 12)));
            QCoreApplication::processEvents();
        }
        // Forces the waiting state, then emits an empty line as if the receiver had sent one; that
        // line alone must clear awaiting_answer.
        app.state().set_awaiting_answer(true);
        emit app.link().line_received("");
        EXPECT_FALSE(app.state().now().awaiting_answer) << model;
        QSignalSpy finished(&app, &SondrelApp::finished);
        w.close();
        // A longer timeout than elsewhere for the app to finish after the random run.
        ASSERT_TRUE(wait_until([&] { return finished.count() == 1; }, 30000)) << model;
    }
}

} // namespace

namespace {

// Inserts one station into tbl_frequency of the given file, with AGC SLOW and the attenuator OFF.
// The block ends so db and q are gone before removeDatabase. An ASSERT failing here returns only
// from this helper, not from the test.
void add_station(const QString& file, double khz, const char* name, const char* mode,
                 const char* bandwidth) {
    const QString connection = QStringLiteral("e2e-add");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connection);
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        q.prepare("INSERT INTO tbl_frequency (Frequenza, Stazione, Modo, BWidth, AGC, Atten) "
                  "VALUES (?, ?, ?, ?, 'SLOW', 'OFF')");
        q.addBindValue(khz);
        q.addBindValue(name);
        q.addBindValue(mode);
        q.addBindValue(bandwidth);
        ASSERT_TRUE(q.exec());
    }
    QSqlDatabase::removeDatabase(connection);
}

// A double click on a station of the grid sends its settings and frequency.
TEST(StationGrid, DoubleClickTunesTheReceiver) {
    // Per model, the lines each of the two stations' double clicks must send, compared in order;
    // the 535's lists end with a status request and use its longer frequency field.
    struct Case {
        SimulatedReceiver::Model model;
        const char* settings;
        QStringList first;  // the 7205 kHz AM station
        QStringList second; // the E-USB station with bandwidth EXT
    } cases[] = {
        {SimulatedReceiver::Model::Nrd525,
         "model=525",
         {"D4", "G0", "B0", "A0", "F00720500", "D4"},
         {"D7", "G0", "B3", "A0", "F00985000", "D7"}},
        {SimulatedReceiver::Model::Nrd535,
         "model=535",
         {"D4", "G0", "B0", "A0", "F07205000", "D4", "I"},
         {"D7", "G0", "B3", "A0", "F09850000", "D7", "I"}},
    };
    for (const Case& c : cases) {
        Bench b(c.model, c.settings);
        // Stations are added before start so the grid loads them; start_on_the_station_list
        // returns the station grid.
        add_station(b.dir.filePath("sondrel.db"), 7205.0, "RAI Radio 1", "AM", "WIDE");
        add_station(b.dir.filePath("sondrel.db"), 9850.0, "Utility", "E-USB", "EXT");
        QTableView* grid = b.start_on_the_station_list();
        ASSERT_NE(grid, nullptr);
        ASSERT_EQ(grid->model()->rowCount(), 2);
        for (int row = 0; row < 2; ++row) {
            // A cell of column 1 of each row: a single click selects the row, then a double click
            // tunes it; row 0 expects the first list, row 1 the second.
            const QRect cell = grid->visualRect(grid->model()->index(row, 1));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
            const QStringList& expected = row == 0 ? c.first : c.second;
            ASSERT_TRUE(b.wait_received(expected.size()));
            EXPECT_EQ(b.take_received(), expected);
        }
        // The station line shows the last station tuned.
        EXPECT_EQ(b.label("lbl_nome_stazione"), "Utility");

        // "To Pref" copies the selected station; its message is answered.
        QTimer::singleShot(200, [] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                box->close();
            }
        });
        QTest::mouseClick(b.app->window().findChild<QPushButton*>("btn_to_pref"), Qt::LeftButton);
        // The copy lands in the preferred list DBGrid4 as its only row, and a double click on it
        // sends the same lines as the second station did.
        b.app->window().show_page(Page::Preferred);
        auto* pref = b.app->window().findChild<QTableView*>("DBGrid4");
        ASSERT_NE(pref, nullptr);
        ASSERT_EQ(pref->model()->rowCount(), 1);
        const QRect cell = pref->visualRect(pref->model()->index(0, 1));
        QTest::mouseClick(pref->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(pref->viewport(), Qt::LeftButton, {}, cell.center());
        ASSERT_TRUE(b.wait_received(c.second.size()));
        EXPECT_EQ(b.take_received(), c.second);
        b.close_and_wait();
    }
}

} // namespace

namespace {

// "Add Filter" on the real dialog: Filter 3 on the name, then an empty
// result reported and the whole list back.
// Digits typed while a list has the focus type on the panel's keypad, and
// Enter after them confirms in kHz; Enter alone tunes the selected station.
TEST(StationGrid, DigitsTypedInAListGoToThePanel) {
    // A station at 7110 kHz, near the typed 7100, which is row 0 of the list.
    Bench b(SimulatedReceiver::Model::Nrd535, "model=535");
    add_station(b.dir.filePath("sondrel.db"), 7110.0, "Near 7100", "USB", "WIDE");
    QTableView* grid = b.start_on_the_station_list();
    ASSERT_NE(grid, nullptr);
    grid->setFocus();
    grid->selectRow(0);
    // Digits typed on the grid go to the panel's display, unformatted.
    QTest::keyClicks(grid, "7100");
    EXPECT_EQ(b.label("lbl_vfo_A"), "7100");
    // Return after the digits confirms them in kHz: the frequency, the empty line of the second
    // CR, and status. The grid's current row must stay 0.
    QTest::keyClick(grid, Qt::Key_Return);
    ASSERT_TRUE(b.wait_received(3));
    EXPECT_EQ(b.take_received(), (QStringList{"F07100000", "", "I"}));
    EXPECT_EQ(grid->currentIndex().row(), 0) << "the list did not move";

    // With no digits pending, Return tunes the selected station, sending its seven lines.
    QTest::keyClick(grid, Qt::Key_Return);
    ASSERT_TRUE(b.wait_received(7));
    EXPECT_EQ(b.take_received(), (QStringList{"D2", "G0", "B0", "A0", "F07110000", "D2", "I"}));
    b.close_and_wait();
}

// The search dialog narrows the station list on a name, and a search that finds nothing brings the
// whole list back.
TEST(StationGrid, SearchDialogFiltersTheList) {
    Bench b(SimulatedReceiver::Model::Nrd535, "model=535");
    add_station(b.dir.filePath("sondrel.db"), 7205.0, "RAI Radio 1", "AM", "WIDE");
    add_station(b.dir.filePath("sondrel.db"), 9420.0, "Voice of Greece", "AM", "WIDE");
    b.start(false);
    auto* grid = b.app->window().findChild<QTableView*>("DBGrid1");
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->model()->rowCount(), 2);
    // The dialog is modal, so its fields are filled from a timer that fires inside its loop.
    // Filter 3 is turned on if it is off, the first field of the combo chosen, the text set and
    // Apply pressed; mouseClick returns once the dialog has closed.
    const auto run_search = [&](const QString& text) {
        QTimer::singleShot(100, [&, text] {
            auto* search = b.app->window().findChild<QDialog*>("Tform_search");
            ASSERT_NE(search, nullptr);
            auto* filter3 = search->findChild<QCheckBox*>("check_filter3");
            if (!filter3->isChecked()) { // the dialog keeps its state between uses
                filter3->click();
            }
            search->findChild<QComboBox*>("combo_like_field")->setCurrentIndex(0);
            search->findChild<QLineEdit*>("edit_like")->setText(text);
            search->findChild<QPushButton*>("btn_apply")->click();
        });
        QTest::mouseClick(b.app->window().findChild<QPushButton*>("btn_add_filter"),
                          Qt::LeftButton);
    };
    // The lower-case text matches one of the two station names, so one row is left and No Filter
    // is enabled.
    run_search("greece");
    ASSERT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(grid->model()->index(0, 1).data().toString(), "Voice of Greece");
    EXPECT_TRUE(b.app->window().findChild<QPushButton*>("btn_no_filter")->isEnabled());

    // The empty result raises a modal message after Apply. This timer, set before run_search,
    // closes it at 400 ms, after the dialog's own timer at 100 ms.
    QTimer::singleShot(400, [] { // answers "No matching result ..."
        if (QWidget* box = QApplication::activeModalWidget()) {
            box->close();
        }
    });
    run_search("nothing like this");
    // With no match the whole list is shown again and No Filter is disabled.
    EXPECT_EQ(grid->model()->rowCount(), 2);
    EXPECT_FALSE(b.app->window().findChild<QPushButton*>("btn_no_filter")->isEnabled());
    b.close_and_wait();
}

} // namespace

namespace {

// Presses the button of that caption on the next message box, noting its text.
void press_on_next_box(const QString& caption, QStringList* seen = nullptr) {
    // A heap timer checks every 20 ms for an active modal message box. A box without a button of
    // that caption is left alone and checked again. On a match the box's text is noted, the timer
    // scheduled for deletion and the button clicked.
    auto* poll = new QTimer;
    poll->setInterval(20);
    // seen is captured as a pointer, so the list must outlive the click; the callers keep it on
    // their stack across the modal call.
    QObject::connect(poll, &QTimer::timeout, [poll, caption, seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            return;
        }
        for (QAbstractButton* b : box->buttons()) {
            if (b->text() == caption) {
                if (seen) {
                    seen->append(box->text());
                }
                // deleteLater rather than delete, because the timer is still inside its own
                // timeout slot.
                poll->deleteLater();
                b->click();
                return;
            }
        }
    });
    poll->start();
}

// The rows of the channel grid as it shows them.
QStringList grid_rows(QTableView* grid) {
    // Each row's cells are taken as display text and joined with '|', so empty cells show as bars
    // side by side.
    QStringList rows;
    const QAbstractItemModel* m = grid->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m->columnCount(); ++c) {
            cells.append(m->index(r, c).data().toString());
        }
        rows.append(cells.join('|'));
    }
    return rows;
}

// From RX, To RX into a receiver whose memory has changed, From RX again,
// through the page's buttons and real dialogs, on both models: the
// receiver ends as it began and the table is stable, ECSS channels included.
TEST(ChannelsPage, FromRxToRxFromRxOnBothModels) {
    // Both models, each with its own simulator and settings.
    const struct {
        SimulatedReceiver::Model model;
        const char* settings;
    } cases[] = {{SimulatedReceiver::Model::Nrd525, "model=525"},
                 {SimulatedReceiver::Model::Nrd535, "model=535"}};
    for (const auto& c : cases) {
        Bench b(c.model, c.settings);
        QString error;
        // load_memory fills the simulator's channel memory from text lines; memory_text is kept to
        // compare against after writing the table back.
        ASSERT_TRUE(
            b.sim.load_memory("010124072050001\n011038145000001\n199007001000002\n", &error));
        const QString memory = b.sim.memory_text();
        b.start(false);
        ASSERT_TRUE(b.wait_received(1));
        run_events_for(600);
        ChannelTransfer& transfer = b.app->channel_transfer();
        // Short delays for the transfer and 2 ms pacing on the link, so reading or writing every
        // channel ends within the minute each step allows.
        ChannelTransfer::Timings quick;
        quick.read_settle_ms = 40;
        quick.read_step_ms = 2;
        quick.recall_ms = 5;
        quick.store_525_ms = 5;
        quick.store_535_ms = 5;
        transfer.set_timings(quick);
        b.app->link().set_pacing_ms(2);
        MainWindow& w = b.app->window();
        w.show_page(Page::Channels);
        auto* grid = w.findChild<QTableView*>("dbGrids_channel");
        auto* container = w.findChild<QWidget*>("Container1");
        ASSERT_NE(grid, nullptr);
        ASSERT_NE(container, nullptr);
        // run answers Yes to the confirmation and clicks the page's button. While the transfer
        // runs, the progress container must be shown in place of the grid; when it ends, the grid
        // must be back.
        const auto run = [&](const char* button) {
            QStringList asked;
            press_on_next_box("Yes", &asked);
            QTest::mouseClick(w.findChild<QPushButton*>(button), Qt::LeftButton);
            EXPECT_TRUE(transfer.running()) << button << asked.join(',').toStdString();
            EXPECT_TRUE(container->isVisible());
            EXPECT_FALSE(grid->isVisible());
            EXPECT_TRUE(wait_until([&] { return !transfer.running(); }, 60000)) << button;
            EXPECT_FALSE(container->isVisible());
            EXPECT_TRUE(grid->isVisible());
        };

        // Reading gives 199 rows; indexes 9, 10 and 198 are channels 10, 11 and 199 from the
        // loaded memory, the last two in ECSS modes.
        run("btn_readChannel");
        const QStringList read = grid_rows(grid);
        ASSERT_EQ(read.size(), 199);
        EXPECT_EQ(read[9], "10|7205.000||||||AM|NARR|ON|FAST");
        EXPECT_EQ(read[10], "11|14500.000||||||ECSL|AUX|OFF|FAST");
        EXPECT_EQ(read[198], "199|100.000||||||ECSU|WIDE|OFF|OFF");

        // New memory contents on the simulator, so writing must overwrite them. Afterwards the
        // simulator's memory text must equal what it held before the first read.
        ASSERT_TRUE(b.sim.load_memory("010004099550000\n020004099550000\n", &error));
        run("AdvToolBarButton2");
        EXPECT_EQ(b.sim.memory_text(), memory);

        // Reading back gives the same rows as the first read.
        run("btn_readChannel");
        EXPECT_EQ(grid_rows(grid), read);
        b.close_and_wait();
    }
}

// Answers the modal dialogs as they come up, in order: a file dialog gets
// the path, a message box the button of that caption. A dialog nobody
// expected is noted and closed, so that the test goes on and says so.
class DialogScript : public QObject {
public:
    // One expected dialog: a file path when file is true, otherwise the caption of the message-box
    // button to press.
    struct Step {
        QString file_or_button;
        bool file;
    };
    // Polling every 20 ms starts in the constructor, so the script must exist before the click
    // that opens the first dialog.
    explicit DialogScript(QList<Step> steps) : steps_(std::move(steps)) {
        connect(&poll_, &QTimer::timeout, this, &DialogScript::look);
        poll_.start(20);
    }
    QStringList seen; // each message box's text, in order
    // The titles, object names or texts of dialogs no step matched, and a note for a file dialog
    // without its name field.
    QStringList unexpected;
    // True once every step has been used.
    bool done() const { return steps_.isEmpty(); }

private:
    // Runs on each tick. answered_ skips a modal widget already handled, so a dialog is answered
    // once even while its queued accept or click is pending. Being a QPointer, it reads as null
    // once that dialog is deleted.
    void look() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal == answered_) {
            return;
        }
        answered_ = modal;
        // A file dialog met when the next step is not a file is noted and rejected.
        if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            if (steps_.isEmpty() || !steps_.first().file) {
                unexpected.append(files->windowTitle());
                files->reject();
                return;
            }
            // Typed into the name field, as a user would: selectFile()
            // leaves a field that has the focus alone.
            auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            // The name field is found by its object name; without it the dialog is noted and
            // rejected.
            if (!name) {
                unexpected.append(QStringLiteral("a file dialog without a name field"));
                files->reject();
                return;
            }
            name->setText(steps_.takeFirst().file_or_button);
            // Queued, so accept runs after this slot returns, from the dialog's own loop.
            QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
            return;
        }
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) {
            unexpected.append(modal->objectName());
            modal->close();
            return;
        }
        // Every message box's text is noted, answered or not.
        seen.append(box->text());
        // A button step is used up even if no button has its caption; the box is then noted as
        // unexpected and closed.
        if (!steps_.isEmpty() && !steps_.first().file) {
            const QString caption = steps_.takeFirst().file_or_button;
            for (QAbstractButton* b : box->buttons()) {
                if (b->text() == caption) {
                    // Queued for the same reason as the accept above.
                    QMetaObject::invokeMethod(b, &QAbstractButton::click, Qt::QueuedConnection);
                    return;
                }
            }
        }
        unexpected.append(box->text());
        box->close();
    }

    QList<Step> steps_;
    QTimer poll_;
    QPointer<QWidget> answered_;
};

// Import through the window's own file dialog and message boxes: a workbook
// without a channel is refused, a table of named channels is replaced only
// once the user says Yes to both counts, and the result is said.
TEST(ChannelsPage, ImportThroughTheWindowAsksBeforeReplacingNamedChannels) {
    // Import on the Channels page through the app's own dialogs, with the table read back after
    // each run.
    Bench b(SimulatedReceiver::Model::Nrd535, "model=535");
    b.start(false);
    ASSERT_TRUE(b.wait_received(1));
    QSqlDatabase db = b.app->lists().database().station();
    // make_import_fixture works on the app's station database and the bench folder; blank and many
    // are the paths of the two workbooks it reports, and error is empty when it succeeded.
    const ImportFixture fixture = make_import_fixture(db, QDir(b.dir.path()));
    ASSERT_TRUE(fixture.error.isEmpty()) << fixture.error.toStdString();
    const QString& blank = fixture.blank;
    const QString& many = fixture.many;
    MainWindow& w = b.app->window();
    w.show_page(Page::Channels);
    auto* import = w.findChild<QPushButton*>("btn_excel_import");
    ASSERT_NE(import, nullptr);
    // run builds a script and clicks Import, which returns once its dialogs have ended. It then
    // lets the last queued click run and checks that every step was used and nothing unexpected
    // came up. It returns the box texts seen.
    const auto run = [&](QList<DialogScript::Step> steps) {
        DialogScript script(std::move(steps));
        QTest::mouseClick(import, Qt::LeftButton);
        run_events_for(100); // the last box's click is queued
        EXPECT_TRUE(script.done());
        EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join('|').toStdString();
        return script.seen;
    };

    // A workbook without a channel: its path, then Ok on the refusal; the table keeps its named
    // first channel.
    EXPECT_EQ(run({{blank, true}, {"Ok", false}}), QStringList{"Channels not imported"});
    EXPECT_EQ(channel_table::load(db)[0].station, "Named 1");
    // The question gives both counts: the table's 6 channels and the workbook's 199.
    const QString ask = "Replace the 6 channels of the table with the 199 of this workbook?";
    // No leaves the table as it was.
    EXPECT_EQ(run({{many, true}, {"No", false}}), QStringList{ask});
    EXPECT_EQ(channel_table::load(db)[0].station, "Named 1");
    // Yes then Ok replace the table: channel 1 has no station, channel 199 is at 5199 kHz, and the
    // grid shows it with three decimals.
    EXPECT_EQ(run({{many, true}, {"Yes", false}, {"Ok", false}}),
              (QStringList{ask, "Channels imported"}));
    const auto imported = channel_table::load(db);
    EXPECT_TRUE(imported[0].station.isEmpty());
    EXPECT_DOUBLE_EQ(imported[198].khz, 5199);
    EXPECT_EQ(w.findChild<QTableView*>("dbGrids_channel")->model()->index(198, 1).data(),
              "5199.000");
    b.close_and_wait();
}

} // namespace

namespace {

// The panel's mute reaches the audio monitor; every control of the Audio
// page has a name a screen reader can say; Setup lists the default device
// first and Quit leaves it.
TEST(AudioPage, MuteSetupAndNames) {
    // Mute, the Audio page's accessible names, and the setup dialog's device list.
    Bench b(SimulatedReceiver::Model::Nrd535, "model=535");
    b.start(false);
    QtAudioEngine& engine = b.app->audio_engine();
    EXPECT_FALSE(engine.monitor_muted());
    // btn_MEMO toggles the audio monitor's mute; two clicks bring it back to unmuted.
    b.click("btn_MEMO");
    EXPECT_TRUE(engine.monitor_muted());
    b.click("btn_MEMO");
    EXPECT_FALSE(engine.monitor_muted());

    MainWindow& w = b.app->window();
    w.show_page(Page::Audio);
    auto* page = w.findChild<QWidget*>("Pager_audio");
    ASSERT_NE(page, nullptr);
    int named = 0;
    // Only buttons, sliders, progress bars and list widgets are checked, and scroll bars are left
    // out. Each must give a non-empty accessible name, and at least 14 such controls must be
    // found.
    for (QWidget* control : page->findChildren<QWidget*>()) {
        const bool scroll_bar = qobject_cast<QScrollBar*>(control); // a list's own
        if (scroll_bar ||
            (!qobject_cast<QAbstractButton*>(control) && !qobject_cast<QAbstractSlider*>(control) &&
             !qobject_cast<QProgressBar*>(control) && !qobject_cast<QListWidget*>(control))) {
            continue;
        }
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(a, nullptr);
        EXPECT_FALSE(a->text(QAccessible::Name).isEmpty()) << control->objectName().toStdString();
        ++named;
    }
    EXPECT_GE(named, 14);
    // Stop is disabled while nothing is playing.
    EXPECT_FALSE(w.findChild<QPushButton*>("btn_AudioStop")->isEnabled());

    QStringList inputs;
    // The setup dialog is modal, so a timer set before the click checks its name and title, copies
    // the input device names and presses Quit, which lets mouseClick return. inputs stays empty if
    // the timer never found the dialog.
    QTimer::singleShot(300, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->objectName(), "form_audio");
        EXPECT_EQ(dialog->windowTitle(), "Audio properties");
        auto* list = dialog->findChild<QComboBox*>("ComboBox_WaveIn");
        for (int i = 0; i < list->count(); ++i) {
            inputs.append(list->itemText(i));
        }
        dialog->findChild<QPushButton*>("btn_QuitAudio")->click();
    });
    QTest::mouseClick(w.findChild<QPushButton*>("btn_AudioSetup"), Qt::LeftButton);
    ASSERT_FALSE(inputs.isEmpty());
    EXPECT_EQ(inputs.first(), "Wave Mapper");
    b.close_and_wait();
}

} // namespace

namespace {

// "Record this broadcast" in two keys from a selected station: the button,
// then Enter in the editor it opens filled in. The event is in UTC on the
// schedule's days, with the recorder; the relay and power are remembered.
TEST(TimerPage, RecordThisBroadcastInTwoKeys) {
    // Record a broadcast from a station that has a schedule: the editor comes up filled in, and
    // the timer entry and recording choices are stored.
    Bench b(SimulatedReceiver::Model::Nrd535, "model=535");
    {
        // The station is inserted with the columns B_time, E_time and Days, so its schedule is
        // what fills the editor.
        const QString connection = QStringLiteral("e2e-broadcast");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connection);
            db.setDatabaseName(b.dir.filePath("sondrel.db"));
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec("INSERT INTO tbl_frequency (Frequenza, Stazione, Modo, BWidth, AGC, "
                               "Atten, B_time, E_time, Days) VALUES (6000, 'Radio Habana Cuba', "
                               "'AM', 'WIDE', 'SLOW', 'OFF', '03:00', '04:00', 'Sa')"));
        }
        QSqlDatabase::removeDatabase(connection);
    }
    QTableView* stations = b.start_on_the_station_list();
    ASSERT_NE(stations, nullptr);
    MainWindow& w = b.app->window();
    // Row 0 is the inserted station.
    stations->selectRow(0);
    auto* record = w.findChild<QPushButton*>("btn_record_broadcast");
    ASSERT_NE(record, nullptr);
    QString title;
    // The editor is modal: the timer checks the UTC box and the day boxes (6 on, 7 off for "Sa"),
    // then presses Return on the focused widget. title is captured by reference and read after the
    // modal ends.
    QTimer::singleShot(300, [&title] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        EXPECT_TRUE(dialog->findChild<QCheckBox*>("cb_utc")->isChecked());
        EXPECT_TRUE(dialog->findChild<QCheckBox*>("cb_day6")->isChecked());
        EXPECT_FALSE(dialog->findChild<QCheckBox*>("cb_day7")->isChecked());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // key 2
    });
    record->setFocus();
    // Space on the focused button clicks it; keyClick returns once the dialog has closed.
    QTest::keyClick(record, Qt::Key_Space); // key 1
    EXPECT_EQ(title, "Record this broadcast  > Radio Habana Cuba  6000.000 kHz");

    w.show_page(Page::Timer);
    auto* grid = w.findChild<QTableView*>("DBGrid3");
    ASSERT_NE(grid, nullptr);
    // The timer row may appear in the grid after the save, so it is waited for, up to 3000 ms.
    ASSERT_TRUE(wait_until([&] { return grid->model()->rowCount() == 1; }, 3000));
    const ListModel& timers = b.app->lists().list(ListLayout::Id::Timer);
    // Start and stop come from the schedule, the decoder is the recorder, utc is 1 and days holds
    // "6".
    EXPECT_EQ(timers.text(0, "start"), "03:00");
    EXPECT_EQ(timers.text(0, "stop"), "04:00");
    EXPECT_EQ(timers.text(0, "decoder"), "Audio-Recorder");
    EXPECT_EQ(timers.value(0, "utc").toInt(), 1);
    EXPECT_EQ(timers.text(0, "days"), "6");
    // The relay and radio choices are stored in the recording section of the settings.
    EXPECT_EQ(b.app->settings().text("recording", "relais"), "OFF");
    EXPECT_EQ(b.app->settings().text("recording", "radio"), "ON");
    b.close_and_wait();
}

// "To Timer" on a station, the event edited on the Timer page, Run and Stop
// with the panel's timer line.
TEST(TimerPage, ToTimerEditRunAndStop) {
    // To Timer, then editing, Run and Stop on the Timer page, checked by the grid, the buttons and
    // the panel's timer and event lines.
    Bench b(SimulatedReceiver::Model::Nrd535, "model=535");
    add_station(b.dir.filePath("sondrel.db"), 7205.0, "RAI Radio 1", "AM", "WIDE");
    QTableView* stations = b.start_on_the_station_list();
    ASSERT_NE(stations, nullptr);
    MainWindow& w = b.app->window();
    stations->selectRow(0);
    QStringList said;
    // Two boxes follow To Timer: the question, answered Yes by the poller, then a notice the 600
    // ms timer accepts. Both texts land in said, in that order.
    press_on_next_box("Yes", &said);
    QTimer::singleShot(600, [&said] { // "Station succesfully copied to Timer list"
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            said.append(box->text());
            box->accept();
        }
    });
    QTest::mouseClick(w.findChild<QPushButton*>("btn_2_timer"), Qt::LeftButton);
    EXPECT_EQ(said, (QStringList{"Insert RAI Radio 1 to the timer list?",
                                 "Station succesfully copied to Timer list"}));

    w.show_page(Page::Timer);
    auto* grid = w.findChild<QTableView*>("DBGrid3");
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->model()->rowCount(), 1);
    // A new timer entry starts at 00:00.
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(), "00:00");
    grid->selectRow(0);
    // Setting start to 23:58 makes stop follow to 23:59, one minute later; Save closes the dialog
    // and the grid shows the new start.
    QTimer::singleShot(300, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Edit Timer  > RAI Radio 1  7205.000 kHz");
        dialog->findChild<QTimeEdit*>("e_start")->setTime(QTime(23, 58));
        EXPECT_EQ(dialog->findChild<QTimeEdit*>("e_stop")->time(), QTime(23, 59));
        dialog->findChild<QPushButton*>("btn_SaveTimer")->click();
    });
    QTest::mouseClick(w.findChild<QPushButton*>("btn_EditTimer"), Qt::LeftButton);
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(), "23:58");

    // Run puts "Timer Wait" on the panel and disables Run and Edit until Stop.
    QTest::mouseClick(w.findChild<QPushButton*>("btn_timerON"), Qt::LeftButton);
    EXPECT_EQ(b.label("lbl_timer"), "Timer Wait");
    EXPECT_FALSE(w.findChild<QPushButton*>("btn_timerON")->isEnabled());
    EXPECT_FALSE(w.findChild<QPushButton*>("btn_EditTimer")->isEnabled());
    // (In the minute 23:58 itself the event is not awaited.)
    const QString awaited = QTime::currentTime().toString("HH:mm") == "23:58"
                                ? "No timed event"
                                : "Next event at 23:58  ( RAI Radio 1  @  7205.000 KHz    "
                                  "Relais = OFF )";
    EXPECT_TRUE(wait_until([&] { return b.label("lbl_event") == awaited; }))
        << b.label("lbl_event").toStdString();
    // Stop clears the timer line, puts back the info line's text and enables Edit again.
    QTest::mouseClick(w.findChild<QPushButton*>("btn_TimerOff"), Qt::LeftButton);
    EXPECT_EQ(b.label("lbl_timer"), "");
    EXPECT_EQ(b.label("lbl_info2"), "Hoka connection");
    EXPECT_TRUE(w.findChild<QPushButton*>("btn_EditTimer")->isEnabled());
    b.close_and_wait();
}

} // namespace

namespace {

// The Spotter page against a node on loopback: login, a spot in the grid
// tuning the receiver on both models, the bulletin in the pane, Send DX as
// bytes at the node, Disconnect with its QUIT and the buttons' states.
TEST(SpotterPage, LoginSpotTuneSendAndQuit) {
    // Per model, the lines sent when the spot is double-clicked; only the 535 ends with a status
    // request and uses the longer frequency field.
    const struct {
        SimulatedReceiver::Model model;
        const char* settings;
        QStringList tuned;
    } cases[] = {{SimulatedReceiver::Model::Nrd535, "model=535", {"D2", "B1", "F14025000", "I"}},
                 {SimulatedReceiver::Model::Nrd525, "model=525", {"D2", "B1", "F01402500"}}};
    for (const auto& c : cases) {
        // FakeNode listens on loopback; its port goes into the spotter section of the settings
        // along with the login and password.
        FakeNode node;
        Bench b(c.model, QByteArray(c.settings) +
                             "\n[spotter]\nlogin=EA5XX\npassword=pw\n"
                             "server=127.0.0.1\nport=" +
                             QByteArray::number(node.port()));
        QTableView* stations = b.start_on_the_station_list();
        ASSERT_NE(stations, nullptr);
        MainWindow& w = b.app->window();
        w.show_page(Page::Spotter);
        const auto button = [&](const char* name) { return w.findChild<QPushButton*>(name); };
        EXPECT_FALSE(button("btnDisconnect")->isEnabled());
        QTest::mouseClick(button("btnConnect"), Qt::LeftButton);
        // The node's peer is set once the app connects; Disconnect is enabled after that, and
        // Connect and Setup are disabled while connected.
        ASSERT_TRUE(wait_until([&] { return node.peer != nullptr; }, 3000));
        ASSERT_TRUE(wait_until([&] { return button("btnDisconnect")->isEnabled(); }, 3000));
        EXPECT_FALSE(button("btnConnect")->isEnabled());
        EXPECT_FALSE(button("btn_Setup")->isEnabled());
        // The node prompts and the app answers with the login and then the password, each ending
        // in CR LF.
        node.say("login: ");
        ASSERT_TRUE(node.got_contains("EA5XX\r\n"));
        node.say("password: ");
        ASSERT_TRUE(node.got_contains("pw\r\n"));
        // One DX line and one WWV line carrying BEL characters. The DX line becomes a grid row,
        // the WWV text goes to the pane, and the pane must not show the DX line.
        node.say("Hello EA5XX\r\nDX de EA5XX:     14025.0  JA1ABC       CW strong signal       "
                 "       1234Z IN80\r\nWWV de VE7CC <18>:   SFI=70\a\a\r\n");
        auto* grid = w.findChild<QTableView*>("DBGrid5");
        ASSERT_TRUE(wait_until([&] { return grid->model()->rowCount() == 1; }, 3000));
        // The callsign cell keeps the padding spaces seen here.
        EXPECT_EQ(grid->model()->index(0, 1).data().toString(), "JA1ABC  ");
        auto* pane = w.findChild<QTextEdit*>("RichEdit1");
        ASSERT_TRUE(wait_until([&] { return pane->toPlainText().contains("SFI=70"); }, 3000));
        EXPECT_FALSE(pane->toPlainText().contains("DX de"));

        b.take_received();
        // A cell of column 2 of the spot: a click, then a double click that tunes the receiver.
        const QRect cell = grid->visualRect(grid->model()->index(0, 2));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        ASSERT_TRUE(b.wait_received(c.tuned.size()));
        EXPECT_EQ(b.take_received(), c.tuned);

        // The dialogs by keyboard: Enter moves on, and sends at the end.
        QTimer::singleShot(200, [] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->objectName(), "frm_send_dx");
            auto* call = d->findChild<QLineEdit*>("e_Call");
            EXPECT_EQ(call->maxLength(), 10);
            call->setFocus();
            QTest::keyClicks(call, "K1AB");
            QTest::keyClick(call, Qt::Key_Return);
            auto* freq = d->findChild<QLineEdit*>("e_freq");
            EXPECT_TRUE(freq->hasFocus());
            QTest::keyClicks(freq, "7040.0");
            QTest::keyClick(freq, Qt::Key_Return);
            auto* comment = d->findChild<QLineEdit*>("e_comment");
            QTest::keyClicks(comment, "loud");
            QTest::keyClick(comment, Qt::Key_Return);
        });
        QTest::mouseClick(button("btn_SendDX"), Qt::LeftButton);
        // The spot goes out as one line: dx, call, frequency and comment.
        ASSERT_TRUE(node.got_contains("dx K1AB 7040.0 loud\r\n"));
        // Announce: Return on an empty memo sends nothing and leaves the dialog open; with text,
        // Return sends it as "Announce FULL".
        QTimer::singleShot(200, [] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            auto* memo = d->findChild<QPlainTextEdit*>("e_Comment");
            QTest::keyClick(memo, Qt::Key_Return); // empty: nothing sent, stays open
            EXPECT_TRUE(d->isVisible());
            QTest::keyClicks(memo, "hello all");
            QTest::keyClick(memo, Qt::Key_Return);
        });
        QTest::mouseClick(button("btn_Announce"), Qt::LeftButton);
        ASSERT_TRUE(node.got_contains("Announce FULL hello all\r\n"));
        // The command dialog takes up to 40 characters and sends them as typed.
        QTimer::singleShot(200, [] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            auto* command = d->findChild<QLineEdit*>("e_command");
            EXPECT_EQ(command->maxLength(), 40);
            QTest::keyClicks(command, "sh/dx 5");
            QTest::keyClick(command, Qt::Key_Return);
        });
        QTest::mouseClick(button("btn_sendCmd"), Qt::LeftButton);
        ASSERT_TRUE(node.got_contains("sh/dx 5\r\n"));
        // Get Announce sends SH/ANN with no dialog.
        QTest::mouseClick(button("btn_getAnnounce"), Qt::LeftButton);
        ASSERT_TRUE(node.got_contains("SH/ANN\r\n"));
        // Disconnect sends QUIT, enables Connect and disables Send DX.
        QTest::mouseClick(button("btnDisconnect"), Qt::LeftButton);
        ASSERT_TRUE(node.got_contains("QUIT\r\n"));
        EXPECT_TRUE(button("btnConnect")->isEnabled());
        EXPECT_FALSE(button("btn_SendDX")->isEnabled());
        b.close_and_wait();
    }
}

} // namespace

namespace {

// The Tracking page drives the receiver on the real serial line while
// tracking is on, and a rigctld client does the same beside it.
TEST(TrackingPage, TrackOnOffAndARigctldClient) {
    // free_port gives a port for the tracking feed, put into the tracking section of the settings,
    // and another for the rigctld server.
    const quint16 tracking_port = free_port();
    Bench b(SimulatedReceiver::Model::Nrd535,
            "model=535\n[tracking]\nport=" + QByteArray::number(tracking_port));
    b.sim.set_frequency_hz(7205000);
    const quint16 rigctld_port = free_port();
    // The app is built here instead of by b.start, so enable_rigctld can be called before start.
    b.app = std::make_unique<SondrelApp>(ProgramFolder(b.dir.path()), false);
    b.app->enable_rigctld(rigctld_port);
    b.app->start();
    ASSERT_TRUE(wait_until([&] { return b.app->started(); }));
    ASSERT_TRUE(wait_until([&] { return b.label("lbl_vfo_A") == "7205.000"; }, 8000));
    b.take_received();
    MainWindow& w = b.app->window();
    // Index 6 is the Tracking page, by the order of the tabs.
    w.findChild<QTabWidget*>()->setCurrentIndex(6);
    // Zero of four clients before anyone connects.
    EXPECT_EQ(
        b.label("lbl_rigctld"),
        QStringLiteral("rigctld server: 127.0.0.1 port %1, 0 of 4 clients").arg(rigctld_port));

    auto* on = w.findChild<QPushButton*>("btn_Track_connect");
    auto* off = w.findChild<QPushButton*>("btn_track_disconect");
    auto* shown = w.findChild<QLabel*>("lbl_tracking");
    ASSERT_TRUE(on && off && shown);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(on)->text(QAccessible::Name), "Track ON");
    EXPECT_TRUE(on->isEnabled());
    EXPECT_FALSE(off->isEnabled());
    EXPECT_TRUE(shown->isHidden());
    EXPECT_EQ(b.label("lbl_sat_name"), "?");
    // Track ON swaps the enabled buttons and shows lbl_tracking.
    QTest::mouseClick(on, Qt::LeftButton);
    EXPECT_FALSE(on->isEnabled());
    EXPECT_TRUE(off->isEnabled());
    EXPECT_FALSE(shown->isHidden());

    QTcpSocket feeder;
    feeder.connectToHost(QHostAddress::LocalHost, tracking_port);
    ASSERT_TRUE(feeder.waitForConnected(3000));
    ASSERT_TRUE(wait_until([&] { return b.label("lbl_connected") == "Connection opened"; }));
    // One line of the feed with name, azimuth, elevation, downlink and mode. The panel shows the
    // name and the downlink, and tracking sends the downlink frequency, then D2 and status.
    feeder.write("SN\"AO-7\" AZ200.5 EL12.0 DN14100000 DMUSB\n");
    ASSERT_TRUE(wait_until([&] { return b.label("lbl_sat_name") == "AO-7"; }));
    EXPECT_EQ(b.label("lbl_sat_down"), "14100000 Hz");
    // The label's accessible name joins its caption and its value.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(w.findChild<QLabel*>("lbl_sat_down"))
                  ->text(QAccessible::Name),
              "Downlink: 14100000 Hz")
        << "a value is named by its caption";
    ASSERT_TRUE(b.wait_received(3));
    EXPECT_EQ(b.take_received(), (QStringList{"F14100000", "D2", "I"}));

    // Track OFF hides the label; a later feed line still updates the azimuth but sends nothing, as
    // the check after the rigctld tune shows.
    QTest::mouseClick(off, Qt::LeftButton);
    EXPECT_TRUE(shown->isHidden());
    feeder.write("SN\"AO-7\" AZ201.0 DN14100500 DMUSB\n");
    ASSERT_TRUE(wait_until([&] { return b.label("lbl_sat_az") == "201.0"; }));

    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, rigctld_port);
    ASSERT_TRUE(client.waitForConnected(3000));
    ASSERT_TRUE(wait_until([&] { return b.label("lbl_rigctld").endsWith("1 of 4 clients"); }));
    // Set then get: RPRT 0, then the frequency. The answer is gathered across reads until it
    // matches in full.
    client.write("F 9655000\nf\n");
    QByteArray answer;
    ASSERT_TRUE(wait_until([&] {
        answer += client.readAll();
        return answer == "RPRT 0\n9655000\n";
    })) << answer.data();
    ASSERT_TRUE(b.wait_received(1));
    // The first command after Track OFF is the rigctld tune, so the feed line sent after OFF tuned
    // nothing.
    EXPECT_EQ(b.take_received().front(), "F09655000") << "Track OFF sent nothing before it";
    ASSERT_TRUE(wait_until([&] { return b.label("lbl_vfo_A") == "9655.000"; }))
        << "the panel follows";
    b.close_and_wait();
}

} // namespace

namespace {

// Every control of the main window, on every page, has a name a screen
// reader can say.
TEST(Accessibility, EveryControlOfTheMainWindowIsNamed) {
    // Walks every page and every tab inside them, counting the controls and collecting those
    // without an accessible name.
    Bench b(SimulatedReceiver::Model::Nrd535, "model=535");
    b.start(false);
    MainWindow& w = b.app->window();
    auto* pages = w.findChild<QTabWidget*>();
    AccessibleCensus census;
    // Each page is made current before the walk, and processEvents lets it lay out and show its
    // widgets.
    for (int i = 0; i < pages->count(); ++i) {
        pages->setCurrentIndex(i);
        QCoreApplication::processEvents();
        take_census(&w, census);
        // The views of a page's own tabs, each in turn.
        for (QTabWidget* inner : pages->widget(i)->findChildren<QTabWidget*>()) {
            for (int t = 0; t < inner->count(); ++t) {
                inner->setCurrentIndex(t);
                QCoreApplication::processEvents();
                take_census(&w, census);
            }
        }
    }
    // Printed for the log: named controls are the count minus the unnamed.
    std::printf("accessibility: %d controls, %d of them named\n", census.controls,
                int(census.controls - census.unnamed.size()));
    EXPECT_TRUE(census.unnamed.isEmpty()) << census.unnamed.join('\n').toStdString();
    b.close_and_wait();
}

} // namespace

namespace {

// Every dialog the pages open has its controls named: each opener pressed,
// the dialog walked while it is up, then dismissed.
TEST(Accessibility, EveryDialogIsNamed) {
    Bench b(SimulatedReceiver::Model::Nrd535, "model=535");
    b.start(false);
    MainWindow& w = b.app->window();
    auto* pages = w.findChild<QTabWidget*>();
    // The page index and the object name of a button that opens a dialog on that page.
    const struct {
        int page;
        const char* opener;
    } openers[] = {
        {0, "btn_new_station"}, {0, "btn_edit_station"},  {0, "btn_add_filter"},
        {0, "btn_database"},    {2, "AdvToolBarButton1"}, {2, "btn_edit_channel"},
        {3, "btn_EditTimer"},   {4, "btn_edit_log"},      {5, "btn_Setup"},
        {7, "btn_AudioSetup"},
    };
    QStringList walked;
    QStringList without_mnemonic;
    AccessibleCensus census;
    for (const auto& o : openers) {
        pages->setCurrentIndex(o.page);
        auto* opener = w.findChild<QPushButton*>(QString::fromLatin1(o.opener));
        ASSERT_NE(opener, nullptr) << o.opener;
        // A disabled opener is skipped; at least 8 dialogs must still be walked.
        if (!opener->isEnabled()) {
            continue;
        }
        // The dialog runs its own loop: walk and dismiss it (and any question
        // its dismissal asks) from there.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            // Nothing to do while no modal widget is active or the window itself is reported.
            if (!dialog || dialog == &w) {
                return;
            }
            walked.append(QString::fromLatin1(o.opener) + u' ' + dialog->objectName());
            take_census(dialog, census);
            // Alt and a letter reach every button of our own dialogs.
            if (!qobject_cast<QMessageBox*>(dialog)) {
                for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
                    if (!button->text().isEmpty() && !button->text().contains(u'&')) {
                        without_mnemonic.append(dialog->objectName() + u' ' + button->text());
                    }
                }
            }
            // Dismissed once this slot has returned, so that a question asked
            // on the way out meets this watch again.
            QTimer::singleShot(0, dialog, [dialog] {
                if (auto* d = qobject_cast<QDialog*>(dialog)) {
                    d->reject();
                } else {
                    dialog->close();
                }
            });
        });
        watch.start(20);
        // click runs the dialog's loop and returns when it ends; the watch is then stopped and
        // pending events run.
        opener->click(); // returns when its dialog has ended
        watch.stop();
        QCoreApplication::processEvents();
    }
    std::printf("accessibility: dialogs %s: %d controls, %d of them named\n",
                qUtf8Printable(walked.join(", ")), census.controls,
                int(census.controls - census.unnamed.size()));
    EXPECT_GE(walked.size(), 8) << walked.join(", ").toStdString();
    EXPECT_TRUE(census.unnamed.isEmpty()) << census.unnamed.join('\n').toStdString();
    EXPECT_TRUE(without_mnemonic.isEmpty()) << without_mnemonic.join('\n').toStdString();
    b.close_and_wait();
}

} // namespace

namespace {

// A screen reader's user tunes by the keys' press actions, and hears the
// frequency the receiver then reports.
TEST(Accessibility, KeysPressedByTheirActionsTune) {
    // Tuning and reading the panel through accessibility interfaces alone, as a screen reader
    // would.
    Bench b(SimulatedReceiver::Model::Nrd535, "model=535");
    b.sim.set_frequency_hz(7205000);
    b.start(false);
    ASSERT_TRUE(wait_until([&] { return b.label("lbl_vfo_A") == "7205.000"; }, 8000));
    b.take_received();
    MainWindow& w = b.app->window();
    // Returns the accessible interface of a widget found by object name.
    const auto iface = [&w](const char* name) {
        return QAccessible::queryAccessibleInterface(w.findChild<QWidget*>(name));
    };
    QAccessibleInterface* display = iface("lbl_vfo_A");
    // The display's accessible name adds the unit to the text shown.
    EXPECT_EQ(display->text(QAccessible::Name), "7205.000 kHz");
    // Each key must report the Button role and is pressed through its press action. After kHz the
    // tune goes out as F09955000, and the display's name follows the report.
    for (const char* key : {"num9", "num9", "num5", "num5", "img_KHz"}) {
        QAccessibleInterface* k = iface(key);
        ASSERT_EQ(k->role(), QAccessible::Button) << key;
        k->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }
    ASSERT_TRUE(b.wait_received(1));
    EXPECT_EQ(b.take_received().front(), "F09955000");
    ASSERT_TRUE(wait_until([&] { return display->text(QAccessible::Name) == "9955.000 kHz"; }))
        << display->text(QAccessible::Name).toStdString();

    // The lamps are checked states, the S-meter a level in S units, the dial
    // steps by its actions, the setting displays say what they show.
    EXPECT_TRUE(iface("btn_vfoA")->state().checkable);
    EXPECT_TRUE(iface("btn_vfoA")->state().checked);
    EXPECT_FALSE(iface("btn_lock")->state().checked);
    // The S-meter is a progress bar with a value interface whose text starts with S.
    QAccessibleInterface* meter = iface("sMeter");
    EXPECT_EQ(meter->role(), QAccessible::ProgressBar);
    EXPECT_EQ(meter->text(QAccessible::Name), "S-meter");
    ASSERT_NE(meter->valueInterface(), nullptr);
    EXPECT_TRUE(meter->text(QAccessible::Value).startsWith("S"))
        << meter->text(QAccessible::Value).toStdString();
    QAccessibleInterface* dial = iface("img_dial");
    EXPECT_EQ(dial->role(), QAccessible::Dial);
    b.take_received();
    // increaseAction on the dial steps up once; from 9955 kHz the command still starts with F0995.
    dial->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    ASSERT_TRUE(b.wait_received(1));
    EXPECT_TRUE(b.take_received().front().startsWith("F0995")) << "one step up";
    EXPECT_EQ(iface("p_mode")->text(QAccessible::Name), "Mode: AM");

    // With the focus on a key, Space presses it; the digits still type.
    w.findChild<QWidget*>("num7")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_2);
    EXPECT_EQ(b.label("lbl_vfo_A"), "72");
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "num7") << "the focus stays";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    b.close_and_wait();
}

// Tab walks from the panel keyboard through the panel's keys, sliders,
// keypad and dial to the page tabs and the page's grid and buttons, and
// round again.
TEST(Accessibility, TabOrder) {
    // The whole tab chain from Edit1 round back to Edit1 and backwards, then per page: leaving
    // grids with Tab, Ctrl page switching and Alt letters.
    Bench b(SimulatedReceiver::Model::Nrd535, "model=535");
    b.start(false);
    MainWindow& w = b.app->window();
    // Waits until the station grid is visible, so the chain is laid out.
    ASSERT_TRUE(wait_until([&] { return w.findChild<QWidget*>("DBGrid1")->isVisible(); }));
    w.findChild<QWidget*>("Edit1")->setFocus(Qt::TabFocusReason);
    const QStringList expected =
        QString("Edit1 "
                "btn_mode btn_BW btn_agc btn_ATT btn_NB btn_MEMO "
                "btn_01k btn_1k btn_3k btn_5k btn_9k btn_12k btn_User_k btn_freq_down btn_freq_up "
                "btn_vfoA btn_channel btn_lock btn_chd btn_chu btn_POWER "
                "track1 track2 "
                "num7 num8 num9 img_clr num4 num5 num6 img_MHz num1 num2 num3 img_KHz num0 img_dot "
                "img_dial "
                "qt_tabwidget_tabbar "
                "DBGrid1 btn_new_station btn_delete_station btn_edit_station btn_add_filter "
                "btn_to_log btn_2_timer btn_record_broadcast btn_to_pref btn_database "
                "btn_update_schedules "
                "Edit1")
            .split(' ');
    QStringList order;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QWidget* f = QApplication::focusWidget();
        order.append(f ? f->objectName() : "<none>");
        if (i + 1 < expected.size()) {
            QTest::keyClick(f ? f : &w, Qt::Key_Tab);
        }
    }
    EXPECT_EQ(order, expected);
    // Backtab from Edit1 goes back to the last button of the page.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "btn_update_schedules")
        << "and backwards";

    // Out of every list with Tab alone, even from a cell; Ctrl+PgDn and
    // Ctrl+Tab change the page from there; the page's buttons have Alt letters.
    auto* pages = w.findChild<QTabWidget*>("AdvOfficePager1");
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        // For each visible grid: a current cell in column 1, or 0 with one column, when it has
        // rows. Tab must leave it. Ctrl+PageDown and Ctrl+Tab must each move to the next page, the
        // last wrapping to the first by the modulo.
        for (QTableView* grid : pages->widget(page)->findChildren<QTableView*>()) {
            if (!grid->isVisible()) {
                continue;
            }
            if (grid->model()->rowCount() > 0) {
                grid->setCurrentIndex(
                    grid->model()->index(0, std::min(1, grid->model()->columnCount() - 1)));
            }
            grid->setFocus(Qt::TabFocusReason);
            QTest::keyClick(grid, Qt::Key_Tab);
            EXPECT_NE(QApplication::focusWidget(), grid) << grid->objectName().toStdString();
            grid->setFocus(Qt::TabFocusReason);
            QTest::keyClick(grid, Qt::Key_PageDown, Qt::ControlModifier);
            EXPECT_EQ(pages->currentIndex(), (page + 1) % pages->count())
                << grid->objectName().toStdString();
            pages->setCurrentIndex(page);
            grid->setFocus(Qt::TabFocusReason);
            QTest::keyClick(grid, Qt::Key_Tab, Qt::ControlModifier);
            EXPECT_EQ(pages->currentIndex(), (page + 1) % pages->count());
            pages->setCurrentIndex(page);
        }
        // Each visible button with text on each page must carry an '&'.
        for (QPushButton* button : pages->widget(page)->findChildren<QPushButton*>()) {
            if (button->isVisible() && !button->text().isEmpty()) {
                EXPECT_TRUE(button->text().contains(u'&'))
                    << "page " << page << ": " << button->objectName().toStdString();
            }
        }
    }
    b.close_and_wait();
}

// The listening scan of the whole program against the nrdsim program with a
// signal map: the stations of a small list, tuned over the serial line, read
// from the polling's reports; the Signal page's table strongest first with
// the map's readings, a station off the map at the noise floor.
TEST(SignalPage, ScanAgainstNrdsimWithASignalMap) {
    // The map file pairs, on each line, a frequency in kHz with the reading the simulator reports
    // there.
    QTemporaryDir maps;
    const QString map = maps.filePath("signal.txt");
    {
        QFile f(map);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("9410 80\n6000 150\n15550 60\n");
    }
    // SimProcess runs the simulator as its own process for the 535 with the map; its home folder
    // becomes the app's program folder.
    SimProcess sim("535", {"--signal", map});
    ASSERT_TRUE(sim.started());
    // Short settle and dwell times in the signal section keep the scan within the 30 s wait.
    sim.write_settings("[signal]\nsettle_ms=100\ndwell_ms=800\n");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fill");
        db.setDatabaseName(sim.home() + "/sondrel.db");
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        // Four stations scheduled all day; 11700 kHz is not in the map.
        const std::pair<int, const char*> stations[] = {
            {6000, "RHC"}, {9410, "BBC"}, {11700, "Quiet"}, {15550, "RNZ"}};
        for (const auto& [khz, name] : stations) {
            q.prepare("INSERT INTO tbl_frequency (Frequenza, Stazione, Modo, BWidth, AGC, Atten, "
                      "B_time, E_time) VALUES (?, ?, 'AM', 'WIDE', 'SLOW', 'OFF', '00:00', "
                      "'23:59')");
            q.addBindValue(khz);
            q.addBindValue(name);
            ASSERT_TRUE(q.exec());
        }
    }
    QSqlDatabase::removeDatabase("fill");

    SondrelApp app(ProgramFolder(sim.home()), false);
    app.start();
    ASSERT_TRUE(wait_until([&] { return app.started() && app.signal_page(); }));
    app.window().show_page(Page::Signal);
    auto* scan = app.window().findChild<QPushButton*>("btn_scan");
    ASSERT_NE(scan, nullptr);
    // The click starts the scan at once, so running() is already true.
    scan->click();
    ASSERT_TRUE(app.scan().running());
    ASSERT_TRUE(wait_until([&] { return !app.scan().running(); }, 30000));
    auto* grid = app.window().findChild<QTableWidget*>("grd_scan");
    // Four rows in the order the test expects, with the off-map station last at 225.
    ASSERT_EQ(grid->rowCount(), 4);
    QStringList rows;
    for (int r = 0; r < grid->rowCount(); ++r) {
        rows << grid->item(r, 0)->text() + " " + grid->item(r, 3)->text();
    }
    EXPECT_EQ(rows, (QStringList{"RNZ 60", "BBC 80", "RHC 150", "Quiet 225"}));
    // Each station tuned over the serial line once.
    QStringList tuned;
    // Only F lines count: four means each station was tuned exactly once.
    for (const QString& line : sim.texts()) {
        if (line.startsWith("F")) {
            tuned << line;
        }
    }
    EXPECT_EQ(tuned.size(), 4) << tuned.join(' ').toStdString();

    // The spy is made before the close, so finished is caught.
    QSignalSpy finished(&app, &SondrelApp::finished);
    app.window().close();
    ASSERT_TRUE(wait_until([&] { return finished.count() == 1; }));
}

} // namespace
