#pragma once

#include <QString>

// What a screen reader finds on the drawn front panel: its keys as push
// buttons (with a press action, and a checked state where the key has a
// lamp), the dial with increase and decrease actions, the S-meter as a level
// with its reading in S units. Installed once, before the panel is built.
void install_panel_accessibility();

// The S-meter bar position as spoken: "S7", "S9 +20 dB".
QString smeter_reading(int bar_position);
