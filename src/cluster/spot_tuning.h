#pragma once

#include "panel/panel_context.h"

#include <QString>

// A spot's frequency on the receiver: the sideband by the frequency (LSB
// up to 14000 kHz, USB above), the intermediate bandwidth, the frequency,
// and the panel in VFO mode. A text that is not a frequency only beeps.
void tune_from_spot(const PanelContext& context, const QString& frequency_text);
