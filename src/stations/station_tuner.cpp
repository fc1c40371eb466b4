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

namespace {
bool all_digits(const QString& t) {
    return std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); });
}
} // namespace

StationTuner::StationTuner(PanelContext context) : c_(context) {}

QString StationTuner::frequency_digits(const QString& khz_text, bool nrd525) {
    const qsizetype point = khz_text.indexOf(u'.');
    const QString whole = point < 0 ? khz_text : khz_text.left(point);
    QString fraction = point < 0 ? QString() : khz_text.mid(point + 1);
    if ((whole + fraction).isEmpty() || !all_digits(whole) || !all_digits(fraction)) {
        return QString();
    }
    if (nrd525) {
        fraction.truncate(2);
    }
    // More than eight digits is beyond what the receiver can be told: cut to
    // eight it would tune somewhere else altogether.
    if ((whole + fraction).size() > 8) {
        return QString();
    }
    return command_set::frequency_digits(whole + fraction);
}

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
    const QString digits =
        row >= 0 && row < list.rowCount()
            ? frequency_digits(list.text(row, QStringLiteral("Frequenza")), c_.options.is_525())
            : QString();
    const bool ok = !digits.isEmpty();
    if (ok) {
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
        c_.link.manda_comandi_radio(QStringLiteral("F") + digits);
        c_.link.manda_comandi_radio(mode);
        c_.commands.request_status();
        c_.status.remote = true;
        c_.status.channel_mode = false;
        c_.commands.show_vfo_mode();
        c_.display.set_text(ReceiverDisplay::Field::StationName, text("Stazione"));
        c_.display.set_text(ReceiverDisplay::Field::StationCall, text("Call"));
    } else {
        c_.prompt.beep();
    }
    if (c_.options.is_535()) {
        c_.smeter.resume_after_queue();
    }
    return ok;
}
