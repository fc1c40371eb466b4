#include "stations/station_tuner.h"

#include "common/prompt.h"
#include "receiver/command_set.h"
#include "receiver/radio_commands.h"
#include "receiver/radio_status.h"
#include "receiver/receiver_display.h"
#include "receiver/receiver_link.h"
#include "receiver/receiver_options.h"
#include "receiver/smeter.h"
#include "stations/list_model.h"

StationTuner::StationTuner(PanelContext context) : c_(context) {}

QString StationTuner::mode_command(const QString& stored) const {
    return QStringLiteral("D%1").arg(command_set::mode_code(stored).value_or(c_.status.mode));
}

QString StationTuner::agc_command(const QString& stored) const {
    return QStringLiteral("G%1").arg(command_set::agc_code(stored).value_or(c_.status.agc));
}

QString StationTuner::bandwidth_command(const QString& stored) const {
    return QStringLiteral("B%1").arg(
        command_set::bandwidth_code(stored, c_.options)
            .value_or(command_set::sendable_bandwidth(c_.status.bandwidth, c_.options)));
}

QString StationTuner::attenuator_command(const QString& stored) const {
    return QStringLiteral("A%1").arg(
        command_set::attenuator_code(stored).value_or(c_.status.attenuator));
}

bool StationTuner::tune(const ListModel& list, int row) {
    c_.smeter.stop();
    const auto units = row >= 0 && row < list.rowCount()
                           ? command_set::khz_text_to_units(
                                 list.text(row, QStringLiteral("Frequenza")), c_.options)
                           : std::nullopt;
    const auto frequency = c_.commands.tune_command_or_beep(units.value_or(-1));
    if (frequency) {
        const auto text = [&](const char* column) {
            return list.value(row, QLatin1String(column)).toString();
        };
        if (!c_.status.remote) {
            c_.link.manda_comandi_radio(QStringLiteral("H1"));
        }
        const QString mode = mode_command(text("Modo"));
        c_.link.manda_comandi_radio(mode);
        c_.link.manda_comandi_radio(agc_command(text("AGC")));
        c_.link.manda_comandi_radio(bandwidth_command(text("BWidth")));
        c_.link.manda_comandi_radio(attenuator_command(text("Atten")));
        c_.link.manda_comandi_radio(*frequency);
        c_.link.manda_comandi_radio(mode);
        c_.commands.request_status();
        c_.status.remote = true;
        c_.status.channel_mode = false;
        c_.commands.show_vfo_mode();
        c_.display.set_text(ReceiverDisplay::Field::StationName, text("Stazione"));
        c_.display.set_text(ReceiverDisplay::Field::StationCall, text("Call"));
    }
    if (c_.options.is_535()) {
        c_.smeter.resume_after_queue();
    }
    return frequency.has_value();
}
