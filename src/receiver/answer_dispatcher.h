#pragma once

#include "receiver/channel_lookup.h"
#include "receiver/receiver_display.h"
#include "receiver/receiver_state.h"

#include <QObject>
#include <QString>

class BandTable;
class TrafficLog;
struct ReceiverOptions;

// Reads every line the receiver sends into the receiver state and the panel
// displays. A line is not split by its first letter: each report letter is
// looked for anywhere in the line, in a fixed order, and every one found is
// parsed. A field that cannot be converted stops the line there, so the
// awaiting_answer flag stays set, and in debug mode the log says why.
class AnswerDispatcher : public QObject {
    Q_OBJECT
public:
    AnswerDispatcher(ReceiverStateStore& state, ReceiverDisplay& display, TrafficLog& log,
                     const ReceiverOptions& options, const BandTable& bands,
                     QObject* parent = nullptr);

    void set_channel_lookup(ChannelLookup lookup) { channel_lookup_ = std::move(lookup); }
    // While a channel transfer runs, channel reports do not move the channel
    // list's current row.
    void set_channel_transfer(bool running) { channel_transfer_ = running; }

    // Returns true when the whole line was processed (awaiting_answer cleared).
    bool dispatch_answer(const QString& line);

    // A report of one setting digit: mode, bandwidth, AGC or attenuator.
    struct CodeReport {
        const char* log_label; // "Mode = "
        const char* name;      // for the log when the digit is not a number
        void (*apply)(ReceiverStateStore& state, int code); // a code outside the table is not kept
        ReceiverDisplay::Field field;
        const QStringList& (*texts)();
    };

signals:
    // A frequency report was read and shown.
    void frequency_reported();
    // An S-meter report, its raw reading (characters 2-4; -1 when not a number).
    void smeter_reported(int raw);
    // The 15 characters after the "L" of a channel-dump line.
    void channel_dump_line(const QString& fields);

private:
    bool parse_channel(const QString& t);
    bool parse_frequency(const QString& d);
    bool parse_code(const CodeReport& report, const QString& digit);
    bool parse_status(const QString& s);
    void parse_noise(const QString& digit);
    bool show_frequency(const QString& mhz, QString khz, const QString& fraction,
                        const QString& digits);
    void show_station_of_channel(int channel);
    bool fail(const QString& what, const QString& field);

    ReceiverStateStore& state_;
    ReceiverDisplay& display_;
    TrafficLog& log_;
    const ReceiverOptions& options_;
    const BandTable& bands_;
    ChannelLookup channel_lookup_;
    bool channel_transfer_ = false;
};

// The line with control characters and non-ASCII bytes written as \xNN, for
// the traffic log.
QString printable_line(const QString& line);
