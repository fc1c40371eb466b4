#pragma once

class QComboBox;

// A drop-down's list opens as wide as its longest entry, however narrow the
// box itself: "AERONAUTICAL" is never shown as "AERO…ICAL". The width follows
// the entries whenever they change.
void widen_popup_to_entries(QComboBox* box);
