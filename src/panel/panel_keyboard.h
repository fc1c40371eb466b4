#pragma once

#include "panel/panel_context.h"

class KeypadEntry;
class StepTuning;

// Keys the main window sees before any control: F1 to F7 choose the step;
// plus and minus tune a step, F8 to F12 cycle mode, AGC, attenuator,
// bandwidth and noise blanker, each only when no earlier key still waits
// for the receiver's answer. Digits and the decimal point type on the
// panel's keypad; Enter after them confirms in kHz and Escape clears them.
// Whatever has the focus, these keys belong to the panel, except in a text
// field, where the keys that type text stay with the field. Key codes are the
// receiver panel's virtual key numbers (F1 = 112).
class PanelKeyboard {
public:
    enum Code {
        Enter = 13,
        Escape = 27,
        KeypadPlus = 107,
        KeypadDecimal = 110,
        Plus = 187,
        Minus = 189,
        Period = 190,
        KeypadMinus = 109,
        F1 = 112,
        F7 = 118,
        F8 = 119,
        F12 = 123,
    };

    PanelKeyboard(PanelContext context, StepTuning& steps, KeypadEntry& keypad);

    // Returns true when the key is consumed. in_text_field: the focus is in
    // a field where the user types text.
    bool key_down(int code, bool in_text_field = false);

    // The virtual key number of a Qt key (Qt::Key value); keypad tells the
    // numeric keypad's keys apart.
    static int virtual_key(int qt_key, bool keypad);

private:
    bool entry_key(int code);

    PanelContext c_;
    StepTuning& steps_;
    KeypadEntry& keypad_;
};
