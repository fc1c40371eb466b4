/*
 * The program's entry point: main answers --help, --version and option errors at once and hands
 * --web-password and --init to one-shot helpers that run on a windowless QCoreApplication and
 * exit. Otherwise it makes the QApplication, prepares the program folder and builds the
 * SondrelApp. It enables rigctld or the web remote on it before start(), as SondrelApp requires,
 * routes SIGTERM and SIGINT to SondrelApp::terminate, and returns whatever code the event loop
 * ends with.
 */
#include "app/main_window.h"
#include "app/sondrel_app.h"
#include "app/start_options.h"
#include "common/termination_signals.h"
#include "common/ui/first_frame_probe.h"
#include "settings/ini_file.h"
#include "settings/settings.h"
#include "settings/settings_store.h"
#include "stations/database_files.h"
#include "stations/folder_setup.h"
#include "web/web_password.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMessageBox>
#include <QTextStream>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace {
// sondrel --init [--demo] [--home DIR]: makes the database files that are
// missing (and fills a new station list with the demonstration stations).
int init_program_folder(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    // The options are parsed again from the application's own arguments, skipping the program
    // name, so that --home is honoured here too.
    const StartOptions options = parse_start_options(app.arguments().mid(1));
    const ProgramFolder folder(choose_program_folder(
        options.home, QCoreApplication::applicationDirPath(), user_data_home()));
    // The folder may not exist yet; it must before the settings file or databases can be written
    // into it.
    QDir().mkpath(folder.path());
    // A folder without settings gets the file every key of which is left out.
    const QString ini = folder.file(QStringLiteral("sondrel.ini"));
    QString ini_error;
    if (!QFile::exists(ini)) {
        if (write_default_settings(ini, &ini_error)) {
            std::printf("sondrel: created %s\n", qUtf8Printable(ini));
        } else {
            std::fprintf(stderr, "sondrel: %s\n", qUtf8Printable(ini_error));
        }
    }
    // The settings are read whether the file was just written or was already there, so database
    // paths come from the user's settings when they exist.
    const Settings settings =
        read_settings(IniFile::load(folder.file(QStringLiteral("sondrel.ini"))));
    const DatabaseFiles files = DatabaseFiles::from_settings(folder, settings);
    QString error;
    QStringList made = init_missing_databases(files, &error);
    // The code lists too, so that Sondmorph finds them there, as after a first start.
    made += copy_missing_code_lists(folder.path(),
                                    shared_data_folder(QCoreApplication::applicationDirPath()));
    // Files made before a failure are still reported, so the user sees what exists before the
    // error ends the run with code 1.
    for (const QString& file : made) {
        std::printf("sondrel: created %s\n", qUtf8Printable(file));
    }
    if (!error.isEmpty()) {
        std::fprintf(stderr, "sondrel: %s\n", qUtf8Printable(error));
        return 1;
    }
    // Demonstration stations go only into a station database created by this run, so an existing
    // list is never filled with them.
    if (app.arguments().contains(QStringLiteral("--demo")) && made.contains(files.station)) {
        if (!load_demo_stations(files.station, &error)) {
            std::fprintf(stderr, "sondrel: demo stations not loaded: %s\n", qUtf8Printable(error));
            return 1;
        }
        std::printf("sondrel: demonstration stations loaded\n");
    }
    return 0;
}
// A line typed on the terminal without showing it.
QString read_hidden(const char* prompt) {
    std::fprintf(stderr, "%s", prompt);
    std::fflush(stderr);
    termios before{};
    // When stdin is not a terminal, or its attributes cannot be read, echo is left alone and the
    // line is read as piped input.
    const bool terminal = ::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &before) == 0;
    if (terminal) {
        termios hidden = before;
        // Only ECHO is cleared; TCSAFLUSH also drops anything typed before the prompt.
        hidden.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &hidden);
    }
    QTextStream in(stdin);
    const QString line = in.readLine();
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &before);
        std::fprintf(stderr, "\n");
    }
    return line;
}

// sondrel --web-password [--home DIR]: the web remote's password, typed
// twice, kept as its hash; an empty one removes it.
int set_web_password_from_terminal(int argc, char* argv[], const StartOptions& options) {
    QCoreApplication app(argc, argv);
    const ProgramFolder folder(choose_program_folder(
        options.home, QCoreApplication::applicationDirPath(), user_data_home()));
    QDir().mkpath(folder.path());
    const QString password = read_hidden("Web remote password (empty: none): ");
    // A mismatch returns before the settings are opened, so the stored password stays as it was.
    if (read_hidden("The same again: ") != password) {
        std::fprintf(stderr, "sondrel: the two passwords differ; nothing changed\n");
        return 1;
    }
    SettingsStore settings(folder.file(QStringLiteral("sondrel.ini")));
    QString error;
    if (!set_web_password(settings, password, &error)) {
        std::fprintf(stderr, "sondrel: %s\n", qUtf8Printable(error));
        return 1;
    }
    std::printf("sondrel: %s\n", password.isEmpty()
                                     ? "the web remote has no password now"
                                     : "the web remote's password is set (kept as a hash)");
    return 0;
}
} // namespace

int main(int argc, char* argv[]) {
    ignore_file_size_signal();
    QStringList arguments;
    // The arguments are decoded by hand because no QApplication exists yet to provide them.
    for (int i = 1; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    const StartOptions options = parse_start_options(arguments);
    if (options.help) {
        std::printf("%s", qUtf8Printable(sondrel_usage()));
        return 0;
    }
    if (options.version) {
        std::printf("sondrel " SONDREL_VERSION "\n");
        return 0;
    }
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "sondrel: %s\n%s", qUtf8Printable(options.error),
                     qUtf8Printable(sondrel_usage()));
        // Exit code 2 marks a usage error, apart from code 1 for a failed action.
        return 2;
    }
    if (options.web_password) {
        return set_web_password_from_terminal(argc, argv, options);
    }
    // --init is looked for in the raw arguments after --web-password, so when both are given only
    // the password is set.
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--init") == 0) {
            return init_program_folder(argc, argv);
        }
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("SDNV" SONDREL_VERSION));
    // Numbers and times are written with "." and ":" whatever the user's locale.
    QLocale::setDefault(QLocale::c());

    const QString executable_dir = QCoreApplication::applicationDirPath();
    const QString chosen = choose_program_folder(options.home, executable_dir, user_data_home());
    // A first start makes the per-user folder; a folder given with --home is
    // taken as it is.
    QString error;
    if (options.home.isEmpty() &&
        !prepare_program_folder(chosen, shared_data_folder(executable_dir), &error)) {
        std::fprintf(stderr, "sondrel: %s\n", qUtf8Printable(error));
        // The QApplication exists now, so the error is shown in a dialog as well as on stderr.
        QMessageBox::critical(nullptr, QStringLiteral("Sondrel"), error);
        return 1;
    }
    const ProgramFolder folder(chosen);
    SondrelApp sondrel(folder, options.debug);
    // These calls must come before start(), which is when the servers are launched.
    if (options.rigctld) {
        sondrel.enable_rigctld(options.rigctld_port);
    }
    if (options.web) {
        sondrel.enable_web(options.web_port);
    }
    TerminationSignals signals_watcher;
    QObject::connect(&signals_watcher, &TerminationSignals::termination_requested, &sondrel,
                     &SondrelApp::terminate);
    report_first_frame_if_asked(&sondrel.window());
    // start() only shows the window; databases open and the session starts from inside the event
    // loop, which also ends with code 0 when a database cannot be opened.
    sondrel.start();
    return app.exec();
}
