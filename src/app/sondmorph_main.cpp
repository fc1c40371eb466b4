/*
 * Starts Sondmorph in one of three modes, chosen from the parsed options. Help, version and option
 * errors answer before any Qt application exists. A conversion runs when a format is given, a
 * schedule update when an update folder is given, and otherwise the window opens. Each mode sets
 * the C locale and resolves the program folder before its work, and returns 1 if the folder cannot
 * be had.
 */
#include "common/program_folder.h"
#include "common/termination_signals.h"
#include "common/ui/accessible_names.h"
#include "common/ui/widget_prompt.h"
#include "converter/command_line.h"
#include "converter/sondmorph.h"
#include "converter/ui/sondmorph_window.h"
#include "settings/settings_store.h"
#include "stations/folder_setup.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QMessageBox>
#include <QNetworkProxyFactory>
#include <QTextStream>
#include <cstdio>

namespace {
// The program folder by Sondrel's rule; a first start makes the per-user
// one, with the code lists.
QString program_folder(const SondmorphOptions& options, QString* error) {
    // Only when no home was given is the chosen folder prepared, which is where a first start
    // makes it with the code lists. A given home is returned as chosen.
    const QString executable_dir = QCoreApplication::applicationDirPath();
    const QString chosen = choose_program_folder(options.home, executable_dir, user_data_home());
    if (options.home.isEmpty() &&
        !prepare_program_folder(chosen, shared_data_folder(executable_dir), error)) {
        return QString();
    }
    return chosen;
}

// Skips argv[0] and decodes each argument with the local 8-bit encoding.
QStringList arguments_of(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    return arguments;
}
} // namespace

// Exit codes: 0 for help and version, 2 for bad options, 1 when the program folder fails,
// otherwise what the chosen mode returns.
int main(int argc, char* argv[]) {
    ignore_file_size_signal();
    const SondmorphOptions options = parse_sondmorph_options(arguments_of(argc, argv));
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (options.help) {
        out << sondmorph_usage();
        return 0;
    }
    if (options.version) {
        out << "sondmorph " SONDREL_VERSION "\n";
        return 0;
    }
    if (!options.error.isEmpty()) {
        err << "sondmorph: " << options.error << '\n' << sondmorph_usage();
        return 2;
    }
    // A format takes precedence over an update folder when both are given. Only a QCoreApplication
    // is made here, so no widgets exist in this mode.
    if (options.format) {
        QCoreApplication app(argc, argv);
        QLocale::setDefault(QLocale::c());
        QString error;
        const QString folder = program_folder(options, &error);
        if (folder.isEmpty()) {
            err << "sondmorph: " << error << '\n';
            return 1;
        }
        return run_conversion(options, folder, out, err);
    }
    if (!options.update_folder.isEmpty()) {
        QCoreApplication app(argc, argv);
        QLocale::setDefault(QLocale::c());
        QNetworkProxyFactory::setUseSystemConfiguration(true);
        QString error;
        const QString folder = program_folder(options, &error);
        if (folder.isEmpty()) {
            err << "sondmorph: " << error << '\n';
            return 1;
        }
        // The sources are Sondrel's: [schedules] of its settings file.
        const SettingsStore store(QDir(folder).filePath(QStringLiteral("sondrel.ini")));
        const Settings& s = store.settings();
        QVector<ScheduleUpdate::Source> sources;
        // A source is added only where its flag equals exactly 1. With both flags off the list
        // stays empty.
        if (s.schedules_use_eibi == 1) {
            sources.append({ScheduleFetch::Kind::EiBi, s.schedules_eibi_url, {}, {}, {}});
        }
        if (s.schedules_use_hfcc == 1) {
            sources.append({ScheduleFetch::Kind::Hfcc, s.schedules_hfcc_url, {}, {}, {}});
        }
        // The update is given today's date in UTC, whatever the local time zone.
        return run_update(options, sources, folder, QDateTime::currentDateTimeUtc().date(), out,
                          err);
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sondmorph"));
    // Numbers and times are written with "." and ":" whatever the user's locale.
    QLocale::setDefault(QLocale::c());
    // The prompt has no parent until the window exists; set_parent below attaches it.
    WidgetPrompt prompt(nullptr, QStringLiteral("Sondmorph"));
    QString error;
    const QString folder = program_folder(options, &error);
    if (folder.isEmpty()) {
        err << "sondmorph: " << error << '\n';
        QMessageBox::critical(nullptr, QStringLiteral("Sondmorph"), error);
        return 1;
    }
    Sondmorph logic(prompt, folder, QDir::currentPath());
    complete_accessible_names_of_windows(app);
    SondmorphWindow window(logic);
    give_mnemonics(&window); // its buttons answer to Alt and a letter too
    prompt.set_parent(&window);
    // The code lists are loaded after the window is built and before it is shown.
    logic.load_code_lists();
    window.show();
    return app.exec();
}
