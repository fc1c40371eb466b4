/*
 * Simulates a receiver's serial command set: handle passes one command line to answer, which
 * dispatches on its first letter to change state and build report lines, and finish then applies
 * the configured faults to those lines. The model decides the frequency unit (Hz on the 535, tens
 * of Hz on the 525), whether settings are echoed (only the 525 echoes them), and which memory
 * commands work (E on the 525; K, L and Z on the 535). Channels are stored in an array indexed
 * directly by channel number. memory_text and load_memory exchange the dump-line form without its
 * "L", and load_signals swaps the fading random S-meter for a fixed table.
 */
#include "nrdsim/simulated_receiver.h"

#include <cmath>

namespace {
bool all_digits(const QString& t) {
    // An empty string fails, so callers need no separate emptiness check before reading digit 0.
    return !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); });
}

QString digits(qint64 value, int width) {
    // Pads with leading zeros and then keeps only the rightmost width characters, so too-long
    // values lose high digits: digits(7, 3) is "007" and digits(1234, 3) is "234".
    return QString::number(value).rightJustified(width, u'0').right(width);
}

int digit_at(const QString& t, int i) {
    // Gives -1 for a non-digit, so callers first check the text with all_digits.
    return t.at(i).digitValue();
}
} // namespace

SimulatedReceiver::SimulatedReceiver(Model model) : model_(model) {
    // The NRD-525 knows no empty channel: its memory comes holding 10 MHz.
    if (model_ == Model::Nrd525) {
        // Every slot starts stored, including slot 0, with mode 4 at 10 MHz; the presets below
        // then overwrite channels 1 to 4.
        channels_.fill(Channel{false, 0, 0, 4, 10000000, 0});
    }
    // A few stored channels so that a recall shows something.
    const struct {
        int n;
        qint64 hz;
        int mode;
    } preset[] = {{1, 9955000, 4}, {2, 6000000, 4}, {3, 7205000, 4}, {4, 14230000, 2}};
    for (const auto& p : preset) {
        channels_[p.n] = Channel{false, 0, 1, p.mode, p.hz, 0};
    }
}

QString SimulatedReceiver::frequency_digits() const {
    // 9955000 Hz gives "09955000" on the 535 and "00995500" on the 525.
    return digits(is_535() ? frequency_hz_ : frequency_hz_ / 10, 8);
}

QString SimulatedReceiver::status_fields() const {
    // Always in Hz whatever the model, and bandwidth is capped at 3 here even though "B4" is
    // accepted; the fields add up to 1+1+1+8+1+1 = 13 characters.
    return QString::number(attenuator_) + QString::number(std::min(bandwidth_, 3)) +
           QString::number(mode_) + digits(frequency_hz_, 8) + QString::number(agc_) + u'0';
}

QStringList SimulatedReceiver::settings_reports() const {
    return {QStringLiteral("F") + frequency_digits(), QStringLiteral("D%1").arg(mode_),
            QStringLiteral("B%1").arg(bandwidth_), QStringLiteral("G%1").arg(agc_),
            QStringLiteral("A%1").arg(attenuator_)};
}

QString SimulatedReceiver::memory_text() const {
    QString text;
    // Slot 0 is left out, and mid(1) strips the leading "L" from each dump line.
    for (int n = 1; n <= 199; ++n) {
        text += dump_line(n).mid(1) + u'\n';
    }
    return text;
}

bool SimulatedReceiver::load_memory(const QString& text, QString* error) {
    // Works on a copy, so a bad line anywhere leaves the memory exactly as it was.
    std::array<Channel, 200> loaded = channels_;
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) {
            continue;
        }
        const int n = line.left(3).toInt();
        const bool empty = line.size() >= 4 && line[3] == u'V';
        // A stored line has 15 digits: channel, attenuator, bandwidth, mode, eight digits of Hz,
        // AGC. For example, "004022142300000" is channel 4, bandwidth 2, mode 2, 14230000 Hz. An
        // empty line only needs "V" at index 3, whatever follows it; if a channel appears twice,
        // its later line wins.
        const bool stored = line.size() == 15 && all_digits(line);
        if (!all_digits(line.left(3)) || n < 1 || n > 199 || (!empty && !stored)) {
            *error = QStringLiteral("line %1 is not a channel: \"%2\"").arg(i + 1).arg(line);
            return false;
        }
        loaded[n] = empty ? Channel{}
                          : Channel{false,
                                    digit_at(line, 3),
                                    digit_at(line, 4),
                                    digit_at(line, 5),
                                    line.mid(6, 8).toLongLong(),
                                    digit_at(line, 14)};
    }
    channels_ = loaded;
    return true;
}

QString SimulatedReceiver::dump_line(int n) const {
    const Channel& c = channels_[n];
    if (c.empty) {
        // For channel 5 this gives "L005V00000000000".
        return QStringLiteral("L") + digits(n, 3) + QStringLiteral("V00000000000");
    }
    return QStringLiteral("L") + digits(n, 3) + QString::number(c.attenuator) +
           QString::number(c.bandwidth) + QString::number(c.mode) + digits(c.frequency_hz, 8) +
           QString::number(c.agc);
}

void SimulatedReceiver::recall(int n) {
    // The channel becomes current even when it is empty, but an empty channel leaves the tuned
    // settings untouched. E later stores into this channel.
    current_channel_ = n;
    const Channel& c = channels_[n];
    if (!c.empty) {
        attenuator_ = c.attenuator;
        bandwidth_ = c.bandwidth;
        mode_ = c.mode;
        frequency_hz_ = c.frequency_hz;
        agc_ = c.agc;
    }
}

QStringList SimulatedReceiver::handle(const QString& command) {
    return finish(answer(command));
}

QStringList SimulatedReceiver::finish(QStringList lines) {
    // Silence returns before the counter moves, so lines suppressed here do not shift the drop and
    // garble rhythm.
    if (faults_.silent) {
        return {};
    }
    QStringList out;
    for (QString& line : lines) {
        ++answered_;
        // answered_ counts lines across all commands, so drop_every 3 drops the 3rd, 6th and 9th
        // line overall. When both faults fall on the same line, the drop wins, because the garble
        // step is never reached.
        if (faults_.drop_every > 0 && answered_ % faults_.drop_every == 0) {
            continue;
        }
        if (faults_.garble_every > 0 && answered_ % faults_.garble_every == 0) {
            // Line noise: a flipped character and a stray byte.
            if (!line.isEmpty()) {
                // For "F00995500", index 4 becomes '#', and then DEL goes in at index 1.
                line[line.size() / 2] = QChar(u'#');
            }
            line.insert(1, QChar(0x7f));
        }
        out.append(line);
    }
    return out;
}

QStringList SimulatedReceiver::answer(const QString& command) {
    if (command.isEmpty()) {
        return {};
    }
    const QChar letter = command[0];
    const QString arg = command.mid(1);
    const bool r535 = is_535();
    auto setting = [&](int& field, int highest, const char* report) -> QStringList {
        // An argument must be one digit no higher than highest, or the command changes nothing and
        // answers nothing. On the 525, "D3" is echoed as "D3".
        if (arg.size() != 1 || !all_digits(arg) || digit_at(arg, 0) > highest) {
            return {};
        }
        field = digit_at(arg, 0);
        return r535 ? QStringList{} : QStringList{QString::fromLatin1(report) + arg};
    };

    switch (letter.toLatin1()) {
    case 'H':
        if (arg == QLatin1String("1") || arg == QLatin1String("0")) {
            remote_ = arg == QLatin1String("1");
        }
        return {};
    case 'I':
        if (arg.isEmpty() && r535) {
            // Only a bare "I" on the 535 gets the status line.
            return {QStringLiteral("I") + status_fields()};
        }
        return {};
    case 'F': {
        if (arg.size() != 8 || !all_digits(arg)) {
            return {};
        }
        const qint64 units = arg.toLongLong();
        // On the 525, "F00607000" tunes to 6070000 Hz, and the echo re-encodes that frequency into
        // the same digits.
        frequency_hz_ = r535 ? units : units * 10;
        return r535 ? QStringList{} : QStringList{QStringLiteral("F") + frequency_digits()};
    }
    case 'D':
        return setting(mode_, 8, "D");
    case 'B':
        return setting(bandwidth_, 4, "B");
    case 'G':
        return setting(agc_, 2, "G");
    case 'A':
        return setting(attenuator_, 1, "A");
    case 'N':
        if (arg.isEmpty()) {
            // A bare "N" is answered on both models; a set value of 0 to 2 is taken without reply.
            return {QStringLiteral("N%1").arg(noise_blanker_)};
        }
        if (arg.size() == 1 && all_digits(arg) && digit_at(arg, 0) <= 2) {
            noise_blanker_ = digit_at(arg, 0);
        }
        return {};
    case 'C': {
        // Needs exactly three digits. The reply echoes them as sent, and the 525 follows it with
        // the F, D, B, G and A reports.
        if (arg.size() != 3 || !all_digits(arg) || arg.toInt() > 199) {
            return {};
        }
        recall(arg.toInt());
        QStringList out{QStringLiteral("C") + arg};
        if (!r535) {
            out += settings_reports();
        }
        return out;
    }
    case 'E':
        // E1 writes the live settings into the last recalled channel.
        if (!r535 && arg == QLatin1String("1")) {
            channels_[current_channel_] =
                Channel{false, attenuator_, bandwidth_, mode_, frequency_hz_, agc_};
        }
        return {};
    case 'K': {
        if (!r535 || arg.size() != 15 || !all_digits(arg)) {
            return {};
        }
        const int n = arg.left(3).toInt();
        // A channel number outside 1 to 199 is dropped without an answer.
        if (n >= 1 && n <= 199) {
            channels_[n] = Channel{false,
                                   digit_at(arg, 3),
                                   digit_at(arg, 4),
                                   digit_at(arg, 5),
                                   arg.mid(6, 8).toLongLong(),
                                   digit_at(arg, 14)};
        }
        return {};
    }
    case 'L': {
        if (!r535 || arg.size() != 6 || !all_digits(arg)) {
            return {};
        }
        // The range is clamped to 1..199, so "L000999" dumps every channel, and a start above the
        // end, as in "L010005", dumps none.
        const int from = std::max(arg.left(3).toInt(), 1);
        const int to = std::min(arg.mid(3).toInt(), 199);
        QStringList out;
        for (int n = from; n <= to; ++n) {
            out.append(dump_line(n));
        }
        return out;
    }
    case 'Z':
        if (r535 && arg == QLatin1String("1")) {
            channels_.fill(Channel{});
        }
        return {};
    case 'P':
        if (arg.isEmpty()) {
            // For example, a passband of -150 reads "P-0150". A set value needs a sign and four
            // digits, and anything above 2000 is ignored.
            return {QStringLiteral("P") + (passband_ < 0 ? u'-' : u'+') +
                    digits(std::abs(passband_), 4)};
        }
        if (arg.size() == 5 && (arg[0] == u'+' || arg[0] == u'-') && all_digits(arg.mid(1))) {
            const int v = arg.mid(1).toInt();
            if (v <= 2000) {
                passband_ = arg[0] == u'-' ? -v : v;
            }
        }
        return {};
    case 'W':
        if (arg.size() == 4 && all_digits(arg)) {
            // Out-of-range values are pulled in rather than refused: "W0100" sets 500.
            bandwidth_control_ = std::clamp(arg.toInt(), 500, 5000);
        }
        return {};
    case 'M': {
        if (!arg.isEmpty()) {
            return {};
        }
        if (!signals_.isEmpty()) {
            // The signal map's reading of the station nearest the dial.
            const double khz = frequency_hz_ / 1000.0;
            int raw = noise_floor;
            double nearest = 5.0;
            for (const auto& [at, reading] : signals_) {
                // Using <= means that of two entries at the same distance, the later one wins.
                // With nothing within 5 kHz the reading stays at noise_floor, and with power off
                // it reads "000".
                if (std::abs(at - khz) <= nearest) {
                    nearest = std::abs(at - khz);
                    raw = reading;
                }
            }
            return {QStringLiteral("M") + digits(power_ ? raw : 0, 3)};
        }
        // A signal that fades slowly, so that the bar moves.
        std::uniform_int_distribution<int> step(-12, 12);
        // A random walk of up to ±12 per query, kept within 40..220. The fixed seed repeats the
        // same sequence each run, and the walk advances even while power is off.
        smeter_ = std::clamp(smeter_ + step(random_), 40, 220);
        return {QStringLiteral("M") + digits(power_ ? smeter_ : 0, 3)};
    }
    case 'T':
        if (arg == QLatin1String("0") || arg == QLatin1String("1")) {
            power_ = arg == QLatin1String("1");
        }
        return {};
    case 'O':
        if (arg == QLatin1String("0") || arg == QLatin1String("1")) {
            relay_ = arg == QLatin1String("1");
        }
        return {};
    case '?':
        // Only the 535 answers the version query.
        return r535 ? QStringList{QStringLiteral("?V1.10")} : QStringList{};
    default: // U, X and anything unknown: no answer
        return {};
    }
}

bool SimulatedReceiver::load_signals(const QString& text, QString* error) {
    // Built aside and swapped in whole, so a bad line keeps the old table. A text with only
    // comments or blanks empties the table, and M goes back to the random walk.
    QList<std::pair<double, int>> loaded;
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) {
            continue;
        }
        const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
        bool khz_ok = false;
        bool raw_ok = false;
        const double khz = words.value(0).toDouble(&khz_ok);
        const int raw = words.value(1).toInt(&raw_ok);
        // "9420 80" is accepted as 9420 kHz reading 80; a third word, a raw value above 999, or a
        // kHz value of zero or less rejects the line.
        if (words.size() != 2 || !khz_ok || !raw_ok || khz <= 0 || raw < 0 || raw > 999) {
            *error = QStringLiteral("line %1 is not \"kHz raw\": %2").arg(i + 1).arg(line);
            return false;
        }
        loaded.append({khz, raw});
    }
    signals_ = loaded;
    return true;
}
