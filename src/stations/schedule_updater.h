#pragma once

#include "converter/schedule_update.h"
#include "stations/schedule_merge.h"

#include <QDateTime>
#include <QFutureWatcher>
#include <QNetworkAccessManager>
#include <QObject>

class Clock;
class SettingsStore;

// "Update schedules": the season's EiBi and HFCC schedules fetched and
// converted in the background, then what replacing their stations would do
// said for the user to confirm; only the stations of those schedules are
// replaced, every other row of the list (the user's own, a workbook's) and
// the preferred list, logbook, channels and timer stay as they are. The
// cached files' validators and the time of each check and update are kept in
// the settings' [schedules] section. Nothing here opens a dialog: the state
// and its text are shown by the page, and only the user's "Replace" applies.
class ScheduleUpdater : public QObject {
    Q_OBJECT
public:
    enum class State { Idle, Working, Asking, Merging };

    struct Place {
        QString program_folder; // Schedules/ is made in it; its code lists are used
        QString database_path;  // the station database
        double max_khz = station_workbook::kMaxKhz;
    };

    ScheduleUpdater(SettingsStore& settings, Place place, const Clock& clock,
                    QObject* parent = nullptr);
    ~ScheduleUpdater() override;

    // True when a schedule in use was last checked longer ago than the
    // settings' check_days; check_days 0 turns the check off. Never before
    // the user's first "Update schedules": a fresh start reaches no server
    // by itself.
    bool due() const;
    // quiet: the check at start, which says nothing when all is up to date.
    void start(bool quiet = false);
    // "Replace": the changes said are written.
    void confirm();
    // "Cancel": a download stops, a pending change is dropped.
    void cancel();

    State state() const { return state_; }
    // What the page shows: the stage, the summary and question, or the result.
    const QString& text() const { return text_; }
    QString cache_folder() const;
    // Cap and stall for the tests.
    void set_limits(qint64 max_bytes, int stall_ms);

signals:
    void changed();
    void progress(qint64 received, qint64 total);
    // The station list was changed: the window shows it again.
    void stations_replaced();

private:
    struct Pending {
        ScheduleMerge merge;
        station_workbook::SourceSummary summary;
        QString key; // "eibi"
    };
    using MergeResults =
        QVector<std::pair<std::optional<station_workbook::SourceSummary>, QString>>;

    void converted(const QVector<ScheduleUpdate::Outcome>& outcomes);
    void counted(const MergeResults& results);
    void merged(const MergeResults& results);
    void run_merges(bool apply, void (ScheduleUpdater::*done)(const MergeResults&));
    void set(State state, const QString& text);
    QDateTime now() const;

    SettingsStore& settings_;
    Place place_;
    const Clock& clock_;
    QNetworkAccessManager network_;
    ScheduleUpdate update_;
    QVector<Pending> pending_;
    QStringList said_;  // failures, said with the summary
    QStringList notes_; // a season's fallback, lines left out
    State state_ = State::Idle;
    QString text_;
    bool quiet_ = false;
    int generation_ = 0;
    qint64 max_bytes_ = 64 * 1024 * 1024;
    int stall_ms_ = 30000;
};
