/*
 * Converts between a client's text lines and Request and Reply. parse_request trims the line and
 * takes an optional extended-answer marker. It then finds the command by its long name after a
 * backslash, or by its first character, and splits the rest into arguments. format_reply picks the
 * bare, plain or extended layout from the Reply's bare flag and the Request's separator.
 */
#include "rigctl/rigctl_protocol.h"

#include <QRegularExpression>
#include <algorithm>
#include <array>

namespace rigctl {

namespace {

struct Known {
    char letter; // 0: long name only
    const char* name;
    Command command;
};

constexpr std::array<Known, 15> kCommands{{
    {'f', "get_freq", Command::GetFreq},
    {'F', "set_freq", Command::SetFreq},
    {'m', "get_mode", Command::GetMode},
    {'M', "set_mode", Command::SetMode},
    {'v', "get_vfo", Command::GetVfo},
    {'V', "set_vfo", Command::SetVfo},
    {'t', "get_ptt", Command::GetPtt},
    {'l', "get_level", Command::GetLevel},
    {'q', "quit", Command::Quit},
    {'Q', "quit", Command::Quit},
    {0, "get_powerstat", Command::GetPowerstat},
    {0, "get_lock_mode", Command::GetLockMode},
    {0, "chk_vfo", Command::ChkVfo},
    {0, "dump_state", Command::DumpState},
    {0, "set_vfo_opt", Command::SetVfoOpt},
}};

// A CR inside a line separates as a blank does.
bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

} // namespace

bool is_protocol_text(QByteArrayView bytes) {
    // Empty input passes. Tab, CR and LF are the only control bytes allowed, and DEL and every
    // byte above it fail, so UTF-8 text fails too.
    return std::none_of(bytes.begin(), bytes.end(), [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        return (c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c >= 0x7f;
    });
}

std::optional<Request> parse_request(QByteArrayView line) {
    QByteArrayView text = line.trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    Request r;
    if (const char first = text.front();
        first == '+' || first == ';' || first == '|' || first == ',') {
        // '+' means the extended answer with newlines, so "+f" gets separator '\n'. A "+" with
        // nothing after it is no request.
        r.separator = first == '+' ? '\n' : first;
        text = text.sliced(1).trimmed();
        if (text.isEmpty()) {
            return std::nullopt;
        }
    }
    QByteArrayView rest;
    if (text.front() == '\\') {
        qsizetype end = 1;
        while (end < text.size() && !is_blank(text[end])) {
            ++end;
        }
        r.name = QString::fromLatin1(text.sliced(1, end - 1));
        rest = text.sliced(end);
        // An unknown long name stays Command::Unknown but keeps its name, so the extended echo
        // repeats what the client sent.
        for (const Known& k : kCommands) {
            if (r.name == QLatin1String(k.name)) {
                r.command = k.command;
                break;
            }
        }
    } else {
        // The one-letter form: its arguments may follow without a blank.
        r.name = QString(QChar::fromLatin1(text.front()));
        rest = text.sliced(1);
        // Example: "F7000000" finds 'F', takes the name set_freq and leaves "7000000" as the
        // argument; an unknown letter keeps the letter as its name.
        for (const Known& k : kCommands) {
            if (k.letter == text.front()) {
                r.command = k.command;
                r.name = QString::fromLatin1(k.name);
                break;
            }
        }
    }
    static const QRegularExpression blanks(QStringLiteral("[ \\t\\r]+"));
    r.args = QString::fromLatin1(rest.trimmed()).split(blanks, Qt::SkipEmptyParts);
    return r;
}

QByteArray format_reply(const Request& request, const Reply& reply) {
    const auto value_lines = [&](char separator, bool labelled) {
        QByteArray out;
        for (qsizetype i = 0; i < reply.values.size(); ++i) {
            const QString label = labelled && i < reply.labels.size() ? reply.labels[i] : QString();
            out +=
                (label.isEmpty() ? reply.values[i] : label + QStringLiteral(": ") + reply.values[i])
                    .toLatin1();
            out += separator;
        }
        return out;
    };
    // Errors are kept positive and sent negated: InvalidArgument goes out as "RPRT -1".
    const QByteArray rprt = "RPRT " + QByteArray::number(-reply.error) + '\n';
    if (reply.bare) {
        QByteArray out =
            value_lines(request.separator ? request.separator : '\n', request.separator != 0);
        if (!out.isEmpty()) {
            // The last separator becomes the newline that ends the answer; with no values, nothing
            // at all is sent.
            out.back() = '\n';
        }
        return out;
    }
    if (!request.separator) {
        // A successful getter sends only its values, one a line. A setter, or any error, gets just
        // the RPRT line, so "F 7000000" answers "RPRT 0".
        return reply.error == Ok && !reply.values.isEmpty() ? value_lines('\n', false) : rprt;
    }
    // Example: "+f" gives "get_freq:\nFrequency: 7000000\nRPRT 0\n". With ';' each inner newline
    // becomes ';', but the RPRT line still ends in '\n'.
    QByteArray out = request.name.toLatin1() + ':';
    if (!request.args.isEmpty()) {
        out += ' ' + request.args.join(u' ').toLatin1();
    }
    out += request.separator;
    if (reply.error == Ok) {
        out += value_lines(request.separator, true);
    }
    return out + rprt;
}

} // namespace rigctl
