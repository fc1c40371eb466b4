#pragma once

#include "timer/timer_editor.h"
#include "timer/ui/timer_dialog.h"

class ListModel;
class Prompt;
class QWidget;
class SettingsStore;
class StationLists;

// "Record this broadcast" on a row of the station or preferred list: the
// event editor opens filled in (the broadcast's UTC window and days, the
// recorder, the relay and power last chosen for a recording) and Save adds
// the event. A row without both times is told so and nothing is made. The
// relay and power chosen are remembered in sondrel.ini ([recording]).
// Returns whether an event was added.
bool record_broadcast(StationLists& lists, const ListModel& list, int row, const QString& ip_folder,
                      SettingsStore& settings, Prompt& prompt, TimerDialog::DecoderStart test,
                      std::function<void()> close, QWidget* parent);
