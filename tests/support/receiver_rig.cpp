#include "receiver_rig.h"

#include "wait.h"

ReceiverRig::ReceiverRig(const QString& model, bool debug)
    : log(clock, debug), link(channel, log), smeter(link, options),
      dispatcher(status, display, log, options, bands),
      commands(status, options, link, display, smeter, prompt),
      receiver(status, options, link, display, commands, smeter, prompt) {
    options.model = model;
    link.set_pacing_ms(1);
    QObject::connect(&link, &ReceiverLink::line_received, &dispatcher,
                     &AnswerDispatcher::dispatch_answer);
    QObject::connect(&dispatcher, &AnswerDispatcher::frequency_reported, &dispatcher,
                     [this] { commands.frequency_reported(); });
    QString error;
    channel.open({}, &error);
}

bool ReceiverRig::drain(int timeout_ms) {
    return wait_until([this] { return link.is_idle(); }, timeout_ms);
}

void ReceiverRig::receive(const QString& line) {
    channel.feed(line.toLatin1() + '\r');
}
