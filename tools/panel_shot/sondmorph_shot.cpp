// sondmorph_shot OUT.png --eibi|--hfcc|--swskeds FILE [--home DIR]: Sondmorph's
// window after converting a schedule, for the picture in docs/.
#include "common/stream_prompt.h"
#include "converter/command_line.h"
#include "converter/sondmorph.h"
#include "converter/ui/sondmorph_window.h"

#include <QApplication>
#include <QLocale>
#include <QTimer>
#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale::c());
    const QStringList args = app.arguments();
    // Everything after OUT.png is passed to the converter's option parser, with an --out path
    // appended to it.
    const SondmorphOptions options =
        parse_sondmorph_options(args.mid(2) + QStringList{"--out", "unused.xls"});
    // Needs at least program, OUT.png, format flag and FILE, a recognised format, and no parse
    // error.
    if (args.size() < 4 || !options.format || !options.error.isEmpty()) {
        std::fprintf(stderr, "usage: sondmorph_shot OUT.png --eibi|--hfcc|--swskeds FILE "
                             "[--home DIR]\n");
        return 2;
    }
    QTextStream err(stderr);
    StreamPrompt prompt(err, QStringLiteral("sondmorph_shot"));
    // Without --home, the executable's own directory is used.
    Sondmorph logic(prompt, options.home.isEmpty() ? app.applicationDirPath() : options.home,
                    QString());
    logic.load_code_lists();
    SondmorphWindow window(logic);
    window.resize(1180, 560);
    window.show();
    QString error;
    // Runs after the window is shown; on failure the program exits with 1 and nothing is grabbed.
    if (!logic.convert_file(*options.format, options.input, &error)) {
        std::fprintf(stderr, "sondmorph_shot: %s\n", qUtf8Printable(error));
        return 1;
    }
    // The delay lets the event loop paint the converted result before the grab. The exit code is 0
    // only if the PNG was saved.
    QTimer::singleShot(300, [&] {
        const bool saved = window.grab().save(args[1]);
        std::printf("sondmorph_shot: %s %s\n", saved ? "saved" : "could not save",
                    qUtf8Printable(args[1]));
        app.exit(saved ? 0 : 1);
    });
    return app.exec();
}
