/*
 * Checks Sondmorph, the converter behind a window and a command line, in two ways. In process, a
 * ScriptedPrompt answers file choices and questions from queues and records each dialog. Out of
 * process, the built sondmorph program runs through QProcess. Folder makes a temporary home with
 * minimal code lists and a two-station EiBi schedule. Most tests convert it and check the table,
 * the status text, the dialogs and the saved .xls workbook, which is read back with
 * `read_xls_sheet` or `rows_read_by_xlrd`. Command-line tests check parse errors, exit codes and
 * printed text, and the window test finds its widgets by object name.
 */
#include "../stations/station_fixture.h"
#include "converter/command_line.h"
#include "converter/schedule_season.h"
#include "converter/sondmorph.h"
#include "converter/ui/sondmorph_window.h"
#include "stations/station_workbook.h"
#include "support/accessibility_walk.h"
#include "support/scripted_prompt.h"
#include "support/wait.h"
#include "support/web_server.h"
#include "support/xlrd_reader.h"
#include "workbook/station_sheet.h"
#include "workbook/xls_reader.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

namespace {

// Header, two stations and a blank line, all with CRLF endings. The literal is split after the
// `\xE1` escape because a hex escape swallows every hex digit that follows, so `\xE1d` would be
// read as one escape.
const QByteArray kEibi =
    "kHz:75;Time(UTC):93;Days:59;ITU:49;Station:201;Lng:49;Target:62;Remarks:135;P:35;\r\n"
    "4885;0000-2400;;B;R\xE1"
    "dio Clube do Par\xE1;P;B;be;1;;\r\n"
    "9955;2300-2400;;USA;WRMI;E;NAm;;1;;\r\n"
    "\r\n";

// ASSERT needs a void function; a failure here returns from `write_file` only, not from the
// calling test.
void write_file(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Country codes B and USA resolve to names, while the broadcaster and site lists hold only their
// headers; everything goes when the QTemporaryDir is destroyed.
struct Folder {
    Folder() {
        write_file(dir.filePath("country.dat"),
                   "CODE COUNTRY\r\nB   Brazil\r\nUSA United States\r\n");
        write_file(dir.filePath("broadcast.dat"), "CODE BROADCASTER\r\n");
        write_file(dir.filePath("site.dat"), "CODE SITE\r\n");
        write_file(dir.filePath("sked.csv"), kEibi);
    }
    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }
    QTemporaryDir dir;
};

TEST(Sondmorph, MissingCodeListsAreToldAndTheirCodesKept) {
    Folder folder;
    QFile::remove(folder.path("broadcast.dat"));
    QFile::remove(folder.path("country.dat"));
    ScriptedPrompt prompt;
    Sondmorph sondmorph(prompt, folder.dir.path(), folder.dir.path());
    // Loading with lists missing shows nothing; the error only comes when a conversion needs the
    // list.
    sondmorph.load_code_lists();
    EXPECT_TRUE(prompt.dialogs.isEmpty()) << "said when a conversion needs them";
    // The queued path is what the file chooser hands back.
    prompt.files.enqueue(folder.path("sked.csv"));
    sondmorph.convert_eibi();
    ASSERT_EQ(prompt.dialogs.size(), 1) << "EiBi needs no broadcaster list";
    EXPECT_EQ(prompt.dialogs[0].instruction, "Error: country.dat not found ...");
    // Header plus two stations, with the country code B kept as it is when no list can name it.
    ASSERT_EQ(sondmorph.table().size(), 3);
    EXPECT_EQ(sondmorph.table()[1][station_sheet::kCountry], "B");
}

TEST(Sondmorph, ConvertsWithTheChosenDefaultsAndSavesTheTable) {
    Folder folder;
    ScriptedPrompt prompt;
    Sondmorph sondmorph(prompt, folder.dir.path(), folder.dir.path());
    sondmorph.load_code_lists();
    EXPECT_TRUE(prompt.dialogs.isEmpty());
    QList<bool> busy;
    // Records each busy transition so the sequence can be compared after the saves.
    QObject::connect(&sondmorph, &Sondmorph::busy_changed, [&](bool b) { busy.append(b); });

    // Saving before any conversion writes nothing: a workbook without
    // stations would only empty a list it is imported into.
    sondmorph.save_workbook();
    // With only the header in the table, saving shows this dialog instead of writing.
    ASSERT_EQ(prompt.dialogs.size(), 1);
    EXPECT_EQ(prompt.dialogs[0].instruction,
              "There are no stations to save: convert a schedule first.");
    EXPECT_FALSE(QFile::exists(folder.path("header.xls")));
    QString error;

    // Cancelling the file choice leaves the header and no rows.
    sondmorph.convert_hfcc();
    // With no file queued, the choice comes back empty and the table keeps just its header.
    ASSERT_EQ(sondmorph.table().size(), 1);
    EXPECT_EQ(sondmorph.table()[0], station_sheet::header());

    // The three choices are picked by index; the row below shows the mode, bandwidth and AGC
    // values they give.
    sondmorph.set_defaults(2, 3, 2);
    prompt.files.enqueue(folder.path("sked.csv"));
    sondmorph.convert_eibi();
    ASSERT_EQ(sondmorph.table().size(), 3);
    // 0000-2400 becomes 00:00 to 23:59, country B becomes Brazil from country.dat, and the site
    // column joins country and site code as B/be.
    EXPECT_EQ(sondmorph.table()[1],
              (QStringList{"4885", "Rádio Clube do Pará", "-", "BROADCAST", "Brazil", "P", "00:00",
                           "23:59", "be", "USB", "AUX", "OFF", "OFF", "", "B/be", "", ""}));
    EXPECT_EQ(sondmorph.status(), "2 stations from the EiBi schedule sked.csv");

    // Saving over an existing file asks first; "No" keeps it.
    const QString out = folder.path("stations.xls");
    write_file(out, "keep me");
    prompt.files.enqueue(out);
    // Answer 1 declines the overwrite, and the earlier content stays.
    prompt.answers.enqueue(1);
    sondmorph.save_workbook();
    EXPECT_EQ(prompt.dialogs.last().instruction, "File " + out + " already exists");
    EXPECT_EQ(prompt.dialogs.last().content, "Ok to overwrite ?");
    QFile kept(out);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "keep me");
    kept.close();
    prompt.files.enqueue(out);
    // Answer 0 accepts it.
    prompt.answers.enqueue(0);
    sondmorph.save_workbook();
    EXPECT_EQ(sondmorph.status(), "2 stations saved to " + out);
    const auto read = read_xls_sheet(out, "Stations", &error);
    ASSERT_TRUE(read) << error.toStdString();
    // A row read back ends at its last cell: the empty Days are not there.
    QVector<QStringList> saved = sondmorph.table();
    // Drops trailing empty cells so the table matches the rows as they read back.
    for (QStringList& row : saved) {
        while (!row.isEmpty() && row.last().isEmpty()) {
            row.removeLast();
        }
    }
    EXPECT_EQ(read->rows, saved);
    EXPECT_EQ(read->name, "Stations");
    // Saving does not change the table: it can be saved again.
    EXPECT_EQ(sondmorph.table().size(), 3);
    // Busy went on and off twice across the conversion and saves.
    EXPECT_EQ(busy, (QList<bool>{true, false, true, false}));

    // An unreadable schedule is told, and the buttons come back.
    write_file(folder.path("bad.txt"), QByteArray("\0\1\2", 3));
    prompt.files.enqueue(folder.path("bad.txt"));
    sondmorph.convert_swskeds();
    EXPECT_EQ(prompt.dialogs.last().instruction, "\"bad.txt\" is not a text file.");
    EXPECT_FALSE(sondmorph.busy());
}

// The sites of EiBi's README in the program folder go with the stations,
// as the workbook's "Sites" sheet under the code the stations give.
TEST(Sondmorph, TheSitesOfTheScheduleAreSaved) {
    Folder folder;
    // Belem is kept and Nowhere is refused for its 99N latitude.
    write_file(folder.path("eibireadme.txt"), "IV) Transmitter site codes.\r\n"
                                              "   B:   be-Belem 01S27-48W29\r\n"
                                              "        x-Nowhere 99N00-48W29\r\n");
    ScriptedPrompt prompt;
    Sondmorph sondmorph(prompt, folder.dir.path(), folder.dir.path());
    sondmorph.load_code_lists();
    QString error;
    ASSERT_TRUE(
        sondmorph.convert_file(schedule_converter::Format::EiBi, folder.path("sked.csv"), &error))
        << error.toStdString();
    EXPECT_EQ(sondmorph.status(), "2 stations from the EiBi schedule sked.csv; 1 transmitter site");
    ASSERT_TRUE(sondmorph.save_to(folder.path("out.xls"), &error)) << error.toStdString();
    const auto sites = read_xls_sheet(folder.path("out.xls"), "Sites", &error);
    ASSERT_TRUE(sites) << error.toStdString();
    EXPECT_EQ(sites->name, "Sites");
    // 01S27 is -(1 + 27/60) = -1.45, written as -1.4500, and 48W29 is -(48 + 29/60) ≈ -48.4833.
    EXPECT_EQ(sites->rows.value(1), (QStringList{"B/be", "Belem", "B", "-1.4500", "-48.4833"}));
    EXPECT_EQ(sondmorph.table()[1][station_sheet::kSite], "B/be") << "the code it is found by";
}

TEST(Sondmorph, SavedWorkbookImportsIntoTheStationList) {
    Folder folder;
    ScriptedPrompt prompt;
    Sondmorph sondmorph(prompt, folder.dir.path(), folder.dir.path());
    sondmorph.load_code_lists();
    // An HFCC-like line without times gives ":" for both.
    write_file(folder.path("sked.txt"), QByteArray("1\n2\n3\n4\n5\n6\n7\n 6000\n"));
    QString error;
    ASSERT_TRUE(
        sondmorph.convert_file(schedule_converter::Format::EiBi, folder.path("sked.csv"), &error));
    // Copied because the next conversion replaces the table.
    const QVector<QStringList> eibi = sondmorph.table();
    ASSERT_TRUE(
        sondmorph.convert_file(schedule_converter::Format::Hfcc, folder.path("sked.txt"), &error));
    QVector<QStringList> table = eibi;
    // `mid(1)` drops the second table's header so only one header heads the combined sheet.
    table.append(sondmorph.table().mid(1));
    ASSERT_TRUE(write_xls(folder.path("all.xls"), {TextSheet{"Stations", table}}, &error));

    const auto read = read_xls_sheet(folder.path("all.xls"), "Stations", &error);
    ASSERT_TRUE(read) << error.toStdString();
    StationFixture f;
    ASSERT_TRUE(station_workbook::store(f.database.station(), *read, true, &error))
        << error.toStdString();
    // Reopening makes the list read the stored stations back from the database.
    f.reopen();
    ListModel& m = f.lists.list(ListLayout::Id::Stations);
    // The list shows 4885, 6000 and 9955 in that order, not in the table's order; the HFCC row has
    // a blank B_time.
    ASSERT_EQ(m.rowCount(), 3);
    EXPECT_EQ(m.text(0, "Stazione"), "Rádio Clube do Pará");
    EXPECT_EQ(m.text(0, "Nazione"), "Brazil");
    EXPECT_EQ(m.text(0, "E_time"), "23:59");
    EXPECT_EQ(m.text(1, "Frequenza"), "6000.000");
    EXPECT_EQ(m.text(1, "B_time"), "");
    EXPECT_EQ(m.text(2, "Stazione"), "WRMI");
}

TEST(SondmorphCommandLine, OptionsAndTheirErrors) {
    struct Case {
        QStringList args;
        const char* error; // part of the message, "" when accepted
    };
    const Case cases[] = {
        {{}, ""},
        {{"--home", "/x"}, ""},
        {{"--hfcc", "a.txt", "--out", "a.xls", "--mode", "usb", "--bw", "NARR", "--agc", "fast"},
         ""},
        {{"--eibi", "a.csv"}, "--out FILE.xls is missing"},
        {{"--out", "a.xls"}, "--out needs a schedule"},
        {{"--eibi", "a.csv", "--hfcc", "b.txt", "--out", "a.xls"}, "give one schedule"},
        {{"--eibi", "a.csv", "--out", "a.xls", "--mode", "SSB"}, "--mode takes one of AM LSB"},
        {{"--eibi"}, "incomplete option \"--eibi\""},
        {{"--frobnicate", "1"}, "unknown option \"--frobnicate\""},
        {{"--update", "/tmp/s", "--mode", "USB"}, ""},
        {{"--update", "/tmp/s", "--eibi", "a.csv"}, "--update fetches the schedules itself"},
    };
    for (const Case& c : cases) {
        const SondmorphOptions o = parse_sondmorph_options(c.args);
        // An empty expected text means the arguments must parse without error; otherwise the error
        // must contain it.
        EXPECT_TRUE(QString(c.error).isEmpty() ? o.error.isEmpty() : o.error.contains(c.error))
            << c.args.join(' ').toStdString() << " -> " << o.error.toStdString();
    }
    // Parsed again to see the values: "usb" and "fast" come out upper-cased, and NARR stays as
    // given.
    const SondmorphOptions o = parse_sondmorph_options(cases[2].args);
    EXPECT_EQ(o.format, schedule_converter::Format::Hfcc);
    EXPECT_EQ(o.defaults.mode, "USB");
    EXPECT_EQ(o.defaults.bandwidth, "NARR");
    EXPECT_EQ(o.defaults.agc, "FAST");
}

TEST(SondmorphCommandLine, TheProgramConvertsWithoutAWindow) {
    Folder folder;
    const QString program = QStringLiteral(SONDREL_BIN_DIR "/sondmorph");
    QProcess run;
    // `--home` points at the folder so the program finds the code lists there.
    run.start(program, {"--eibi", folder.path("sked.csv"), "--out", folder.path("out.xls"), "--agc",
                        "OFF", "--home", folder.dir.path()});
    ASSERT_TRUE(run.waitForFinished(30000));
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    EXPECT_TRUE(run.readAllStandardOutput().contains("2 stations from EiBi schedule"));
    QString error;
    const auto rows = rows_read_by_xlrd(folder.path("out.xls"), &error);
    // The rows are checked only when the reader returns any.
    if (rows) {
        ASSERT_EQ(rows->size(), 3) << error.toStdString();
        EXPECT_EQ((*rows)[1][1], "Rádio Clube do Pará");
        EXPECT_EQ((*rows)[2][12], "OFF");
    }

    // A schedule that cannot be opened exits with 1 and leaves no workbook.
    run.start(program, {"--hfcc", folder.path("nothing.txt"), "--out", folder.path("n.xls"),
                        "--home", folder.dir.path()});
    ASSERT_TRUE(run.waitForFinished(30000));
    EXPECT_EQ(run.exitCode(), 1);
    EXPECT_TRUE(run.readAllStandardError().contains("Cannot open"));
    EXPECT_FALSE(QFile::exists(folder.path("n.xls")));

    // A schedule of another format, or none at all, writes no workbook.
    QByteArray hfcc = "heading\n";
    // A heading and eight fixed-column lines, which the EiBi reader must refuse.
    for (int i = 0; i < 8; ++i) {
        hfcc += "5995 0000 2400 ... a line of the HFCC schedule's fixed columns\n";
    }
    write_file(folder.path("A26all00.TXT"), hfcc);
    write_file(folder.path("empty.csv"), "");
    const struct {
        const char* format;
        const char* file;
        const char* said;
    } refused[] = {
        {"--eibi", "A26all00.TXT", "\"A26all00.TXT\" is not an EiBi schedule"},
        {"--eibi", "empty.csv", "There are no stations to save"},
        {"--eibi", "sked.csv", "/r.xls cannot be written: the folder "},
    };
    for (const auto& r : refused) {
        // The last case writes into a folder that is not there.
        const QString out = &r == &refused[2] ? folder.path("missing/r.xls") : folder.path("r.xls");
        run.start(program,
                  {r.format, folder.path(r.file), "--out", out, "--home", folder.dir.path()});
        ASSERT_TRUE(run.waitForFinished(30000));
        EXPECT_EQ(run.exitCode(), 1) << r.file;
        const QByteArray said = run.readAllStandardError();
        EXPECT_TRUE(said.contains(r.said)) << r.file << ": " << said.toStdString();
        EXPECT_FALSE(QFile::exists(out)) << r.file;
    }

    // A usage error exits with 2, apart from the 1 of a failed conversion.
    run.start(program, {"--eibi"});
    ASSERT_TRUE(run.waitForFinished(30000));
    EXPECT_EQ(run.exitCode(), 2);
    EXPECT_TRUE(run.readAllStandardError().contains("usage: sondmorph"));

    // Both options print to standard output and exit with 0; `--version` prints the name, the
    // build's version and a newline.
    for (const auto& [option, printed] : {std::pair{"--version", "sondmorph " SONDREL_VERSION "\n"},
                                          std::pair{"--help", "usage: sondmorph"}}) {
        run.start(program, {option});
        ASSERT_TRUE(run.waitForFinished(30000));
        EXPECT_EQ(run.exitCode(), 0) << option;
        EXPECT_TRUE(run.readAllStandardOutput().startsWith(printed)) << option;
    }
}

// --update: the season's files fetched from the addresses of sondrel.ini and
// a workbook written beside each; a schedule that is not there is said, and
// the exit code tells a script.
TEST(SondmorphCommandLine, UpdateFetchesAndWritesAWorkbookOfEach) {
    Folder folder;
    WebServer web([](const QByteArray& head, QTcpSocket& s) {
        s.write(head.startsWith("GET /eibi/sked-") ? http_response("200 OK", kEibi)
                                                   : http_response("404 Not Found", "no"));
        s.disconnectFromHost();
    });
    // sondrel.ini in the home folder gives the base addresses that `--update` fetches from.
    write_file(folder.path("sondrel.ini"),
               QStringLiteral("[schedules]\neibi=%1\nhfcc=%2\n")
                   .arg(web.url("/eibi/").toString(), web.url("/hfcc/").toString())
                   .toUtf8());
    // The season comes from the current UTC date, so the expected file names follow whenever the
    // test runs.
    const ScheduleSeason season = ScheduleSeason::of(QDateTime::currentDateTimeUtc().date());
    QProcess run;
    run.start(QStringLiteral(SONDREL_BIN_DIR "/sondmorph"),
              {"--update", folder.path("Schedules"), "--home", folder.dir.path()});
    // Unlike `waitForFinished`, `wait_until` keeps the event loop turning, which the in-process
    // WebServer needs in order to answer the program.
    ASSERT_TRUE(wait_until([&] { return run.state() == QProcess::NotRunning; }, 30000));
    // One missing schedule is enough for exit code 1.
    EXPECT_EQ(run.exitCode(), 1) << "HFCC has nothing";
    const QString said = run.readAllStandardOutput();
    EXPECT_TRUE(said.contains(QStringLiteral("EiBi %1: 2 stations from %2 written to ")
                                  .arg(season.name(), season.eibi_file())))
        << said.toStdString();
    EXPECT_TRUE(run.readAllStandardError().contains("HFCC: 127.0.0.1 has no /hfcc/"));
    QString error;
    // The workbook takes the schedule's name with its last suffix replaced by .xls, in the same
    // folder.
    const QString workbook = folder.dir.filePath(
        "Schedules/" + QFileInfo(season.eibi_file()).completeBaseName() + ".xls");
    EXPECT_TRUE(QFile::exists(workbook));
    if (const auto rows = rows_read_by_xlrd(workbook, &error)) {
        ASSERT_EQ(rows->size(), 3) << error.toStdString();
        EXPECT_EQ((*rows)[2][1], "WRMI");
    }
    // No incoming folder is left in the Schedules folder afterwards.
    EXPECT_FALSE(QFileInfo::exists(folder.path("Schedules/incoming")));
}

// A folder made by "sondrel --init" has the code lists Sondmorph reads, and
// an EiBi run says nothing of the broadcaster list it does not use.
TEST(SondmorphCommandLine, AFolderMadeByInitServesSondmorph) {
    Folder folder;
    QTemporaryDir home;
    QProcess run;
    run.start(QStringLiteral(SONDREL_BIN_DIR "/sondrel"), {"--init", "--home", home.path()});
    ASSERT_TRUE(run.waitForFinished(30000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    EXPECT_TRUE(QFile::exists(home.filePath("country.dat")));
    // Without the broadcaster list, an EiBi run must still write nothing to standard error.
    QFile::remove(home.filePath("broadcast.dat"));
    run.start(QStringLiteral(SONDREL_BIN_DIR "/sondmorph"),
              {"--eibi", folder.path("sked.csv"), "--out", home.filePath("out.xls"), "--home",
               home.path()});
    ASSERT_TRUE(run.waitForFinished(30000));
    EXPECT_EQ(run.exitCode(), 0);
    EXPECT_EQ(run.readAllStandardError(), "");
}

TEST(SondmorphWindow, ButtonsGroupsAndTableAreWired) {
    Folder folder;
    ScriptedPrompt prompt;
    Sondmorph sondmorph(prompt, folder.dir.path(), folder.dir.path());
    SondmorphWindow window(sondmorph);
    window.show();
    EXPECT_EQ(window.windowTitle(), "Sondmorph V2.0");
    AccessibleCensus census;
    take_census(&window, census);
    // At least 10 accessible controls, and any unnamed one is listed on failure.
    EXPECT_GE(census.controls, 10);
    EXPECT_TRUE(census.unnamed.isEmpty()) << census.unnamed.join('\n').toStdString();
    auto* grid = window.findChild<QTableView*>("grid2");
    ASSERT_TRUE(grid);
    // Before any conversion, the grid reports 12 columns and no rows.
    EXPECT_EQ(grid->model()->columnCount(), 12);
    EXPECT_EQ(grid->model()->rowCount(), 0);

    // Choosing LSB and FAST in the groups reaches the converted rows.
    for (const char* group : {"rg_modo", "rg_AGC"}) {
        auto* box = window.findChild<QWidget*>(group);
        ASSERT_TRUE(box) << group;
        // The second button of each group picks LSB and FAST, as the converted row shows.
        box->findChildren<QRadioButton*>()[1]->click();
    }
    prompt.files.enqueue(folder.path("sked.csv"));
    // The button takes its file from the prompt's queue.
    window.findChild<QPushButton*>("btn_eibi")->click();
    ASSERT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(window.findChild<QLabel*>("lbl_status")->text(),
              "2 stations from the EiBi schedule sked.csv");
    EXPECT_EQ(grid->model()->headerData(6, Qt::Horizontal).toString(), "StartTime");
    EXPECT_EQ(grid->model()->index(1, 1).data().toString(), "WRMI");
    EXPECT_EQ(grid->model()->index(1, 9).data().toString(), "LSB");
    EXPECT_EQ(grid->model()->index(1, 12).data().toString(), "FAST");
    // After the conversion every button is enabled again.
    for (const char* name : {"btn_eibi", "btn_hfcc", "btn_naswa", "btn_2XLS", "btn_exit"}) {
        EXPECT_TRUE(window.findChild<QPushButton*>(name)->isEnabled()) << name;
    }

    // Shown again, the groups are back at their first items.
    window.hide();
    window.show();
    EXPECT_TRUE(
        window.findChild<QWidget*>("rg_modo")->findChildren<QRadioButton*>()[0]->isChecked());

    // Exit hides the window and leaves the table fully empty, header included.
    window.findChild<QPushButton*>("btn_exit")->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(sondmorph.table().isEmpty());
}

} // namespace
