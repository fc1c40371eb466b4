// The baselines that Sondrel's start-up is compared with: an empty Qt window,
// or with --text one that shows a line of text (and so pays for loading the
// fonts, as every window with text does).
#include "common/ui/first_frame_probe.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(760, 667);
    if (app.arguments().contains(QStringLiteral("--text"))) {
        auto* label = new QLabel(QStringLiteral("Sondrel"), &window);
        label->move(20, 20);
    }
    report_first_frame_if_asked(&window);
    window.show();
    QTimer::singleShot(1000, &app, &QApplication::quit);
    return app.exec();
}
