/*
 * Converts between stored channels and receiver text. parse_dump_fields reads a channel-dump line
 * into a Channel, and the *_digit functions turn display texts back into setting codes, falling
 * back to 0. store_command builds what writes a channel back: one K command when options.is_535(),
 * otherwise a channel select followed by one command per setting.
 */
#include "receiver/channel_codes.h"

#include "receiver/command_set.h"
#include "receiver/receiver_options.h"

#include <cmath>

namespace channel_codes {

namespace {
bool digits_only(QStringView t) {
    return std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString text_at(const QStringList& texts, QChar digit, int count) {
    const int d = digit.unicode() - '0';
    return d >= 0 && d < count ? texts[d] : QString();
}
} // namespace

std::optional<Channel> parse_dump_fields(QStringView fields) {
    // A line needs at least 4 characters, starting with a three-digit channel number from 1 to
    // 199.
    if (fields.size() < 4 || !digits_only(fields.left(3))) {
        return std::nullopt;
    }
    Channel c;
    c.number = fields.left(3).toInt();
    if (c.number < 1 || c.number > 199) {
        return std::nullopt;
    }
    // A 'V' in the fourth position returns the channel with only its number set.
    if (fields[3] == u'V') {
        return c; // the rest of an empty channel's line says nothing
    }
    // A full entry is 15 digits: the number, attenuator, bandwidth, mode, eight frequency digits
    // and AGC. khz is those eight digits divided by 1000, so "07150000" gives 7150.0.
    if (fields.size() != 15 || !digits_only(fields)) {
        return std::nullopt;
    }
    c.empty = false;
    c.attenuator = text_at(command_set::attenuator_texts(), fields[3], 2);
    // text_at returns an empty string for a digit outside the count given; bandwidth reads only 4
    // entries.
    c.bandwidth = text_at(command_set::bandwidth_texts(), fields[4], 4);
    c.mode = text_at(command_set::mode_report_texts(), fields[5], 9);
    c.khz = fields.mid(6, 8).toLongLong() / 1000.0;
    c.agc = text_at(command_set::agc_texts(), fields[14], 3);
    return c;
}

int mode_digit(const QString& text) {
    if (const auto code = command_set::mode_code(text)) {
        return *code;
    }
    // Falls back to the text's position in the report list, and then to 0.
    const int read = int(command_set::mode_report_texts().indexOf(text));
    return read >= 0 ? read : 0;
}

int bandwidth_digit(const QString& text, const ReceiverOptions& options) {
    return command_set::bandwidth_code(text, options).value_or(0);
}

int attenuator_digit(const QString& text) {
    return command_set::attenuator_code(text).value_or(0);
}

int agc_digit(const QString& text) {
    return command_set::agc_code(text).value_or(0);
}

std::optional<QString> frequency_digits(double khz, const ReceiverOptions& options) {
    // Rejects NaN, infinity, zero or negative values, and anything above 1e7 kHz.
    if (!std::isfinite(khz) || khz <= 0 || khz > 1e7) {
        return std::nullopt;
    }
    // The table's three decimals, as the list shows them; the 525 keeps two.
    const qint64 units = std::llround(khz * 1000) / command_set::hz_per_unit(options);
    const auto command = command_set::tune_command(units, options);
    // mid(1) strips the tune command's first letter, keeping its digits.
    return command ? std::optional<QString>(command->mid(1)) : std::nullopt;
}

std::optional<StoreCommand> store_command(const Channel& c, const ReceiverOptions& options) {
    const bool nrd525 = !options.is_535();
    // Only the model that is not the 535 can write an empty channel; it writes it with the fixed
    // digits "01000000".
    if (c.empty && !nrd525) {
        return std::nullopt;
    }
    const auto digits = c.empty ? std::optional<QString>(QStringLiteral("01000000"))
                                : frequency_digits(c.khz, options);
    if (!digits) {
        return std::nullopt;
    }
    // Padded to three digits, so channel 7 becomes "007".
    const QString number = QStringLiteral("%1").arg(c.number, 3, 10, QLatin1Char('0'));
    const int agc = agc_digit(c.agc);
    const int attenuator = attenuator_digit(c.attenuator);
    const int bandwidth = bandwidth_digit(c.bandwidth, options);
    const int mode = mode_digit(c.mode);
    if (!nrd525) {
        // The 535 form is one K command, such as "K007..." for channel 7, followed by attenuator,
        // bandwidth, mode, frequency digits and AGC. The select field stays empty.
        return StoreCommand{QString(),
                            {QStringLiteral("K%1%2%3%4%5%6")
                                 .arg(number)
                                 .arg(attenuator)
                                 .arg(bandwidth)
                                 .arg(mode)
                                 .arg(*digits)
                                 .arg(agc)}};
    }
    // The other form selects the channel with "C007", then sends AGC, attenuator, bandwidth, mode,
    // the frequency and "E1", in that order.
    return StoreCommand{QStringLiteral("C") + number,
                        {command_set::setting_command(Agc(agc)),
                         command_set::setting_command(Attenuator(attenuator)),
                         command_set::setting_command(Bandwidth(bandwidth), options),
                         command_set::setting_command(Mode(mode)), QStringLiteral("F") + *digits,
                         QStringLiteral("E1")}};
}

} // namespace channel_codes
