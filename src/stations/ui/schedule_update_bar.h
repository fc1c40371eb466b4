#pragma once

#include <QFrame>

class QLabel;
class QProgressBar;
class QPushButton;
class ScheduleUpdater;

// The schedule update on the Stations page: what it is doing, with the
// bytes downloaded, then what replacing would change with "Replace" and
// "Cancel", then its result until "Close". Hidden while there is nothing to
// say. Never a dialog: the update runs from the network, and only a click
// here replaces stations.
class ScheduleUpdateBar : public QFrame {
    Q_OBJECT
public:
    explicit ScheduleUpdateBar(ScheduleUpdater& updater, QWidget* parent = nullptr);

    QLabel* label() const { return text_; }

private:
    void show_state();
    void show_progress(qint64 received, qint64 total);

    ScheduleUpdater& updater_;
    QLabel* text_;
    QProgressBar* bar_;
    QPushButton* replace_;
    QPushButton* cancel_;
    QPushButton* close_;
};
