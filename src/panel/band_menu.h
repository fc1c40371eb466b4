#pragma once

#include "panel/panel_context.h"
#include "receiver/receiver_settings.h"

#include <QString>
#include <QVector>

struct Settings;

// The display menu's "Goto to  band ..." entries: four submenus of bands
// whose start frequencies come from the settings. Choosing one sends its mode
// and tunes the receiver there.
class BandMenu {
public:
    struct Item {
        QString caption;
        QString key; // settings key, e.g. "ham5"
        int khz = 0; // its current value
        Mode mode;   // sent first
    };
    struct Group {
        QString caption; // "Broadcast", "HAM radio", "Maritime", "Personal"
        QVector<Item> items;
    };

    BandMenu(PanelContext context, const Settings& settings);

    const QVector<Group>& groups() const { return groups_; }
    void activate(const Item& item);

private:
    PanelContext c_;
    QVector<Group> groups_;
};
