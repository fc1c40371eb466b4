#pragma once

#include "signal/signal_strip.h"

#include <QObject>

class Clock;
class Receiver;
class SignalHistory;

// Every S-meter report into the signal history, with the frequency and mode
// the receiver state holds and the station the panel names. A report before
// the receiver has said its frequency is not kept.
class SignalRecorder : public QObject {
    Q_OBJECT
public:
    SignalRecorder(Receiver& receiver, SignalHistory& history, const Clock& clock,
                   QObject* parent = nullptr);

    // One S-meter reading, 0 to 255; below 0: none.
    void reading(int raw);

signals:
    // What was kept, as a point of the strip chart.
    void recorded(const SignalStrip::Point& point);

private:
    Receiver& receiver_;
    SignalHistory& history_;
    const Clock& clock_;
};
