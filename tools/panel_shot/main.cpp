// panel_shot MODEL OUT.png [--compact] [--debug] [--font-scale F] [--page NAME]: starts Sondrel in
// this process against a simulated receiver of that model, lets the opening sequence and a few
// S-meter readings arrive, and saves the main window.
#include "app/main_window.h"
#include "app/sondrel_app.h"
#include "nrdsim/pty_host.h"
#include "receiver/radio_commands.h"
#include "receiver/receiver.h"
#include "stations/database_files.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QLocale>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale::c());
    const QStringList args = app.arguments();
    if (args.size() < 3 || (args[1] != "525" && args[1] != "535")) {
        std::fprintf(stderr, "usage: panel_shot 525|535 OUT.png [--compact] [--debug] "
                             "[--font-scale F] [--page NAME]\n");
        return 2;
    }
    const bool is_535 = args[1] == "535";
    // A system font that much larger, as a user who needs it would set it.
    if (const qsizetype at = args.indexOf("--font-scale"); at > 0 && at + 1 < args.size()) {
        QFont font = QApplication::font();
        font.setPointSizeF(font.pointSizeF() * args[at + 1].toDouble());
        QApplication::setFont(font);
    }
    QTemporaryDir home;
    SimulatedReceiver receiver(is_535 ? SimulatedReceiver::Model::Nrd535
                                      : SimulatedReceiver::Model::Nrd525);
    receiver.set_frequency_hz(is_535 ? 9420000 : 6070000);
    PtyHost host(receiver);
    QString error;
    if (!host.open(home.filePath("nrd.pty"), &error)) {
        std::fprintf(stderr, "panel_shot: %s\n", qUtf8Printable(error));
        return 1;
    }
    QFile ini(home.filePath("sondrel.ini"));
    if (!ini.open(QIODevice::WriteOnly)) {
        return 1;
    }
    ini.write("[Radio]\nComPort=./nrd.pty\nShowBand=1\nmodel=" + args[1].toLatin1() +
              (args.contains("--compact") ? "\nVDIM=261\n" : "\n"));
    ini.close();
    QString db_error;
    init_missing_databases(DatabaseFiles{home.filePath("sondrel.db"), home.filePath("logbook.db")},
                           &db_error);
    load_demo_stations(home.filePath("sondrel.db"), &db_error);

    SondrelApp sondrel(ProgramFolder(home.path()), args.contains("--debug"));
    sondrel.start();
    // The 525 reports only what it is sent: ask it once for the frequency.
    if (!is_535) {
        QTimer::singleShot(400, [&] {
            Receiver::Tune tune;
            tune.hz = 6'070'000;
            sondrel.receiver().tune(tune);
        });
    }
    if (const qsizetype at = args.indexOf("--page"); at > 0 && at + 1 < args.size()) {
        const std::optional<Page> page = MainWindow::page_named(args[at + 1]);
        if (!page) {
            std::fprintf(stderr, "panel_shot: no page named %s\n", qUtf8Printable(args[at + 1]));
            return 2;
        }
        sondrel.window().show_page(*page);
    }
    QTimer::singleShot(2500, [&] {
        const bool saved = sondrel.window().grab().save(args[2]);
        std::printf("panel_shot: %s %s\n", saved ? "saved" : "could not save",
                    qUtf8Printable(args[2]));
        app.exit(saved ? 0 : 1);
    });
    return app.exec();
}
