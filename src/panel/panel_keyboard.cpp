#include "panel/panel_keyboard.h"

#include "panel/step_tuning.h"
#include "receiver/radio_commands.h"
#include "receiver/radio_status.h"
#include "receiver/traffic_log.h"

PanelKeyboard::PanelKeyboard(PanelContext context, StepTuning& steps)
    : c_(context), steps_(steps) {}

bool PanelKeyboard::key_down(int code) {
    c_.log.note(QStringLiteral("Function Key = ") + QString::number(code));
    if (code >= F1 && code <= F7) {
        steps_.select_step(code - F1 + 1);
        return false;
    }
    const bool acts = code == KeypadPlus || code == KeypadMinus || (code >= F8 && code <= F12);
    if (!acts || c_.status.awaiting_answer) {
        return false;
    }
    c_.status.awaiting_answer = true;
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
