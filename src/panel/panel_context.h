#pragma once

class Prompt;
class RadioCommands;
class Receiver;
class ReceiverDisplay;
class ReceiverLink;
class SmeterPoller;
class TrafficLog;
class ReceiverStateStore;
struct ReceiverOptions;

// What every piece of front-panel logic works on: the receiver state and
// displays, the link and the builders, the S-meter polling, beeps and the log.
struct PanelContext {
    ReceiverStateStore& state;
    const ReceiverOptions& options;
    ReceiverLink& link;
    ReceiverDisplay& display;
    RadioCommands& commands;
    Receiver& receiver;
    SmeterPoller& smeter;
    Prompt& prompt;
    TrafficLog& log;
};
