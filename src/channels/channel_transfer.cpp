#include "channels/channel_transfer.h"

#include "channels/channel_table.h"
#include "common/prompt.h"
#include "receiver/answer_dispatcher.h"
#include "receiver/radio_status.h"
#include "receiver/receiver_link.h"
#include "receiver/receiver_options.h"
#include "receiver/smeter.h"
#include "stations/station_database.h"
#include "stations/station_lists.h"

namespace {
const QString kPatience = QStringLiteral("This procedure take a while !\nplease be patient..");
} // namespace

ChannelTransfer::ChannelTransfer(ReceiverLink& link, AnswerDispatcher& dispatcher,
                                 SmeterPoller& smeter, StationLists& lists, Prompt& prompt,
                                 const ReceiverOptions& options, RadioStatus& status,
                                 QObject* parent)
    : QObject(parent), link_(link), dispatcher_(dispatcher), smeter_(smeter), lists_(lists),
      prompt_(prompt), options_(options), status_(status) {
    silence_.setSingleShot(true);
    silence_.setInterval(default_silence_ms);
    connect(&silence_, &QTimer::timeout, this, [this] { finish(false); });
    connect(&dispatcher_, &AnswerDispatcher::channel_dump_line, this, &ChannelTransfer::on_line);
}

bool ChannelTransfer::refuse_second() {
    if (running_) {
        prompt_.task(message(PromptIcon::Warning, QStringLiteral("A channel transfer is running"),
                             QStringLiteral("Wait until it has ended.")));
    }
    return running_;
}

// Nothing runs yet, and the user says "Yes" to the question.
bool ChannelTransfer::may_begin(const QString& question, const QString& content) {
    if (refuse_second()) {
        return false;
    }
    TaskDialog ask = yes_no_warning(question, content);
    ask.icon = PromptIcon::Question;
    return prompt_.task(ask) == 0;
}

void ChannelTransfer::start() {
    if (!may_begin(QStringLiteral("Download channels list from radio?"), kPatience)) {
        return;
    }
    begin(true);
    link_.manda_comandi_radio(QStringLiteral("L001199"));
}

void ChannelTransfer::delete_all() {
    if (!options_.is_535()) {
        prompt_.task(message(PromptIcon::Warning,
                             QStringLiteral("Function not available on JRC-525 !"),
                             QStringLiteral("Sorry....")));
        return;
    }
    if (!may_begin(QStringLiteral("Delete all memory channel ?"),
                   QStringLiteral("Are you sure ? "))) {
        return;
    }
    begin(false);
    smeter_.stop();
    link_.manda_comandi_radio(QStringLiteral("Z1"));
    link_.wait(clear_wait_ms);
    link_.manda_comandi_radio(QStringLiteral("L001199"));
}

void ChannelTransfer::write_all() {
    if (!may_begin(QStringLiteral("Upload channels list to radio?"), kPatience)) {
        return;
    }
    if (options_.is_535()) {
        write_535();
    }
}

// The whole sequence is queued at once; its progress and its end are work
// entries of the link, so the window never waits.
void ChannelTransfer::write_535() {
    running_ = true;
    transfer_ = true;
    dispatcher_.set_channel_transfer(true);
    smeter_.stop();
    emit running_changed(true, true);
    if (!status_.remote) {
        link_.manda_comandi_radio(QStringLiteral("H1"));
        status_.remote = true;
    }
    link_.manda_comandi_radio(QStringLiteral("Z1"));
    link_.wait(clear_wait_ms);
    QStringList refused;
    for (const channel_codes::Channel& c : channel_table::load(lists_.database().station())) {
        const auto digits = c.empty ? std::nullopt : channel_codes::frequency_digits(c.khz, false);
        if (!c.empty && !digits) {
            refused.append(QString::number(c.number));
        }
        if (digits) {
            link_.manda_comandi_radio(
                QStringLiteral("K%1%2%3%4%5%6")
                    .arg(c.number, 3, 10, QLatin1Char('0'))
                    .arg(channel_codes::attenuator_digit(c.attenuator))
                    .arg(channel_codes::bandwidth_digit(c.bandwidth, options_))
                    .arg(channel_codes::mode_digit(c.mode))
                    .arg(*digits)
                    .arg(channel_codes::agc_digit(c.agc)));
            link_.wait(store_pause_ms_);
        }
        link_.then([this, n = c.number] { emit progress(n); });
    }
    link_.then([this, refused] {
        running_ = false;
        dispatcher_.set_channel_transfer(false);
        smeter_.start();
        emit running_changed(false, true);
        if (!refused.isEmpty()) {
            prompt_.task(message(PromptIcon::Warning,
                                 QStringLiteral("Channels not written: %1").arg(refused.join(u' ')),
                                 QStringLiteral("Their frequency needs more than the receiver's "
                                                "eight digits.")));
        }
    });
}

// The channel-number answers leave the table's row alone only during a
// "From RX"; a read-back after Delete All leaves the grid in sight.
void ChannelTransfer::begin(bool transfer) {
    running_ = true;
    transfer_ = transfer;
    arrived_.clear();
    dispatcher_.set_channel_transfer(transfer);
    emit running_changed(true, transfer);
    emit progress(1);
    silence_.start();
}

void ChannelTransfer::on_line(const QString& fields) {
    if (!running_) {
        return;
    }
    silence_.start();
    const auto channel = channel_codes::parse_dump_fields(fields);
    if (!channel) {
        prompt_.beep(); // a garbled line: the dump goes on
        return;
    }
    arrived_[channel->number] = *channel;
    emit progress(channel->number);
    if (channel->number == 199) {
        finish(true);
    }
}

void ChannelTransfer::finish(bool complete) {
    silence_.stop();
    QVector<channel_codes::Channel> channels;
    for (const auto& [number, channel] : arrived_) {
        channels.append(channel);
    }
    QString error;
    const bool stored = channel_table::store(lists_.database().station(), channels, &error);
    lists_.reopen(ListLayout::Id::Channels);
    running_ = false;
    dispatcher_.set_channel_transfer(false);
    smeter_.start();
    emit running_changed(false, transfer_);
    if (!stored || !complete) {
        TaskDialog told;
        told.icon = stored ? PromptIcon::Warning : PromptIcon::Error;
        told.instruction = stored ? QStringLiteral("The receiver stopped sending channels")
                                  : QStringLiteral("The channels could not be stored");
        told.content =
            stored
                ? QStringLiteral("%1 of 199 channels arrived and were stored.").arg(channels.size())
                : error;
        prompt_.task(told);
    }
}
