// Workbook and schedule figures, measured in process:
//   workbook_bench schedules SCHEDULE_DIR COUNTRY_DAT
//       Sondmorph converting HFCC A26 and EiBi A23 (with lookups) beside
//       reading and splitting the same files into fields.
//   workbook_bench workbook DIR ROWS
//       writing and reading a station workbook of ROWS stations, and importing
//       it into a new station table; leaves DIR/stations.xls and
//       DIR/stations.csv for the comparison with other tools.
#include "common/stream_prompt.h"
#include "converter/schedule_converter.h"
#include "converter/schedule_text.h"
#include "stations/database_files.h"
#include "stations/station_database.h"
#include "stations/station_exchange.h"
#include "stations/station_lists.h"
#include "stations/station_workbook.h"
#include "workbook/station_sheet.h"
#include "workbook/xls_reader.h"
#include "workbook/xls_writer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Runs the work `runs` times, timing each run in nanoseconds and converting to milliseconds, then
// sorts and returns the middle element. For 9 runs that is index 4, the fifth fastest. For an even
// count such as 4 it is index 2, the upper of the two middle values. runs must be at least one.
double median_ms(int runs, const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Ends the process with status 1 and the reader's message when the file cannot be read, so no
// figure is ever timed on a failed read.
QStringList read(const QString& path) {
    QString error;
    const auto lines = schedule_text::read_lines(path, &error);
    if (!lines) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(error));
        std::exit(1);
    }
    return *lines;
}

// Same exit-on-failure rule as read(), for a code list; name_end is passed through unchanged to
// CodeList::load.
CodeList load(const QString& path, int name_end) {
    QString error;
    const auto list = CodeList::load(path, name_end, &error);
    if (!list) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(error));
        std::exit(1);
    }
    return *list;
}

// Prints four medians of nine runs each. For each format the conversion comes first, then the
// plain read-and-split of the same file, so the two can be set side by side.
int schedules(const QString& dir, const QString& country_dat) {
    using namespace schedule_converter;
    const QString hfcc = dir + QStringLiteral("/hfcc/a26allx2/A26all00.TXT");
    const QString eibi = dir + QStringLiteral("/eibi/sked-a23.csv");
    // volatile so that the sizes summed into it count as used, and the measured work cannot be
    // dropped as dead code.
    volatile qsizetype sink = 0;

    // The plain work: the file read and cut into its fields.
    const double hfcc_plain = median_ms(9, [&] {
        const QStringList lines = read(hfcc);
        // Ten start/end pairs handed to schedule_text::field; static, so the table is built once
        // for all nine runs. Every line is cut ten times.
        static const int cuts[][2] = {{1, 6},   {6, 10},    {11, 15},   {48, 50},   {51, 55},
                                      {56, 63}, {102, 112}, {113, 116}, {117, 120}, {151, 159}};
        for (const QString& line : lines) {
            for (const auto& c : cuts) {
                sink = sink + schedule_text::field(line, c[0], c[1]).size();
            }
        }
    });
    // The three code lists are loaded inside the timed lambda, so this figure includes their
    // loading. The fourth list is left empty.
    const double hfcc_convert = median_ms(9, [&] {
        const CodeLists lists{
            load(dir + QStringLiteral("/hfcc/a26allx2/admin.txt"), CodeList::kCountryNameEnd),
            load(dir + QStringLiteral("/hfcc/a26allx2/broadcas.txt"),
                 CodeList::kBroadcasterNameEnd),
            load(dir + QStringLiteral("/hfcc/a26allx2/site.txt"), CodeList::kSiteNameEnd),
            CodeList()};
        sink = sink + convert(Format::Hfcc, read(hfcc), {}, lists).size();
    });
    // Splitting each line on ';' stands as the plain work for the EiBi file.
    const double eibi_plain = median_ms(9, [&] {
        for (const QString& line : read(eibi)) {
            sink = sink + line.split(u';').size();
        }
    });
    // Only the countries list is filled, from COUNTRY_DAT, and its load is timed along with the
    // conversion.
    const double eibi_convert = median_ms(9, [&] {
        CodeLists lists;
        lists.countries = load(country_dat, CodeList::kCountryNameEnd);
        sink = sink + convert(Format::EiBi, read(eibi), {}, lists).size();
    });
    std::printf("hfcc %.2f %.2f\neibi %.2f %.2f\n", hfcc_convert, hfcc_plain, eibi_convert,
                eibi_plain);
    return 0;
}

// Builds a deterministic sheet: the header row, then `rows` stations, so rows.size() is rows + 1.
// Frequency for i = 1: 150 + 7919 + 0 = 8069. For i = 5: 150 + 39595 % 29850 + 0.25 = 9895.25.
// Start time for i = 1000: 37000 % 1440 = 1000 minutes, so "16:40", with end "17:00". Every name
// carries a non-ASCII letter, which the read-back comparison also checks.
TextSheet generated_sheet(int rows) {
    TextSheet sheet{station_sheet::kSheetName, {station_sheet::header()}};
    const char* modes[] = {"AM", "USB", "LSB", "CW"};
    for (int i = 0; i < rows; ++i) {
        const int minutes = (i * 37) % 1440;
        sheet.rows.append(QStringList{
            QString::number(150 + (i * 7919) % 29850 + (i % 4) * 0.25),
            QStringLiteral("Station %1 Rádio Difusora").arg(i),
            QStringLiteral("CALL%1").arg(i % 997), QStringLiteral("BROADCAST"),
            QStringLiteral("COUNTRY %1").arg(i % 200), QStringLiteral("English"),
            QStringLiteral("%1:%2")
                .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                .arg(minutes % 60, 2, 10, QLatin1Char('0')),
            QStringLiteral("%1:00").arg((minutes / 60 + 1) % 24, 2, 10, QLatin1Char('0')),
            QStringLiteral("Power= %1  * Azimuth= %2").arg(100 + i % 400).arg(i % 360),
            QLatin1String(modes[i % 4]), QStringLiteral("WIDE"), QStringLiteral("OFF"),
            QStringLiteral("SLOW"), i % 7 ? QString() : QStringLiteral("1245"),
            i % 3 ? QStringLiteral("WOF") : QStringLiteral("D/b"), QString::number(100 + i % 400),
            i % 5 ? QString::number(i % 360) : QStringLiteral("ND")});
    }
    return sheet;
}

// Quotes every cell and doubles any quote inside it, so a"b becomes "a""b". Cells are joined by
// commas and each row, the header included, ends with a newline, encoded as UTF-8.
QByteArray csv_of(const TextSheet& sheet) {
    QByteArray out;
    for (const QStringList& row : sheet.rows) {
        QStringList cells;
        for (const QString& cell : row) {
            cells.append(u'"' + QString(cell).replace(u'"', QLatin1String("\"\"")) + u'"');
        }
        out += cells.join(u',').toUtf8() + '\n';
    }
    return out;
}

int workbook(const QString& dir, int rows) {
    const TextSheet sheet = generated_sheet(rows);
    const QString xls = dir + QStringLiteral("/stations.xls");
    QString error;
    // Five timed writes, each overwriting the same stations.xls; any failure exits with status 1.
    const double write = median_ms(5, [&] {
        if (!write_xls(xls, {sheet}, &error)) {
            std::fprintf(stderr, "%s\n", qUtf8Printable(error));
            std::exit(1);
        }
    });
    std::optional<TextSheet> read_back;
    // The sheet kept is the one from the last of the five timed reads.
    const double read = median_ms(5, [&] { read_back = read_xls_sheet(xls, "Stations", &error); });
    // Compares every row, the header included. A mismatch returns 1 before the CSV is written or
    // anything is imported.
    if (!read_back || read_back->rows != sheet.rows) {
        std::fprintf(stderr, "the workbook did not read back as written\n");
        return 1;
    }
    // The CSV is written once, outside any timing.
    QFile csv(dir + QStringLiteral("/stations.csv"));
    csv.open(QIODevice::WriteOnly);
    csv.write(csv_of(sheet));
    csv.close();

    const DatabaseFiles files{dir + QStringLiteral("/sondrel.db"),
                              dir + QStringLiteral("/logbook.db")};
    // Counted as a failure only when the call returns an empty list and also sets an error. An
    // empty list with no error goes on.
    if (init_missing_databases(files, &error).isEmpty() && !error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(error));
        return 1;
    }
    // The program's own connection, as "Import" uses it.
    StationDatabase database(files);
    if (database.open_databases_at_start(&error) != StationDatabase::Failure::None) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(error));
        return 1;
    }
    QSqlDatabase db = database.station();
    // Each run imports into an emptied table, as the first import of a list.
    std::vector<double> imports;
    // The table is emptied before the timer starts, so clearing is not timed. The median is taken
    // inline, as median_ms does, because a failed store must return 1 from here.
    for (int run = 0; run < 5; ++run) {
        QSqlQuery(db).exec(QStringLiteral("DELETE FROM tbl_frequency"));
        QElapsedTimer t;
        t.start();
        if (!station_workbook::store(db, *read_back, true, &error)) {
            std::fprintf(stderr, "%s\n", qUtf8Printable(error));
            return 1;
        }
        imports.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(imports.begin(), imports.end());
    // With five runs this is index 2, the middle figure.
    const double import = imports[imports.size() / 2];
    std::printf("write %.2f\nread %.2f\nimport %.2f\n", write, read, import);
    return 0;
}

// Peak resident memory of this process so far, in MiB.
double peak_mib() {
    // Reads the VmHWM line of /proc/self/status, which is in kB. "VmHWM:   204800 kB" gives 204800
    // / 1024 = 200 MiB. Returns 0 when the file cannot be opened or the line is absent.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:")) {
                return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
            }
        }
    }
    return 0;
}

// A workbook crafted against the reader: every row of the format, each with
// thirteen cells far right of the station columns. Written first, then
// imported by a fresh run of this program, which reports its peak memory.
int crafted(const QString& dir, bool write) {
    const QString xls = dir + QStringLiteral("/crafted.xls");
    QString error;
    if (write) {
        // kMaxSheetColumns cells, all empty except the last thirteen, which hold "x" and their
        // column index.
        QStringList far_right(kMaxSheetColumns);
        for (int c = kMaxSheetColumns - 13; c < kMaxSheetColumns; ++c) {
            far_right[c] = QStringLiteral("x%1").arg(c);
        }
        // kMaxSheetRows copies of that row, with no header row.
        if (!write_xls(xls, {TextSheet{"Stations", QVector<QStringList>(kMaxSheetRows, far_right)}},
                       &error)) {
            std::fprintf(stderr, "%s\n", qUtf8Printable(error));
            return 1;
        }
        std::printf("size %.1f\n", double(QFile(xls).size()) / (1024 * 1024));
        return 0;
    }
    const DatabaseFiles files{dir + QStringLiteral("/sondrel.db"),
                              dir + QStringLiteral("/logbook.db")};
    // The result of creating missing databases is not checked here; only a failure to open them
    // stops the run.
    init_missing_databases(files, &error);
    StationDatabase database(files);
    if (database.open_databases_at_start(&error) != StationDatabase::Failure::None) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(error));
        return 1;
    }
    StationLists lists(database);
    QTextStream out(stderr);
    StreamPrompt prompt(out, QStringLiteral("workbook_bench"));
    // Anything other than Outcome::Done counts as refused. The peak is read after the import, so
    // it covers the whole import.
    const bool imported = StationExchange(lists, prompt).import_from(xls, true, &error) ==
                          StationExchange::Outcome::Done;
    std::printf("refused %d\npeak %.1f\n", imported ? 0 : 1, peak_mib());
    return 0;
}

} // namespace

// Each mode needs exactly three arguments after the program name; anything else prints the usage
// and returns 2. A ROWS that is not a number gives 0 from toInt, so the sheet holds only its
// header. For crafted, any word but "write" runs the import.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("schedules")) {
        return schedules(args[2], args[3]);
    }
    if (args.size() == 4 && args[1] == QLatin1String("workbook")) {
        return workbook(args[2], args[3].toInt());
    }
    if (args.size() == 4 && args[1] == QLatin1String("crafted")) {
        return crafted(args[2], args[3] == QLatin1String("write"));
    }
    std::fprintf(stderr, "usage: workbook_bench schedules DIR COUNTRY_DAT | workbook DIR ROWS | "
                         "crafted DIR write|import\n");
    return 2;
}
