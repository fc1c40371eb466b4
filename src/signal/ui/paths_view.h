#pragma once

#include "signal/heard_paths.h"

#include <QWidget>
#include <functional>
#include <vector>

class PathsModel;
class QCategoryAxis;
class QChartView;
class QCheckBox;
class QLabel;
class QPolarChart;
class QPushButton;
class QScatterSeries;
class QSortFilterProxyModel;
class QSpinBox;
class QTableView;
class QValueAxis;
class SettingsStore;

// The "Paths" view of the Signal page: every station heard in the kept days
// as a point of a polar chart centred on the listener (bearing as angle,
// distance as radius), coloured by its median S units and sized by its
// power, with a sortable table of the same figures beside it. Hovering or
// selecting a point says it in words; the chart's accessible description is
// its words. The history is read off the window's thread; a band or a time
// of day is chosen from what was read.
class PathsView : public QWidget {
    Q_OBJECT
public:
    struct Hooks {
        // The signal history's file, its waiting readings written first.
        std::function<QString()> signal_file;
        // The station database's file.
        std::function<QString()> station_file;
        // Which frequencies are in the band the panel shows; an empty
        // function when it shows none.
        std::function<std::function<bool(double)>()> band_filter;
        // The time now, milliseconds since 1970 UTC.
        std::function<qint64()> now_utc_ms;
        // Where the listener's location is kept; none: it cannot be set.
        SettingsStore* settings = nullptr;
        int keep_days = 90;
    };

    explicit PathsView(Hooks hooks, QWidget* parent = nullptr);
    ~PathsView() override;

    // Reads the history again, off the window's thread; refreshed() when
    // the view shows it.
    void refresh();
    bool reading() const { return reading_ > shown_; }
    // Shows what was read (refresh's end, or a bench's own).
    void show_gathered(heard_paths::Gathered gathered);
    // The figures again for the band and hours chosen, drawn.
    void apply_filter();

    QCheckBox* band_only() const { return band_only_; }
    const heard_paths::Gathered& gathered() const { return gathered_; }
    const QVector<heard_paths::Figures>& shown() const { return shown_figures_; }
    // What is shown, in a sentence.
    QString summary() const;

signals:
    void refreshed();
    // The buttons' exports, saved by the page.
    void save_png_requested(QChartView* view, const QString& proposed);
    void save_csv_requested(const QString& text, const QString& proposed);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void draw();
    void say_point(int figures_index, bool select_row);
    void choose_location();
    QString location_text() const;

    Hooks hooks_;
    heard_paths::Gathered gathered_;
    QVector<heard_paths::Figures> shown_figures_;
    bool band_missing_ = false; // the band was asked for and the panel shows none
    quint64 reading_ = 0;       // the last reading asked for
    quint64 shown_ = 0;         // the last reading shown
    bool read_once_ = false;

    QChartView* view_ = nullptr;
    QPolarChart* chart_ = nullptr;
    QCategoryAxis* bearing_axis_ = nullptr;
    QValueAxis* distance_axis_ = nullptr;
    std::vector<QScatterSeries*> series_;  // a band of S units and a size of power each
    std::vector<std::vector<int>> points_; // each series' points: their figures' index
    QScatterSeries* selected_ = nullptr;
    QLabel* summary_ = nullptr;
    QLabel* point_ = nullptr;
    QLabel* location_ = nullptr;
    QPushButton* location_button_ = nullptr;
    QCheckBox* band_only_ = nullptr;
    QSpinBox* from_hour_ = nullptr;
    QSpinBox* to_hour_ = nullptr;
    PathsModel* model_ = nullptr;
    QSortFilterProxyModel* sorted_ = nullptr;
    QTableView* table_ = nullptr;
};
