/*
 * Copies the settings read at start into the receiver objects in one pass. The channel goes to
 * both the display and the stored state, the model and its flags go to the options, and the device
 * and baud rate go to the port.
 */
#include "panel/apply_settings.h"

#include "receiver/receiver_display.h"
#include "receiver/receiver_options.h"
#include "receiver/receiver_state.h"
#include "receiver/serial_channel.h"
#include "receiver/traffic_log.h"
#include "settings/settings.h"

void apply_receiver_settings(const Settings& settings, ReceiverOptions& options,
                             ReceiverStateStore& state, ReceiverDisplay& display, TrafficLog& log,
                             SerialPortConfig& port) {
    using Field = ReceiverDisplay::Field;
    display.set_text(Field::Channel, settings.channel_text());
    state.set_channel_number(settings.channel_number());
    display.set_channel_text(settings.channel_text());

    options.model = settings.model;
    options.converter = settings.converter_flag();
    options.ecss = settings.ecss_flag();
    options.ext_bw = settings.ext_bw_flag();
    // show_band is text, and only the exact string "1" turns it on.
    options.show_band = settings.show_band == QLatin1String("1");

    if (settings.is_535()) {
        display.set_text(Field::Model, QStringLiteral("JRC-535"));
        // Only the JRC-535 branch calls set_smeter; the JRC-525 branch leaves that display as it
        // was.
        display.set_smeter(5);
    } else {
        display.set_text(Field::Model, QStringLiteral("JRC-525"));
    }
    for (const QString& line : settings.receiver_info_lines()) {
        log.info(line);
    }
    port.device = settings.serial_device();
    port.baud = settings.baud_rate();
}
