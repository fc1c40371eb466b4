#pragma once

#include "panel/panel_logic.h"
#include "settings/ini_file.h"
#include "settings/settings.h"
#include "support/receiver_rig.h"

// The panel logic on the receiver rig, with settings from INI text.
struct PanelRig : ReceiverRig {
    explicit PanelRig(const QString& model, const QByteArray& radio_keys = {}, bool debug = true)
        : ReceiverRig(model, debug),
          settings(read_settings(
              IniFile::from_bytes("[Radio]\nmodel=" + model.toLatin1() + "\n" + radio_keys))),
          panel(
              PanelContext{state, options, link, display, commands, receiver, smeter, prompt, log},
              settings, clock) {
        options.converter = settings.converter_flag();
        options.ecss = settings.ecss_flag();
        options.ext_bw = settings.ext_bw_flag();
        panel.start(settings);
    }

    // Presses keypad keys written as text: digits, '.', 'c' clear, 'k' kHz, 'm' MHz.
    void type(const char* keys) {
        for (const char* k = keys; *k; ++k) {
            switch (*k) {
            case '.':
                panel.keypad.press(KeypadEntry::Dot);
                break;
            case 'c':
                panel.keypad.press(KeypadEntry::Clear);
                break;
            case 'k':
                panel.keypad.press(KeypadEntry::KHz);
                break;
            case 'm':
                panel.keypad.press(KeypadEntry::MHz);
                break;
            default:
                panel.keypad.press(*k - '0');
            }
        }
    }

    Settings settings;
    PanelLogic panel;
};
