#pragma once

#include "fake_clock.h"
#include "fake_serial_channel.h"
#include "receiver/answer_dispatcher.h"
#include "receiver/band_table.h"
#include "receiver/radio_commands.h"
#include "receiver/receiver.h"
#include "receiver/receiver_display.h"
#include "receiver/receiver_link.h"
#include "receiver/receiver_options.h"
#include "receiver/receiver_state.h"
#include "receiver/smeter.h"
#include "receiver/traffic_log.h"
#include "scripted_prompt.h"

// The receiver side of the program wired as the application wires it, on a
// fake serial port and a fake clock.
struct ReceiverRig {
    explicit ReceiverRig(const QString& model = QStringLiteral("535"), bool debug = true);

    // Runs the link until everything queued has been written.
    bool drain(int timeout_ms = 5000);
    // Sends one received line (CR added) through the link to the dispatcher.
    void receive(const QString& line);
    // The frequency as the receiver's digits in its units ("00995500" on the
    // NRD-525 is 9955 kHz); digits that are no number: none known.
    void set_digits(const QString& digits);
    QString digits() const;

    FakeClock clock;
    ScriptedPrompt prompt;
    ReceiverStateStore state;
    ReceiverOptions options;
    BandTable bands;
    FakeSerialChannel channel;
    TrafficLog log;
    ReceiverDisplay display;
    ReceiverLink link;
    SmeterPoller smeter;
    AnswerDispatcher dispatcher;
    RadioCommands commands;
    Receiver receiver;
};
