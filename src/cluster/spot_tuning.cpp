/*
 * Turns a spot's frequency text in kHz into a tune request for the receiver, with the sideband
 * chosen by the frequency.
 */
#include "cluster/spot_tuning.h"

#include "receiver/receiver.h"

void tune_from_spot(Receiver& receiver, const QString& frequency_text) {
    const QString text = frequency_text.trimmed();
    if (text.isEmpty()) {
        return;
    }
    bool ok = false;
    const double khz = text.toDouble(&ok);
    Receiver::Tune tune;
    // Text that is not a number, 1e9 kHz and above, or a frequency nearest_hz cannot place all
    // become -1 and are still passed to tune. 7025 kHz goes to nearest_hz as 7,025,000 Hz.
    tune.hz = ok && khz < 1e9 ? receiver.nearest_hz(khz * 1000).value_or(-1) : -1;
    // -1 is at most 14 MHz, so a rejected frequency gets LSB.
    tune.before.mode = tune.hz <= 14'000'000 ? Mode::Lsb : Mode::Usb;
    tune.before.bandwidth = Bandwidth::Inter;
    tune.take_control = true;
    receiver.tune(tune);
}
