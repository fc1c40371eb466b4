#pragma once

#include "tracking/tracking_data.h"
#include "tracking/tracking_link.h"

#include <QObject>
#include <optional>

class Receiver;
class TrafficLog;

// The Tracking page without its widgets. Every update of the tracking
// program is shown; only while tracking is on (Track ON) does it retune the
// receiver. Track ON opens the listener the tracking program feeds, and
// starts the program when one is set and none is feeding or running.
class TrackingSession : public QObject {
    Q_OBJECT
public:
    TrackingSession(Receiver& receiver, TrafficLog& log, QObject* parent = nullptr);

    void set_port(quint16 port) { port_ = port; }
    void set_program(const QString& command_line) { program_ = command_line; }

    // "Track ON" and "Track OFF".
    void track_on();
    void track_off();
    // One update of the tracking program, as its text line.
    void update(const QString& text);

    bool tracking_on() const { return tracking_on_; }
    const tracking_data::SatData& data() const { return data_; }
    // The page's values: "?" until the first update.
    const tracking_data::Labels& labels() const { return labels_; }
    // "? " at start, then "Connection opened" / "Connection closed !", or why
    // the listener could not open.
    const QString& connection_text() const { return connection_; }
    // Said when the last downlink lies beyond what the receiver tunes.
    const QString& range_note() const { return range_note_; }
    TrackingLink& link() { return link_; }
    // Whether a tune of tracking waits in the receiver's queue (at most one).
    bool tune_queued() const { return tune_queued_; }

signals:
    void changed();

private:
    void start_program();
    // The newest downlink goes out once the tune before it has left: updates
    // that come faster than the receiver takes them replace each other.
    void send_pending();

    Receiver& receiver_;
    TrafficLog& log_;
    TrackingLink link_;
    quint16 port_ = TrackingLink::default_port;
    QString program_;
    bool tracking_on_ = false;
    tracking_data::SatData data_;
    tracking_data::Labels labels_;
    QString connection_ = QStringLiteral("? ");
    QString range_note_;
    std::optional<tracking_data::Tune> pending_;
    bool tune_queued_ = false;
};
