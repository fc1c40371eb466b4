/*
 * Routes key presses by virtual key number: virtual_key maps a Qt key to that number, and key_down
 * decides who handles it. F1 to F7 select the step and still let the key pass. Digits and the
 * point go to the keypad entry. Plus, minus and F8 to F12 each send one command after setting the
 * awaiting-answer flag in the receiver state. While that flag stays set, further command keys are
 * not consumed.
 */
#include "panel/panel_keyboard.h"

#include "panel/keypad_entry.h"
#include "panel/step_tuning.h"
#include "receiver/radio_commands.h"
#include "receiver/receiver_state.h"
#include "receiver/traffic_log.h"

PanelKeyboard::PanelKeyboard(PanelContext context, StepTuning& steps, KeypadEntry& keypad)
    : c_(context), steps_(steps), keypad_(keypad) {}

int PanelKeyboard::virtual_key(int qt_key, bool keypad) {
    // F keys count up from F1 = 112, so F12 gives 123.
    if (qt_key >= Qt::Key_F1 && qt_key <= Qt::Key_F24) {
        return F1 + (qt_key - Qt::Key_F1);
    }
    if (keypad) {
        if (qt_key >= Qt::Key_0 && qt_key <= Qt::Key_9) {
            // Keypad digits 0 to 9 get 96 to 105, separate from the main row's digit codes.
            return 96 + (qt_key - Qt::Key_0);
        }
        switch (qt_key) {
        case Qt::Key_Plus:
            return KeypadPlus;
        case Qt::Key_Minus:
            return KeypadMinus;
        case Qt::Key_Asterisk:
            return 106;
        case Qt::Key_Period:
        // A keypad period and a keypad comma both map to 110.
        case Qt::Key_Comma:
            return 110;
        case Qt::Key_Slash:
            return 111;
        }
    }
    if ((qt_key >= Qt::Key_A && qt_key <= Qt::Key_Z) ||
        (qt_key >= Qt::Key_0 && qt_key <= Qt::Key_9)) {
        return qt_key; // the same numbers
    }
    static constexpr struct {
        int qt, vk;
    } named[] = {{Qt::Key_Plus, Plus},  {Qt::Key_Minus, Minus}, {Qt::Key_Period, Period},
                 {Qt::Key_Comma, 188},  {Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9},
                 {Qt::Key_Return, 13},  {Qt::Key_Enter, 13},    {Qt::Key_Shift, 16},
                 {Qt::Key_Control, 17}, {Qt::Key_Alt, 18},      {Qt::Key_Escape, 27},
                 {Qt::Key_Space, 32},   {Qt::Key_PageUp, 33},   {Qt::Key_PageDown, 34},
                 {Qt::Key_End, 35},     {Qt::Key_Home, 36},     {Qt::Key_Left, 37},
                 {Qt::Key_Up, 38},      {Qt::Key_Right, 39},    {Qt::Key_Down, 40},
                 {Qt::Key_Insert, 45},  {Qt::Key_Delete, 46}};
    for (const auto& n : named) {
        if (n.qt == qt_key) {
            return n.vk;
        }
    }
    // A key found nowhere above keeps only the low 16 bits of its Qt value.
    return qt_key & 0xffff;
}

// The keys that type on the panel's keypad.
bool PanelKeyboard::entry_key(int code) {
    if ((code >= '0' && code <= '9') || (code >= 96 && code <= 105)) {
        // Both digit ranges press the same keypad digit: '7' and 103 each press 7.
        keypad_.press(code >= 96 ? code - 96 : code - '0');
        return true;
    }
    if (code == Period || code == KeypadDecimal) {
        keypad_.press(KeypadEntry::Dot);
        return true;
    }
    // Enter and Escape belong to the panel only while something is typed:
    // otherwise Enter tunes the selected station of a list.
    if (keypad_.idle() || (code != Enter && code != Escape)) {
        return false;
    }
    // Enter confirms the entry as kHz, and Escape clears it.
    keypad_.press(code == Enter ? KeypadEntry::KHz : KeypadEntry::Clear);
    return true;
}

bool PanelKeyboard::key_down(int code, bool in_text_field) {
    // Every key is logged before any filtering, including keys that end up unconsumed.
    c_.log.note(QStringLiteral("Function Key = ") + QString::number(code));
    if (code >= F1 && code <= F7) {
        steps_.select_step(code - F1 + 1);
        // Step keys return false, so the key still reaches the focused control.
        return false;
    }
    // Everything outside F1 to F12 counts as typing text, so in a text field the digits, plus and
    // minus stay with the field.
    const bool types_text = code < F1 || code > F12;
    if (types_text && in_text_field) {
        return false;
    }
    if (entry_key(code)) {
        return true;
    }
    if (code == Plus || code == Minus) {
        // The main row's plus and minus act like the keypad ones.
        code = code == Plus ? KeypadPlus : KeypadMinus;
    }
    const bool acts = code == KeypadPlus || code == KeypadMinus || (code >= F8 && code <= F12);
    // While an earlier command still waits for its answer, the key is passed on instead of being
    // queued.
    if (!acts || c_.state.now().awaiting_answer) {
        return false;
    }
    if (c_.commands.refused_while_locked()) {
        return true; // no command, so no answer to wait for
    }
    // The flag is set before the command goes out, so a second key that arrives before the answer
    // is passed on at the check above.
    c_.state.set_awaiting_answer(true);
    c_.log.note(QStringLiteral("Wait answer ON"));
    using Setting = RadioCommands::Setting;
    switch (code) {
    case KeypadPlus:
        steps_.step_once(RadioCommands::Direction::Up);
        break;
    case KeypadMinus:
        steps_.step_once(RadioCommands::Direction::Down);
        break;
    case F8:
        c_.commands.cycle_setting(Setting::Mode);
        break;
    // F9, F10 and F11 are F8 plus one, two and three.
    case F8 + 1:
        c_.commands.cycle_setting(Setting::Agc);
        break;
    case F8 + 2:
        c_.commands.cycle_setting(Setting::Attenuator);
        break;
    case F8 + 3:
        c_.commands.cycle_setting(Setting::Bandwidth);
        break;
    case F12:
        c_.commands.cycle_setting(Setting::NoiseBlanker);
        break;
    }
    return true;
}
