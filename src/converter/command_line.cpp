/*
 * Turns the command line into SondmorphOptions and runs the two windowless modes. run_conversion
 * converts one schedule file into a workbook. run_update fetches the season's schedules through
 * ScheduleUpdate, waits for it in a local event loop and writes one workbook per source.
 * parse_sondmorph_options comes first: the runners rely on its checks, for example that a format
 * is set for a conversion. Reports go to out and errors to err, and each runner returns the
 * process exit code.
 */
#include "converter/command_line.h"

#include "common/stream_prompt.h"
#include "converter/site_table.h"
#include "converter/sondmorph.h"
#include "workbook/station_sheet.h"
#include "workbook/xls_writer.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QTextStream>

using schedule_converter::Format;

namespace {

// The choice of a group named without regard to case, as the group writes it.
std::optional<QString> choice(const QStringList& choices, const QString& given) {
    // Returns the list's own spelling, so "am" gives "AM" when the list holds "AM".
    for (const QString& c : choices) {
        if (c.compare(given, Qt::CaseInsensitive) == 0) {
            return c;
        }
    }
    return std::nullopt;
}

} // namespace

QString sondmorph_usage() {
    return QStringLiteral(
        "usage: sondmorph [--home DIR] [--help] [--version]\n"
        "       sondmorph --eibi|--hfcc|--swskeds FILE --out FILE.xls\n"
        "                 [--mode AM|LSB|USB|CW|RTTY|FM] [--bw WIDE|INTER|NARR|AUX]\n"
        "                 [--agc SLOW|FAST|OFF] [--home DIR]\n"
        "       sondmorph --update DIR [--mode M] [--bw B] [--agc A] [--home DIR]\n"
        "Without a schedule option it opens its window. With one it converts the\n"
        "schedule, looks up the codes in country.dat, broadcast.dat and site.dat of\n"
        "the program folder (or DIR) and writes the workbook, replacing the file.\n"
        "With --update it downloads the season's EiBi and HFCC schedules named in the\n"
        "[schedules] section of sondrel.ini into DIR and writes a workbook of each\n"
        "there (sked-a26.xls, a26allx2.xls); nothing is merged into a station list.\n");
}

SondmorphOptions parse_sondmorph_options(const QStringList& arguments) {
    SondmorphOptions o;
    struct Choice {
        const char* option;
        const QStringList& choices;
        QString* target;
    };
    const Choice choices[] = {
        {"--mode", schedule_converter::mode_choices(), &o.defaults.mode},
        {"--bw", schedule_converter::bandwidth_choices(), &o.defaults.bandwidth},
        {"--agc", schedule_converter::agc_choices(), &o.defaults.agc},
    };
    const std::pair<const char*, Format> formats[] = {
        {"--eibi", Format::EiBi}, {"--hfcc", Format::Hfcc}, {"--swskeds", Format::SwSkeds}};

    // Parsing stops at the first error, so the message names the first bad argument.
    for (qsizetype i = 0; i < arguments.size() && o.error.isEmpty(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            o.help = true;
            continue;
        }
        if (a == QLatin1String("--version")) {
            o.version = true;
            continue;
        }
        // Every option other than --help and --version takes a value, so one given last is an
        // error whether or not the option exists.
        if (i + 1 >= arguments.size()) {
            o.error = QStringLiteral("unknown or incomplete option \"%1\"").arg(a);
            break;
        }
        // The value is consumed before the option is checked, so an unknown option also takes the
        // word after it.
        const QString value = arguments[++i];
        bool known = false;
        if (a == QLatin1String("--home")) {
            o.home = value;
            known = true;
        } else if (a == QLatin1String("--out")) {
            o.output = value;
            known = true;
        } else if (a == QLatin1String("--update")) {
            o.update_folder = value;
            known = true;
        }
        for (const auto& [name, format] : formats) {
            if (a == QLatin1String(name)) {
                // A second schedule option sets the error, and the loop then stops before the next
                // argument.
                if (o.format) {
                    o.error = QStringLiteral("give one schedule, --eibi, --hfcc or --swskeds");
                }
                o.format = format;
                o.input = value;
                known = true;
            }
        }
        // A bad value sets the error but still counts as known, so the message about the value is
        // not replaced by "unknown option".
        for (const Choice& c : choices) {
            if (a == QLatin1String(c.option)) {
                const auto picked = choice(c.choices, value);
                if (!picked) {
                    o.error = QStringLiteral("%1 takes one of %2, not \"%3\"")
                                  .arg(a, c.choices.join(u' '), value);
                } else {
                    *c.target = *picked;
                }
                known = true;
            }
        }
        if (!known) {
            o.error = QStringLiteral("unknown option \"%1\"").arg(a);
        }
    }
    // These checks across options run only when every argument parsed. --update excludes a
    // schedule and --out, and a schedule and --out each need the other.
    if (o.error.isEmpty() && !o.update_folder.isEmpty() && (o.format || !o.output.isEmpty())) {
        o.error = QStringLiteral("--update fetches the schedules itself: no --eibi, --hfcc, "
                                 "--swskeds or --out with it");
    }
    if (o.error.isEmpty() && o.format && o.output.isEmpty()) {
        o.error = QStringLiteral("--out FILE.xls is missing");
    }
    if (o.error.isEmpty() && !o.format && !o.output.isEmpty()) {
        o.error = QStringLiteral("--out needs a schedule: --eibi, --hfcc or --swskeds FILE");
    }
    return o;
}

int run_conversion(const SondmorphOptions& options, const QString& folder, QTextStream& out,
                   QTextStream& err) {
    StreamPrompt prompt(err, QStringLiteral("sondmorph"));
    Sondmorph sondmorph(prompt, folder, folder);
    sondmorph.load_code_lists();
    sondmorph.set_defaults(options.defaults);
    QString error;
    // save_to runs only when convert_file succeeded; either failure leaves its reason in error and
    // gives exit code 1.
    if (!sondmorph.convert_file(*options.format, options.input, &error) ||
        !sondmorph.save_to(options.output, &error)) {
        err << "sondmorph: " << error << '\n';
        return 1;
    }
    // The table's first row is not a station, hence size minus one.
    out << "sondmorph: " << sondmorph.table().size() - 1 << " stations from "
        << format_name(*options.format) << " schedule " << options.input << " written to "
        << options.output << " (" << options.defaults.mode << ", " << options.defaults.bandwidth
        << ", AGC " << options.defaults.agc << ")";
    if (sondmorph.skipped() > 0) {
        out << "; " << sondmorph.skipped()
            << (sondmorph.skipped() == 1 ? " line skipped" : " lines skipped");
    }
    out << '\n';
    return 0;
}

int run_update(const SondmorphOptions& options, const QVector<ScheduleUpdate::Source>& sources,
               const QString& folder, const QDate& today_utc, QTextStream& out, QTextStream& err) {
    if (sources.isEmpty()) {
        err << "sondmorph: no schedule is in use: [schedules] use_eibi and use_hfcc of "
               "sondrel.ini are both 0\n";
        return 1;
    }
    if (!QDir().mkpath(options.update_folder)) {
        err << "sondmorph: the folder " << options.update_folder << " cannot be made\n";
        return 1;
    }
    QNetworkAccessManager network;
    ScheduleUpdate update(network);
    ScheduleUpdate::Request r;
    r.sources = sources;
    r.cache_folder = options.update_folder;
    r.code_folder = folder;
    r.today_utc = today_utc;
    r.defaults = options.defaults;
    QVector<ScheduleUpdate::Outcome> outcomes;
    // The update reports through signals, so this loop processes events until finished hands over
    // the outcomes and quits it. Both connections are made before start, so a finish that comes
    // during start is still caught.
    QEventLoop loop;
    // Qt::endl flushes each progress line while the download runs.
    QObject::connect(&update, &ScheduleUpdate::stage, &update,
                     [&out](const QString& text) { out << "sondmorph: " << text << Qt::endl; });
    QObject::connect(&update, &ScheduleUpdate::finished, &loop,
                     [&](const QVector<ScheduleUpdate::Outcome>& done) {
                         outcomes = done;
                         loop.quit();
                     });
    update.start(r);
    loop.exec();

    // A failed source sets the exit code to 1, but the remaining sources are still converted and
    // written.
    int code = 0;
    for (const ScheduleUpdate::Outcome& o : std::as_const(outcomes)) {
        const QString name = ScheduleUpdate::schedule_name(o.kind);
        if (!o.note.isEmpty()) {
            out << "sondmorph: " << name << ": " << o.note << '\n';
        }
        if (!o.import) {
            err << "sondmorph: " << name << ": " << o.error << '\n';
            code = 1;
            continue;
        }
        const QFileInfo file(o.path);
        // The workbook takes the fetched file's name up to its last dot and sits beside it:
        // "sked-a26.txt" gives "sked-a26.xls".
        const QString workbook =
            file.dir().filePath(file.completeBaseName() + QStringLiteral(".xls"));
        QVector<QStringList> table;
        table.reserve(o.import->rows.size() + 1);
        // The station header comes first, then the imported rows, hence the reserve of one more
        // row.
        table.append(station_sheet::header());
        table.append(o.import->rows);
        QVector<TextSheet> sheets = station_sheet::sheets_of(table);
        if (!o.import->sites.isEmpty()) {
            // Sites get a sheet of their own only when the import found any; the second argument
            // is true for the EiBi kind.
            sheets.append(site_table::sheet(o.import->sites, o.kind == ScheduleFetch::Kind::EiBi));
        }
        QString error;
        if (!write_xls(workbook, sheets, &error)) {
            err << "sondmorph: " << workbook << ": " << error << '\n';
            code = 1;
            continue;
        }
        out << "sondmorph: " << o.source() << ": " << o.import->rows.size() << " stations from "
            << file.fileName() << " written to " << workbook;
        if (o.import->skipped > 0) {
            out << "; " << o.import->skipped
                << (o.import->skipped == 1 ? " line skipped" : " lines skipped");
        }
        out << '\n';
    }
    return code;
}
