#pragma once

#include "panel/panel_context.h"

class StepTuning;

// Keys the main window sees before any control: F1 to F7 choose the step;
// keypad plus and minus tune a step, F8 to F12 cycle mode, AGC, attenuator,
// bandwidth and noise blanker, each only when no earlier key still waits
// for the receiver's answer. Key codes are the receiver panel's virtual key
// numbers (F1 = 112).
class PanelKeyboard {
public:
    enum Code {
        KeypadPlus = 107,
        KeypadMinus = 109,
        F1 = 112,
        F7 = 118,
        F8 = 119,
        F12 = 123,
    };

    PanelKeyboard(PanelContext context, StepTuning& steps);

    // Returns true when the key is consumed.
    bool key_down(int code);

    // The virtual key number of a Qt key (Qt::Key value); keypad tells the
    // numeric keypad's keys apart.
    static int virtual_key(int qt_key, bool keypad);

private:
    PanelContext c_;
    StepTuning& steps_;
};
