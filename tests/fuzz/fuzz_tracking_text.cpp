// A tracking program's update, hostile or broken: parsed, shown and turned
// into a tune: a frequency the receiver tunes and a mode digit, never more.
#include "receiver/command_set.h"
#include "receiver/receiver_options.h"
#include "tracking/tracking_data.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReceiverOptions options;
    options.model = size % 2 ? QStringLiteral("535") : QStringLiteral("525");
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    const tracking_data::SatData d = tracking_data::parse_tracking_data(text);
    tracking_data::labels_of(d);
    bool out_of_range = false;
    const auto tune = tracking_data::tune_for(d, options, &out_of_range);
    const qint64 unit = command_set::hz_per_unit(options);
    if (tune && (out_of_range || tune->hz % unit != 0 ||
                 !command_set::tunable_units(tune->hz / unit, options) ||
                 (tune->mode && (*tune->mode < Mode::Cw || *tune->mode > Mode::Fm)))) {
        std::abort();
    }
    return 0;
}
