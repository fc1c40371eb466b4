#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// hamlib's rigctld network protocol, the text part: one command a line, by
// its one-letter name ("f") or its long name ("\get_freq"), its arguments
// separated by blanks. A leading '+' asks for the extended answer (each
// value labelled, the command echoed, always an "RPRT n" line); ';', '|' or
// ',' do the same with that character in place of the newlines.
namespace rigctl {

// hamlib's error numbers, as the "RPRT -n" lines carry them.
enum Error {
    Ok = 0,
    InvalidArgument = 1, // RIG_EINVAL
    Io = 6,              // RIG_EIO
    Rejected = 9,        // RIG_ERJCTED
    NotAvailable = 11,   // RIG_ENAVAIL
    Busy = 14,           // RIG_BUSBUSY
};

// The commands this server knows. Anything else is Unknown and answered
// "RPRT -11".
enum class Command {
    Unknown,
    GetFreq,
    SetFreq,
    GetMode,
    SetMode,
    GetVfo,
    SetVfo,
    GetPtt,
    GetLevel,
    GetPowerstat,
    GetLockMode,
    ChkVfo,
    DumpState,
    SetVfoOpt,
    Quit,
};

struct Request {
    Command command = Command::Unknown;
    QString name;       // the long name, for the extended echo ("get_freq")
    QStringList args;   // blank-separated, runs of blanks counting as one
    char separator = 0; // 0: plain answers; else the extended answer's separator
};

// Whether bytes from a client are the protocol's text: printable ASCII,
// tabs and line ends. Anything else is not a rigctld client.
bool is_protocol_text(QByteArrayView bytes);

// One line without its newline (a CR at its end is dropped). Empty or blank
// lines give nothing.
std::optional<Request> parse_request(QByteArrayView line);

// The answer of a command.
struct Reply {
    int error = Ok;     // positive hamlib error number; 0 for success
    QStringList values; // what a getter answers, one a line
    QStringList labels; // the values' labels in the extended answer ("" for none)
    bool bare = false;  // \chk_vfo: the values alone, never an RPRT line
    bool close = false; // q: the connection ends after the answer
};

// The bytes that go back, whole: a getter's values, or "RPRT n"; the
// extended form with the echo and labels.
QByteArray format_reply(const Request& request, const Reply& reply);

} // namespace rigctl
