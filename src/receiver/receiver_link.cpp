/*
 * Paces every line sent to the receiver. Entries wait in a deque and a single-shot precise timer
 * releases the head. Work entries run inline as soon as they reach the head. enqueue stamps each
 * entry with the current Owner, schedule_head arms the timer for the new head, and on_timer sends
 * or discards that head and moves on. Incoming bytes are split into lines separately.
 */
#include "receiver/receiver_link.h"

#include "receiver/serial_channel.h"
#include "receiver/traffic_log.h"

ReceiverLink::ReceiverLink(SerialChannel& channel, TrafficLog& log, QObject* parent)
    : QObject(parent), channel_(channel), log_(log) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &ReceiverLink::on_timer);
    connect(&channel_, &SerialChannel::bytes_arrived, this, &ReceiverLink::on_bytes);
}

void ReceiverLink::manda_comandi_radio(const QString& text, Logged logged) {
    enqueue({Entry::Kind::Command, text, 0, {}, nullptr, logged});
}

void ReceiverLink::wait(int ms) {
    enqueue({Entry::Kind::Wait, {}, ms, {}});
}

void ReceiverLink::then(std::function<void()> work) {
    enqueue({Entry::Kind::Then, {}, 0, std::move(work)});
}

void ReceiverLink::set_online(bool online) {
    // Going offline always empties the queue, even when already offline; the signal fires only on
    // an actual change.
    const bool changed = online_ != online;
    online_ = online;
    if (!online_) {
        clear();
    }
    if (changed) {
        emit online_changed(online_);
    }
}

void ReceiverLink::clear() {
    queue_.clear();
    timer_.stop();
}

void ReceiverLink::drop_owned(const void* owner) {
    // Unowned entries carry a null owner, so a null argument would otherwise drop all of them.
    if (owner == nullptr) {
        return;
    }
    const bool head_dropped = !queue_.empty() && queue_.front().owner == owner;
    std::erase_if(queue_, [owner](const Entry& e) { return e.owner == owner; });
    if (head_dropped && !running_then_) {
        // The timer ran for an entry that is gone: start again from the new head.
        timer_.stop();
        schedule_head();
    }
}

bool ReceiverLink::is_idle() const {
    return queue_.empty();
}

QStringList ReceiverLink::queued_commands() const {
    QStringList out;
    for (const Entry& e : queue_) {
        if (e.kind == Entry::Kind::Command) {
            out.append(e.text);
        }
    }
    return out;
}

void ReceiverLink::enqueue(Entry entry) {
    entry.owner = owner_;
    // While offline, commands and pauses vanish but work still runs, so a sequence's closing work
    // is not lost.
    if (!online_) {
        if (entry.kind == Entry::Kind::Then && entry.work) {
            entry.work();
        }
        return;
    }
    queue_.push_back(std::move(entry));
    // While the timer runs or a work entry executes, the current cycle reaches this entry by
    // itself; scheduling here would restart the timer for the wrong head.
    if (!timer_.isActive() && !running_then_) {
        schedule_head();
    }
}

// Work entries at the head run at once; a command waits for its pacing and a
// pause for its length.
void ReceiverLink::schedule_head() {
    while (!queue_.empty() && queue_.front().kind == Entry::Kind::Then) {
        auto work = std::move(queue_.front().work);
        queue_.pop_front();
        // Work that queues more entries sees this flag and leaves the scheduling to this loop.
        running_then_ = true;
        if (work) {
            work();
        }
        running_then_ = false;
    }
    if (queue_.empty()) {
        emit idle();
        return;
    }
    const Entry& head = queue_.front();
    // For example, a wait(300) at the head fires after 300 ms, and a command fires after
    // pacing_ms_ (50 ms by default).
    timer_.start(head.kind == Entry::Kind::Wait ? head.ms : pacing_ms_);
}

void ReceiverLink::on_timer() {
    if (queue_.empty()) {
        return;
    }
    Entry head = std::move(queue_.front());
    queue_.pop_front();
    if (head.kind == Entry::Kind::Command) {
        channel_.write(head.text.toLatin1() + '\r');
        if (head.logged == Logged::Yes) {
            log_.sent(head.text);
        }
    }
    // The next head is armed before command_sent, so a slot that queues on that signal finds the
    // timer already active.
    schedule_head();
    if (head.kind == Entry::Kind::Command) {
        emit command_sent();
    }
}

void ReceiverLink::on_bytes(const QByteArray& bytes) {
    for (const QString& line : assembler_.feed(bytes)) {
        emit line_received(line);
    }
}
