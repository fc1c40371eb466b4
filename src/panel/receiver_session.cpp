#include "panel/receiver_session.h"

#include "common/prompt.h"
#include "receiver/command_set.h"
#include "receiver/radio_commands.h"
#include "receiver/receiver_display.h"
#include "receiver/receiver_link.h"
#include "receiver/receiver_options.h"
#include "receiver/smeter.h"
#include "receiver/traffic_log.h"

#include <QTimer>

ReceiverSession::ReceiverSession(SerialChannel& channel, ReceiverLink& link, TrafficLog& log,
                                 RadioCommands& commands, SmeterPoller& smeter,
                                 ReceiverDisplay& display, const ReceiverOptions& options,
                                 Prompt& prompt, QObject* parent)
    : QObject(parent), channel_(channel), link_(link), log_(log), commands_(commands),
      smeter_(smeter), display_(display), options_(options), prompt_(prompt) {
    connect(&channel_, &SerialChannel::opened, this, &ReceiverSession::on_opened);
}

void ReceiverSession::start(const SerialPortConfig& port) {
    port_ = port;
    smeter_.stop();
    QTimer::singleShot(open_delay_ms, this, &ReceiverSession::open_port);
}

void ReceiverSession::open_port() {
    if (closing_) {
        return;
    }
    if (!channel_.open(port_, &open_error_)) {
        log_.note(QStringLiteral("Serial port not opened: ") + open_error_);
        prompt_.beep();
    }
}

void ReceiverSession::on_opened() {
    log_.info(QStringLiteral("INFO > Serial port Open"));
    for (const QString& command : command_set::opening_sequence(options_)) {
        link_.manda_comandi_radio(command);
    }
    if (options_.is_535()) {
        commands_.request_status();
        display_.set_text(ReceiverDisplay::Field::Noise, QStringLiteral("OFF"));
        smeter_.resume_after_queue();
    }
}

void ReceiverSession::close(std::function<void()> done) {
    if (closing_) {
        return;
    }
    closing_ = true;
    // What is still queued (S-meter queries, an unfinished sequence) gives
    // way to the commands that hand the receiver back.
    smeter_.stop();
    link_.clear();
    for (const QString& command : command_set::closing_sequence()) {
        link_.manda_comandi_radio(command);
    }
    link_.wait(close_wait_ms);
    link_.then([this, done = std::move(done)] {
        channel_.close();
        smeter_.stop();
        if (done) {
            done();
        }
    });
}
