#pragma once

#include "channels/channel_codes.h"

#include <QObject>
#include <QTimer>
#include <map>

class AnswerDispatcher;
class Prompt;
class ReceiverLink;
struct RadioStatus;
struct ReceiverOptions;
class SmeterPoller;
class StationLists;

// "From RX" on the NRD-535: the receiver dumps channels 1..199 on one
// request, and each line is read as the answer dispatcher meets it. The
// channels are kept until the dump ends and then written to the table in
// one transaction. A dump that stops (no line for silence_ms) ends all the
// same: what arrived is kept and the user is told how much that was. Either
// way the channel-number answers, the polling and the grid come back.
// "Delete All" clears the receiver's memory and reads it back the same way,
// the grid staying in sight. "To RX" on the NRD-535 clears the memory and
// stores every channel of the table that holds a frequency, one "K" line
// each: the receiver knows no command that empties a single channel, and
// so its memory ends as the table is, empty channels included.
class ChannelTransfer : public QObject {
    Q_OBJECT
public:
    static constexpr int default_silence_ms = 5000;

    static constexpr int clear_wait_ms = 100;
    static constexpr int default_store_pause_ms = 90; // after each "K" line

    ChannelTransfer(ReceiverLink& link, AnswerDispatcher& dispatcher, SmeterPoller& smeter,
                    StationLists& lists, Prompt& prompt, const ReceiverOptions& options,
                    RadioStatus& status, QObject* parent = nullptr);

    // Asks "Download channels list from radio?" and starts on "Yes". A
    // second start while one runs is refused with a message.
    void start();
    // Asks "Delete all memory channel ?"; on "Yes" sends "Z1" and reads the
    // emptied memory back. The NRD-525 has no such command: it is told so.
    void delete_all();
    // Asks "Upload channels list to radio?" and writes the table to the
    // receiver (NRD-535).
    void write_all();
    void set_store_pause_ms(int ms) { store_pause_ms_ = ms; }
    bool running() const { return running_; }
    void set_silence_ms(int ms) { silence_.setInterval(ms); }

signals:
    // The cursor is busy while a dump runs; the grid is hidden while a
    // "From RX" runs (not while the memory is cleared).
    void running_changed(bool running, bool hide_grid);
    void progress(int channel);

private:
    bool refuse_second();
    bool may_begin(const QString& question, const QString& content);
    void begin(bool transfer);
    void on_line(const QString& fields);
    void finish(bool complete);
    void write_535();

    ReceiverLink& link_;
    AnswerDispatcher& dispatcher_;
    SmeterPoller& smeter_;
    StationLists& lists_;
    Prompt& prompt_;
    const ReceiverOptions& options_;
    RadioStatus& status_;
    QTimer silence_;
    std::map<int, channel_codes::Channel> arrived_; // by channel: a repeated line wins
    bool running_ = false;
    bool transfer_ = false; // a "From RX", not a read-back after Delete All
    int store_pause_ms_ = default_store_pause_ms;
};
