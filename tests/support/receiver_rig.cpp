/*
 * Wires the receiver rig as the application does. Link lines go to the dispatcher, and frequency
 * reports go on to the radio commands. Helpers then drain the link, feed received lines and
 * convert between receiver digits and the stored frequency in Hz.
 */
#include "receiver_rig.h"

#include "wait.h"

ReceiverRig::ReceiverRig(const QString& model, bool debug)
    : log(clock, debug), link(channel, log), smeter(link, options),
      dispatcher(state, display, log, options, bands),
      commands(state, options, link, display, smeter, prompt),
      receiver(state, options, link, display, commands, smeter, prompt) {
    options.model = model;
    link.set_pacing_ms(1);
    QObject::connect(&link, &ReceiverLink::line_received, &dispatcher,
                     &AnswerDispatcher::dispatch_answer);
    QObject::connect(&dispatcher, &AnswerDispatcher::frequency_reported, &dispatcher,
                     [this] { commands.frequency_reported(); });
    QString error;
    // The fake channel opens with default arguments, and any error is ignored.
    channel.open({}, &error);
}

bool ReceiverRig::drain(int timeout_ms) {
    return wait_until([this] { return link.is_idle(); }, timeout_ms);
}

void ReceiverRig::set_digits(const QString& digits) {
    bool ok = false;
    const qint64 units = digits.toLongLong(&ok);
    // Digits are Hz on the 535 and tens of Hz otherwise: "00995500" is 995500 × 10 = 9955000 Hz;
    // unparsable digits clear the frequency.
    state.set_frequency_hz(ok ? std::optional<qint64>(units * (options.is_535() ? 1 : 10))
                              : std::nullopt);
}

QString ReceiverRig::digits() const {
    const auto hz = state.now().frequency_hz;
    // This is the reverse of set_digits: 9955000 Hz on a non-535 gives 995500, left-padded to
    // "00995500"; with no frequency it returns an empty string.
    return hz ? QString::number(*hz / (options.is_535() ? 1 : 10)).rightJustified(8, u'0')
              : QString();
}

void ReceiverRig::receive(const QString& line) {
    channel.feed(line.toLatin1() + '\r');
}
