// A tracking program's update, hostile or broken: parsed, shown and turned
// into receiver commands. A command is a frequency of eight digits or a
// mode digit, never more.
#include "receiver/receiver_options.h"
#include "tracking/tracking_data.h"

#include <QRegularExpression>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QRegularExpression command(QStringLiteral("^(F\\d{8}|D[1-5])$"));
    ReceiverOptions options;
    options.model = size % 2 ? QStringLiteral("535") : QStringLiteral("525");
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    const tracking_data::SatData d = tracking_data::parse_tracking_data(text);
    tracking_data::labels_of(d);
    bool out_of_range = false;
    const QStringList commands = tracking_data::commands_for(d, options, &out_of_range);
    if (commands.size() > 2 || (out_of_range && !commands.isEmpty())) {
        std::abort();
    }
    for (const QString& c : commands) {
        if (!command.match(c).hasMatch()) {
            std::abort();
        }
    }
    return 0;
}
