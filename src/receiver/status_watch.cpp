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
    // A long sequence may still hold the request back: it has had no chance
    // to be answered yet.
    if (!link_.is_idle()) {
        timer_.start(timer_.interval());
        return;
    }
    if (repeats_ >= max_repeats) {
        return;
    }
    ++repeats_;
    link_.manda_comandi_radio(QStringLiteral("I"));
    timer_.start(first_wait_ms << repeats_);
}
