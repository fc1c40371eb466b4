#pragma once

#include <QStringList>

class QComboBox;
class QHBoxLayout;
class QPushButton;
class QWidget;

// A drop-down's list opens as wide as its longest entry, however narrow the
// box itself: "AERONAUTICAL" is never shown as "AERO…ICAL". The width follows
// the entries whenever they change.
void widen_popup_to_entries(QComboBox* box);

// A named drop-down of those entries, its list widened to them.
QComboBox* pick_list(const char* name, const QStringList& items, QWidget* parent);

// The "Save" and "Quit" buttons of an editing dialog, in a row of their own.
struct SaveQuitRow {
    QHBoxLayout* row;
    QPushButton* save;
    QPushButton* quit;
};
SaveQuitRow save_quit_row(QWidget* parent, const char* save_name, const char* quit_name);
