#pragma once

#include "receiver/line_assembler.h"

#include <QObject>
#include <QTimer>
#include <deque>
#include <functional>

class SerialChannel;
class TrafficLog;

// The one way to the receiver. Commands are queued and leave one at a time,
// each after its pacing delay and followed by CR, so the receiver is never
// sent lines faster than it can take them. A sequence is queued whole: its
// commands, the pauses it needs (wait) and the work that belongs at a point
// of it (then). Nothing here blocks the event loop.
class ReceiverLink : public QObject {
    Q_OBJECT
public:
    static constexpr int default_pacing_ms = 50;

    ReceiverLink(SerialChannel& channel, TrafficLog& log, QObject* parent = nullptr);

    // Whether a command leaves a line in the traffic log: the S-meter's
    // polling, several a second, does not.
    enum class Logged { Yes, No };

    // Queues one command line; it leaves as text + CR after the pacing delay.
    void manda_comandi_radio(const QString& text, Logged logged = Logged::Yes);
    void wait(int ms);
    void then(std::function<void()> work);
    // Drops everything queued and not yet sent.
    void clear();

    // While an Owner lives, what is queued belongs to its owner, so that
    // drop_owned can take back what has not left yet (tracking's tunes at
    // Track OFF) and leave everybody else's commands in place.
    class Owner {
    public:
        Owner(ReceiverLink& link, const void* owner) : link_(link), previous_(link.owner_) {
            link_.owner_ = owner;
        }
        ~Owner() { link_.owner_ = previous_; }
        Owner(const Owner&) = delete;
        Owner& operator=(const Owner&) = delete;

    private:
        ReceiverLink& link_;
        const void* previous_;
    };
    void drop_owned(const void* owner);

    // While the receiver is away nothing is queued: commands and pauses are
    // dropped at once and work entries run at once, so nothing piles up.
    void set_online(bool online);
    bool online() const { return online_; }

    bool is_idle() const;
    QStringList queued_commands() const;
    void set_pacing_ms(int ms) { pacing_ms_ = ms; }

signals:
    // A complete line from the receiver, without CR and LF.
    void line_received(const QString& line);
    // The queue has run empty.
    void idle();
    // A command has left: there is room for one more.
    void command_sent();
    // The receiver went away (false: what was queued is dropped) or came back.
    void online_changed(bool online);

private:
    struct Entry {
        enum class Kind { Command, Wait, Then } kind;
        QString text;
        int ms = 0;
        std::function<void()> work;
        const void* owner = nullptr;
        Logged logged = Logged::Yes;
    };

    void enqueue(Entry entry);
    void schedule_head();
    void on_timer();
    void on_bytes(const QByteArray& bytes);

    SerialChannel& channel_;
    TrafficLog& log_;
    LineAssembler assembler_;
    std::deque<Entry> queue_;
    QTimer timer_;
    int pacing_ms_ = default_pacing_ms;
    bool running_then_ = false;
    bool online_ = true;
    const void* owner_ = nullptr;
};
