/*
 * Answers rigctld commands for the receiver. execute strips a leading VFO name, answers RIG_EIO to
 * receiver commands while the receiver is offline, then dispatches. Getters read the Receiver's
 * state, options and display. Setters check their arguments first, then ask refusal whether the
 * panel would take a key now, and only then call tune, set_mode or to_vfo. The mode and filter
 * tables below drive get_mode, set_mode, the "?" list and dump_state alike.
 */
#include "rigctl/rig_control.h"

#include "receiver/command_set.h"
#include "receiver/receiver.h"
#include "receiver/receiver_display.h"
#include "receiver/receiver_options.h"
#include "receiver/smeter.h"

#include <array>
#include <cmath>
#include <cstdlib>

using rigctl::Command;
using rigctl::Reply;
using rigctl::Request;

namespace {

// The receiver's mode codes (the "D" digit) and hamlib's names for them.
struct HamlibMode {
    int code;
    const char* name;
    quint64 bit; // hamlib's mode bit, for the dump
};
// Codes 7 and 8 are offered only on a 535 with the ECSS option. Each code appears once, so a
// lookup by code finds at most one entry.
constexpr std::array<HamlibMode, 9> kModes{{
    {4, "AM", 1ULL << 0},
    {1, "CW", 1ULL << 1},
    {2, "USB", 1ULL << 2},
    {3, "LSB", 1ULL << 3},
    {0, "RTTY", 1ULL << 4},
    {5, "FM", 1ULL << 5},
    {6, "FAX", 1ULL << 15},
    {7, "ECSSUSB", 1ULL << 13},
    {8, "ECSSLSB", 1ULL << 14},
}};
// Names other programs use for what the receiver does in one of its modes:
// the data modes of digital-mode programs are plain sideband here.
struct Alias {
    const char* name;
    int code;
};
// set_mode searches these after kModes, so an alias does not depend on the ECSS option; "CWR" ends
// as plain CW.
constexpr std::array<Alias, 4> kAliases{{{"PKTUSB", 2}, {"PKTLSB", 3}, {"CWR", 1}, {"RTTYR", 0}}};

// Indexed by the bandwidth code 0..4. filter_width clamps any other code, so -3 reads 6000 and 9
// reads the last entry, also 6000.
constexpr std::array<int, 5> kWidths{6000, 2400, 1000, 500, 6000};

bool has_ecss(const ReceiverOptions& o) {
    return o.is_535() && o.ecss;
}

// The filter a mode gets when a client asks for its normal width.
int normal_filter(int mode) {
    // The result indexes kWidths: AM and FM get 6000 Hz, CW 1000 Hz and every other mode 2400 Hz.
    switch (mode) {
    case 4: // AM
    case 5: // FM
        return 0;
    case 1: // CW
        return 2;
    default:
        return 1;
    }
}

// Names such as VFOB that set_vfo refuses are still listed: this list only marks a leading
// argument to drop.
const QStringList& vfo_names() {
    static const QStringList names{"VFOA",  "VFOB",  "VFOC", "currVFO", "VFO", "MEM", "Main", "Sub",
                                   "MainA", "MainB", "SubA", "SubB",    "TX",  "RX",  "None"};
    return names;
}

Reply error(int code) {
    Reply r;
    r.error = code;
    return r;
}

Reply values(QStringList v, QStringList labels = {}) {
    Reply r;
    r.values = std::move(v);
    r.labels = std::move(labels);
    return r;
}

} // namespace

RigControl::RigControl(Receiver& receiver) : receiver_(receiver) {}

int RigControl::filter_width(int code) {
    return kWidths[std::clamp(code, 0, int(kWidths.size()) - 1)];
}

bool RigControl::asks_the_receiver(Command command) {
    switch (command) {
    case Command::GetFreq:
    case Command::SetFreq:
    case Command::GetMode:
    case Command::SetMode:
    case Command::GetVfo:
    case Command::SetVfo:
    case Command::GetLevel:
        return true;
    default:
        return false;
    }
}

bool RigControl::sends(const Request& r) {
    return r.command == Command::SetFreq || r.command == Command::SetMode ||
           r.command == Command::SetVfo;
}

Reply RigControl::execute(const Request& request, Client& client) {
    QStringList args = request.args;
    // With \set_vfo_opt 1 hamlib's client names the VFO first; one VFO is
    // all this receiver has, so the name is taken and dropped.
    if (!args.isEmpty() && vfo_names().contains(args.front()) &&
        (request.command != Command::SetVfo || args.size() > 1)) {
        args.removeFirst();
    }
    // This runs before the dispatch, so an offline receiver answers -6 even to malformed
    // arguments, while get_powerstat and dump_state still answer.
    if (asks_the_receiver(request.command) && !receiver_.online()) {
        return error(rigctl::Io); // the receiver is away: nothing to read or to tell it
    }
    switch (request.command) {
    case Command::GetFreq:
        return get_freq();
    case Command::SetFreq:
        return set_freq(args);
    case Command::GetMode:
        return get_mode();
    case Command::SetMode:
        return set_mode(args);
    case Command::GetVfo:
        return values(
            {receiver_.state().channel_mode ? QStringLiteral("MEM") : QStringLiteral("VFOA")},
            {QStringLiteral("VFO")});
    case Command::SetVfo:
        return set_vfo(args);
    case Command::GetPtt:
        return values({QStringLiteral("0")}, {QStringLiteral("PTT")});
    case Command::GetLevel:
        return get_level(args);
    case Command::GetPowerstat:
        return values({receiver_.online() ? QStringLiteral("1") : QStringLiteral("0")},
                      {QStringLiteral("Power Status")});
    case Command::GetLockMode:
        // hamlib's client asks before it sets a mode: nothing here locks it.
        return values({QStringLiteral("0")}, {QStringLiteral("Locked")});
    case Command::ChkVfo: {
        Reply r = values({QStringLiteral("0")}, {QStringLiteral("ChkVFO")});
        // bare makes format_reply send just the "0", with no RPRT line.
        r.bare = true;
        return r;
    }
    case Command::DumpState:
        return values(dump_state());
    case Command::SetVfoOpt: {
        if (request.args.size() != 1 ||
            (request.args[0] != QLatin1String("0") && request.args[0] != QLatin1String("1"))) {
            return error(rigctl::InvalidArgument);
        }
        // Only "0" or "1" is accepted. The flag lives in the caller's per-connection Client, and
        // the empty Reply goes out as "RPRT 0".
        client.vfo_opt = request.args[0] == QLatin1String("1");
        return {};
    }
    case Command::Quit: {
        Reply r;
        // The plain answer is still "RPRT 0"; close only tells the server to disconnect after it.
        r.close = true;
        return r;
    }
    case Command::Unknown:
        break;
    }
    return error(rigctl::NotAvailable);
}

// 0 means allowed, so callers test it with if (int refused = refusal()). The lock is checked
// first, so a locked receiver reports -9 even while an answer is pending.
int RigControl::refusal() const {
    if (!receiver_.state().remote) {
        return rigctl::Rejected; // LOCK gave the receiver to its own panel
    }
    if (receiver_.state().awaiting_answer) {
        return rigctl::Busy; // the panel ignores its keys until the receiver answers
    }
    return rigctl::Ok;
}

Reply RigControl::get_freq() const {
    const auto hz = receiver_.state().frequency_hz;
    if (!hz) {
        return error(rigctl::Io); // the receiver has not told its frequency yet
    }
    return values({QString::number(*hz)}, {QStringLiteral("Frequency")});
}

Reply RigControl::set_freq(const QStringList& args) {
    if (args.size() != 1) {
        return error(rigctl::InvalidArgument);
    }
    bool ok = false;
    const double hz = args[0].toDouble(&ok);
    if (!ok || !std::isfinite(hz) || hz < 1 || hz > 1e10) {
        return error(rigctl::InvalidArgument);
    }
    const auto nearest = receiver_.nearest_hz(hz);
    // An empty nearest_hz result or an untunable frequency is an argument error, and both are
    // judged before refusal, so a bad frequency reads -1 even on a locked receiver.
    if (!nearest || !receiver_.tunable(*nearest)) {
        return error(rigctl::InvalidArgument);
    }
    if (const int refused = refusal()) {
        return error(refused);
    }
    Receiver::Tune tune;
    tune.hz = *nearest;
    tune.pause_smeter = false;
    receiver_.tune(tune);
    return {};
}

Reply RigControl::get_mode() const {
    QString name;
    // There is no break because each code is unique; a mode code missing from the table leaves the
    // name empty. Example: mode 1 with bandwidth 2 answers "CW" and "1000".
    for (const HamlibMode& m : kModes) {
        if (m.code == int(receiver_.state().mode)) {
            name = QString::fromLatin1(m.name);
        }
    }
    return values({name, QString::number(filter_width(int(receiver_.state().bandwidth)))},
                  {QStringLiteral("Mode"), QStringLiteral("Passband")});
}

QStringList RigControl::mode_names() const {
    QStringList names;
    for (const HamlibMode& m : kModes) {
        // FAX (code 6) is always listed; ECSSUSB and ECSSLSB only where has_ecss holds.
        if (m.code < 7 || has_ecss(receiver_.options())) {
            names.append(QString::fromLatin1(m.name));
        }
    }
    return names;
}

Reply RigControl::set_mode(const QStringList& args) {
    if (args.size() == 1 && args[0] == QLatin1String("?")) {
        return values({mode_names().join(u' ')});
    }
    if (args.isEmpty() || args.size() > 2) {
        return error(rigctl::InvalidArgument);
    }
    int mode = -1;
    for (const HamlibMode& m : kModes) {
        if (args[0] == QLatin1String(m.name) && (m.code < 7 || has_ecss(receiver_.options()))) {
            mode = m.code;
        }
    }
    // A matching alias overrides a kModes match, though no names overlap. Example: "PKTLSB"
    // selects code 3, LSB. An ECSS name where has_ecss is false leaves mode at -1 and answers
    // "RPRT -1".
    for (const Alias& a : kAliases) {
        if (args[0] == QLatin1String(a.name)) {
            mode = a.code;
        }
    }
    if (mode < 0) {
        return error(rigctl::InvalidArgument);
    }
    // hamlib's widths: 0 the mode's normal filter, -1 (or none) no change.
    int width = -1;
    if (args.size() == 2) {
        bool ok = false;
        width = args[1].toInt(&ok);
        // A value that is not an integer, or one below -1, is refused.
        if (!ok || width < -1) {
            return error(rigctl::InvalidArgument);
        }
    }
    if (const int refused = refusal()) {
        return error(refused);
    }
    int filter = -1;
    if (width == 0) {
        filter = normal_filter(mode);
    } else if (width > 0) {
        // The nearest filter; between two as near, the wider.
        for (int code = 0; code <= 3; ++code) {
            if (filter < 0 ||
                std::abs(filter_width(code) - width) < std::abs(filter_width(filter) - width)) {
                filter = code;
            }
        }
    }
    receiver_.set_mode(Mode(mode),
                       filter >= 0 ? std::optional<Bandwidth>(Bandwidth(filter)) : std::nullopt);
    return {};
}

Reply RigControl::set_vfo(const QStringList& args) {
    if (args.size() != 1) {
        return error(rigctl::InvalidArgument);
    }
    const QString& vfo = args[0];
    // MEM succeeds only when the receiver is already in channel mode. This never switches into
    // memory and sends nothing.
    if (vfo == QLatin1String("MEM")) {
        return receiver_.state().channel_mode ? Reply{} : error(rigctl::NotAvailable);
    }
    static const QStringList the_vfo{"VFOA", "VFO", "currVFO", "Main", "MainA", "RX"};
    if (!the_vfo.contains(vfo)) {
        return error(rigctl::InvalidArgument);
    }
    // Already on the VFO: success with nothing sent and no refusal check, so even a locked
    // receiver answers "RPRT 0" here.
    if (!receiver_.state().channel_mode) {
        return {};
    }
    if (const int refused = refusal()) {
        return error(refused);
    }
    // As the panel's VFO button: back to the frequency the VFO holds.
    receiver_.to_vfo(false);
    return {};
}

Reply RigControl::get_level(const QStringList& args) const {
    if (args.size() != 1) {
        return error(rigctl::InvalidArgument);
    }
    const bool meter = receiver_.options().is_535(); // the NRD-525 reports no S-meter
    if (args[0] == QLatin1String("?")) {
        // On the 525 the plain answer is one empty line.
        return values({meter ? QStringLiteral("STRENGTH") : QString()});
    }
    if (args[0] != QLatin1String("STRENGTH") || !meter) {
        return error(rigctl::NotAvailable);
    }
    // The display's bar position is turned into dB relative to S9, the unit of hamlib's STRENGTH
    // level.
    return values({QString::number(smeter::db_over_s9(receiver_.display().smeter()))});
}

QStringList RigControl::dump_state() const {
    const bool r535 = receiver_.options().is_535();
    // The same test as mode_names. Example: a 535 without ECSS sets bits 0..5 and 15, giving mask
    // 0x803f; with ECSS, bits 13 and 14 join for 0xe03f.
    quint64 modes = 0;
    for (const HamlibMode& m : kModes) {
        if (m.code < 7 || has_ecss(receiver_.options())) {
            modes |= m.bit;
        }
    }
    const QString mask = QStringLiteral("0x") + QString::number(modes, 16);
    const command_set::TuningRange range = command_set::tuning_range(receiver_.options());
    const int model = r535 ? hamlib_model_535 : hamlib_model_525;
    QStringList out{
        QStringLiteral("1"), // protocol version
        QString::number(model),
        QStringLiteral("0"), // ITU region
        QStringLiteral("%1.000000 %2.000000 %3 -1 -1 0x1 0x0")
            .arg(range.lowest_hz)
            .arg(range.highest_hz)
            .arg(mask),
        QStringLiteral("0 0 0 0 0 0 0"),                      // no more receive ranges
        QStringLiteral("0 0 0 0 0 0 0"),                      // nothing to transmit on
        QStringLiteral("%1 %2").arg(mask).arg(r535 ? 1 : 10), // tuning step
        QStringLiteral("0 0"),
    };
    // Filters by mode, the mode's normal one first.
    for (const HamlibMode& m : kModes) {
        if (!(modes & m.bit)) {
            continue;
        }
        const int normal = normal_filter(m.code);
        out.append(QStringLiteral("0x%1 %2").arg(m.bit, 0, 16).arg(filter_width(normal)));
        for (int code = 0; code <= 3; ++code) {
            if (code != normal) {
                out.append(QStringLiteral("0x%1 %2").arg(m.bit, 0, 16).arg(filter_width(code)));
            }
        }
    }
    // The STRENGTH bit is announced only where get_level answers it, so a 525's clients see no
    // readable level.
    const QString strength = r535 ? QStringLiteral("0x40000000") : QStringLiteral("0x0");
    out << QStringLiteral("0 0")                                             // end of filters
        << QStringLiteral("0") << QStringLiteral("0") << QStringLiteral("0") // RIT, XIT, IF shift
        << QStringLiteral("0")                                               // announces
        << QString() << QString() // no preamplifier, no attenuator steps to choose
        << QStringLiteral("0x0") << QStringLiteral("0x0") // functions get, set
        << strength << QStringLiteral("0x0")              // levels get, set
        << QStringLiteral("0x0") << QStringLiteral("0x0") // parameters get, set
        << QStringLiteral("vfo_ops=0x0") << QStringLiteral("ptt_type=0x0")
        << QStringLiteral("targetable_vfo=0x0") << QStringLiteral("has_set_vfo=1")
        << QStringLiteral("has_get_vfo=1") << QStringLiteral("has_set_freq=1")
        << QStringLiteral("has_get_freq=1") << QStringLiteral("has_set_conf=0")
        << QStringLiteral("has_get_conf=0") << QStringLiteral("has_power2mW=0")
        << QStringLiteral("has_mW2power=0") << QStringLiteral("timeout=0")
        << QStringLiteral("rig_model=%1").arg(model)
        << QStringLiteral("rigctld_version=Sondrel " SONDREL_VERSION) << QStringLiteral("done");
    return out;
}
