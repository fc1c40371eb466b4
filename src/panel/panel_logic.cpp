/*
 * Builds every front-panel part on one shared context, wiring siblings by reference (keypad and
 * monitor into controls, steps and keypad into keyboard); start then selects the initial step and
 * starts the clock.
 */
#include "panel/panel_logic.h"

#include "receiver/radio_commands.h"
#include "settings/settings.h"

PanelLogic::PanelLogic(PanelContext c, const Settings& settings, const Clock& wall_clock)
    : context(c), keypad(c), steps(c, settings.autospeed, settings.user_step_units()), dial(c),
      controls(c, keypad, monitor), bands(c, settings), clock(wall_clock, settings.utc_clock()),
      keyboard(c, steps, keypad) {}

void PanelLogic::start(const Settings& settings) {
    steps.select_step(settings.initial_step_selection());
    clock.start();
}

void PanelLogic::set_channel_lookup(const ChannelLookup& lookup) {
    keypad.set_channel_lookup(lookup);
    context.commands.set_channel_lookup(lookup);
}
