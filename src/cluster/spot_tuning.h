#pragma once

#include <QString>

class Receiver;

// A spot's frequency on the receiver: the sideband by the frequency (LSB
// up to 14000 kHz, USB above), the intermediate bandwidth, the frequency,
// and the panel in VFO mode. A text that is not a frequency only beeps.
void tune_from_spot(Receiver& receiver, const QString& frequency_text);
