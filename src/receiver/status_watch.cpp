#include "receiver/status_watch.h"

#include "receiver/receiver_link.h"

StatusWatch::StatusWatch(ReceiverLink& link, QObject* parent) : QObject(parent), link_(link) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &StatusWatch::on_timeout);
}

void StatusWatch::requested() {
    repeats_ = 0;
    timer_.start(first_wait_ms);
}

void StatusWatch::answered() {
    timer_.stop();
}

void StatusWatch::stop() {
    timer_.stop();
}

void StatusWatch::on_timeout() {
    if (!link_.online()) {
        return; // nothing to ask while the receiver is away
    }
    // A sequence may still hold the request back, or the line is busy:
    // look again shortly.
    if (!link_.is_idle()) {
        timer_.start(busy_recheck_ms);
        return;
    }
    if (repeats_ >= max_repeats) {
        return;
    }
    ++repeats_;
    link_.manda_comandi_radio(QStringLiteral("I"));
    timer_.start(first_wait_ms << repeats_);
}
