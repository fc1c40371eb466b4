#pragma once

#include "signal/signal_history.h"
#include "signal/signal_strip.h"

#include <QSqlDatabase>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class BandTable;
class Clock;
class ListeningScan;
class Logbook;
class Prompt;
class QBarCategoryAxis;
class QBoxPlotSeries;
class QChart;
class QChartView;
class QCheckBox;
class QLabel;
class QLineSeries;
class QProgressBar;
class QPushButton;
class QScatterSeries;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QValueAxis;
class PathsView;
class Receiver;
class SettingsStore;
class StationList;

// The "Signal" page: the S-meter of the last ten minutes as a strip chart
// with a mark at each retune; the history of the station selected in the
// station list by hour of day (median, quartiles and extremes); and the
// listening scan of the stations on the air, whose results go "To Log"; and
// the paths of every station heard.
// Each chart has its figures in words beside it for a screen reader, and
// saves as PNG, its readings as CSV.
class SignalPage : public QWidget {
    Q_OBJECT
public:
    struct Hooks {
        // The name of the station selected in the station list; empty when none.
        std::function<QString()> selected_station;
        // Its frequency in kHz; nothing when none or not known (may be empty).
        std::function<std::optional<double>()> selected_khz;
        // Which frequencies (kHz) are in the band the panel shows; an empty
        // function when the panel shows no band.
        std::function<std::function<bool(double)>()> band_filter;
        // The time now, milliseconds since 1970 UTC.
        std::function<qint64()> now_utc_ms;
        // The station database, for the transmitters' paths (may be empty).
        std::function<QSqlDatabase()> station_database;
        // Where the listener's location is kept; none: no paths.
        SettingsStore* settings = nullptr;
    };

    // The station list's selection, the band plan's band of the tuned
    // frequency (the band the panel shows) and the clock.
    static Hooks hooks_for(StationList& stations, const Receiver& receiver, const BandTable& bands,
                           const Clock& clock);

    SignalPage(SignalHistory& history, ListeningScan& scan, Logbook& logbook, Prompt& prompt,
               Hooks hooks, QWidget* parent = nullptr);

    // The S-meter readings of a stretch of time (a recording's) as CSV, or
    // drawn as the live chart is and saved as PNG; name: the file proposed.
    void save_readings(const QVector<SignalHistory::Reading>& readings, bool png,
                       const QString& name);

    // An S-meter report, as the panel showed it.
    void add_report(const SignalStrip::Point& point);
    const SignalStrip& strip() const { return strip_; }
    // Shows the history of the station selected in the station list, when
    // it is on the screen; later, when it comes on the screen.
    void station_changed();
    PathsView& paths() const { return *paths_; }
    // Whether "By hour of day" is still being read.
    bool hours_reading() const { return hours_shown_ < hours_asked_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* make_live_tab();
    QWidget* make_hours_tab();
    QWidget* make_scan_tab();
    QWidget* make_paths_tab();
    // The path of a station on a frequency, in words.
    QString path_line(const QString& station, std::optional<double> khz) const;
    void show_scan_path();
    QPushButton* button(QWidget* parent, const char* name, const QString& caption);
    void draw_live();
    void draw_hours();
    void show_hours(const QString& station, std::optional<double> khz,
                    QVector<SignalHistory::HourStats> hours);
    // Runs then once the chart by hour shows the station selected.
    void when_hours_shown(std::function<void()> then);
    void start_scan();
    void show_scan_progress(int done, int total);
    void show_scan_results();
    void scan_to_log();
    void save_png(QChartView* view, const QString& proposed);
    void save_csv(const QString& text, const QString& proposed);
    void say_error(const QString& text);

    SignalHistory& history_;
    ListeningScan& scan_;
    Logbook& logbook_;
    Prompt& prompt_;
    Hooks hooks_;
    SignalStrip strip_;
    bool live_dirty_ = false;
    bool hours_dirty_ = true;
    QString hours_station_;
    QVector<SignalHistory::HourStats> hours_;
    quint64 hours_asked_ = 0; // the last reading asked for
    quint64 hours_shown_ = 0; // the last reading shown
    std::function<void()> after_hours_;
    QTimer redraw_;

    QLabel* problem_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QChartView* live_view_ = nullptr;
    QLineSeries* live_series_ = nullptr;  // the first run of reports
    std::vector<QLineSeries*> live_runs_; // every run, live_series_ first
    QScatterSeries* retune_series_ = nullptr;
    QValueAxis* live_time_ = nullptr;
    QLabel* live_summary_ = nullptr;
    QChartView* hours_view_ = nullptr;
    QBoxPlotSeries* hours_series_ = nullptr;
    QBarCategoryAxis* hours_axis_ = nullptr;
    QLabel* hours_summary_ = nullptr;
    QCheckBox* hours_all_ = nullptr; // every frequency of the station
    QLabel* hours_path_ = nullptr;
    QPushButton* scan_button_ = nullptr;
    QPushButton* stop_button_ = nullptr;
    QCheckBox* band_only_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* scan_state_ = nullptr;
    QTableWidget* results_ = nullptr;
    QSpinBox* threshold_ = nullptr;
    QPushButton* to_log_ = nullptr;
    QLabel* scan_path_ = nullptr;
    PathsView* paths_ = nullptr;
};
