#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class RigctlServer;
class TrackingSession;

// The "Tracking" page: Track ON and Track OFF, the last data of the
// tracking program, the state of its connection and, below, the state of
// the rigctld server when one runs.
class TrackingPage : public QWidget {
    Q_OBJECT
public:
    TrackingPage(TrackingSession& session, RigctlServer* server, QWidget* parent = nullptr);

private:
    void show_state();
    void show_server();
    QLabel* value_row(const char* name, const QString& caption);

    TrackingSession& session_;
    RigctlServer* server_;
    QPushButton* on_;
    QPushButton* off_;
    QLabel* name_;
    QLabel* azimuth_;
    QLabel* elevation_;
    QLabel* downlink_;
    QLabel* uplink_;
    QLabel* downlink_mode_;
    QLabel* uplink_mode_;
    QLabel* note_;
    QLabel* connected_;
    QLabel* range_;
    QLabel* rigctld_;
    class QGridLayout* grid_;
};
