/*
 * Turns an IniFile into a Settings value key by key. Each read passes the current default as its
 * fallback, so a missing or unparsable entry keeps that default. The accessors then convert the
 * text fields into ports, step units, channel, serial device and baud rate, each with its own
 * fallback. save_window_and_volumes writes back what changes at close. Sections and keys match
 * without regard to case, so "Radio" and "radio" name the same section.
 */
#include "settings/settings.h"

#include "settings/ini_file.h"

#include <cmath>

namespace {
const QString kDecoder = QStringLiteral("decoder");
const QString kRadio = QStringLiteral("Radio");
const QString kAudio = QStringLiteral("Audio");
const QString kDatabase = QStringLiteral("database");
const QString kBands = QStringLiteral("bands");
const QString kTracking = QStringLiteral("tracking");
const QString kRigctld = QStringLiteral("rigctld");
const QString kSignal = QStringLiteral("signal");
const QString kSchedules = QStringLiteral("schedules");
const QString kWeb = QStringLiteral("web");

bool is_digits(const QString& t) {
    return !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); });
}

// Keys are the prefix plus a 1-based index, so "ham3" sets ham[2]; each element keeps its default
// when its key is absent.
template <std::size_t N>
void read_bands(const IniFile& ini, const char* prefix, std::array<int, N>& values) {
    for (std::size_t i = 0; i < N; ++i) {
        const QString key = QLatin1String(prefix) + QString::number(i + 1);
        values[i] = ini.read_integer(kBands, key, values[i]);
    }
}
} // namespace

Settings read_settings(const IniFile& ini) {
    Settings s;
    s.ip_addr = ini.read_string(kDecoder, QStringLiteral("IPAddr"), s.ip_addr);
    s.ip_port = ini.read_string(kDecoder, QStringLiteral("IPPort"), s.ip_port);
    s.model = ini.read_string(kRadio, QStringLiteral("model"), s.model);
    s.user_step = ini.read_string(kRadio, QStringLiteral("user_step"), s.user_step);
    // The sentinel tells an absent key from a present but blank one. A blank ComPort still
    // replaces com_port, and then serial_device returns an empty string, while com_port_set stays
    // false.
    const QString absent(QChar(1)); // no text a file can hold
    const QString port = ini.read_string(kRadio, QStringLiteral("ComPort"), absent);
    if (port != absent) {
        s.com_port = port;
    }
    s.com_port_set = port != absent && !port.trimmed().isEmpty();
    // The default com_speed of 2 is not a baud rate; baud_rate maps it to 1200.
    s.com_speed = ini.read_integer(kRadio, QStringLiteral("ComSpeed"), s.com_speed);
    s.channel = ini.read_string(kRadio, QStringLiteral("channel"), s.channel);
    s.max_rec_time = ini.read_string(kAudio, QStringLiteral("MaxRecTime"), s.max_rec_time);
    s.in_device = ini.read_integer(kAudio, QStringLiteral("InDevice"), s.in_device);
    s.out_device = ini.read_integer(kAudio, QStringLiteral("OutDevice"), s.out_device);
    s.audio_mode = ini.read_string(kAudio, QStringLiteral("Mode"), s.audio_mode);
    s.show_band = ini.read_string(kRadio, QStringLiteral("ShowBand"), s.show_band);
    s.initial_step = ini.read_integer(kRadio, QStringLiteral("initial_step"), s.initial_step);
    s.autospeed = ini.read_integer(kRadio, QStringLiteral("autospeed"), s.autospeed);
    s.realtime = ini.read_integer(kAudio, QStringLiteral("realtime"), s.realtime);
    s.playback = ini.read_integer(kAudio, QStringLiteral("playback"), s.playback);
    s.squelch = ini.read_integer(kAudio, QStringLiteral("squelch"), s.squelch);
    s.station_db = ini.read_string(kDatabase, QStringLiteral("station"), s.station_db);
    s.logbook_db = ini.read_string(kDatabase, QStringLiteral("logbook"), s.logbook_db);
    s.converter = ini.read_string(kRadio, QStringLiteral("converter"), s.converter);
    s.ecss = ini.read_integer(kRadio, QStringLiteral("ecss"), s.ecss);
    s.ext_bw_filter = ini.read_integer(kRadio, QStringLiteral("ExtBWFilter"), s.ext_bw_filter);
    s.show_utc = ini.read_integer(kRadio, QStringLiteral("Show_utc"), s.show_utc);
    s.hpos = ini.read_integer(kRadio, QStringLiteral("HPOS"), s.hpos);
    s.vpos = ini.read_integer(kRadio, QStringLiteral("VPOS"), s.vpos);
    s.hdim = ini.read_integer(kRadio, QStringLiteral("HDIM"), s.hdim);
    s.vdim = ini.read_integer(kRadio, QStringLiteral("VDIM"), s.vdim);
    s.maxi = ini.read_integer(kRadio, QStringLiteral("MAXI"), s.maxi);
    read_bands(ini, "br", s.br);
    read_bands(ini, "ham", s.ham);
    read_bands(ini, "mar", s.mar);
    read_bands(ini, "per", s.per);
    s.tracking_port = ini.read_string(kTracking, QStringLiteral("port"), s.tracking_port);
    s.tracking_program = ini.read_string(kTracking, QStringLiteral("program"), s.tracking_program);
    s.rigctld_enabled = ini.read_integer(kRigctld, QStringLiteral("enabled"), s.rigctld_enabled);
    s.rigctld_port = ini.read_string(kRigctld, QStringLiteral("port"), s.rigctld_port);
    s.signal_keep_days = ini.read_integer(kSignal, QStringLiteral("keep_days"), s.signal_keep_days);
    s.schedules_eibi_url =
        ini.read_string(kSchedules, QStringLiteral("eibi"), s.schedules_eibi_url);
    s.schedules_hfcc_url =
        ini.read_string(kSchedules, QStringLiteral("hfcc"), s.schedules_hfcc_url);
    s.schedules_use_eibi =
        ini.read_integer(kSchedules, QStringLiteral("use_eibi"), s.schedules_use_eibi);
    s.schedules_use_hfcc =
        ini.read_integer(kSchedules, QStringLiteral("use_hfcc"), s.schedules_use_hfcc);
    s.schedules_check_days =
        ini.read_integer(kSchedules, QStringLiteral("check_days"), s.schedules_check_days);
    s.web_enabled = ini.read_integer(kWeb, QStringLiteral("enabled"), s.web_enabled);
    s.web_port = ini.read_string(kWeb, QStringLiteral("port"), s.web_port);
    s.web_listen = ini.read_string(kWeb, QStringLiteral("listen"), s.web_listen);
    s.web_certificate = ini.read_string(kWeb, QStringLiteral("certificate"), s.web_certificate);
    s.web_key = ini.read_string(kWeb, QStringLiteral("key"), s.web_key);
    s.web_allow_plain_http =
        ini.read_integer(kWeb, QStringLiteral("allow_plain_http"), s.web_allow_plain_http);
    s.signal_settle_ms = ini.read_integer(kSignal, QStringLiteral("settle_ms"), s.signal_settle_ms);
    s.signal_dwell_ms = ini.read_integer(kSignal, QStringLiteral("dwell_ms"), s.signal_dwell_ms);
    return s;
}

// Unlike the ports below, this one has no range check, so "70000" is returned as is.
int Settings::decoder_port() const {
    return parse_ini_integer(ip_port).value_or(1234);
}

namespace {
// Accepts decimal or "0x" hex, so "0x1F90" gives 8080, while "0", "70000" or text gives the
// fallback.
quint16 tcp_port(const QString& text, quint16 fallback) {
    const std::optional<int> n = parse_ini_integer(text);
    return n && *n >= 1 && *n <= 65535 ? quint16(*n) : fallback;
}
} // namespace

quint16 Settings::tracking_port_number() const {
    return tcp_port(tracking_port, 4535);
}

quint16 Settings::rigctld_port_number() const {
    return tcp_port(rigctld_port, 4532);
}

quint16 Settings::web_port_number() const {
    return tcp_port(web_port, 8073);
}

// "25000" gives 2500, and "12.5" gives floor(1.25) = 1. Text, infinities, negatives and values
// over 1e9 give 2500, the same as the default text.
int Settings::user_step_units() const {
    bool ok = false;
    const double hz = user_step.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(hz) || hz < 0 || hz > 1e9) {
        return 2500;
    }
    return static_cast<int>(std::floor(hz / 10.0));
}

int Settings::channel_number() const {
    return parse_ini_integer(channel).value_or(1);
}

// Returns the text as written, untrimmed or in hex, when it parses, else "1".
QString Settings::channel_text() const {
    return parse_ini_integer(channel) ? channel : QStringLiteral("1");
}

// Clamps to 0..7: 9 gives 7, 0 or negative gives 0, 3 stays 3.
int Settings::initial_step_selection() const {
    if (initial_step > 7) {
        return 7;
    }
    return initial_step < 1 ? 0 : initial_step;
}

QString Settings::serial_device() const {
    const QString port = com_port.trimmed();
    if (!is_digits(port)) {
        return port; // a device path such as /dev/ttyUSB0 or a pseudo-terminal
    }
    // "3" gives COM3 on Windows and /dev/ttyS2 elsewhere; "0" gives an empty string.
    const int n = port.toInt();
    if (n < 1) {
        return QString();
    }
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(n);
#else
    return QStringLiteral("/dev/ttyS%1").arg(n - 1);
#endif
}

// The 535 always gets 4800 whatever ComSpeed says; for others only the four listed rates pass,
// anything else gives 1200.
int Settings::baud_rate() const {
    if (is_535()) {
        return 4800;
    }
    switch (com_speed) {
    case 300:
    case 1200:
    case 2400:
    case 4800:
        return com_speed;
    default:
        return 1200;
    }
}

// Any model other than "535" is reported as the 525, and the port and speed are shown raw, so the
// default speed prints as 2, not 1200.
QStringList Settings::receiver_info_lines() const {
    if (is_535()) {
        return {QStringLiteral("INFO > Selected receiver JRC-535")};
    }
    return {QStringLiteral("INFO > Selected receiver  = JRC-525 "),
            QStringLiteral("INFO > Selected COM port  = ") + com_port,
            QStringLiteral("INFO > Selected COM speed = ") + QString::number(com_speed)};
}

void save_window_and_volumes(IniFile& ini, int realtime, int playback, int squelch,
                             const WindowPlacement& window) {
    ini.write_integer(kAudio, QStringLiteral("realtime"), realtime);
    ini.write_integer(kAudio, QStringLiteral("playback"), playback);
    // Written as "Squelch" but read as "squelch"; keys match without regard to case, so the
    // existing line is replaced rather than a second one added.
    ini.write_integer(kAudio, QStringLiteral("Squelch"), squelch);
    ini.write_integer(kRadio, QStringLiteral("HPOS"), window.left);
    ini.write_integer(kRadio, QStringLiteral("VPOS"), window.top);
    ini.write_integer(kRadio, QStringLiteral("HDIM"), window.width);
    ini.write_integer(kRadio, QStringLiteral("VDIM"), window.height);
    ini.write_integer(kRadio, QStringLiteral("MAXI"), window.maximised ? 1 : 0);
}
