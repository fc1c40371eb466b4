#include "app/sondrel_app.h"
#include "app/start_options.h"
#include "common/termination_signals.h"
#include "common/ui/first_frame_probe.h"
#include "common/ui/font_warm_up.h"
#include "panel/ui/main_window.h"

#include <QApplication>
#include <QLocale>
#include <cstdio>

int main(int argc, char* argv[]) {
    FontWarmUp fonts;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("SDNV8.0"));
    // Numbers and times are written with "." and ":" whatever the user's locale.
    QLocale::setDefault(QLocale::c());

    const StartOptions options = parse_start_options(app.arguments().mid(1));
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "sondrel: %s\nusage: sondrel [/debug] [--home DIR]\n",
                     qUtf8Printable(options.error));
        return 2;
    }
    const ProgramFolder folder(options.home.isEmpty() ? QCoreApplication::applicationDirPath()
                                                      : options.home);
    fonts.wait();
    SondrelApp sondrel(folder, options.debug);
    TerminationSignals signals_watcher;
    QObject::connect(&signals_watcher, &TerminationSignals::termination_requested,
                     &sondrel.window(), &QWidget::close);
    report_first_frame_if_asked(&sondrel.window());
    sondrel.start();
    return app.exec();
}
