#pragma once

#include "panel/panel_context.h"

#include <QString>

class ListModel;

// Sends a listed station's stored receiver settings and frequency to the
// receiver: mode, AGC, bandwidth, attenuator, frequency, the mode once more,
// then the status request, leaving the panel in VFO mode with the station's
// name and call shown.
class StationTuner {
public:
    explicit StationTuner(PanelContext context);

    // Tunes the row; returns false (after a beep) when the row cannot be
    // tuned. The S-meter polling pauses around the sequence.
    bool tune(const ListModel& list, int row);

    // The command for a stored setting text; a text outside the vocabulary
    // sends the receiver's current setting, so that the sequence still has
    // one command per setting and the receiver keeps what it had.
    QString mode_command(const QString& stored) const;
    QString agc_command(const QString& stored) const;
    QString bandwidth_command(const QString& stored) const;
    QString attenuator_command(const QString& stored) const;

private:
    PanelContext c_;
};
