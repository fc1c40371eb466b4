#pragma once

class ReceiverStateStore;
struct ReceiverOptions;
struct SerialPortConfig;
struct Settings;
class ReceiverDisplay;
class TrafficLog;

// Applies the settings read at start to the receiver side of the program:
// the model and its flags, the channel shown, the model label, the port and
// the "INFO > " lines of the traffic log.
void apply_receiver_settings(const Settings& settings, ReceiverOptions& options,
                             ReceiverStateStore& state, ReceiverDisplay& display, TrafficLog& log,
                             SerialPortConfig& port);
