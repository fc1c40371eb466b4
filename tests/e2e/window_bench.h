#pragma once

// The whole program in this process: the real main window on the offscreen
// platform, its serial port on a pseudo-terminal served by the simulator.
#include "app/main_window.h"
#include "app/sondrel_app.h"
#include "nrdsim/pty_host.h"
#include "panel/ui/panel_button.h"
#include "support/program_folder_setup.h"
#include "support/wait.h"

#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTableView>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// A port of 127.0.0.1 that was free a moment ago.
inline quint16 free_port() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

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
        f.close();
        EXPECT_TRUE(prepare_databases(dir.path()));
    }
    QString label(const char* name) {
        auto* l = app->window().findChild<QLabel*>(QString::fromLatin1(name));
        return l ? l->text() : QStringLiteral("<missing %1>").arg(name);
    }
    void start(bool debug) {
        app = std::make_unique<SondrelApp>(ProgramFolder(dir.path()), debug, clock);
        if (prepare) {
            prepare(*app);
        }
        app->start();
        EXPECT_TRUE(wait_until([this] { return app->started(); }));
    }
    // Started, the opening sequence sent and set aside: the station grid.
    QTableView* start_on_the_station_list() {
        start(false);
        EXPECT_TRUE(wait_received(1));
        run_events_for(600);
        take_received();
        return app->window().findChild<QTableView*>("DBGrid1");
    }
    PanelButton* button(const char* name) {
        return app->window().findChild<PanelButton*>(QString::fromLatin1(name));
    }
    void click(const char* name, Qt::MouseButton which = Qt::LeftButton) {
        PanelButton* b = button(name);
        ASSERT_NE(b, nullptr) << name;
        QTest::mousePress(b, which, {}, b->rect().center());
        QTest::mouseRelease(b, which, {}, b->rect().center());
    }
    // What the receiver got since the last call, S-meter queries left out.
    QStringList take_received() {
        QStringList out = received.mid(taken);
        taken = received.size();
        out.removeAll("M");
        return out;
    }
    bool wait_received(int count) {
        return wait_until([&] {
            QStringList pending = received.mid(taken);
            pending.removeAll("M");
            return pending.size() >= count;
        });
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
    qsizetype taken = 0;
    const Clock* clock = nullptr; // the system's when none is set
    // Run on the program before it starts (a server turned on for the run).
    std::function<void(SondrelApp&)> prepare;
    std::unique_ptr<SondrelApp> app;
};
