/*
 * Runs whole-memory transfers between the receiver and the channel table, one at a time, with job_
 * recording which one is running. Each transfer starts with may_begin and begin, then queues its
 * steps on the receiver link through recall, wait and then callbacks. Dump lines reach on_line
 * from the answer dispatcher, and the silence timer ends a dump that has stopped. Every path ends
 * in end, sometimes through end_read, which stores arrived_ first; end then restores the
 * dispatcher, the S-meter, the monitor and the grid.
 */
#include "channels/channel_transfer.h"

#include "channels/channel_table.h"
#include "common/prompt.h"
#include "panel/monitor_output.h"
#include "receiver/answer_dispatcher.h"
#include "receiver/command_set.h"
#include "receiver/receiver.h"
#include "receiver/receiver_display.h"
#include "receiver/receiver_link.h"
#include "receiver/receiver_options.h"
#include "stations/station_database.h"
#include "stations/station_lists.h"

namespace {
const QString kPatience = QStringLiteral("This procedure take a while !\nplease be patient..");

QString arrived_text(std::size_t count) {
    return QStringLiteral("%1 of 199 channels arrived and were stored.").arg(count);
}
} // namespace

ChannelTransfer::ChannelTransfer(Receiver& receiver, Prompt& prompt, AnswerDispatcher& dispatcher,
                                 MonitorOutput& monitor, StationLists& lists, QObject* parent)
    : QObject(parent), receiver_(receiver), prompt_(prompt), dispatcher_(dispatcher),
      monitor_(monitor), lists_(lists) {
    // A single-shot timer that each dump line restarts, so it fires only after silence_ms without
    // any line.
    silence_.setSingleShot(true);
    silence_.setInterval(timings_.silence_ms);
    connect(&silence_, &QTimer::timeout, this, [this] {
        end_read(QStringLiteral("The receiver stopped sending channels"),
                 arrived_text(arrived_.size()));
    });
    connect(&dispatcher_, &AnswerDispatcher::channel_dump_line, this, &ChannelTransfer::on_line);
    // When the link goes offline, the running transfer is closed through on_lost.
    connect(&receiver_.link(), &ReceiverLink::online_changed, this, [this](bool online) {
        if (!online) {
            on_lost();
        }
    });
}

const ReceiverOptions& ChannelTransfer::options() const {
    return receiver_.options();
}

void ChannelTransfer::set_timings(const Timings& timings) {
    timings_ = timings;
    // The interval is copied into the timer, so it has to be set again whenever the timings
    // change.
    silence_.setInterval(timings_.silence_ms);
}

bool ChannelTransfer::refuse_while_running() {
    if (running()) {
        prompt_.task(message(PromptIcon::Warning, QStringLiteral("A channel transfer is running"),
                             QStringLiteral("Wait until it has ended.")));
    }
    // Returns the running state so that a caller can stop after the warning has been shown.
    return running();
}

// Nothing runs yet, and the user says "Yes" to the question.
bool ChannelTransfer::may_begin(const QString& question, const QString& content) {
    if (refuse_while_running()) {
        return false;
    }
    // The Question icon replaces the warning icon of the yes/no dialog.
    TaskDialog ask = yes_no_warning(question, content);
    ask.icon = PromptIcon::Question;
    return prompt_.task(ask) == 0;
}

// The channel-number answers leave the table's row alone during a transfer;
// a read-back after Delete All leaves the grid in sight.
void ChannelTransfer::begin(Job job) {
    job_ = job;
    // Clearing these means a new transfer never reports channels or a written count left over from
    // an earlier one.
    arrived_.clear();
    written_ = 0;
    dispatcher_.set_channel_transfer(job != Job::ReadBack);
    emit running_changed(true, job != Job::ReadBack);
    emit progress(1);
}

void ChannelTransfer::start() {
    if (!may_begin(QStringLiteral("Download channels list from radio?"), kPatience)) {
        return;
    }
    if (receiver_.options().is_535()) {
        begin(Job::Dump);
        // The timer starts before the dump request. A receiver that never answers therefore ends
        // the transfer after silence_ms, keeping whatever arrived (nothing, in that case).
        silence_.start();
        receiver_.dump_channels();
        return;
    }
    begin(Job::Read525);
    // The NRD-525 read has no silence timer. Its end is queued on the link, and only a lost link
    // cuts it short.
    silence_monitor();
    read_525(1);
}

void ChannelTransfer::delete_all() {
    if (!receiver_.options().is_535()) {
        prompt_.task(message(PromptIcon::Warning,
                             QStringLiteral("Function not available on JRC-525 !"),
                             QStringLiteral("Sorry....")));
        return;
    }
    if (!may_begin(QStringLiteral("Delete all memory channel ?"),
                   QStringLiteral("Are you sure ? "))) {
        return;
    }
    begin(Job::ReadBack);
    // The S-meter polling is paused so it does not mix with the clear and the dump. end resumes
    // it.
    receiver_.pause_smeter();
    receiver_.clear_channels();
    receiver_.wait(timings_.clear_ms);
    // The timer starts only once the link reaches this point, after the clear and its wait, so the
    // clear time is not counted as silence.
    receiver_.then([this] { silence_.start(); });
    receiver_.dump_channels();
}

void ChannelTransfer::on_line(const QString& fields) {
    // Dump lines that arrive while no read of that kind is running are ignored.
    if (job_ != Job::Dump && job_ != Job::ReadBack) {
        return;
    }
    // A garbled line still counts as activity and restarts the silence timer.
    silence_.start();
    const auto channel = channel_codes::parse_dump_fields(fields);
    if (!channel) {
        prompt_.beep(); // a garbled line: the dump goes on
        return;
    }
    arrived_[channel->number] = *channel;
    emit progress(channel->number);
    // Channel 199 is the last one, so the read ends at once instead of waiting out silence_ms.
    if (channel->number == 199) {
        end_read();
    }
}

// One channel of the NRD-525 read: recalled, and once the receiver has had
// the time to answer, the displays copied and the next one queued.
void ChannelTransfer::read_525(int channel) {
    // read_525 never recurses on the stack. Each call only queues link work, and the next call is
    // made from inside a queued callback once its wait has run.
    if (channel > 199) {
        receiver_.recall_channel(1);
        receiver_.then([this] { end_read(); });
        return;
    }
    // Progress is emitted when the link reaches this channel, not when the channel is queued.
    receiver_.then([this, channel] { emit progress(channel); });
    receiver_.recall_channel(channel);
    receiver_.wait(timings_.read_settle_ms);
    receiver_.then([this, channel] {
        // Guards against the transfer having ended (for example through on_lost) before this
        // queued callback ran.
        if (job_ != Job::Read525) {
            return;
        }
        if (!copy_display(channel)) {
            // The display text is captured before channel 1 is recalled, so the message shows what
            // the failing channel displayed.
            const QString shown = receiver_.display().text(ReceiverDisplay::Field::Frequency);
            receiver_.recall_channel(1);
            receiver_.then([this, channel, shown] {
                end_read(QStringLiteral("Channel %1 could not be read").arg(channel),
                         QStringLiteral("The frequency display showed \"%1\". %2")
                             .arg(shown, arrived_text(arrived_.size())));
            });
            return;
        }
        receiver_.wait(timings_.read_step_ms);
        read_525(channel + 1);
    });
}

bool ChannelTransfer::copy_display(int channel) {
    using Field = ReceiverDisplay::Field;
    bool ok = false;
    // Surrounding spaces are trimmed, so "  9420.00 " reads as 9420. A display that is not a
    // number, or a negative value, counts as unreadable.
    const double khz = receiver_.display().text(Field::Frequency).trimmed().toDouble(&ok);
    if (!ok || khz < 0) {
        return false;
    }
    channel_codes::Channel c;
    c.number = channel;
    c.empty = false;
    c.khz = khz;
    c.mode = receiver_.display().text(Field::Mode);
    c.bandwidth = receiver_.display().text(Field::Bandwidth);
    c.attenuator = receiver_.display().text(Field::Attenuator);
    c.agc = receiver_.display().text(Field::Agc);
    arrived_[channel] = c;
    return true;
}

// The end of every read: what arrived goes to the table in one transaction.
void ChannelTransfer::end_read(const QString& instruction, const QString& content) {
    // The timer is stopped first so that it cannot fire a second end while the store runs.
    silence_.stop();
    QVector<channel_codes::Channel> channels;
    // std::map iterates in ascending key order, so the channels are stored in number order.
    for (const auto& [number, channel] : arrived_) {
        channels.append(channel);
    }
    QString error;
    if (!channel_table::store(lists_.database().station(), channels, &error)) {
        // A failed store is reported with the Error icon. The table is left unchanged, because
        // store rolls back.
        end(QStringLiteral("The channels could not be stored"), error, true);
        return;
    }
    end(instruction, content);
}

void ChannelTransfer::end(const QString& instruction, const QString& content, bool error) {
    // hide_grid must be read before job_ is reset below.
    const bool hide_grid = job_ != Job::ReadBack;
    // A write only sends the table to the receiver and leaves the table itself unchanged, so the
    // Channels list is not reopened.
    if (job_ != Job::Write) {
        lists_.reopen(ListLayout::Id::Channels);
    }
    job_ = Job::None;
    silence_.stop();
    // Only transfers that muted the monitor restore it. Even then, it is unmuted only if it was
    // passing before.
    if (monitor_held_) {
        monitor_held_ = false;
        if (monitor_was_passing_) {
            monitor_.unmute();
        }
    }
    dispatcher_.set_channel_transfer(false);
    receiver_.resume_smeter();
    emit running_changed(false, hide_grid);
    // A successful write ends with an empty instruction, so it shows no message.
    if (!instruction.isEmpty()) {
        // Reached from the link's work and the silence timer: a notice.
        prompt_.notice(
            message(error ? PromptIcon::Error : PromptIcon::Warning, instruction, content));
    }
}

void ChannelTransfer::silence_monitor() {
    // Records whether the monitor was passing, so that end can restore exactly that state.
    monitor_was_passing_ = monitor_.passing();
    monitor_held_ = true;
    if (monitor_was_passing_) {
        monitor_.mute();
    }
}

void ChannelTransfer::take_control() {
    receiver_.take_control(Receiver::Reports::AsTheyAre);
}

bool ChannelTransfer::store_one(const channel_codes::Channel& channel) {
    // A channel that store_command cannot express is refused before the receiver is touched.
    if (!channel_codes::store_command(channel, receiver_.options())) {
        prompt_.beep();
        return false;
    }
    take_control();
    return receiver_.store_channel(channel, timings_.recall_ms);
}

// The whole sequence is queued at once; its progress and its end are work
// entries of the link.
void ChannelTransfer::write_all() {
    if (!may_begin(QStringLiteral("Upload channels list to radio?"), kPatience)) {
        return;
    }
    const bool nrd535 = receiver_.options().is_535();
    begin(Job::Write);
    receiver_.pause_smeter();
    // On the NRD-525 the monitor is muted. On the NRD-535 the memory is cleared instead, so
    // channels that are never stored stay empty.
    if (!nrd535) {
        silence_monitor();
    }
    take_control();
    if (nrd535) {
        receiver_.clear_channels();
    }
    receiver_.wait(timings_.clear_ms);
    QStringList refused;
    for (const channel_codes::Channel& c : channel_table::load(lists_.database().station())) {
        // This callback is queued before channel n's store. written_ therefore counts the channels
        // already done. For example, if the link is lost while channel 37 is being stored,
        // written_ is 36 and the message reads "Channels 1 to 36 were written".
        receiver_.then([this, n = c.number] {
            written_ = n - 1;
            emit progress(n);
        });
        if (receiver_.store_channel(c, timings_.recall_ms)) {
            receiver_.wait(nrd535 ? timings_.store_535_ms : timings_.store_525_ms);
        } else if (!c.empty) {
            refused.append(QString::number(c.number));
        }
    }
    if (!nrd535) {
        receiver_.recall_channel(1);
    }
    // The final callback runs after every queued store. It ends silently, or lists the refused
    // channels together with the receiver's range converted from Hz to kHz.
    receiver_.then([this, refused] {
        if (refused.isEmpty()) {
            end({}, {});
        } else {
            const command_set::TuningRange range = command_set::tuning_range(receiver_.options());
            end(QStringLiteral("Channels not written: %1").arg(refused.join(u' ')),
                QStringLiteral("Their frequency is not between %1 and %2 kHz, what the receiver "
                               "tunes.")
                    .arg(QString::number(range.lowest_hz / 1000.0),
                         QString::number(range.highest_hz / 1000.0, 'f', 0)));
        }
    });
}

// The link dropped what was queued: the transfer ends here.
void ChannelTransfer::on_lost() {
    // A lost write cannot be read back, so it reports how many channels were written. A lost read
    // stores what arrived through end_read.
    switch (job_) {
    case Job::None:
        return;
    case Job::Write:
        end(QStringLiteral("The receiver was lost"),
            QStringLiteral("Channels 1 to %1 were written, the others were not.").arg(written_));
        return;
    default:
        end_read(QStringLiteral("The receiver was lost"), arrived_text(arrived_.size()));
        return;
    }
}
