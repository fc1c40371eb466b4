// An empty Qt window: the baseline that Sondrel's start-up is compared with.
#include "common/ui/first_frame_probe.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(760, 667);
    report_first_frame_if_asked(&window);
    window.show();
    QTimer::singleShot(1000, &app, &QApplication::quit);
    return app.exec();
}
