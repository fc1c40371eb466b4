// The Signal page on its own: the live strip, the history by hour and the
// scan driven through its controls, against the simulated NRD-535.
#include "paths_fixture.h"
#include "scan_rig.h"
#include "settings/settings_store.h"
#include "signal/signal_units.h"
#include "signal/ui/location_dialog.h"
#include "signal/ui/paths_view.h"
#include "signal/ui/signal_page.h"
#include "stations/logbook.h"
#include "support/accessibility_walk.h"
#include "support/wait.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBoxPlotSeries>
#include <QtCharts/QChartView>
#include <QtCharts/QXYSeries>
#include <gtest/gtest.h>

namespace {

struct PageRig : ScanRig {
    PageRig() : logbook(lists, prompt, clock) {
        SignalPage::Hooks hooks;
        hooks.selected_station = [this] { return selected; };
        hooks.selected_khz = [this] { return selected_khz; };
        hooks.band_filter = [this] { return band; };
        hooks.now_utc_ms = [this] { return clock.now_utc().toMSecsSinceEpoch(); };
        hooks.station_database = [this] { return database.station(); };
        page = std::make_unique<SignalPage>(history, scan, logbook, prompt, hooks);
        page->resize(900, 330);
        page->show();
    }
    template <typename T> T* find(const char* name) {
        T* w = page->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void click(const char* name) {
        QPushButton* b = find<QPushButton>(name);
        ASSERT_TRUE(b->isEnabled()) << name;
        b->click();
    }
    QXYSeries* live_series(int i) {
        return static_cast<QXYSeries*>(find<QChartView>("chart_live")->chart()->series()[i]);
    }
    void show_tab(int index) {
        find<QTabWidget>("tabs_signal")->setCurrentIndex(index);
        QCoreApplication::processEvents();
    }
    void wait_for_hours() {
        ASSERT_TRUE(wait_until([&] { return !page->hours_reading(); }, 10000));
    }
    QStringList column(int c) {
        QStringList out;
        auto* grid = find<QTableWidget>("grd_scan");
        for (int r = 0; r < grid->rowCount(); ++r) {
            out.append(grid->item(r, c)->text());
        }
        return out;
    }

    Logbook logbook;
    QString selected;
    std::optional<double> selected_khz;
    std::function<bool(double)> band;
    std::unique_ptr<SignalPage> page;
};

// A history that cannot be kept is said on the page itself, above every
// view; a page whose history is well shows no such line.
TEST(SignalPage, AHistoryNotKeptIsSaidOnThePage) {
    PageRig rig;
    EXPECT_FALSE(rig.find<QLabel>("lbl_signal_problem")->isVisible());
    QTemporaryDir dir;
    SignalHistory broken(dir.path(), rig.clock, 90); // a folder where the file would be
    QString error;
    ASSERT_FALSE(broken.open(&error));
    SignalPage::Hooks hooks;
    hooks.selected_station = [] { return QString(); };
    hooks.band_filter = [] { return std::function<bool(double)>(); };
    hooks.now_utc_ms = [&rig] { return rig.clock.now_utc().toMSecsSinceEpoch(); };
    SignalPage page(broken, rig.scan, rig.logbook, rig.prompt, hooks);
    page.show();
    auto* problem = page.findChild<QLabel*>("lbl_signal_problem");
    ASSERT_NE(problem, nullptr);
    EXPECT_TRUE(problem->isVisible());
    EXPECT_TRUE(problem->text().startsWith("Signal history not kept: ")) << problem->text();
}

// A time without reports (the receiver away) is a gap in the strip, not a
// line across it.
TEST(SignalPage, TheStripLeavesAGapWhereThereWereNoReports) {
    PageRig rig;
    const qint64 now = rig.clock.now_utc().toMSecsSinceEpoch();
    for (const qint64 from : {now - 300000, now - 60000}) {
        for (int i = 0; i < 10; ++i) {
            rig.page->add_report({from + i * 200, 100, 9410.0, "AM", "BBC"});
        }
    }
    rig.show_tab(0);
    ASSERT_TRUE(wait_until([&] { return rig.live_series(0)->count() > 0; }, 3000));
    const QList<QAbstractSeries*> series = rig.find<QChartView>("chart_live")->chart()->series();
    ASSERT_EQ(series.size(), 3) << "two runs and the retune marks";
    auto* first = rig.live_series(0);
    auto* second = static_cast<QXYSeries*>(series[2]);
    EXPECT_NEAR(first->at(0).x(), -5.0, 0.01);
    EXPECT_NEAR(first->at(first->count() - 1).x(), -5.0 + 0.03, 0.01) << "to its last report";
    EXPECT_NEAR(second->at(0).x(), -1.0, 0.01);
    // Reports closer than a column of pixels: the weakest and the strongest
    // of each column stand for them.
    EXPECT_LT(second->count(), 10);
}

// Many reports to a column of pixels: each column's weakest and strongest
// are drawn, in their order, so no peak or dip is lost.
TEST(SignalPage, TheStripKeepsEveryPeakAndDip) {
    PageRig rig;
    const qint64 now = rig.clock.now_utc().toMSecsSinceEpoch();
    for (int i = 0; i < 3000; ++i) { // ten minutes of five reports a second
        const int raw = i == 1500 ? 10 : i == 2000 ? 250 : 100 + i % 3;
        rig.page->add_report({now - 600000 + i * 200, raw, 9410.0, "AM", "BBC"});
    }
    rig.show_tab(0);
    ASSERT_TRUE(wait_until([&] { return rig.live_series(0)->count() > 0; }, 3000));
    QXYSeries* line = rig.live_series(0);
    EXPECT_LT(line->count(), 1500) << "at most two points a column";
    double low = 1e9;
    double high = -1e9;
    for (const QPointF& p : line->points()) {
        low = std::min(low, p.y());
        high = std::max(high, p.y());
    }
    EXPECT_EQ(high, *signal_units::db_over_s9(10));
    EXPECT_EQ(low, *signal_units::db_over_s9(250));
}

// The strip of the last ten minutes: a point a report, a mark at the
// retune, the figures in words; saved as PNG and as CSV, a failed write said.
TEST(SignalPage, TheLiveStripAndItsExports) {
    PageRig rig;
    const qint64 now = rig.clock.now_utc().toMSecsSinceEpoch();
    for (int i = 0; i < 40; ++i) {
        rig.page->add_report({now - 300000 + i * 5000, i < 20 ? 150 : 60, i < 20 ? 6000.0 : 9410.0,
                              "AM", i < 20 ? "RHC" : "BBC"});
    }
    rig.show_tab(0);
    ASSERT_TRUE(wait_until([&] { return rig.live_series(0)->count() == 40; }, 3000));
    ASSERT_EQ(rig.live_series(1)->count(), 1) << "one retune mark";
    EXPECT_NEAR(rig.live_series(1)->at(0).x(), -(300000 - 20 * 5000) / 60000.0, 0.02)
        << "minutes before now";
    EXPECT_DOUBLE_EQ(rig.live_series(0)->at(39).y(), *signal_units::db_over_s9(60));
    const QString summary = rig.page->strip().summary();
    EXPECT_TRUE(summary.contains("on 9410 kHz (BBC)")) << summary.toStdString();
    EXPECT_EQ(rig.find<QLabel>("lbl_signal_live")->text(), summary);
    EXPECT_EQ(rig.find<QChartView>("chart_live")->accessibleDescription(), summary);

    const QString png = rig.dir.filePath("live.png");
    const QString csv = rig.dir.filePath("live.csv");
    rig.prompt.files << png << csv << rig.dir.filePath("no/such/folder/live.csv");
    rig.click("btn_live_png");
    QImage image(png);
    ASSERT_FALSE(image.isNull()) << "a PNG the chart was drawn into";
    EXPECT_GT(image.width(), 200);
    rig.click("btn_live_csv");
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 41);
    EXPECT_TRUE(lines[0].startsWith("time_utc,frequency_khz,mode,station,smeter_raw"));
    EXPECT_TRUE(lines[40].contains(",9410.000,AM,BBC,60,")) << lines[40].toStdString();
    EXPECT_TRUE(rig.prompt.dialogs.isEmpty());
    rig.click("btn_live_csv");
    ASSERT_EQ(rig.prompt.dialogs.size(), 1);
    EXPECT_EQ(rig.prompt.dialogs[0].icon, PromptIcon::Error);
}

// A recording's S-meter, longer than the live strip's ten minutes, saved
// whole as CSV and drawn as PNG; none said.
TEST(SignalPage, ARecordingsReadingsSaved) {
    PageRig rig;
    QVector<SignalHistory::Reading> readings;
    for (int m = 0; m < 30; ++m) {
        readings.append({QStringLiteral("2026-12-13 21:%1:00").arg(m, 2, 10, QLatin1Char('0')),
                         6000.0, "AM", "RHC", 100 + m});
    }
    const QString csv = rig.dir.filePath("rec.csv");
    const QString png = rig.dir.filePath("rec.png");
    rig.prompt.files << csv << png;
    rig.page->save_readings(readings, false, "Rec_2026-12-13_2100");
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 31) << "all thirty minutes";
    EXPECT_TRUE(lines[1].startsWith("2026-12-13 21:00:00.000,6000.000,AM,RHC,100,"))
        << lines[1].toStdString();
    rig.page->save_readings(readings, true, "Rec_2026-12-13_2100");
    EXPECT_FALSE(QImage(png).isNull());
    EXPECT_TRUE(rig.prompt.dialogs.isEmpty());
    rig.page->save_readings({}, false, "none");
    ASSERT_EQ(rig.prompt.dialogs.size(), 1);
    EXPECT_EQ(rig.prompt.dialogs[0].instruction,
              "The signal history holds no S-meter reading of it");
}

// By hour of day shows the selected row's station on its frequency, not
// every frequency of the same name (one broadcaster, three transmissions),
// and says so; "All frequencies of this station" shows them together.
TEST(SignalPage, ByHourIsTheSelectedFrequency) {
    PageRig rig;
    const QDateTime now = rig.clock.local;
    const struct {
        int hour;
        double khz;
    } heard[] = {{3, 9955}, {14, 7780}, {20, 15770}};
    for (const auto& h : heard) {
        rig.clock.local = QDateTime(QDate(2026, 12, 12), QTime(h.hour, 0), Qt::UTC);
        rig.history.add(100, h.khz, "AM", "WRMI");
    }
    rig.clock.local = now;
    rig.selected = "WRMI";
    rig.selected_khz = 7780;
    rig.show_tab(1);
    rig.wait_for_hours();
    auto* view = rig.find<QChartView>("chart_hours");
    auto* axis = static_cast<QBarCategoryAxis*>(view->chart()->axes(Qt::Horizontal)[0]);
    EXPECT_EQ(axis->categories(), QStringList{"14"});
    EXPECT_TRUE(rig.find<QLabel>("lbl_signal_hours")->text().startsWith("WRMI on 7780 kHz, "))
        << rig.find<QLabel>("lbl_signal_hours")->text().toStdString();
    rig.find<QCheckBox>("chk_hours_all")->setChecked(true);
    rig.wait_for_hours();
    EXPECT_EQ(axis->categories(), (QStringList{"03", "14", "20"}));
    EXPECT_TRUE(rig.find<QLabel>("lbl_signal_hours")->text().startsWith("WRMI, "));
}

// By hour of day: the station selected in the station list, a box an hour
// with readings, the figures in words, followed when the selection moves.
TEST(SignalPage, ByHourFollowsTheSelectedStation) {
    PageRig rig;
    const QDateTime now = rig.clock.local;
    for (const int hour : {3, 20}) {
        rig.clock.local = QDateTime(QDate(2026, 12, 12), QTime(hour, 0), Qt::UTC);
        for (const int raw : {90, 100, 110}) {
            rig.history.add(raw, 6000, "AM", "RHC");
        }
    }
    rig.clock.local = now;
    rig.selected = "RHC";
    rig.show_tab(1);
    rig.wait_for_hours();
    auto* view = rig.find<QChartView>("chart_hours");
    auto* boxes = static_cast<QBoxPlotSeries*>(view->chart()->series()[0]);
    ASSERT_EQ(boxes->count(), 2);
    EXPECT_EQ(boxes->boxSets()[0]->at(QBoxSet::Median), *signal_units::db_over_s9(100));
    auto* axis = static_cast<QBarCategoryAxis*>(view->chart()->axes(Qt::Horizontal)[0]);
    EXPECT_EQ(axis->categories(), (QStringList{"03", "20"}));
    const QString words = rig.find<QLabel>("lbl_signal_hours")->text();
    EXPECT_TRUE(words.startsWith("RHC, the last 90 days: 03 UTC median ")) << words.toStdString();
    EXPECT_EQ(view->accessibleDescription(), words);

    rig.selected = "BBC";
    rig.page->station_changed();
    rig.wait_for_hours();
    EXPECT_EQ(boxes->count(), 0);
    EXPECT_EQ(rig.find<QLabel>("lbl_signal_hours")->text(),
              "No reading of BBC in the last 90 days");

    rig.selected = "RHC";
    rig.page->station_changed();
    rig.prompt.files << rig.dir.filePath("hours.csv");
    rig.click("btn_hours_csv"); // saved once RHC's hours are read
    rig.wait_for_hours();
    QFile file(rig.dir.filePath("hours.csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 25);
    EXPECT_TRUE(lines[4].startsWith("RHC,03,3,")) << lines[4].toStdString();

    // Read off the window's thread: a second request replaces the first.
    rig.selected = "BBC";
    rig.page->station_changed();
    rig.selected = "RHC";
    rig.page->station_changed();
    EXPECT_TRUE(rig.find<QLabel>("lbl_signal_hours")->text().startsWith("Reading the history"));
    rig.wait_for_hours();
    EXPECT_EQ(boxes->count(), 2);
    EXPECT_EQ(view->chart()->title(), "RHC");
}

// The scan from its controls: progress, the results strongest first, "To
// Log" from the chosen S units; Stop; the band option with no band; the
// NRD-525's refusal said.
TEST(SignalPage, TheScanFromItsControls) {
    PageRig rig;
    rig.show_tab(2);
    rig.click("btn_scan");
    EXPECT_FALSE(rig.find<QPushButton>("btn_scan")->isEnabled());
    EXPECT_TRUE(rig.find<QPushButton>("btn_scan_stop")->isEnabled());
    ASSERT_TRUE(wait_until([&] { return !rig.scan.running(); }, 15000));
    EXPECT_EQ(rig.column(0), (QStringList{"RNZ", "BBC", "RHC"}));
    EXPECT_EQ(rig.column(2), (QStringList{signal_units::s_units(60), signal_units::s_units(80),
                                          signal_units::s_units(150)}));
    EXPECT_EQ(rig.column(3), (QStringList{"60", "80", "150"}));
    EXPECT_EQ(rig.find<QProgressBar>("prg_scan")->value(), 3);
    EXPECT_TRUE(rig.find<QLabel>("lbl_scan_state")->text().startsWith("3 stations scanned"));
    rig.find<QTableWidget>("grd_scan")->selectRow(1);
    EXPECT_EQ(rig.find<QLabel>("lbl_scan_path")->text(), "No path: the list gives no site")
        << "the path line of the result chosen";

    rig.find<QSpinBox>("spn_scan_threshold")->setValue(9);
    const int before = rig.logbook.model().rowCount();
    rig.click("btn_scan_to_log");
    EXPECT_EQ(rig.logbook.model().rowCount(), before + 2) << "the two above S9";
    EXPECT_EQ(rig.find<QLabel>("lbl_scan_state")->text(), "2 stations written to the logbook");
    rig.click("btn_scan_to_log");
    EXPECT_EQ(rig.logbook.model().rowCount(), before + 2) << "a second press writes nothing";
    EXPECT_EQ(rig.find<QLabel>("lbl_scan_state")->text(), "Already in the logbook");

    rig.click("btn_scan");
    ASSERT_TRUE(wait_until([&] { return rig.scan.done() == 1; }, 15000));
    rig.click("btn_scan_stop");
    EXPECT_FALSE(rig.scan.running());
    EXPECT_EQ(rig.column(0), QStringList{"RHC"});
    EXPECT_TRUE(rig.find<QLabel>("lbl_scan_state")->text().contains("after 1 of 3 stations"));
    EXPECT_TRUE(rig.find<QPushButton>("btn_scan")->isEnabled());

    rig.find<QCheckBox>("chk_scan_band")->setChecked(true);
    rig.click("btn_scan");
    EXPECT_FALSE(rig.scan.running());
    ASSERT_EQ(rig.prompt.dialogs.size(), 1);
    EXPECT_EQ(rig.prompt.dialogs[0].instruction, "The panel shows no band of the band plan");
    rig.band = [](double khz) { return khz >= 9400 && khz <= 9900; };
    rig.click("btn_scan");
    ASSERT_TRUE(wait_until([&] { return !rig.scan.running(); }, 15000));
    EXPECT_EQ(rig.column(0), QStringList{"BBC"});
}

TEST(SignalPage, TheNrd525RefusalIsSaid) {
    ScanRig rig525("525");
    Logbook logbook(rig525.lists, rig525.prompt, rig525.clock);
    SignalPage::Hooks hooks;
    hooks.selected_station = [] { return QString(); };
    hooks.band_filter = [] { return std::function<bool(double)>(); };
    hooks.now_utc_ms = [] { return qint64(0); };
    SignalPage page(rig525.history, rig525.scan, logbook, rig525.prompt, hooks);
    page.findChild<QPushButton*>("btn_scan")->click();
    ASSERT_EQ(rig525.prompt.dialogs.size(), 1);
    EXPECT_TRUE(rig525.prompt.dialogs[0].instruction.contains("NRD-525"));
    EXPECT_TRUE(page.findChild<QPushButton*>("btn_scan")->isEnabled());
}

// By keyboard alone: Tab goes from the view's tab to its words and buttons
// (the charts are no stops: their words beside them are).
TEST(SignalPage, TabOrder) {
    PageRig rig;
    rig.page->activateWindow();
    QApplication::setActiveWindow(rig.page.get());
    const auto order_from_tabs = [&](int count) {
        QWidget* bar = rig.find<QTabWidget>("tabs_signal")->tabBar();
        bar->setFocus(Qt::TabFocusReason);
        QStringList order;
        for (int i = 0; i < count; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order.append(QApplication::focusWidget()->objectName());
        }
        return order;
    };
    rig.show_tab(0);
    EXPECT_EQ(order_from_tabs(4), (QStringList{"lbl_signal_live", "btn_live_png", "btn_live_csv",
                                               "qt_tabwidget_tabbar"}));
    rig.show_tab(2);
    EXPECT_EQ(order_from_tabs(6), (QStringList{"btn_scan", "chk_scan_band", "lbl_scan_state",
                                               "lbl_scan_path", "spn_scan_threshold", "grd_scan"}));
    rig.show_tab(3);
    EXPECT_EQ(
        order_from_tabs(9),
        (QStringList{"grd_paths", "chk_paths_band", "spn_paths_from", "spn_paths_to", "lbl_paths",
                     "lbl_path_point", "btn_paths_refresh", "btn_paths_png", "btn_paths_csv"}))
        << "no location button without settings to keep it in";
}

// Every control of each of the page's views has a name a screen reader says.
TEST(SignalPage, EveryControlIsNamed) {
    PageRig rig;
    AccessibleCensus census;
    for (int tab = 0; tab < 4; ++tab) {
        rig.show_tab(tab);
        take_census(rig.page.get(), census);
    }
    EXPECT_GE(census.controls, 20);
    EXPECT_TRUE(census.unnamed.isEmpty()) << census.unnamed.join('\n').toStdString();
}

// The Paths view against the fixture's history and list: the rig of the
// page on it, the listener's location in the settings when given.
struct PathsRig : PathsFixture {
    explicit PathsRig(const QByteArray& ini = "[station]\nlocator=JO62QM\n")
        : logbook(lists, prompt, clock), scan(receiver, log, lists, tuner, clock),
          settings((write(ini), settings_file)) {
        SignalPage::Hooks hooks;
        hooks.selected_station = [this] { return selected; };
        hooks.selected_khz = [this] { return selected_khz; };
        hooks.band_filter = [this] { return band; };
        hooks.now_utc_ms = [this] { return clock.now_utc().toMSecsSinceEpoch(); };
        hooks.station_database = [this] { return database.station(); };
        hooks.settings = &settings;
        page = std::make_unique<SignalPage>(history, scan, logbook, prompt, hooks);
        page->resize(1100, 400);
        page->show();
    }
    void write(const QByteArray& ini) {
        QFile f(settings_file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ini);
    }
    template <typename T> T* find(const char* name) {
        T* w = page->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Shows the Paths view and waits for its reading.
    void show_paths() {
        page->findChild<QTabWidget*>("tabs_signal")->setCurrentIndex(3);
        ASSERT_TRUE(wait_until([&] { return !page->paths().reading(); }, 10000));
    }
    int points() {
        int n = 0;
        const auto series = find<QChartView>("chart_paths")->chart()->series();
        for (QAbstractSeries* s : series) {
            if (s->name() != "Selected") {
                n += int(static_cast<QXYSeries*>(s)->count());
            }
        }
        return n;
    }
    QStringList column(int c) {
        QStringList out;
        auto* table = find<QTableView>("grd_paths");
        for (int r = 0; r < table->model()->rowCount(); ++r) {
            out.append(table->model()->index(r, c).data().toString());
        }
        return out;
    }

    Logbook logbook;
    ListeningScan scan;
    SettingsStore settings;
    QString selected;
    std::optional<double> selected_khz;
    std::function<bool(double)> band;
    std::unique_ptr<SignalPage> page;
};

// Every station heard: the placed ones on the chart, all of them in the
// table, strongest first, sortable; a row chosen is said in words and
// ringed on the chart; the hours, the band and the CSV.
TEST(SignalPagePaths, TheStationsHeardOnTheChartAndInTheTable) {
    PathsRig rig;
    rig.show_paths();
    EXPECT_EQ(rig.points(), 2) << "Radio Thailand and the BBC have a known site";
    if (const QString dir = qEnvironmentVariable("SCREENSHOT_DIR"); !dir.isEmpty()) {
        QTest::qWait(300); // the chart lays its points out on the event loop
        rig.page->grab().save(dir + "/signal-paths.png"); // the README's picture
    }
    EXPECT_EQ(rig.column(0).size(), 6);
    EXPECT_EQ(rig.column(0).front(), "Radio Thailand");
    const QString summary = rig.find<QLabel>("lbl_paths")->text();
    EXPECT_TRUE(summary.startsWith(
        "6 stations heard in the last 90 days, all day, all bands; 4 without a known site."))
        << summary.toStdString();
    const QString thailand = "Radio Thailand, Udon Thani, 8,439 km at 80°, 6° off the beam, 250 "
                             "kW: median " +
                             signal_units::s_units(72) + " over 6 readings, best 13 UTC";
    const QString description = rig.find<QChartView>("chart_paths")->accessibleDescription();
    EXPECT_TRUE(description.contains(thailand)) << description.toStdString();
    EXPECT_EQ(description.count('\n'), 6) << "the summary's first line, then a line a station";

    auto* table = rig.find<QTableView>("grd_paths");
    table->sortByColumn(4, Qt::AscendingOrder); // km: the unplaced first, then the nearest
    EXPECT_EQ(rig.column(4).mid(4), (QStringList{"1089", "8439"}));
    table->selectRow(5);
    EXPECT_EQ(rig.find<QLabel>("lbl_path_point")->text(),
              thailand + "; most often day here, night there");
    const auto series = rig.find<QChartView>("chart_paths")->chart()->series();
    const auto ring = std::find_if(series.cbegin(), series.cend(),
                                   [](QAbstractSeries* s) { return s->name() == "Selected"; });
    ASSERT_NE(ring, series.cend());
    ASSERT_EQ(static_cast<QXYSeries*>(*ring)->count(), 1);
    EXPECT_NEAR(static_cast<QXYSeries*>(*ring)->at(0).y(), 8439.2, 0.1);

    rig.find<QSpinBox>("spn_paths_from")->setValue(14);
    rig.find<QSpinBox>("spn_paths_to")->setValue(14);
    EXPECT_EQ(rig.column(0), QStringList{"Radio Thailand"});
    EXPECT_EQ(rig.column(12), QStringList{"2"}) << "the readings of 14 UTC";
    const QString csv = rig.dir.filePath("paths.csv");
    rig.prompt.files.enqueue(csv);
    rig.find<QPushButton>("btn_paths_csv")->click();
    QFile saved(csv);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(saved.readAll()).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].startsWith("Radio Thailand,9390,Udon Thani,THA,8439,80,321,6,short,250,"));

    // "Only this band" is the scan's choice too; with no band shown, all stay.
    rig.find<QCheckBox>("chk_paths_band")->setChecked(true);
    EXPECT_TRUE(rig.find<QCheckBox>("chk_scan_band")->isChecked());
    EXPECT_TRUE(rig.find<QLabel>("lbl_paths")->text().contains("all bands (the panel shows none)"));
    rig.find<QSpinBox>("spn_paths_from")->setValue(0);
    rig.find<QSpinBox>("spn_paths_to")->setValue(23);
    rig.band = [](double khz) { return khz >= 5800 && khz <= 6200; };
    rig.find<QCheckBox>("chk_scan_band")->setChecked(false);
    rig.find<QCheckBox>("chk_scan_band")->setChecked(true);
    QStringList in_band = rig.column(0);
    in_band.sort();
    EXPECT_EQ(in_band, (QStringList{"BBC", "Lost Site", "No Place"}));
}

// The location from its dialog: what is no locator or no place is refused
// in the dialog, saying why; a place is kept and the paths drawn from it.
TEST(SignalPagePaths, TheLocationIsChosenInItsDialog) {
    PathsRig rig("");
    rig.show_paths();
    EXPECT_EQ(rig.points(), 0);
    EXPECT_TRUE(rig.find<QLabel>("lbl_paths")->text().contains("set your location"));
    EXPECT_EQ(rig.find<QLabel>("lbl_location")->text(), "Your location is not set");
    rig.find<QPushButton>("btn_location")->click();
    auto* dialog = rig.page->findChild<LocationDialog*>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());
    const auto fill = [&](const char* locator, const char* lat, const char* lon) {
        dialog->findChild<QLineEdit*>("txt_locator")->setText(locator);
        dialog->findChild<QLineEdit*>("txt_latitude")->setText(lat);
        dialog->findChild<QLineEdit*>("txt_longitude")->setText(lon);
        dialog->findChild<QPushButton*>("btn_location_ok")->click();
    };
    fill("JO6", "", "");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->error_text(), "\"JO6\" is not a Maidenhead locator (such as JO62 or JO62QM)");
    fill("", "95", "13.4");
    EXPECT_EQ(dialog->error_text(), "\"95, 13.4\" is not a place: latitude -90 to 90, longitude "
                                    "-180 to 180, in decimal degrees");
    EXPECT_TRUE(rig.settings.text("station", "latitude").isEmpty()) << "nothing kept";
    fill("", "52.52", "13.4");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(rig.settings.text("station", "latitude"), "52.52");
    ASSERT_TRUE(wait_until([&] { return rig.points() == 2; }, 10000));
    EXPECT_EQ(rig.find<QLabel>("lbl_location")->text(), "You: 52.520, 13.400");
}

// The path of the station selected, by hour of day and in the scan's
// results: the transmitter on the air now.
TEST(SignalPagePaths, ThePathLineOfTheSelectedStation) {
    PathsRig rig;
    rig.selected = "Radio Thailand";
    rig.selected_khz = 9390;
    rig.page->findChild<QTabWidget*>("tabs_signal")->setCurrentIndex(1);
    ASSERT_TRUE(wait_until([&] { return !rig.page->hours_reading(); }, 10000));
    EXPECT_EQ(rig.find<QLabel>("lbl_hours_path")->text(),
              "Path from Udon Thani (THA): 8,439 km at 80°, 6° off the beam, 250 kW; now day "
              "here, night there");
    rig.selected = "Not Listed";
    rig.selected_khz = 9999;
    rig.page->station_changed();
    ASSERT_TRUE(wait_until([&] { return !rig.page->hours_reading(); }, 10000));
    EXPECT_EQ(rig.find<QLabel>("lbl_hours_path")->text(), "No path: not in the station list");
}

} // namespace
