/*
 * Turns each S-meter reading into a strip-chart point, adds it to the signal history and emits it
 * as recorded. The point carries the clock's UTC time, the frequency and mode from the receiver
 * state and the station name from the display. A negative reading, or one that comes while the
 * state holds no frequency, is neither kept nor emitted.
 */
#include "signal/signal_recorder.h"

#include "common/clock.h"
#include "receiver/command_set.h"
#include "receiver/receiver.h"
#include "receiver/receiver_display.h"
#include "signal/signal_history.h"

SignalRecorder::SignalRecorder(Receiver& receiver, SignalHistory& history, const Clock& clock,
                               QObject* parent)
    : QObject(parent), receiver_(receiver), history_(history), clock_(clock) {}

void SignalRecorder::reading(int raw) {
    const ReceiverState& state = receiver_.state();
    if (raw < 0 || !state.frequency_hz) {
        return;
    }
    SignalStrip::Point point;
    point.utc_ms = clock_.now_utc().toMSecsSinceEpoch();
    point.raw = raw;
    // The state holds hertz and the strip holds kilohertz: 9410000 Hz becomes 9410.0 kHz.
    point.frequency_khz = double(*state.frequency_hz) / 1000.0;
    // The mode in the words the lists store ("E-USB", on both models).
    point.mode = command_set::mode_stored_texts().value(int(state.mode));
    point.station = receiver_.display().text(ReceiverDisplay::Field::StationName);
    history_.add(point.raw, point.frequency_khz, point.mode, point.station);
    emit recorded(point);
}
