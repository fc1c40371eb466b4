#pragma once

class Prompt;
class RadioCommands;
class Receiver;
class ReceiverDisplay;
class ReceiverLink;
class SmeterPoller;
class TrafficLog;
struct RadioStatus;
struct ReceiverOptions;

// What every piece of front-panel logic works on: the receiver state and
// displays, the link and the builders, the S-meter polling, beeps and the log.
struct PanelContext {
    RadioStatus& status;
    const ReceiverOptions& options;
    ReceiverLink& link;
    ReceiverDisplay& display;
    RadioCommands& commands;
    Receiver& receiver;
    SmeterPoller& smeter;
    Prompt& prompt;
    TrafficLog& log;
};
