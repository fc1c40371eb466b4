// Receiver lines from a hostile or broken serial line: the byte stream is cut
// into lines and every line dispatched, for both models, with the band label
// on. Nothing may crash, hang or leave the receiver state outside what a report can
// set.
#include "common/clock.h"
#include "receiver/answer_dispatcher.h"
#include "receiver/band_table.h"
#include "receiver/line_assembler.h"
#include "receiver/receiver_display.h"
#include "receiver/receiver_options.h"
#include "receiver/receiver_state.h"
#include "receiver/traffic_log.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static SystemClock clock;
    if (size == 0) {
        return 0;
    }
    ReceiverOptions options;
    options.model = (data[0] & 1) ? QStringLiteral("535") : QStringLiteral("525");
    options.show_band = data[0] & 2;
    BandTable bands;
    bands.set_rows({{150, 284, "LW"}, {9400, 9900, "31 m"}, {0, 0, QString()}});
    ReceiverStateStore state;
    ReceiverDisplay display;
    TrafficLog log(clock, data[0] & 4, 64);
    AnswerDispatcher dispatcher(state, display, log, options, bands);
    dispatcher.set_channel_lookup([](int n) -> std::optional<ChannelLabels> {
        return n == 7 ? std::optional<ChannelLabels>({"x", "y"}) : std::nullopt;
    });

    LineAssembler assembler;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1),
                           static_cast<qsizetype>(size - 1));
    for (const QString& line : assembler.feed(bytes)) {
        state.set_awaiting_answer(true);
        const bool done = dispatcher.dispatch_answer(line);
        if (done == state.now().awaiting_answer) {
            std::abort(); // a completed line always clears the wait, a stopped one never
        }
        if (display.smeter() < 0 || display.smeter() > 79) {
            std::abort();
        }
    }
    if (assembler.pending().size() > LineAssembler::max_line) {
        std::abort();
    }
    return 0;
}
