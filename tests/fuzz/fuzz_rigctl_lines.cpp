// What a rigctld client may send, hostile or broken (within the bytes the
// server takes at all): every line parsed and
// carried out against the receiver state (nothing leaves: the port is
// closed), and its answer formatted. An answer must end with a newline and
// hold no byte a client could take for a new line of another kind.
#include "common/clock.h"
#include "common/stream_prompt.h"
#include "receiver/radio_commands.h"
#include "receiver/receiver.h"
#include "receiver/receiver_display.h"
#include "receiver/receiver_link.h"
#include "receiver/receiver_options.h"
#include "receiver/receiver_state.h"
#include "receiver/serial_channel.h"
#include "receiver/smeter.h"
#include "receiver/traffic_log.h"
#include "rigctl/rig_control.h"

#include <QCoreApplication>
#include <cstdint>
#include <cstdlib>

namespace {
struct ClosedPort final : SerialChannel {
    bool open(const SerialPortConfig&, QString*) override { return false; }
    bool is_open() const override { return false; }
    void write(const QByteArray&) override {}
    void close() override {}
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_rigctl_lines";
    static char* argv[] = {name, nullptr};
    static QCoreApplication qt(argc, argv); // the link's and the S-meter's timers
    static SystemClock clock;
    static ClosedPort port;
    static QString discarded;
    static QTextStream nowhere(&discarded);
    static StreamPrompt prompt(nowhere, QStringLiteral("fuzz"));
    static TrafficLog log(clock, false, 100);
    static ReceiverLink link(port, log);
    static ReceiverStateStore state;
    static ReceiverOptions options;
    static ReceiverDisplay display;
    static SmeterPoller smeter(link, options);
    static RadioCommands commands(state, options, link, display, smeter, prompt);
    static Receiver receiver(state, options, link, display, commands, smeter, prompt);
    static RigControl rig(receiver);
    link.set_online(false); // nothing queues
    options.model = size % 2 ? QStringLiteral("535") : QStringLiteral("525");
    state.set_frequency_hz(options.is_535() ? 1'410'000 : 14'100'000);
    RigControl::Client client;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (!rigctl::is_protocol_text(bytes)) {
        return 0; // the server drops such a client before it reads a line
    }
    for (const QByteArray& line : bytes.split('\n')) {
        const auto request = rigctl::parse_request(line);
        if (!request) {
            continue;
        }
        const QByteArray answer = rigctl::format_reply(*request, rig.execute(*request, client));
        if (!answer.endsWith('\n') || answer.contains('\r') || answer.contains('\0')) {
            std::abort();
        }
    }
    return 0;
}
