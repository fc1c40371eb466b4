// icon_render IN.svg OUT_DIR NAME: the icon at the sizes desktops look for,
// OUT_DIR/NxN/apps/NAME.png.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char* argv[]) {
    // This is set before QGuiApplication is built, so rendering needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: icon_render IN.svg OUT_DIR NAME\n");
        // Misuse exits with 2; an unreadable SVG or a failed write exits with 1.
        return 2;
    }
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid()) {
        std::fprintf(stderr, "icon_render: %s is not a drawable SVG\n", argv[1]);
        return 1;
    }
    // Each pass renders the whole SVG into a fresh transparent square of that size.
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        svg.render(&p);
        p.end();
        // %2 appears twice, so size 48 gives OUT_DIR/48x48/apps.
        const QString dir =
            QStringLiteral("%1/%2x%2/apps").arg(QString::fromLocal8Bit(argv[2])).arg(size);
        // The result of mkpath is not checked; a directory that cannot be made shows up as a
        // failed save.
        QDir().mkpath(dir);
        if (!image.save(dir + u'/' + QString::fromLocal8Bit(argv[3]) + QStringLiteral(".png"))) {
            std::fprintf(stderr, "icon_render: could not write into %s\n", qUtf8Printable(dir));
            return 1;
        }
    }
    return 0;
}
