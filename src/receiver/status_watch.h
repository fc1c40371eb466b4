#pragma once

#include <QObject>
#include <QTimer>

class ReceiverLink;

// Asks the NRD-535 for its status again when a request got no frequency
// report back: a garbled or lost answer must not leave the panel without a
// frequency while the receiver answers. The repeats are few and ever further
// apart, so a receiver that never answers is not pestered.
class StatusWatch : public QObject {
    Q_OBJECT
public:
    static constexpr int first_wait_ms = 2000;
    static constexpr int max_repeats = 4; // after 2, 4, 8 and 16 s
    static constexpr int busy_recheck_ms = 100;

    explicit StatusWatch(ReceiverLink& link, QObject* parent = nullptr);

    // A status request was queued: the wait starts afresh.
    void requested();
    // A frequency report was read.
    void answered();
    void stop();
    bool watching() const { return timer_.isActive(); }

private:
    void on_timeout();

    ReceiverLink& link_;
    QTimer timer_;
    int repeats_ = 0;
};
