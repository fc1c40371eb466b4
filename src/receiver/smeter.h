#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class ReceiverLink;
struct ReceiverOptions;

namespace smeter {
// Bar deduction for table index 1..170 (outside: clamped).
int table_entry(int index);
// Bar position 0..75 for the text of an "M" report line; 0 when the reading
// is not a number.
int bar_position(const QString& line);
// The same for the reading's number.
int bar_position_of(int reading);
// The bar position as the panel's scale reads it, in dB relative to S9: the
// first 45 positions span S0 to S9 (six dB an S unit), the last 30 +0 to
// +60 dB.
int db_over_s9(int bar_position);
// The S unit of a reading at or below S9 (six dB an S unit; a reading
// between two units is the lower one), 0 at the least.
int s_unit(int db_over_s9);
} // namespace smeter

// Asks the NRD-535 for its S-meter reading every 200 ms. Sequences that need
// the line to themselves stop it and resume it through the link, so a resume
// never overtakes the commands queued before it. On the 525 the first tick
// stops it again.
class SmeterPoller : public QObject {
    Q_OBJECT
public:
    static constexpr int interval_ms = 200;

    SmeterPoller(ReceiverLink& link, const ReceiverOptions& options, QObject* parent = nullptr);

    void start();
    void stop();
    // Starts the polling once everything queued so far has been sent.
    void resume_after_queue();
    bool is_running() const { return timer_.isActive(); }

private:
    void tick();

    ReceiverLink& link_;
    const ReceiverOptions& options_;
    QTimer timer_;
};
