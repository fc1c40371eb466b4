#include "cluster/spot_tuning.h"

#include "common/prompt.h"
#include "receiver/radio_commands.h"
#include "receiver/radio_status.h"
#include "receiver/receiver_display.h"
#include "receiver/receiver_link.h"
#include "receiver/receiver_options.h"
#include "receiver/smeter.h"

#include <cmath>

void tune_from_spot(const PanelContext& c, const QString& frequency_text) {
    c.smeter.stop();
    const QString text = frequency_text.trimmed();
    if (!text.isEmpty()) {
        bool ok = false;
        const double khz = text.toDouble(&ok);
        // Tens of hertz on the NRD-525, hertz on the NRD-535.
        const qint64 units = ok && std::isfinite(khz) && khz > 0 && khz < 1e9
                                 ? std::llround(khz * (c.options.is_535() ? 1000 : 100))
                                 : -1;
        if (const auto frequency = c.commands.tune_command_or_beep(units)) {
            if (!c.status.remote) {
                c.link.manda_comandi_radio(QStringLiteral("H1"));
            }
            const qint64 limit = c.options.is_535() ? 14000000 : 1400000;
            c.link.manda_comandi_radio(units <= limit ? QStringLiteral("D3")
                                                      : QStringLiteral("D2"));
            c.link.manda_comandi_radio(QStringLiteral("B1"));
            c.link.manda_comandi_radio(*frequency);
            c.commands.request_status();
            c.status.remote = true;
            c.status.channel_mode = false;
            c.commands.show_vfo_mode();
            c.display.clear_station_labels();
        }
    }
    if (c.options.is_535()) {
        c.smeter.start();
    }
}
