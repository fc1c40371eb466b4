// The whole program in this process: the real main window on the offscreen
// platform, its serial port on a pseudo-terminal served by the simulator.
#include "app/sondrel_app.h"
#include "nrdsim/pty_host.h"
#include "panel/ui/main_window.h"
#include "receiver/traffic_log.h"
#include "support/wait.h"

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Bench {
    // radio_keys: lines of the [Radio] section besides the port.
    explicit Bench(SimulatedReceiver::Model model, const QByteArray& radio_keys) : sim(model) {
        QString error;
        EXPECT_TRUE(host.open(dir.filePath("nrd.pty"), &error)) << error.toStdString();
        QObject::connect(&host, &PtyHost::command_received,
                         [this](const QString& l) { received.append(l); });
        QFile f(dir.filePath("sondrel.ini"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[radio]\nComPort=./nrd.pty\n" + radio_keys + "\n");
    }
    QString label(const char* name) {
        auto* l = app->window().findChild<QLabel*>(QString::fromLatin1(name));
        return l ? l->text() : QStringLiteral("<missing %1>").arg(name);
    }
    void close_and_wait() {
        QSignalSpy finished(app.get(), &SondrelApp::finished);
        app->window().close();
        ASSERT_TRUE(wait_until([&] { return finished.count() == 1; }));
    }

    QTemporaryDir dir;
    SimulatedReceiver sim;
    PtyHost host{sim};
    QStringList received;
    std::unique_ptr<SondrelApp> app;
};

TEST(MainWindow, Nrd535ShowsTheReceiverAndLogsTheTrafficInDebugMode) {
    Bench b(SimulatedReceiver::Model::Nrd535, "model=535\nShowBand=1");
    b.sim.set_frequency_hz(7205000);
    b.app = std::make_unique<SondrelApp>(ProgramFolder(b.dir.path()), true);
    b.app->start();
    TForm1& w = b.app->window();
    EXPECT_EQ(w.windowTitle(), "Sondrel  ( v8.0 )");
    EXPECT_EQ(w.width(), TForm1::debug_width);

    ASSERT_TRUE(wait_until([&] { return b.label("lbl_vfo_A") == "7205.000"; }, 8000))
        << b.label("lbl_vfo_A").toStdString();
    EXPECT_EQ(b.label("p_mode"), "AM");
    EXPECT_EQ(b.label("p_bandW"), "NARR");
    EXPECT_EQ(b.label("p_AGC"), "SLOW");
    EXPECT_EQ(b.label("p_ATT"), "OFF");
    EXPECT_EQ(b.label("p_Noise"), "OFF");
    EXPECT_EQ(b.label("lbl_model"), "JRC-535");
    EXPECT_EQ(b.label("lbl_ch"), "1");
    EXPECT_EQ(b.label("lbl_banda"), "Band ?"); // no band plan loaded yet
    auto* smeter = w.findChild<QWidget*>("sMeter");
    ASSERT_NE(smeter, nullptr);
    EXPECT_FALSE(smeter->isHidden());

    auto* pages = w.findChild<QTabWidget*>();
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->count(), 8);
    EXPECT_EQ(pages->tabText(0), " Stations");
    EXPECT_EQ(pages->tabText(3), "  Timer");
    EXPECT_EQ(pages->tabText(7), "  Audio");
    EXPECT_EQ(pages->currentIndex(), 0);

    auto* log = w.findChild<QPlainTextEdit*>("TrafficLog");
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->isVisible());
    const QString text = log->toPlainText();
    EXPECT_TRUE(text.startsWith("INFO > Selected receiver JRC-535\nINFO > Serial port Open\n"))
        << text.left(200).toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression("\\d\\d:\\d\\d:\\d\\d:\\d{3} ->  H1\n")));
    EXPECT_TRUE(text.contains(" <-  Dati 535 = 0240720500000"));
    EXPECT_TRUE(text.contains(" <-  Receiver Version = V1.10"));
    EXPECT_FALSE(text.contains(" ->  M\n"));
    ASSERT_TRUE(wait_until([&] { return b.received.count("M") >= 2; }));
    EXPECT_TRUE(log->toPlainText().contains("Received Answer OK"));

    b.close_and_wait();
    EXPECT_EQ(b.received.mid(b.received.size() - 7),
              (QStringList{"P+0000", "N0", "U00", "O0", "W+", "I0", "H0"}));
    QFile ini(b.dir.filePath("sondrel.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ini.readAll().contains("HDIM=1090"));
}

TEST(MainWindow, Nrd525WithoutDebugHidesTheLogAndTheSmeter) {
    Bench b(SimulatedReceiver::Model::Nrd525, "model=525\nVDIM=261\nHDIM=800");
    b.app = std::make_unique<SondrelApp>(ProgramFolder(b.dir.path()), false);
    b.app->start();
    TForm1& w = b.app->window();
    ASSERT_TRUE(wait_until([&] { return b.received.contains("H1"); }));
    EXPECT_EQ(b.label("lbl_model"), "JRC-525");
    EXPECT_EQ(b.label("lbl_vfo_A"), "RX ?");
    EXPECT_TRUE(w.findChild<QWidget*>("sMeter")->isHidden());
    EXPECT_TRUE(w.findChild<QWidget*>("TrafficLog")->isHidden());
    EXPECT_TRUE(b.app->log().lines().size() == 4); // the INFO lines only
    EXPECT_EQ(b.app->log().lines()[0], "INFO > Selected receiver  = JRC-525 ");

    // Started compact: the first toggle gives the minimum full size.
    EXPECT_EQ(w.size(), QSize(800, 261));
    EXPECT_EQ(w.minimumHeight(), 261);
    w.toggle_compact();
    EXPECT_EQ(w.size(), QSize(760, 667));
    w.resize(900, 700);
    w.toggle_compact();
    EXPECT_EQ(w.size(), QSize(760, 261));
    w.toggle_compact();
    EXPECT_EQ(w.size(), QSize(900, 700));

    run_events_for(500);
    EXPECT_FALSE(b.received.contains("M"));
    b.close_and_wait();
    EXPECT_EQ(b.received.mid(b.received.size() - 7),
              (QStringList{"P+0000", "N0", "U00", "O0", "W+", "I0", "H0"}));
}

} // namespace
