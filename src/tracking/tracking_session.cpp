/*
 * Connects the tracking link to the receiver and to the page. Every line from the link is parsed
 * into data and labels, and while tracking is on into a pending tune. send_pending keeps at most
 * one tune in the receiver's queue and chains the next through the receiver's then callback.
 * track_on opens the listener and may launch the tracking program; track_off stops tuning but
 * leaves the listener open. changed is emitted after each state change so the page can redraw.
 */
#include "tracking/tracking_session.h"

#include "decoder/process_list.h"
#include "receiver/receiver.h"
#include "receiver/receiver_link.h"
#include "receiver/traffic_log.h"

#include <QFileInfo>
#include <QProcess>

namespace {

// Blanks and control characters off both ends.
QString stripped(const QString& text) {
    // Anything at or below 0x20 counts, so tabs, CR and NUL are cut too; an all-blank line comes
    // out empty.
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text[from].unicode() <= 0x20) {
        ++from;
    }
    while (to > from && text[to - 1].unicode() <= 0x20) {
        --to;
    }
    return text.mid(from, to - from);
}

} // namespace

TrackingSession::TrackingSession(Receiver& receiver, TrafficLog& log, QObject* parent)
    : QObject(parent), receiver_(receiver), log_(log) {
    // All eight labels read "?" until the first update replaces them.
    const QString unknown = QStringLiteral("?");
    labels_ = {unknown, unknown, unknown, unknown, unknown, unknown, unknown, unknown};
    connect(&link_, &TrackingLink::update, this, &TrackingSession::update);
    // The connection text follows the feeder: opened on accept, closed on any disconnect, a
    // takeover included.
    connect(&link_, &TrackingLink::feeder_changed, this, [this](bool connected) {
        connection_ =
            connected ? QStringLiteral("Connection opened") : QStringLiteral("Connection closed !");
        emit changed();
    });
    // A receiver that goes away takes the queue, the end of our tune with it.
    connect(&receiver_.link(), &ReceiverLink::online_changed, this,
            [this] { tune_queued_ = false; });
}

void TrackingSession::track_on() {
    if (tracking_on_) {
        return;
    }
    QString error;
    // listen succeeds at once when already listening, so Track ON after Track OFF reuses the open
    // port.
    if (!link_.listen(port_, &error)) {
        // Nothing is on: the buttons and the panel stay as they were.
        receiver_.show_station({}, {});
        connection_ = QStringLiteral("Port %1 not opened: %2").arg(port_).arg(error);
        log_.info(QStringLiteral("INFO > Tracking: ") + connection_);
        emit changed();
        return;
    }
    tracking_on_ = true;
    receiver_.show_station({}, {});
    // The program is launched only when no feeder is connected yet.
    if (!link_.feeder_connected()) {
        start_program();
    }
    emit changed();
}

void TrackingSession::track_off() {
    if (!tracking_on_) {
        return;
    }
    // Clearing tune_queued_ after the link drops this object's work lets a later Track ON send at
    // once rather than wait for a then callback.
    tracking_on_ = false; // the listener stays: the page keeps its fresh data
    pending_.reset();
    receiver_.link().drop_owned(this);
    tune_queued_ = false;
    emit changed();
}

void TrackingSession::start_program() {
    // splitCommand honours quotes, so a program path with blanks works when quoted; an empty
    // setting launches nothing.
    const QStringList words = QProcess::splitCommand(program_);
    if (words.isEmpty()) {
        return;
    }
    // Only the file name is checked, so a process of that name running from any folder counts.
    if (is_process_running(QFileInfo(words.front()).fileName())) {
        return; // running, and will connect when it is ready
    }
    if (!QProcess::startDetached(words.front(), words.mid(1))) {
        log_.info(QStringLiteral("INFO > Tracking: %1 could not be started").arg(words.front()));
    }
}

void TrackingSession::update(const QString& text) {
    log_.timed(QStringLiteral(" ->  Ricevuto nuovi dati DDE"));
    // An empty or all-blank update keeps the previous values and only replaces the name label with
    // a no-data note.
    const QString line = stripped(text);
    if (line.isEmpty()) {
        labels_.name = QStringLiteral("No data received !");
        emit changed();
        return;
    }
    data_ = tracking_data::parse_tracking_data(line);
    labels_ = tracking_data::labels_of(data_);
    bool out_of_range = false;
    // The tune is worked out on every update so the range note stays current even while tracking
    // is off. pending_ is then dropped so Track ON never sends a stale tune.
    pending_ = tracking_data::tune_for(data_, receiver_.options(), &out_of_range);
    range_note_ = out_of_range ? QStringLiteral("Downlink out of the receiver's range: not tuned")
                               : QString();
    if (tracking_on_) {
        receiver_.show_station({}, {});
        send_pending();
    } else {
        pending_.reset();
    }
    emit changed();
}

void TrackingSession::send_pending() {
    // While a tune sits in the receiver's queue, each newer update overwrites pending_ and the
    // then callback below sends the latest one.
    if (!tracking_on_ || tune_queued_ || !pending_) {
        return;
    }
    const tracking_data::Tune tune = *pending_;
    pending_.reset();
    ReceiverLink::Owner owner(receiver_.link(), this);
    Receiver::Tune request;
    request.hz = tune.hz;
    request.mode_after = tune.mode;
    request.pause_smeter = false; // Track OFF may take the queue back
    // If the receiver refuses, this tune is gone, since pending_ was already cleared; tune_queued_
    // stays false, so the next update tries again.
    if (!receiver_.tune(request)) {
        return;
    }
    tune_queued_ = true;
    // Once the queued tune has left, the flag clears and the newest pending tune, if any, goes
    // next.
    receiver_.then([this] {
        tune_queued_ = false;
        send_pending();
    });
}
