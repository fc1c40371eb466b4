#pragma once

#include "panel/panel_context.h"
#include "receiver/radio_commands.h"

#include <QObject>

class KeypadEntry;
class MonitorOutput;

// The receiver's buttons and menus besides the tuning controls: the setting
// buttons and their menus, VFO, channel and lock, power, the passband shift
// and bandwidth control sliders of the NRD-535, the mute of the audio
// monitor and a click on the frequency display.
class ReceiverControls : public QObject {
    Q_OBJECT
public:
    using Setting = RadioCommands::Setting;
    using Direction = RadioCommands::Direction;
    static constexpr int pbs_min = -2000;
    static constexpr int pbs_max = 2000;
    static constexpr int bwc_min = 500;
    static constexpr int bwc_max = 5000;
    static constexpr int bwc_start = 2500;

    ReceiverControls(PanelContext context, KeypadEntry& keypad, MonitorOutput& monitor,
                     QObject* parent = nullptr);

    // Setting buttons: the left button cycles; the pressed picture goes 100 ms
    // after the release.
    void setting_pressed(Setting which);
    void setting_released(Setting which);
    bool setting_shown_pressed(Setting which) const;

    // Menu items, by code.
    void mode_menu(int code);
    void agc_menu(int code);
    void attenuator_menu(int code);
    void bandwidth_menu(int code);
    void noise_menu(int code);

    void mute_clicked();
    bool mute_lit() const { return mute_lit_; }

    void vfo_pressed();
    void channel_pressed();
    void lock_pressed();

    void power_pressed();
    bool power_lit() const { return power_lit_; }
    void radio_on();
    void radio_off();

    void pbs_pressed(bool right_button);
    void pbs_changed(int hz);
    void pbs_released();
    void bwc_pressed();
    void bwc_changed(int value);
    void bwc_released();

    // A mouse press on the frequency display at (x, y) of the display.
    void display_clicked(bool right_button, int x, int y);
    // The weight in Hz of the digit at x, or 0 between digits.
    static int digit_weight_at(int x);

signals:
    void setting_pressed_changed(RadioCommands::Setting which, bool pressed);
    void mute_lit_changed(bool lit);
    void power_lit_changed(bool lit);
    // The slider must show this position without sending it.
    void pbs_reset(int hz);

private:
    void take_control_back();
    // A setting of a menu, unless LOCK gave the receiver away.
    template <class Value> void choose(Value value);

    PanelContext c_;
    KeypadEntry& keypad_;
    MonitorOutput& monitor_;
    unsigned pressed_ = 0; // bit per setting tag
    bool mute_lit_ = false;
    bool power_lit_ = false;
};
