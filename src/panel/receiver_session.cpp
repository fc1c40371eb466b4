/*
 * Drives the serial channel through its life: start opens the port after a pause; the channel's
 * opened signal sends the opening sequence, and lost stops sending and starts a reopen timer;
 * close sends the closing sequence, waits on the link, then closes the port and calls back. The
 * open, lost and reopen paths check closing_, so nothing reopens once closing has begun.
 */
#include "panel/receiver_session.h"

#include "common/prompt.h"
#include "receiver/command_set.h"
#include "receiver/radio_commands.h"
#include "receiver/receiver.h"
#include "receiver/receiver_display.h"
#include "receiver/receiver_link.h"
#include "receiver/receiver_options.h"
#include "receiver/smeter.h"
#include "receiver/traffic_log.h"

#include <QDir>

ReceiverSession::ReceiverSession(SerialChannel& channel, ReceiverLink& link, TrafficLog& log,
                                 RadioCommands& commands, Receiver& receiver, SmeterPoller& smeter,
                                 ReceiverDisplay& display, const ReceiverOptions& options,
                                 Prompt& prompt, QObject* parent)
    : QObject(parent), channel_(channel), link_(link), log_(log), commands_(commands),
      receiver_(receiver), smeter_(smeter), display_(display), options_(options), prompt_(prompt) {
    connect(&channel_, &SerialChannel::opened, this, &ReceiverSession::on_opened);
    connect(&channel_, &SerialChannel::lost, this, &ReceiverSession::on_lost);
    reopen_timer_.setInterval(reopen_interval_ms);
    connect(&reopen_timer_, &QTimer::timeout, this, &ReceiverSession::try_reopen);
}

namespace {
// A constant, so frequency_reported clears the station line only while this text is still there,
// not a name set meanwhile.
const QString kWaitingText =
    QStringLiteral("Waiting for the receiver: tune with the keypad or on the receiver");
} // namespace

void ReceiverSession::start(const SerialPortConfig& port) {
    port_ = port;
    // Polling stays stopped until the port opens; on_opened resumes it for the 535.
    smeter_.stop();
    QTimer::singleShot(open_delay_ms, this, &ReceiverSession::open_port);
}

void ReceiverSession::start_without_port_set(const SerialPortConfig& port,
                                             const QString& settings_file) {
    display_.set_text(ReceiverDisplay::Field::StationName, QStringLiteral("No serial port set"));
    prompt_.notice(
        message(PromptIcon::Warning, QStringLiteral("No serial port set: put ComPort in %1, e.g. "
                                                    "ComPort=/dev/ttyUSB0")
                                         .arg(QDir::toNativeSeparators(settings_file))));
    start(port);
}

void ReceiverSession::frequency_reported() {
    // Only the first report after an opening that set the waiting text clears it.
    if (awaiting_first_report_) {
        awaiting_first_report_ = false;
        if (display_.text(ReceiverDisplay::Field::StationName) == kWaitingText) {
            display_.set_text(ReceiverDisplay::Field::StationName, QString());
        }
    }
}

void ReceiverSession::open_port() {
    if (closing_) {
        return;
    }
    // A failed first open only logs and beeps; the reopen timer is started only by on_lost, so no
    // retry follows.
    if (!channel_.open(port_, &open_error_)) {
        log_.note(QStringLiteral("Serial port not opened: ") + open_error_);
        prompt_.beep();
    }
}

void ReceiverSession::on_lost(const QString& why) {
    if (closing_) {
        return;
    }
    // Nothing is sent while the port is away: what was queued is dropped
    // rather than kept growing, and the polling waits for the return.
    smeter_.stop();
    link_.set_online(false);
    commands_.stop_status_watch();
    display_.set_text(ReceiverDisplay::Field::Frequency, QStringLiteral("RX ?"));
    display_.set_text(ReceiverDisplay::Field::StationName, QStringLiteral("Receiver lost"));
    display_.set_text(ReceiverDisplay::Field::StationCall, QString());
    log_.info(QStringLiteral("INFO > Receiver lost: ") + why);
    // Repeats every reopen_interval_ms until on_opened stops it or closing begins.
    reopen_timer_.start();
}

// Opening a port that is not there fails at once, so a try never holds up
// the window.
void ReceiverSession::try_reopen() {
    if (closing_) {
        reopen_timer_.stop();
        return;
    }
    QString why;
    // The error text is dropped: a failure waits for the next tick, and success arrives through
    // the opened signal.
    channel_.open(port_, &why);
}

void ReceiverSession::on_opened() {
    // An active timer means this open is a return after a loss, so the "Receiver lost" line is
    // cleared; a first open skips this.
    if (reopen_timer_.isActive()) {
        reopen_timer_.stop();
        display_.set_text(ReceiverDisplay::Field::StationName, QString());
        log_.info(QStringLiteral("INFO > Receiver back"));
    }
    link_.set_online(true);
    log_.info(QStringLiteral("INFO > Serial port Open"));
    receiver_.send_opening_sequence();
    // The 535 is asked for its status and polled; the 525 gets the waiting text only while the
    // frequency still reads RX ?.
    if (options_.is_535()) {
        commands_.request_status();
        display_.set_text(ReceiverDisplay::Field::Noise, QStringLiteral("OFF"));
        smeter_.resume_after_queue();
    } else if (display_.text(ReceiverDisplay::Field::Frequency) == QLatin1String("RX ?")) {
        // The NRD-525 answers no request: it reports when it is tuned.
        awaiting_first_report_ = true;
        display_.set_text(ReceiverDisplay::Field::StationName, kWaitingText);
    }
}

void ReceiverSession::close(std::function<void()> done) {
    if (closing_) {
        return;
    }
    // Set first, so a second close and any lost or reopen callback in between do nothing.
    closing_ = true;
    reopen_timer_.stop();
    commands_.stop_status_watch();
    // What is still queued (S-meter queries, an unfinished sequence) gives
    // way to the commands that hand the receiver back.
    smeter_.stop();
    link_.clear();
    receiver_.send_closing_sequence();
    link_.wait(close_wait_ms);
    // Queued on the link after the closing sequence and the wait, so the port closes only once
    // both are done; done may be empty.
    link_.then([this, done = std::move(done)] {
        channel_.close();
        smeter_.stop();
        if (done) {
            done();
        }
    });
}
