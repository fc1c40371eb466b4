/*
 * Builds the Signal page as four tabs: a live strip of the last minutes of S-meter reports, a box
 * plot of the kept history by UTC hour, a listening scan with its results table, and the paths
 * view. Reports reach the strip through add_report, and a one-second timer draws it only while the
 * page is shown and the first tab is current. The hours tab is marked dirty when the station or
 * the location changes. It is then read off the window's thread, and a request counter drops any
 * answer that a later request has overtaken. Every export asks for a file name through the prompt
 * and writes the file atomically.
 */
#include "signal/ui/signal_page.h"

#include "common/clock.h"
#include "common/file_writer.h"
#include "common/prompt.h"
#include "receiver/band_table.h"
#include "receiver/receiver.h"
#include "signal/heard_paths.h"
#include "signal/listening_scan.h"
#include "signal/reading_pool.h"
#include "signal/signal_history.h"
#include "signal/signal_units.h"
#include "signal/station_path.h"
#include "signal/ui/paths_view.h"
#include "stations/list_model.h"
#include "stations/station_list.h"

#include <QBuffer>
#include <QCheckBox>
#include <QCursor>
#include <QDateTime>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBoxPlotSeries>
#include <QtCharts/QBoxSet>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>
#include <QtConcurrent>
#include <algorithm>
#include <memory>

namespace {
// 56 sits just under the S unit axis's top of 60, so each triangle is drawn whole inside the plot.
constexpr double kMarkHeight = 56; // dB over S9: the retune marks run along the top
// Pixel width of the words-and-buttons column in the live and hours tabs; the scan tab's column is
// 30 wider.
constexpr int kSideWidth = 250;

// The vertical axis in S units, as the panel's meter is marked.
QCategoryAxis* s_unit_axis() {
    // A new axis on each call, because every chart that adds an axis owns it and no two charts can
    // share one.
    auto* axis = new QCategoryAxis;
    axis->setStartValue(-54);
    // Values are dB over S9 at 6 dB a unit: S1 is 8 units under S9, and 8 × 6 gives -48; above S9
    // the labels are the dB over it.
    const std::pair<const char*, int> marks[] = {{"S1", -48}, {"S3", -36}, {"S5", -24},
                                                 {"S7", -12}, {"S9", 0},   {"+20", 20},
                                                 {"+40", 40}, {"+60", 60}};
    for (const auto& [label, db] : marks) {
        axis->append(QString::fromLatin1(label), db);
    }
    // Puts each label on its value, not in the middle of the band between two boundaries.
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // One S unit (6 dB) under S1 up to 60 over S9, so readings at either end are still drawn.
    axis->setRange(-54, 60);
    return axis;
}

// Setup shared by every chart of the page; the returned view takes the chart, and the caller
// places or deletes the view.
QChartView* chart_view(QChart* chart, const QString& name) {
    chart->setMargins(QMargins(2, 2, 2, 2));
    chart->setBackgroundRoundness(0);
    auto* view = new QChartView(chart);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(300, 160);
    view->setAccessibleName(name);
    view->setFocusPolicy(Qt::NoFocus); // the words beside it take the focus instead
    return view;
}

// A word-wrapped, selectable label; it holds the text form of a chart for keyboard and screen
// reader users.
QLabel* summary_label(const char* name) {
    auto* label = new QLabel;
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    label->setFocusPolicy(Qt::TabFocus); // a screen reader's user can reach the words
    return label;
}

// A view of the page: its main part, and beside it a column of a fixed
// width with the words and the buttons (before it when side_first).
void lay_out(QWidget* tab, QWidget* main, QLayout* side, int side_width, bool side_first) {
    auto* side_box = new QWidget;
    side_box->setFixedWidth(side_width);
    side_box->setLayout(side);
    auto* layout = new QHBoxLayout(tab);
    layout->setContentsMargins(2, 2, 2, 2);
    // The main part gets stretch 1 and the fixed-width column 0, so all extra width goes to the
    // main part whichever side comes first.
    layout->addWidget(side_first ? side_box : main, side_first ? 0 : 1);
    layout->addWidget(side_first ? main : side_box, side_first ? 1 : 0);
}

// A place in a layout for a widget that takes exactly its size: the widget's
// own size hints are never asked for again when its content changes.
class FixedSizePlace : public QWidget {
public:
    explicit FixedSizePlace(QWidget* held) : held_(held) {
        // The held widget becomes this place's child, so it is deleted with the place.
        held_->setParent(this);
        // Expands vertically so the place takes the column's spare height, which is then the
        // label's fixed size.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        // Runs on every resize: the held widget always fills the place, and because the place has
        // no layout of its own, the held widget's size hint never reaches the outer layout.
        held_->setFixedSize(size());
    }

private:
    QWidget* held_;
};

QString utc_clock(qint64 ms) {
    // The show_scan_results caller keeps only the first five characters, HH:mm.
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(QStringLiteral("HH:mm:ss"));
}
} // namespace

// Each lambda captures its argument by reference, so the station list, receiver, band table and
// clock must outlive the page that holds these hooks.
SignalPage::Hooks SignalPage::hooks_for(StationList& stations, const Receiver& receiver,
                                        const BandTable& bands, const Clock& clock) {
    Hooks hooks;
    hooks.selected_station = [&stations] {
        const int row = stations.current_row();
        // current_row is negative when no row is selected, which gives an empty station name.
        return row < 0 ? QString() : stations.model().text(row, QStringLiteral("Stazione"));
    };
    hooks.selected_khz = [&stations]() -> std::optional<double> {
        const int row = stations.current_row();
        bool ok = false;
        // No row, or a frequency cell that does not parse, leaves ok false and yields nullopt
        // rather than 0 kHz.
        const double khz =
            row < 0 ? 0 : stations.model().text(row, QStringLiteral("Frequenza")).toDouble(&ok);
        return ok ? std::optional<double>(khz) : std::nullopt;
    };
    hooks.band_filter = [&receiver, &bands]() -> std::function<bool(double)> {
        const auto hz = receiver.state().frequency_hz;
        // The receiver gives Hz, and band_for takes whole kHz: 7,100,000 Hz asks for 7100. With no
        // frequency known there is no band.
        const BandTable::Band* band = hz ? bands.band_for(int(*hz / 1000)) : nullptr;
        if (!band) {
            // An empty function means the panel shows no band; start_scan and the paths view test
            // for this.
            return {};
        }
        // The limits are copied into the filter and both ends are included, so a frequency equal
        // to fmin or fmax passes.
        return [low = band->fmin, high = band->fmax](double f) { return low <= f && f <= high; };
    };
    hooks.now_utc_ms = [&clock] { return clock.now_utc().toMSecsSinceEpoch(); };
    return hooks;
}

SignalPage::SignalPage(SignalHistory& history, ListeningScan& scan, Logbook& logbook,
                       Prompt& prompt, Hooks hooks, QWidget* parent)
    : QWidget(parent), history_(history), scan_(scan), logbook_(logbook), prompt_(prompt),
      hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("Pager_signal"));
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("tabs_signal"));
    tabs_->setAccessibleName(QStringLiteral("Signal views"));
    // The tab order matters: currentChanged, the timer and showEvent test index 0 for the live
    // strip and index 1 for the hours.
    tabs_->addTab(make_live_tab(), QStringLiteral("Last 10 minutes"));
    tabs_->addTab(make_hours_tab(), QStringLiteral("By hour of day"));
    tabs_->addTab(make_scan_tab(), QStringLiteral("Listening scan"));
    // Must come after make_scan_tab, because it connects to band_only_, which that tab creates.
    tabs_->addTab(make_paths_tab(), QStringLiteral("Paths"));
    // What keeps the history from being kept or written, above every view.
    problem_ = new QLabel(history_.page_text(), this);
    problem_->setObjectName(QStringLiteral("lbl_signal_problem"));
    problem_->setWordWrap(true);
    problem_->setStyleSheet(QStringLiteral("color: #c00000"));
    problem_->setFocusPolicy(Qt::TabFocus);
    problem_->setVisible(!history_.page_text().isEmpty());
    connect(&history_, &SignalHistory::problem_changed, this, [this] {
        problem_->setText(history_.page_text());
        problem_->setVisible(!history_.page_text().isEmpty());
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(problem_);
    layout->addWidget(tabs_);

    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        // Switching to the strip draws it at once instead of waiting up to a second for the timer.
        if (index == 0) {
            draw_live();
        } else if (index == 1 && hours_dirty_) {
            draw_hours();
        }
    });
    // The strip moves on once a second while it is on the screen.
    redraw_.setInterval(1000);
    connect(&redraw_, &QTimer::timeout, this, [this] {
        if (tabs_->currentIndex() == 0) {
            draw_live();
        }
    });
    // The scan reports its own progress and end; the page only shows them.
    connect(&scan_, &ListeningScan::progress, this, &SignalPage::show_scan_progress);
    connect(&scan_, &ListeningScan::finished, this, &SignalPage::show_scan_results);
}

// The caption is also the accessible name, and the object name lets the button be found by name.
QPushButton* SignalPage::button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAccessibleName(caption);
    return b;
}

QWidget* SignalPage::make_live_tab() {
    auto* tab = new QWidget;
    auto* chart = new QChart;
    chart->legend()->setAlignment(Qt::AlignTop);
    // The first run's line; draw_live adds one more line for each further run and copies this
    // line's pen and colour.
    live_series_ = new QLineSeries;
    live_series_->setName(QStringLiteral("S-meter"));
    retune_series_ = new QScatterSeries;
    retune_series_->setName(QStringLiteral("Retune"));
    retune_series_->setMarkerShape(QScatterSeries::MarkerShapeTriangle);
    retune_series_->setMarkerSize(11);
    retune_series_->setColor(QColor(200, 0, 0));
    chart->addSeries(live_series_);
    chart->addSeries(retune_series_);
    live_runs_.push_back(live_series_);
    live_time_ = new QValueAxis;
    // Minutes relative to now: 11 ticks over -10..0 put one tick at each minute.
    live_time_->setRange(-10, 0);
    live_time_->setTickCount(11);
    live_time_->setLabelFormat(QStringLiteral("%d"));
    live_time_->setTitleText(QStringLiteral("Minutes before now"));
    chart->addAxis(live_time_, Qt::AlignBottom);
    QCategoryAxis* level = s_unit_axis();
    chart->addAxis(level, Qt::AlignLeft);
    for (QXYSeries* s :
         {static_cast<QXYSeries*>(live_series_), static_cast<QXYSeries*>(retune_series_)}) {
        s->attachAxis(live_time_);
        s->attachAxis(level);
    }
    live_view_ = chart_view(chart, QStringLiteral("Signal of the last 10 minutes"));
    live_view_->setObjectName(QStringLiteral("chart_live"));
    // Drawn once a second: a line without antialiasing strokes at half the
    // cost, and an opaque view spares the page behind it a repaint.
    live_view_->setRenderHint(QPainter::Antialiasing, false);
    live_view_->setFrameShape(QFrame::NoFrame);
    live_view_->viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Qt sends hover-off too; it hides any tooltip that is still shown.
    connect(retune_series_, &QScatterSeries::hovered, this, [this](const QPointF& at, bool on) {
        if (!on) {
            QToolTip::hideText();
            return;
        }
        // x is in minutes before now, so it goes back to UTC ms: at x = -2.5 the time asked about
        // is now minus 150,000 ms.
        const QString text = strip_.retune_near(hooks_.now_utc_ms() + qint64(at.x() * 60000));
        if (!text.isEmpty()) {
            QToolTip::showText(QCursor::pos(), text);
        }
    });

    live_summary_ = summary_label("lbl_signal_live");
    live_summary_->setAccessibleName(QStringLiteral("Last 10 minutes"));
    live_summary_->setText(strip_.summary());
    // Its words change each second: held at the size of its place, the
    // label's new text asks no layout to be worked out again.
    auto* summary_place = new FixedSizePlace(live_summary_);
    // Both buttons are children of the tab; lay_out moves them into the side column.
    auto* png = button(tab, "btn_live_png", QStringLiteral("Save chart as PNG"));
    auto* csv = button(tab, "btn_live_csv", QStringLiteral("Save readings as CSV"));
    connect(png, &QPushButton::clicked, this, [this] {
        // Redrawn first so the saved image matches this moment, not the last timer tick.
        draw_live();
        save_png(live_view_, QStringLiteral("signal-last-10-minutes.png"));
    });
    connect(csv, &QPushButton::clicked, this,
            [this] { save_csv(strip_.csv(), QStringLiteral("signal-last-10-minutes.csv")); });

    auto* side = new QVBoxLayout;
    side->addWidget(summary_place, 1);
    side->addWidget(png);
    side->addWidget(csv);
    lay_out(tab, live_view_, side, kSideWidth, false);
    return tab;
}

QWidget* SignalPage::make_hours_tab() {
    auto* tab = new QWidget;
    auto* chart = new QChart;
    chart->legend()->hide();
    hours_series_ = new QBoxPlotSeries;
    hours_series_->setName(QStringLiteral("Readings by hour"));
    chart->addSeries(hours_series_);
    hours_axis_ = new QBarCategoryAxis;
    // Only hours that have readings get a category, because show_hours skips the empty hours.
    hours_axis_->setTitleText(QStringLiteral("UTC hour (hours with readings)"));
    chart->addAxis(hours_axis_, Qt::AlignBottom);
    QCategoryAxis* level = s_unit_axis();
    chart->addAxis(level, Qt::AlignLeft);
    hours_series_->attachAxis(hours_axis_);
    hours_series_->attachAxis(level);
    hours_view_ = chart_view(chart, QStringLiteral("Signal by hour of day"));
    hours_view_->setObjectName(QStringLiteral("chart_hours"));

    hours_summary_ = summary_label("lbl_signal_hours");
    hours_summary_->setAccessibleName(QStringLiteral("By hour of day"));
    hours_all_ = new QCheckBox(QStringLiteral("All frequencies of this station"), tab);
    hours_all_->setObjectName(QStringLiteral("chk_hours_all"));
    hours_all_->setAccessibleName(hours_all_->text());
    // The toggled flag is dropped; draw_hours reads the box itself.
    connect(hours_all_, &QCheckBox::toggled, this, &SignalPage::draw_hours);
    auto* refresh = button(tab, "btn_hours_refresh", QStringLiteral("Refresh"));
    auto* png = button(tab, "btn_hours_png", QStringLiteral("Save chart as PNG"));
    auto* csv = button(tab, "btn_hours_csv", QStringLiteral("Save figures as CSV"));
    // Refresh reads again even when nothing is marked dirty, to pick up readings written since the
    // last read.
    connect(refresh, &QPushButton::clicked, this, &SignalPage::draw_hours);
    // A chart still being read is saved when it is shown.
    connect(png, &QPushButton::clicked, this, [this] {
        when_hours_shown([this] { save_png(hours_view_, QStringLiteral("signal-by-hour.png")); });
    });
    connect(csv, &QPushButton::clicked, this, [this] {
        when_hours_shown([this] {
            // hours_station_ and hours_ are the last shown figures, not the current selection, so
            // the CSV matches the chart.
            save_csv(hours_csv(hours_station_, hours_), QStringLiteral("signal-by-hour.csv"));
        });
    });

    hours_path_ = summary_label("lbl_hours_path");
    hours_path_->setAccessibleName(QStringLiteral("Path"));

    auto* side = new QVBoxLayout;
    side->addWidget(hours_summary_, 1);
    side->addWidget(hours_path_);
    side->addWidget(hours_all_);
    side->addWidget(refresh);
    side->addWidget(png);
    side->addWidget(csv);
    lay_out(tab, hours_view_, side, kSideWidth, false);
    return tab;
}

QWidget* SignalPage::make_scan_tab() {
    auto* tab = new QWidget;
    scan_button_ = button(tab, "btn_scan", QStringLiteral("Scan on air"));
    stop_button_ = button(tab, "btn_scan_stop", QStringLiteral("Stop scan"));
    // Enabled only between start_scan and the scan's finished signal.
    stop_button_->setEnabled(false);
    band_only_ = new QCheckBox(QStringLiteral("Only the band shown on the panel"), tab);
    band_only_->setObjectName(QStringLiteral("chk_scan_band"));
    band_only_->setAccessibleName(band_only_->text());
    progress_ = new QProgressBar(tab);
    progress_->setObjectName(QStringLiteral("prg_scan"));
    progress_->setAccessibleName(QStringLiteral("Scan progress"));
    progress_->setFormat(QStringLiteral("%v of %m"));
    // 0 of 1 until the first progress report gives the real total.
    progress_->setRange(0, 1);
    progress_->setValue(0);
    scan_state_ = summary_label("lbl_scan_state");
    scan_state_->setAccessibleName(QStringLiteral("Scan"));
    scan_state_->setText(QStringLiteral("No scan yet"));

    threshold_ = new QSpinBox(tab);
    threshold_->setObjectName(QStringLiteral("spn_scan_threshold"));
    // An S unit from S0 to S9; scan_to_log passes it to the scan as the lowest level that goes
    // into the logbook.
    threshold_->setRange(0, 9);
    threshold_->setValue(5);
    threshold_->setPrefix(QStringLiteral("S"));
    threshold_->setAccessibleName(QStringLiteral("Log the stations heard at least at"));
    auto* at_least = new QLabel(QStringLiteral("At &least"), tab);
    // The & in "At &least" makes Alt+L move focus to the spin box.
    at_least->setBuddy(threshold_);
    to_log_ = button(tab, "btn_scan_to_log", QStringLiteral("To Log"));
    // Enabled only once a finished scan has results.
    to_log_->setEnabled(false);

    results_ = new QTableWidget(0, 4); // placed after the controls: after them on Tab too
    results_->setAccessibleName(QStringLiteral("Scan results"));
    // Tab leaves the table instead of walking its cells, so keyboard users can reach the controls.
    results_->setTabKeyNavigation(false);
    results_->setObjectName(QStringLiteral("grd_scan"));
    results_->setAccessibleName(QStringLiteral("Scan results"));
    results_->setTabKeyNavigation(false);
    results_->setHorizontalHeaderLabels({QStringLiteral("Station"), QStringLiteral("Frequency"),
                                         QStringLiteral("S units"), QStringLiteral("Raw median")});
    results_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    results_->setSelectionBehavior(QAbstractItemView::SelectRows);
    results_->verticalHeader()->hide();
    // The station column takes the spare width; the three number columns keep their own width.
    results_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);

    scan_path_ = summary_label("lbl_scan_path");
    scan_path_->setAccessibleName(QStringLiteral("Path"));
    // currentCellChanged's row and column are dropped; show_scan_path reads the current row
    // itself.
    connect(results_, &QTableWidget::currentCellChanged, this, &SignalPage::show_scan_path);

    connect(scan_button_, &QPushButton::clicked, this, &SignalPage::start_scan);
    // Stop goes straight to the scan; the page hears the end through finished.
    connect(stop_button_, &QPushButton::clicked, &scan_, &ListeningScan::stop);
    connect(to_log_, &QPushButton::clicked, this, &SignalPage::scan_to_log);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(scan_button_);
    buttons->addWidget(stop_button_);
    auto* log_row = new QHBoxLayout;
    log_row->addWidget(at_least);
    log_row->addWidget(threshold_);
    log_row->addWidget(to_log_, 1);
    auto* side = new QVBoxLayout;
    side->addLayout(buttons);
    side->addWidget(band_only_);
    side->addWidget(progress_);
    side->addWidget(scan_state_, 1);
    side->addWidget(scan_path_);
    side->addLayout(log_row);
    // The controls come before the table here, wider by 30 pixels for the threshold row.
    lay_out(tab, results_, side, kSideWidth + 30, true);
    return tab;
}

QWidget* SignalPage::make_paths_tab() {
    PathsView::Hooks hooks;
    hooks.signal_file = [this] {
        // Readings still waiting are written first, so the file that is read off the window's
        // thread holds them.
        history_.flush();
        return history_.path();
    };
    hooks.station_file = [this] {
        // An empty name when there is no station database hook.
        return hooks_.station_database ? hooks_.station_database().databaseName() : QString();
    };
    hooks.band_filter = hooks_.band_filter;
    hooks.now_utc_ms = hooks_.now_utc_ms;
    hooks.settings = hooks_.settings;
    hooks.keep_days = history_.keep_days();
    // Made without a parent; addTab reparents it to the tab widget.
    paths_ = new PathsView(std::move(hooks));
    connect(paths_, &PathsView::save_png_requested, this, &SignalPage::save_png);
    connect(paths_, &PathsView::save_csv_requested, this, &SignalPage::save_csv);
    // "Only this band" is one choice for the scan and the paths.
    connect(band_only_, &QCheckBox::toggled, paths_->band_only(), &QCheckBox::setChecked);
    connect(paths_->band_only(), &QCheckBox::toggled, band_only_, &QCheckBox::setChecked);
    // A new location changes every path line too.
    connect(paths_, &PathsView::refreshed, this, [this] {
        // The hours path line is redrawn on the next draw_hours; the scan's line is redrawn now.
        hours_dirty_ = true;
        show_scan_path();
    });
    return paths_;
}

QString SignalPage::path_line(const QString& station, std::optional<double> khz) const {
    // No station, no frequency or no database gives an empty line, which leaves the label blank.
    if (station.isEmpty() || !khz || !hooks_.station_database) {
        return {};
    }
    std::optional<great_circle::Point> listener;
    if (hooks_.settings) {
        QString error;
        // A location that cannot be read gives no listener; the error text is not shown here.
        listener = station_path::listener(*hooks_.settings, &error);
    }
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(hooks_.now_utc_ms(), Qt::UTC);
    // The current UTC hour goes in, so the lookup can depend on the time of day.
    const heard_paths::Heard h = heard_paths::transmitter(hooks_.station_database(), station, *khz,
                                                          now.time().hour(), listener);
    return heard_paths::path_line(h, listener, now);
}

void SignalPage::show_scan_path() {
    const int row = results_->currentRow();
    // The row is checked against the scan's results too, since the table and the results can
    // differ during a new scan, and the row is -1 when none is current.
    if (row < 0 || row >= scan_.results().size()) {
        scan_path_->clear();
        return;
    }
    const ListeningScan::Result& r = scan_.results()[row];
    bool ok = false;
    // A frequency cell that does not parse gives nullopt, and so no path line.
    const double khz = r.frequency.toDouble(&ok);
    scan_path_->setText(path_line(r.station, ok ? std::optional<double>(khz) : std::nullopt));
}

void SignalPage::add_report(const SignalStrip::Point& point) {
    // Only stored; the timer draws it on its next tick.
    strip_.add(point);
}

void SignalPage::station_changed() {
    // Marked even when not drawn, so showEvent or a tab switch reads it later.
    hours_dirty_ = true;
    if (isVisible() && tabs_->currentIndex() == 1) {
        draw_hours();
    }
}

void SignalPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The strip moves only while the page is visible.
    redraw_.start();
    if (tabs_->currentIndex() == 0) {
        draw_live();
    } else if (tabs_->currentIndex() == 1 && hours_dirty_) {
        draw_hours();
    }
}

void SignalPage::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    redraw_.stop();
}

void SignalPage::draw_live() {
    const qint64 now = hooks_.now_utc_ms();
    // A report 90 s old gives -1.5 minutes, its place on the time axis.
    const auto minutes = [now](qint64 t) { return double(t - now) / 60000.0; };
    // A line a run of reports: where there were none, the chart shows a gap.
    const auto runs = strip_.runs();
    // The pool of lines only grows; lines beyond the current runs get an empty list below, which
    // hides them.
    while (live_runs_.size() < runs.size()) {
        auto* more = new QLineSeries;
        more->setPen(live_series_->pen());
        more->setColor(live_series_->color());
        live_view_->chart()->addSeries(more);
        for (QAbstractAxis* axis : live_series_->attachedAxes()) {
            more->attachAxis(axis);
        }
        // Only the first line keeps a legend entry, so "S-meter" appears once however many runs
        // there are.
        live_view_->chart()->legend()->markers(more).front()->setVisible(false);
        live_runs_.push_back(more);
    }
    // No more than the chart can show: of the reports that fall on one
    // column of pixels, the weakest and the strongest in their order, and
    // every run's first and last report. The columns keep to the clock, so
    // the line does not shimmer as it moves.
    // (Before its first layout the chart's plot area is not yet its size.)
    const double plot = live_view_->chart()->plotArea().width();
    const double width =
        std::max(100.0, plot > 0 && plot <= live_view_->width() ? plot : live_view_->width());
    // The milliseconds one pixel column covers, at least 1: a span of 600,000 ms over 600 px gives
    // 1000 ms columns.
    const qint64 column_ms = std::max<qint64>(1, qint64(double(SignalStrip::span_ms) / width));
    for (std::size_t r = 0; r < live_runs_.size(); ++r) {
        QList<QPointF> points;
        // Lines with no run of their own left keep the empty list and are cleared.
        if (r < runs.size()) {
            points.reserve(qsizetype(2 * width));
            const auto point = [&](std::size_t i) {
                const SignalStrip::Point& p = strip_.points()[i];
                return QPointF(minutes(p.utc_ms), double(*signal_units::db_over_s9(p.raw)));
            };
            std::size_t i = runs[r].first;
            while (i < runs[r].second) {
                // Integer division by a fixed width ties columns to the clock's epoch, not to now:
                // with 1000 ms columns, reports at 12.3 s and 12.9 s both fall in column 12.
                const qint64 column = strip_.points()[i].utc_ms / column_ms;
                std::size_t low = i;
                std::size_t high = i;
                std::size_t end = i;
                // Walks the reports of one column and keeps the index of its lowest and highest
                // raw value; strict comparisons keep the first one on a tie.
                for (; end < runs[r].second && strip_.points()[end].utc_ms / column_ms == column;
                     ++end) {
                    const int raw = strip_.points()[end].raw;
                    low = raw < strip_.points()[low].raw ? end : low;
                    high = raw > strip_.points()[high].raw ? end : high;
                }
                const bool first = i == runs[r].first;
                const bool last = end == runs[r].second;
                const std::size_t earlier = std::min(low, high);
                const std::size_t later = std::max(low, high);
                for (const std::size_t k :
                     {first ? i : earlier, earlier, later, last ? end - 1 : later}) {
                    // Skips a point equal to the one before, so a column with one report adds one
                    // point.
                    if (points.isEmpty() || points.last() != point(k)) {
                        points.append(point(k));
                    }
                }
                i = end;
            }
        }
        // Replaced in one call, so the chart redraws once for each line.
        live_runs_[r]->replace(points);
    }
    QList<QPointF> marks;
    for (const SignalStrip::Point& p : strip_.retunes()) {
        // Each retune is drawn at the same height at its time, so the marks run along the top of
        // the plot.
        marks.append({minutes(p.utc_ms), kMarkHeight});
    }
    retune_series_->replace(marks);
    const QString summary = strip_.summary();
    // Set only when the words change, so screen readers are not told the same text every second.
    if (live_summary_->text() != summary) {
        live_summary_->setText(summary);
        live_view_->setAccessibleDescription(summary);
    }
}

// Runs then once the hours shown match the current choice; while a read is under way only the
// latest waiting action is kept.
void SignalPage::when_hours_shown(std::function<void()> then) {
    if (hours_dirty_) {
        draw_hours();
    }
    if (hours_reading()) {
        after_hours_ = std::move(then);
    } else {
        then();
    }
}

void SignalPage::draw_hours() {
    // Cleared first, so a change that comes in during the read marks the hours dirty again.
    hours_dirty_ = false;
    const QString station = hooks_.selected_station();
    // The selected row's own frequency, unless all of the station's are asked.
    const std::optional<double> khz =
        hooks_.selected_khz && !hours_all_->isChecked() ? hooks_.selected_khz() : std::nullopt;
    // Each request gets a larger number; only the answer to the latest one is shown.
    const quint64 asked = ++hours_asked_;
    if (!history_.is_open()) {
        // With no open history the figures are computed at once, on this thread.
        show_hours(station, khz, history_.by_hour(station, khz));
        return;
    }
    // Months of readings take a while: read off the window's thread, the
    // latest request replacing any before it.
    history_.flush();
    hours_summary_->setText(QStringLiteral("Reading the history of %1...").arg(station));
    using Read = std::pair<std::optional<QVector<SignalHistory::HourStats>>, QString>;
    auto* watcher = new QFutureWatcher<Read>(this);
    // The lambda captures station and khz as they were asked, so the words match the figures even
    // if the selection changes in between.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, asked, station, khz] {
        watcher->deleteLater();
        // The watcher is still deleted when its answer is dropped.
        if (asked != hours_asked_) {
            return; // a later request stands
        }
        const Read read = watcher->future().takeResult();
        // A failed read shows the empty figures, and the error replaces the summary that
        // show_hours wrote.
        show_hours(station, khz, read.first.value_or(SignalHistory::no_hours()));
        if (!read.first) {
            hours_summary_->setText(QStringLiteral("The signal history could not be read: ") +
                                    read.second);
        }
    });
    // The path, the first kept second and the choices are copied into the task, so the worker
    // reads the file without touching the page.
    watcher->setFuture(QtConcurrent::run(&reading_pool(), [path = history_.path(), station, khz,
                                                           from = history_.first_kept_second()] {
        QString error;
        auto hours = SignalHistory::by_hour_in_file(path, station, khz, from, &error);
        return Read{std::move(hours), error};
    }));
}

void SignalPage::show_hours(const QString& station, std::optional<double> khz,
                            QVector<SignalHistory::HourStats> hours) {
    // The latest request counts as shown, whether its figures came from the file or at once.
    hours_shown_ = hours_asked_;
    hours_ = std::move(hours);
    hours_station_ = station;
    // The words say which: the station on its frequency, or all of them.
    const QString shown =
        station.isEmpty() || !khz
            ? station
            : QStringLiteral("%1 on %2 kHz").arg(station, signal_units::khz_text(*khz));
    hours_series_->clear();
    hours_axis_->clear();
    QStringList labels;
    for (const SignalHistory::HourStats& h : std::as_const(hours_)) {
        if (h.count == 0) {
            continue;
        }
        // Zero-padded to two digits: hour 7 becomes "07".
        const QString label = QStringLiteral("%1").arg(h.hour, 2, 10, QLatin1Char('0'));
        hours_series_->append(
            new QBoxSet(h.lowest, h.lower_quartile, h.median, h.upper_quartile, h.highest, label));
        labels.append(label);
    }
    hours_axis_->append(labels);
    hours_view_->chart()->setTitle(shown);
    const QString summary = hours_summary(shown, hours_, history_.keep_days());
    hours_summary_->setText(summary);
    // The path uses the selected row's frequency even when all frequencies are charted, and falls
    // back to khz when there is no hook.
    hours_path_->setText(path_line(station, hooks_.selected_khz ? hooks_.selected_khz() : khz));
    hours_view_->setAccessibleDescription(summary);
    if (after_hours_) {
        // The action is cleared before it runs, so an action that asks again is stored afresh and
        // not lost.
        std::exchange(after_hours_, {})();
    }
}

void SignalPage::start_scan() {
    std::function<bool(double)> keep;
    // With the box off, keep stays empty and the scan is started without a band filter.
    if (band_only_->isChecked()) {
        keep = hooks_.band_filter();
        if (!keep) {
            prompt_.task(message(PromptIcon::Information,
                                 QStringLiteral("The panel shows no band of the band plan"),
                                 QStringLiteral("Tune into a band, or scan all the bands.")));
            return;
        }
    }
    QString why;
    // The scan may refuse to start; its reason is shown and the buttons stay as they are.
    if (!scan_.start(keep, &why)) {
        prompt_.task(message(PromptIcon::Information, why));
        return;
    }
    // Old rows go at once, and the controls stay locked until finished.
    results_->setRowCount(0);
    scan_button_->setEnabled(false);
    stop_button_->setEnabled(true);
    to_log_->setEnabled(false);
}

void SignalPage::show_scan_progress(int done, int total) {
    // At least 1, because a 0..0 range turns the bar into a busy indicator.
    progress_->setRange(0, std::max(total, 1));
    progress_->setValue(done);
    scan_state_->setText(QStringLiteral("Scanning: %1 of %2 stations").arg(done).arg(total));
}

void SignalPage::show_scan_results() {
    const QVector<ListeningScan::Result>& results = scan_.results();
    results_->setRowCount(int(results.size()));
    for (int r = 0; r < results.size(); ++r) {
        const ListeningScan::Result& x = results[r];
        const QString cells[] = {x.station, x.frequency, x.s_units,
                                 x.raw < 0 ? QString() : QString::number(x.raw)};
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c > 0) {
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            results_->setItem(r, c, item);
        }
    }
    const QString time = utc_clock(hooks_.now_utc_ms()).left(5);
    scan_state_->setText(
        scan_.done() < scan_.total()
            ? QStringLiteral("Stopped at %1 UTC after %2 of %3 stations; the strongest first")
                  .arg(time)
                  .arg(scan_.done())
                  .arg(scan_.total())
            : QStringLiteral("%1 stations scanned at %2 UTC; the strongest first")
                  .arg(scan_.total())
                  .arg(time));
    scan_button_->setEnabled(true);
    stop_button_->setEnabled(false);
    // Logging is offered only when the scan found something.
    to_log_->setEnabled(!results.isEmpty());
    // The table was rebuilt, so the path of its current row is worked out again.
    show_scan_path();
}

void SignalPage::scan_to_log() {
    const ListeningScan::Logged logged = scan_.to_log(logbook_, threshold_->value());
    // Nothing written and some already logged is the only case reported as a duplicate; nothing
    // written and nothing already still reads "0 stations written".
    if (logged.written == 0 && logged.already > 0) {
        scan_state_->setText(QStringLiteral("Already in the logbook"));
        return;
    }
    scan_state_->setText(
        logged.written == 1
            ? QStringLiteral("1 station written to the logbook")
            : QStringLiteral("%1 stations written to the logbook").arg(logged.written));
}

void SignalPage::save_readings(const QVector<SignalHistory::Reading>& readings, bool png,
                               const QString& name) {
    // An empty list is reported and saves nothing.
    if (readings.isEmpty()) {
        say_error(QStringLiteral("The signal history holds no S-meter reading of it"));
        return;
    }
    const auto ms = [](const SignalHistory::Reading& r) {
        // Times are read as written in the history and then marked as UTC, so the local time zone
        // does not shift them.
        QDateTime t = QDateTime::fromString(r.time_utc, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        t.setTimeSpec(Qt::UTC);
        return t.toMSecsSinceEpoch();
    };
    const qint64 first = ms(readings.front());
    // The span runs from the first reading to the last plus 1 ms, so every reading fits in the
    // strip.
    SignalStrip strip(ms(readings.back()) - first + 1);
    for (const SignalHistory::Reading& r : readings) {
        strip.add({ms(r), r.smeter_raw, r.frequency_khz, r.mode, r.station});
    }
    if (!png) {
        save_csv(strip.csv(), name + QStringLiteral(".csv"));
        return;
    }
    auto* chart = new QChart;
    chart->legend()->hide();
    auto* series = new QLineSeries;
    for (const SignalStrip::Point& p : strip.points()) {
        series->append(double(p.utc_ms - first) / 60000.0,
                       double(*signal_units::db_over_s9(p.raw)));
    }
    chart->addSeries(series);
    auto* time = new QValueAxis;
    time->setTitleText(QStringLiteral("minutes from %1 UTC").arg(readings.front().time_utc));
    // At least one minute, so a single reading still gets an axis with a width.
    time->setRange(0, std::max(1.0, double(strip.points().back().utc_ms - first) / 60000.0));
    chart->addAxis(time, Qt::AlignBottom);
    QCategoryAxis* level = s_unit_axis();
    chart->addAxis(level, Qt::AlignLeft);
    series->attachAxis(time);
    series->attachAxis(level);
    // This view is never shown: it is deleted after saving, and its 800 × 300 size is the image's
    // size.
    std::unique_ptr<QChartView> view(chart_view(chart, name));
    view->resize(800, 300);
    save_png(view.get(), name + QStringLiteral(".png"));
}

void SignalPage::save_png(QChartView* view, const QString& proposed) {
    const QString file =
        prompt_.save_file(QStringLiteral("Sondrel"), QStringLiteral("PNG image (*.png)"), proposed,
                          QStringLiteral("png"));
    // An empty name means the save was cancelled.
    if (file.isEmpty()) {
        return;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QString error;
    // The image goes to memory first, so a drawing failure and a writing failure get their own
    // messages.
    if (!view->grab().save(&buffer, "PNG")) {
        say_error(QStringLiteral("The chart could not be drawn"));
    } else if (!write_file_atomically(file, bytes, &error)) {
        say_error(error);
    }
}

void SignalPage::save_csv(const QString& text, const QString& proposed) {
    const QString file = prompt_.save_file(QStringLiteral("Sondrel"),
                                           QStringLiteral("Comma Separated Value (CSV) (*.csv)"),
                                           proposed, QStringLiteral("csv"));
    QString error;
    // The text is written as UTF-8; a cancelled choice writes nothing.
    if (!file.isEmpty() && !write_file_atomically(file, text.toUtf8(), &error)) {
        say_error(error);
    }
}

// Every export's failure is shown through the prompt as an error message.
void SignalPage::say_error(const QString& text) {
    prompt_.task(message(PromptIcon::Error, text));
}
