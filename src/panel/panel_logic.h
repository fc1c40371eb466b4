#pragma once

#include "panel/band_menu.h"
#include "panel/dial.h"
#include "panel/keypad_entry.h"
#include "panel/monitor_output.h"
#include "panel/panel_clock.h"
#include "panel/panel_context.h"
#include "panel/panel_keyboard.h"
#include "panel/receiver_controls.h"
#include "panel/step_tuning.h"

class Clock;
struct Settings;

// Everything the front panel does, without a widget: the main window's
// controls only forward presses here and show what comes back.
class PanelLogic {
public:
    PanelLogic(PanelContext context, const Settings& settings, const Clock& clock);

    // The initial step from the settings, and the clock.
    void start(const Settings& settings);
    void set_channel_lookup(const ChannelLookup& lookup);

    PanelContext context;
    KeypadEntry keypad;
    StepTuning steps;
    Dial dial;
    MonitorOutputState monitor;
    ReceiverControls controls;
    BandMenu bands;
    PanelClock clock;
    PanelKeyboard keyboard;
};
