#pragma once

#include "fake_clock.h"
#include "fake_serial_channel.h"
#include "receiver/answer_dispatcher.h"
#include "receiver/band_table.h"
#include "receiver/radio_commands.h"
#include "receiver/radio_status.h"
#include "receiver/receiver.h"
#include "receiver/receiver_display.h"
#include "receiver/receiver_link.h"
#include "receiver/receiver_options.h"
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

    FakeClock clock;
    ScriptedPrompt prompt;
    RadioStatus status;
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
