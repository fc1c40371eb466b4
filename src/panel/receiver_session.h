#pragma once

#include "receiver/serial_channel.h"

#include <QObject>
#include <QTimer>
#include <functional>

class Prompt;
class RadioCommands;
class Receiver;
class ReceiverDisplay;
class ReceiverLink;
class SmeterPoller;
class TrafficLog;
struct ReceiverOptions;

// The life of the connection to the receiver: the port opened shortly after
// the window shows, the opening sequence when it is open, and the closing
// sequence that hands the receiver back to its own panel before the port
// closes. A port that fails while open (an unplugged adapter, a receiver
// switched off behind a converter that goes with it) is closed, the panel
// says so, and the same port is tried again every few seconds; when it opens
// the opening sequence goes out again.
class ReceiverSession : public QObject {
    Q_OBJECT
public:
    static constexpr int open_delay_ms = 100;
    static constexpr int close_wait_ms = 250;
    static constexpr int reopen_interval_ms = 2000;

    ReceiverSession(SerialChannel& channel, ReceiverLink& link, TrafficLog& log,
                    RadioCommands& commands, Receiver& receiver, SmeterPoller& smeter,
                    ReceiverDisplay& display, const ReceiverOptions& options, Prompt& prompt,
                    QObject* parent = nullptr);

    // Opens the port after a short pause; a port that cannot be opened gets
    // one beep and the program goes on without the receiver.
    void start(const SerialPortConfig& port);
    // No ComPort in the settings: the station line and a notice say where to
    // put it (settings_file) before the default port is tried.
    void start_without_port_set(const SerialPortConfig& port, const QString& settings_file);
    // The receiver reported its frequency (the NRD-525 does so only when its
    // own panel changes: until then the station line says what to do).
    void frequency_reported();
    // Sends the closing sequence, waits, closes the port, then calls done.
    void close(std::function<void()> done);

    bool closing() const { return closing_; }
    // The port failed and is being tried again.
    bool lost() const { return reopen_timer_.isActive(); }
    const QString& open_error() const { return open_error_; }

private:
    void open_port();
    void on_opened();
    void on_lost(const QString& why);
    void try_reopen();

    SerialChannel& channel_;
    ReceiverLink& link_;
    TrafficLog& log_;
    RadioCommands& commands_;
    Receiver& receiver_;
    SmeterPoller& smeter_;
    ReceiverDisplay& display_;
    const ReceiverOptions& options_;
    Prompt& prompt_;
    SerialPortConfig port_;
    QString open_error_;
    QTimer reopen_timer_;
    bool closing_ = false;
    bool awaiting_first_report_ = false;
};
