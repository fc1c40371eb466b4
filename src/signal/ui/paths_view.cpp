/*
 * Shows the stations heard in the kept days on a polar chart, plotted by bearing from the listener
 * and by distance, beside a sortable table and a side panel of text. refresh reads the signal and
 * station files on the reading pool through heard_paths::gather. Only the latest request's result
 * becomes gathered_; apply_filter then picks figures by hour range and, optionally, by the panel's
 * band, and draw fills the chart, the table and the texts. A scatter series has one colour and one
 * marker size, so points are spread over one series for each pair of median band and power class.
 * points_ maps each series' points back to figures indexes, so hovering, clicking and table
 * selection all end in say_point.
 */
#include "signal/ui/paths_view.h"

#include "settings/settings_store.h"
#include "signal/reading_pool.h"
#include "signal/station_path.h"
#include "signal/ui/location_dialog.h"

#include <QAbstractTableModel>
#include <QAccessible>
#include <QCheckBox>
#include <QCursor>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChartView>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QPolarChart>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>
#include <QtConcurrent>
#include <cmath>

namespace {

// The side panel keeps this fixed width while the splitter shares out the rest.
constexpr int kSideWidth = 250;
// The sort role holds typed sort keys, and the index role holds each row's figures index, which
// survives the proxy's reordering.
constexpr int kSortRole = Qt::UserRole;
constexpr int kIndexRole = Qt::UserRole + 1;

// The chart's colours: the median in bands of S units, weakest first.
struct Band {
    int up_to_db; // the band's highest median, dB over S9
    const char* name;
    QColor colour;
};
// The bands ascend by up_to_db, and the last one catches everything up to 1000 dB, so band_of
// stops within the table for any realistic median.
const Band kBands[] = {
    {-36, "S0-S3", QColor(120, 120, 160)}, {-24, "S4-S5", QColor(40, 110, 220)},
    {-12, "S6-S7", QColor(20, 160, 60)},   {0, "S8-S9", QColor(230, 140, 0)},
    {1000, "S9+", QColor(210, 20, 20)},
};

// A median of -20 passes -36 and -24, then stops at -12, giving band 2, "S6-S7"; a median of
// exactly 0 stays in "S8-S9".
int band_of(int median_db) {
    int b = 0;
    while (median_db > kBands[b].up_to_db) {
        ++b;
    }
    return b;
}

// The markers' sizes by power: unknown, up to 50 kW, up to 250 kW, more.
// (A series a size: the chart cannot size the points of one series each.)
constexpr double kSizes[] = {9, 7, 11, 15};
constexpr int kSizeCount = 4;

// No power known gives 0; 50 kW gives 1; 100 kW gives 2; 300 kW gives 3. Index 0 is the unknown
// size, 9 in kSizes.
int size_of(const std::optional<double>& kw) {
    return !kw ? 0 : *kw <= 50 ? 1 : *kw <= 250 ? 2 : 3;
}

} // namespace

// The table's rows: the texts of heard_paths::row, sorted by their numbers
// where they are numbers.
class PathsModel : public QAbstractTableModel {
public:
    // Rebuilds three parallel vectors, row for row, between beginResetModel and endResetModel: the
    // display texts, the sort keys and the figures indexes.
    void reset(const heard_paths::Gathered& g, const QVector<heard_paths::Figures>& shown) {
        beginResetModel();
        rows_.clear();
        sort_.clear();
        index_.clear();
        rows_.reserve(shown.size());
        for (const heard_paths::Figures& f : shown) {
            const heard_paths::Heard& h = g.heard[f.index];
            QStringList row = heard_paths::row(h, f);
            QVector<QVariant> sort;
            sort.reserve(row.size());
            for (int c = 0; c < row.size(); ++c) {
                // Numbers sort as numbers, a missing one (or "ND") below them all.
                bool number = false;
                const double value = row[c].toDouble(&number);
                // The median column sorts by the figure's own median_db instead of its text. Other
                // numeric columns parse their text and sort anything unparsable, such as "" or
                // "ND", at -1e9 below every number. Text columns sort lowercased.
                sort.append(c == kMedian    ? QVariant(double(f.median_db))
                            : is_numeric(c) ? QVariant(number ? value : -1e9)
                                            : QVariant(row[c].toLower()));
            }
            rows_.append(std::move(row));
            sort_.append(std::move(sort));
            index_.append(f.index);
        }
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override {
        // A flat table: no index has children.
        return parent.isValid() ? 0 : int(rows_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(heard_paths::header().size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) {
            return {};
        }
        switch (role) {
        case Qt::DisplayRole:
            return rows_[index.row()][index.column()];
        case kSortRole:
            return sort_[index.row()][index.column()];
        case kIndexRole:
            // The figures index, read back through the proxy by the selection handler and by
            // say_point.
            return index_[index.row()];
        case Qt::TextAlignmentRole:
            // Columns 0, 2, 3 and the sun column are left-aligned; all the others align right.
            return index.column() == 0 || index.column() == 2 || index.column() == 3 ||
                           index.column() == kSun
                       ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                       : QVariant(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
            return heard_paths::header().value(section);
        }
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    // These column numbers, and those in is_numeric, must match the column order of
    // heard_paths::row and header.
    static constexpr int kMedian = 10;
    static constexpr int kSun = 14;
    static bool is_numeric(int column) {
        return column == 1 || (column >= 4 && column <= 7) || (column >= 9 && column <= 13);
    }
    QVector<QStringList> rows_;
    QVector<QVector<QVariant>> sort_;
    QVector<int> index_;
};

PathsView::PathsView(Hooks hooks, QWidget* parent) : QWidget(parent), hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("view_paths"));
    chart_ = new QPolarChart;
    chart_->setMargins(QMargins(2, 2, 2, 2));
    chart_->setBackgroundRoundness(0);
    chart_->legend()->setAlignment(Qt::AlignBottom);
    // The bearing: north up, clockwise, a label every 45 degrees.
    bearing_axis_ = new QCategoryAxis;
    // Angles run from 0 to 360 degrees, with 0 at north.
    bearing_axis_->setRange(0, 360);
    bearing_axis_->setStartValue(0);
    const char* const compass[] = {"N", "45°", "E", "135°", "S", "225°", "W", "315°"};
    for (int i = 0; i < 8; ++i) {
        bearing_axis_->append(QString::fromUtf8(compass[i]), i * 45);
    }
    // Labels sit on the compass values themselves rather than between them.
    bearing_axis_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    chart_->addAxis(bearing_axis_, QPolarChart::PolarOrientationAngular);
    distance_axis_ = new QValueAxis;
    // A starting radius only; draw sets it again to fit the farthest station.
    distance_axis_->setRange(0, 20000);
    distance_axis_->setTickCount(5);
    distance_axis_->setLabelFormat(QStringLiteral("%d km"));
    distance_axis_->setLabelsFont(QFont(font().family(), font().pointSize() - 2));
    chart_->addAxis(distance_axis_, QPolarChart::PolarOrientationRadial);
    // Five bands times four sizes gives 20 series, where series k has band k / 4 and size k % 4,
    // the same index draw computes.
    for (int k = 0; k < int(std::size(kBands)) * kSizeCount; ++k) {
        const Band& band = kBands[k / kSizeCount];
        auto* series = new QScatterSeries;
        series->setName(QString::fromLatin1(band.name));
        series->setColor(band.colour);
        series->setBorderColor(band.colour.darker(140));
        series->setMarkerSize(kSizes[k % kSizeCount]);
        chart_->addSeries(series);
        series->attachAxis(bearing_axis_);
        series->attachAxis(distance_axis_);
        // The legend names each colour once.
        chart_->legend()->markers(series).front()->setVisible(k % kSizeCount == 0);
        // s is read before push_back, so it equals this series' index in series_ and points_.
        const int s = int(series_.size());
        connect(series, &QXYSeries::hovered, this, [this, s](const QPointF& at, bool on) {
            if (!on) {
                QToolTip::hideText();
                return;
            }
            // The hovered point is found by its coordinates; two stations with the same bearing
            // and distance in one series resolve to the first.
            const int i = int(series_[s]->points().indexOf(at));
            // The index is checked against points_[s] before it is used, and the figures are
            // looked up by index because the tooltip needs the heard entry and its figures.
            if (i >= 0 && std::size_t(i) < points_[s].size()) {
                const auto f = std::find_if(
                    shown_figures_.cbegin(), shown_figures_.cend(),
                    [&](const heard_paths::Figures& x) { return x.index == points_[s][i]; });
                if (f != shown_figures_.cend()) {
                    QToolTip::showText(QCursor::pos(),
                                       heard_paths::words(gathered_.heard[f->index], *f));
                }
            }
        });
        // A click describes the station and also selects its table row.
        connect(series, &QXYSeries::clicked, this, [this, s](const QPointF& at) {
            const int i = int(series_[s]->points().indexOf(at));
            if (i >= 0 && std::size_t(i) < points_[s].size()) {
                say_point(points_[s][i], true);
            }
        });
        series_.push_back(series);
        points_.emplace_back();
    }
    // The selection ring is added after the other series, with a transparent fill and a black
    // border, and is left out of the legend.
    selected_ = new QScatterSeries;
    selected_->setName(QStringLiteral("Selected"));
    selected_->setMarkerSize(20);
    selected_->setColor(Qt::transparent);
    selected_->setBorderColor(Qt::black);
    chart_->addSeries(selected_);
    selected_->attachAxis(bearing_axis_);
    selected_->attachAxis(distance_axis_);
    chart_->legend()->markers(selected_).front()->setVisible(false);

    view_ = new QChartView(chart_);
    view_->setObjectName(QStringLiteral("chart_paths"));
    view_->setRenderHint(QPainter::Antialiasing);
    view_->setMinimumSize(320, 220);
    view_->setAccessibleName(QStringLiteral("Paths of the stations heard"));
    view_->setFocusPolicy(Qt::NoFocus); // the words beside it take the focus instead

    // The model is owned by this view; the proxy sorts on kSortRole, not on the display text.
    model_ = new PathsModel;
    model_->setParent(this);
    sorted_ = new QSortFilterProxyModel(this);
    sorted_->setSourceModel(model_);
    sorted_->setSortRole(kSortRole);
    table_ = new QTableView;
    table_->setObjectName(QStringLiteral("grd_paths"));
    table_->setAccessibleName(QStringLiteral("Paths table"));
    table_->setModel(sorted_);
    table_->setSortingEnabled(true);
    // Column 10 is the median, so the table starts strongest first.
    table_->sortByColumn(10, Qt::DescendingOrder);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setTabKeyNavigation(false);
    table_->verticalHeader()->hide();
    // A row change describes that station without selecting a row again; say_point's row search
    // only runs for chart clicks.
    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) {
                    say_point(current.data(kIndexRole).toInt(), false);
                }
            });

    summary_ = new QLabel;
    summary_->setObjectName(QStringLiteral("lbl_paths"));
    summary_->setAccessibleName(QStringLiteral("Paths"));
    summary_->setWordWrap(true);
    summary_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    summary_->setFocusPolicy(Qt::TabFocus);
    point_ = new QLabel;
    point_->setObjectName(QStringLiteral("lbl_path_point"));
    point_->setWordWrap(true);
    point_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    point_->setFocusPolicy(Qt::TabFocus);
    location_ = new QLabel;
    location_->setObjectName(QStringLiteral("lbl_location"));
    location_->setWordWrap(true);
    location_button_ = new QPushButton(QStringLiteral("&Location..."));
    location_button_->setObjectName(QStringLiteral("btn_location"));
    location_button_->setAccessibleName(QStringLiteral("Location..."));
    // Without settings there is nowhere to save a location, so the button is disabled.
    location_button_->setEnabled(hooks_.settings != nullptr);
    connect(location_button_, &QPushButton::clicked, this, &PathsView::choose_location);

    band_only_ = new QCheckBox(QStringLiteral("Only the band shown on the panel"));
    band_only_->setObjectName(QStringLiteral("chk_paths_band"));
    band_only_->setAccessibleName(band_only_->text());
    // Filter changes recompute from gathered_ without reading the files again.
    connect(band_only_, &QCheckBox::toggled, this, &PathsView::apply_filter);
    const auto hour_box = [this](const char* name, const QString& caption, int value) {
        auto* box = new QSpinBox;
        box->setObjectName(QString::fromLatin1(name));
        box->setRange(0, 23);
        box->setValue(value);
        box->setSuffix(QStringLiteral(" UTC"));
        box->setWrapping(true);
        box->setAccessibleName(caption);
        connect(box, &QSpinBox::valueChanged, this, &PathsView::apply_filter);
        return box;
    };
    from_hour_ = hour_box("spn_paths_from", QStringLiteral("From hour"), 0);
    to_hour_ = hour_box("spn_paths_to", QStringLiteral("To hour, included"), 23);
    auto* from = new QLabel(QStringLiteral("&From"));
    from->setBuddy(from_hour_);
    auto* to = new QLabel(QStringLiteral("&to"));
    to->setBuddy(to_hour_);
    auto* hours = new QHBoxLayout;
    hours->addWidget(from);
    hours->addWidget(from_hour_, 1);
    hours->addWidget(to);
    hours->addWidget(to_hour_, 1);

    const auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        // The accessible name drops the & that marks the mnemonic.
        b->setAccessibleName(QString(caption).remove(u'&'));
        return b;
    };
    auto* refresh_button = button("btn_paths_refresh", QStringLiteral("Refresh"));
    auto* png = button("btn_paths_png", QStringLiteral("Save chart as PNG"));
    auto* csv = button("btn_paths_csv", QStringLiteral("Save table as CSV"));
    connect(refresh_button, &QPushButton::clicked, this, &PathsView::refresh);
    connect(png, &QPushButton::clicked, this,
            [this] { emit save_png_requested(view_, QStringLiteral("signal-paths.png")); });
    connect(csv, &QPushButton::clicked, this, [this] {
        // The CSV uses the current gathered data and shown figures, so the active filter applies
        // to it.
        emit save_csv_requested(heard_paths::csv(gathered_, shown_figures_),
                                QStringLiteral("signal-paths.csv"));
    });

    auto* location_row = new QHBoxLayout;
    location_row->addWidget(location_, 1);
    location_row->addWidget(location_button_);
    auto* side = new QVBoxLayout;
    side->addLayout(location_row);
    side->addWidget(band_only_);
    side->addLayout(hours);
    side->addWidget(summary_, 1);
    side->addWidget(point_);
    side->addWidget(refresh_button);
    side->addWidget(png);
    side->addWidget(csv);
    auto* side_box = new QWidget;
    side_box->setFixedWidth(kSideWidth);
    side_box->setLayout(side);

    auto* split = new QSplitter(Qt::Horizontal);
    split->setObjectName(QStringLiteral("split_paths"));
    split->addWidget(view_);
    split->addWidget(table_);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    split->setChildrenCollapsible(false);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(split, 1);
    layout->addWidget(side_box);
    location_->setText(location_text());
    summary_->setText(QStringLiteral("Not read yet"));
}

PathsView::~PathsView() = default;

// Gives one of four texts: no settings; the error for an invalid stored entry; unset; or the
// place, shown as the uppercased locator or as latitude and longitude to three decimals.
QString PathsView::location_text() const {
    if (!hooks_.settings) {
        return QStringLiteral("Your location is not known");
    }
    QString error;
    const auto at = station_path::listener(*hooks_.settings, &error);
    if (!error.isEmpty()) {
        return error;
    }
    if (!at) {
        return QStringLiteral("Your location is not set");
    }
    const QString locator =
        hooks_.settings->text(QStringLiteral("station"), QStringLiteral("locator")).trimmed();
    return QStringLiteral("You: %1").arg(
        locator.isEmpty()
            ? QStringLiteral("%1, %2").arg(at->latitude, 0, 'f', 3).arg(at->longitude, 0, 'f', 3)
            : locator.toUpper());
}

void PathsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first showing triggers a read; later updates come from refresh or the location
    // dialog.
    if (!read_once_) {
        refresh();
    }
}

// Each call bumps reading_, and a result arriving from an older call is dropped, so only the
// latest refresh is shown. The listener's error is not needed here because location_text reports
// it.
void PathsView::refresh() {
    read_once_ = true;
    std::optional<great_circle::Point> listener;
    if (hooks_.settings) {
        QString error;
        listener = station_path::listener(*hooks_.settings, &error);
    }
    location_->setText(location_text());
    const QString signal = hooks_.signal_file ? hooks_.signal_file() : QString();
    const QString stations = hooks_.station_file ? hooks_.station_file() : QString();
    // The cutoff is in seconds: now / 1000 minus keep_days days. With 30 days it lies 2,592,000 s
    // back; without a clock hook it counts back from 0.
    const qint64 from =
        (hooks_.now_utc_ms ? hooks_.now_utc_ms() / 1000 : 0) - qint64(hooks_.keep_days) * 86400;
    const quint64 reading = ++reading_;
    summary_->setText(QStringLiteral("Reading the signal history..."));
    // The watcher belongs to this view and deletes itself after finishing, whether its result is
    // used or not.
    auto* watcher = new QFutureWatcher<heard_paths::Gathered>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, reading] {
        watcher->deleteLater();
        if (reading == reading_) {
            show_gathered(watcher->future().takeResult());
        }
    });
    // The task captures copies of the file names, the listener and the cutoff, so it reads no
    // widget state while running.
    watcher->setFuture(QtConcurrent::run(&reading_pool(), [signal, stations, listener, from] {
        return heard_paths::gather(signal, stations, listener, from);
    }));
}

void PathsView::show_gathered(heard_paths::Gathered gathered) {
    gathered_ = std::move(gathered);
    // shown_ records which reading is now on screen.
    shown_ = reading_;
    apply_filter();
    emit refreshed();
}

void PathsView::apply_filter() {
    heard_paths::Filter filter;
    filter.from_hour = from_hour_->value();
    filter.to_hour = to_hour_->value();
    // When the box is checked but the panel gives no band, filter.band stays empty, so all bands
    // are shown and the summary says why.
    band_missing_ = false;
    if (band_only_->isChecked() && hooks_.band_filter) {
        filter.band = hooks_.band_filter();
        band_missing_ = !filter.band;
    }
    shown_figures_ = heard_paths::figures(gathered_, filter);
    draw();
}

void PathsView::draw() {
    // Fresh point lists are built per series, and points_ is cleared in step, so that each list
    // and its indexes stay parallel.
    std::vector<QList<QPointF>> points(series_.size());
    for (auto& p : points_) {
        p.clear();
    }
    double farthest = 0;
    for (const heard_paths::Figures& f : std::as_const(shown_figures_)) {
        const heard_paths::Heard& h = gathered_.heard[f.index];
        // Stations without a path, lacking a listener or a known site, stay in the table and the
        // texts but are left off the chart.
        if (!h.path) {
            continue;
        }
        // A median of -20 dB at 100 kW gives band 2 and size 2, which is series 2 * 4 + 2 = 10.
        const int b = band_of(f.median_db) * kSizeCount + size_of(h.power_kw());
        points[b].append({h.path->bearing_from_listener, h.path->km});
        points_[b].push_back(f.index);
        farthest = std::max(farthest, h.path->km);
    }
    for (std::size_t s = 0; s < series_.size(); ++s) {
        series_[s]->replace(points[s]);
    }
    selected_->clear();
    // The radius in steps of 2,500 km, to the farthest station.
    distance_axis_->setRange(0, std::max(2500.0, std::ceil(farthest / 2500) * 2500));
    // Resetting the model drops the table selection, which is why the ring and the point text are
    // cleared alongside it.
    model_->reset(gathered_, shown_figures_);
    point_->setText(QStringLiteral("No station selected"));
    // The words beside the chart name the strongest; a screen reader gets
    // every point as the chart's description.
    QStringList lines{summary()};
    for (const heard_paths::Figures& f : std::as_const(shown_figures_)) {
        lines.append(heard_paths::words(gathered_.heard[f.index], f));
    }
    // The label shows the summary plus at most five station lines; the chart's accessible
    // description carries every station.
    summary_->setText(lines.mid(0, 6).join(u'\n'));
    view_->setAccessibleDescription(lines.join(u'\n'));
}

QString PathsView::summary() const {
    const QLocale english(QLocale::English);
    int placed = 0;
    // placed counts the shown stations that have a path and so appear on the chart.
    for (const heard_paths::Figures& f : shown_figures_) {
        placed += gathered_.heard[f.index].path ? 1 : 0;
    }
    // Only the full range from 00 to 23 reads as "all day".
    const QString hours = from_hour_->value() == 0 && to_hour_->value() == 23
                              ? QStringLiteral("all day")
                              : QStringLiteral("%1 to %2 UTC")
                                    .arg(from_hour_->value(), 2, 10, QLatin1Char('0'))
                                    .arg(to_hour_->value(), 2, 10, QLatin1Char('0'));
    const QString bands = band_missing_ ? QStringLiteral("all bands (the panel shows none)")
                          : band_only_->isChecked() ? QStringLiteral("the panel's band")
                                                    : QStringLiteral("all bands");
    QString text = QStringLiteral("%1 %2 heard in the last %3 days, %4, %5")
                       .arg(english.toString(shown_figures_.size()),
                            shown_figures_.size() == 1 ? QStringLiteral("station")
                                                       : QStringLiteral("stations"))
                       .arg(hooks_.keep_days)
                       .arg(hours, bands);
    // With no listener, no station has a path, so the count of stations without a site would
    // mislead; a hint to set the location takes its place.
    if (!gathered_.listener) {
        text += QStringLiteral("; set your location to see their paths");
    } else if (placed < shown_figures_.size()) {
        text += QStringLiteral("; %1 without a known site").arg(shown_figures_.size() - placed);
    }
    text += u'.';
    // Any read error is appended, so a partial result never reads as complete.
    if (!gathered_.error.isEmpty()) {
        text += QStringLiteral(" Not all could be read: ") + gathered_.error;
    }
    return text;
}

// Figures indexes that are no longer shown are ignored. Otherwise the point text is set and
// announced, and the ring moves to the station, or goes away if it has no path. With select_row,
// the proxy is scanned in its current sort order for the row; selecting it fires
// currentRowChanged, which calls back here with select_row false.
void PathsView::say_point(int figures_index, bool select_row) {
    const auto f = std::find_if(
        shown_figures_.cbegin(), shown_figures_.cend(),
        [figures_index](const heard_paths::Figures& x) { return x.index == figures_index; });
    if (f == shown_figures_.cend()) {
        return;
    }
    const heard_paths::Heard& h = gathered_.heard[f->index];
    QString text = heard_paths::words(h, *f);
    if (const QString sun = heard_paths::sun_words(*f); !sun.isEmpty()) {
        text += QStringLiteral("; most often %1").arg(sun);
    }
    point_->setText(text);
    QAccessibleEvent said(point_, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&said);
    selected_->clear();
    if (h.path) {
        selected_->append(h.path->bearing_from_listener, h.path->km);
    }
    if (select_row) {
        for (int r = 0; r < sorted_->rowCount(); ++r) {
            if (sorted_->index(r, 0).data(kIndexRole).toInt() == figures_index) {
                table_->selectRow(r);
                break;
            }
        }
    }
}

void PathsView::choose_location() {
    if (!hooks_.settings) {
        return;
    }
    // The dialog is window-modal through open, deletes itself when closed, and on OK triggers
    // refresh, so paths are measured from the new location.
    auto* dialog = new LocationDialog(*hooks_.settings, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, &PathsView::refresh);
    dialog->open();
}
