#pragma once

#include "stations/list_model.h"

#include <QJsonObject>
#include <QObject>
#include <memory>
#include <optional>

class Clock;
class Receiver;
class StationLists;
class StationTuner;

// What a page of the web remote may do to the receiver, and what it is
// shown: commands go through the facade as the window's own controls send
// them, with the facade's range checks, and are refused while LOCK gave
// the receiver away, while the panel waits for the receiver's answer, or
// while the receiver is away. Commands that would send while the link
// already holds a backlog wait; of those waiting only the latest is kept
// (a dial turned fast ends where it stopped, as rigctld's clients are held
// back). The lists shown: the stations of the listener's list on the air at
// this UTC minute (read on a worker) and the preferred list.
class WebControl : public QObject {
    Q_OBJECT
public:
    static constexpr int max_backlog = 4;
    static constexpr int max_listed = 500;

    WebControl(Receiver& receiver, StationLists& lists, StationTuner& tuner, const Clock& clock,
               QObject* parent = nullptr);
    ~WebControl() override;

    // A page's command; the text to show it when refused or not understood,
    // empty when done or kept to be sent.
    QString execute(const QJsonObject& command);

    // {"type":"state", ...}: frequency, settings and control, as the
    // receiver state holds them; the station the panel names.
    QJsonObject state_message() const;
    // {"type":"stations","on_air":[...],"preferred":[...]}.
    QJsonObject stations_message() const;
    // The on-air stations read again (a new minute).
    void refresh_on_air();

signals:
    void stations_changed();
    // The receiver's state, the station the panel names or the link's
    // presence changed.
    void state_changed();

private:
    QString refusal() const;
    QString run(const QJsonObject& command);
    void send_kept();
    static QJsonArray rows_of(const ListModel& list);

    Receiver& receiver_;
    StationLists& lists_;
    StationTuner& tuner_;
    const Clock& clock_;
    ListModel on_air_;
    std::optional<QJsonObject> kept_;
    int reading_ = 0;
};
