#pragma once

#include "receiver/channel_codes.h"

#include <QObject>
#include <QTimer>
#include <map>

class Prompt;
class Receiver;
struct ReceiverOptions;

class AnswerDispatcher;
class MonitorOutput;
class StationLists;

// The memory channels moved between the receiver and the channel table as a
// whole, each transfer a sequence queued on the link (nothing here waits in
// a loop of its own, so the window stays live):
// - "From RX" on the NRD-535: the receiver dumps channels 1..199 on one
//   request and each line is taken as the answer dispatcher meets it; on the
//   NRD-525 each channel is recalled in turn and the panel's displays copied
//   once the receiver has answered. What arrived is written to the table in
//   one transaction at the end. A dump that stops (no line for the silence
//   time), a display without a frequency or a lost receiver end the transfer
//   all the same: what arrived is kept and the user is told how much.
// - "Delete All" (NRD-535): the memory is cleared and read back, the grid
//   staying in sight.
// - "To RX": every channel of the table is stored in the receiver. The
//   NRD-535 knows no command that empties a single channel, so its memory
//   is cleared first and the channels that hold a frequency are stored: it
//   ends as the table is, empty channels included. On the NRD-525, which has
//   no empty channel, an empty one is stored as 10 MHz.
// Every end, whatever ended it, gives back the channel-number answers, the
// S-meter polling, the grid and the monitor's mute state.
class ChannelTransfer : public QObject {
    Q_OBJECT
public:
    struct Timings {
        int silence_ms = 5000;    // a dump with no line for this long has stopped
        int clear_ms = 100;       // after the clear; after the 525 write takes control
        int store_535_ms = 90;    // after each channel stored on the 535
        int read_settle_ms = 995; // after each recall of the NRD-525 read
        int read_step_ms = 50;    // between two channels of the NRD-525 read
        int recall_ms = 200;      // between the recall and the settings of a 525 store
        int store_525_ms = 495;   // after each channel stored on the 525
    };

    ChannelTransfer(Receiver& receiver, Prompt& prompt, AnswerDispatcher& dispatcher,
                    MonitorOutput& monitor, StationLists& lists, QObject* parent = nullptr);

    // Asks "Download channels list from radio?" and starts on "Yes". A
    // second start while one runs is refused with a message.
    void start();
    // Asks "Delete all memory channel ?"; on "Yes" clears the memory and reads
    // it back, emptied. The NRD-525 has no such command: it is told so.
    void delete_all();
    // Asks "Upload channels list to radio?" and writes the table to the
    // receiver.
    void write_all();
    // Stores one channel in the receiver (the store dialog and the channel
    // editor); false, with a beep, when it cannot be expressed as a command.
    bool store_one(const channel_codes::Channel& channel);

    bool running() const { return job_ != Job::None; }
    // Says so, and true, while a transfer runs: nothing else may write the
    // channels then.
    // The receiver the channels are for: its range decides what they may hold.
    const ReceiverOptions& options() const;
    bool refuse_while_running();
    const Timings& timings() const { return timings_; }
    void set_timings(const Timings& timings);

signals:
    // The cursor is busy while a transfer runs; the grid is hidden unless
    // the memory is being read back after Delete All.
    void running_changed(bool running, bool hide_grid);
    void progress(int channel);

private:
    enum class Job { None, Dump, ReadBack, Read525, Write };

    bool may_begin(const QString& question, const QString& content);
    void begin(Job job);
    void on_line(const QString& fields);
    void read_525(int channel);
    bool copy_display(int channel);
    void end_read(const QString& instruction = {}, const QString& content = {});
    void end(const QString& instruction, const QString& content, bool error = false);
    void take_control();
    void silence_monitor();
    void on_lost();

    Receiver& receiver_;
    Prompt& prompt_;
    AnswerDispatcher& dispatcher_;
    MonitorOutput& monitor_;
    StationLists& lists_;
    Timings timings_;
    QTimer silence_;
    std::map<int, channel_codes::Channel> arrived_; // by channel: a repeated line wins
    Job job_ = Job::None;
    bool monitor_was_passing_ = true;
    bool monitor_held_ = false;
    int written_ = 0;
};
