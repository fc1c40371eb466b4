/*
 * Ties a ClusterClient to the settings store, the keyring, the spot table and the receiver.
 * Account text lives in the "spotter" section of the settings, and the password is read from the
 * keyring asynchronously before each connect, with the file's copy as fallback. Incoming spots are
 * queued and flushed by a zero-interval timer, so a burst is written in one call; other lines go
 * on to the pane. Button states change only through set_connected, called on a successful connect
 * and on Disconnect, so a drop by the node leaves them as they are.
 */
#include "cluster/cluster_session.h"

#include "cluster/secret_store.h"
#include "cluster/spot_store.h"
#include "cluster/spot_tuning.h"
#include "common/prompt.h"
#include "receiver/traffic_log.h"
#include "settings/settings_store.h"
#include "stations/list_model.h"
#include "stations/station_database.h"
#include "stations/station_lists.h"

#include <cmath>

namespace {
const QString kSection = QStringLiteral("spotter");
const QString kSecretKey = QStringLiteral("spotter/password");
} // namespace

ClusterSession::ClusterSession(Receiver& receiver, Prompt& prompt, TrafficLog& log,
                               StationLists& lists, SettingsStore& settings, SecretStore& secrets,
                               QObject* parent)
    : QObject(parent), receiver_(receiver), prompt_(prompt), log_(log), lists_(lists),
      settings_(settings), secrets_(secrets) {
    connect(&client_, &ClusterClient::connected, this, [this] {
        emit clear_pane();
        set_connected(true);
    });
    // A drop by the node: said with a beep; the buttons stay until Disconnect.
    connect(&client_, &ClusterClient::disconnected, this, [this] {
        emit clear_pane();
        prompt_.beep();
    });
    connect(&client_, &ClusterClient::failed, this, [this](const QString& why) {
        // Errors while the connection is still open give no notice; only a failure that leaves no
        // connection does.
        if (!client_.is_connected()) {
            prompt_.notice(
                message(PromptIcon::Error, QStringLiteral("Spotter connection error"), why));
        }
    });
    // Spots that arrive together are stored in one transaction and shown once.
    store_timer_.setSingleShot(true);
    // Zero interval: the timer fires on the next event-loop turn, after every spot emitted from
    // the same read is queued.
    store_timer_.setInterval(0);
    connect(&store_timer_, &QTimer::timeout, this, &ClusterSession::store_spots);
    connect(&client_, &ClusterClient::spot_received, this, [this](const cluster_text::Spot& spot) {
        pending_.append(spot);
        if (!store_timer_.isActive()) {
            store_timer_.start();
        }
    });
    connect(&client_, &ClusterClient::line_received, this, &ClusterSession::pane_line);
}

ClusterSession::Account ClusterSession::account() const {
    // The port stays text here; connect_with turns it into a number.
    return {settings_.text(kSection, QStringLiteral("login")),
            settings_.text(kSection, QStringLiteral("password")),
            settings_.text(kSection, QStringLiteral("server")),
            settings_.text(kSection, QStringLiteral("port"))};
}

void ClusterSession::save_account(const Account& a, std::function<void(const QString& kept)> done) {
    QString error;
    // The non-secret fields are written first; if that fails done gets an empty string and the
    // keyring is never asked.
    if (!settings_.save_texts(kSection,
                              {{QStringLiteral("login"), a.login},
                               {QStringLiteral("server"), a.server},
                               {QStringLiteral("port"), a.port}},
                              &error)) {
        prompt_.task(message(PromptIcon::Warning, QStringLiteral("Settings not saved !"), error));
        done(QString());
        return;
    }
    // The keyring answers asynchronously, so a and done are captured by value; this object must
    // still exist when the answer comes.
    secrets_.write(kSecretKey, a.password, [this, a, done](bool stored, const QString& refused) {
        QString why;
        if (stored) {
            // Out of the file once the keyring has it.
            settings_.save_texts(kSection, {{QStringLiteral("password"), QString()}}, &why);
            done(QStringLiteral("the desktop keyring"));
            return;
        }
        // The file copy counts as kept only if both the write and the owner-only permission change
        // succeed.
        const bool saved =
            settings_.save_texts(kSection, {{QStringLiteral("password"), a.password}}, &why) &&
            settings_.restrict_to_owner(&why);
        if (!saved) {
            // The keyring answers later, on its own: a notice.
            prompt_.notice(
                message(PromptIcon::Warning, QStringLiteral("Settings not saved !"), why));
        }
        QString where = QStringLiteral("sondrel.ini, readable by you only");
        if (!refused.isEmpty()) {
            where += QStringLiteral(" (the desktop keyring did not keep it: %1)").arg(refused);
        }
        done(saved ? where : QString());
    });
}

void ClusterSession::connect_to_node() {
    // The second callback argument is unused; with no secret the file's password, possibly empty,
    // is used.
    secrets_.read(kSecretKey, [this](std::optional<QString> secret, bool) {
        Account a = account();
        if (secret) {
            a.password = *secret;
        }
        connect_with(a);
    });
}

void ClusterSession::connect_with(const Account& a) {
    bool ok = false;
    // e.g. " 7300" trims to 7300 and passes; "0", "70000" or "7300x" fail. The range check keeps
    // the quint16 cast below exact.
    const int port = a.port.trimmed().toInt(&ok);
    if (a.login.isEmpty() || a.server.isEmpty() || a.port.isEmpty() || !ok || port < 1 ||
        port > 65535) {
        // Reached from the keyring's answer: a notice.
        prompt_.notice(message(PromptIcon::Error, QStringLiteral("Spotter configuration error!"),
                               QStringLiteral("Please check sondrel.ini")));
        return;
    }
    client_.connect_to({a.login, a.password, a.server, quint16(port)});
}

void ClusterSession::disconnect_from_node() {
    client_.disconnect_from_node();
    // The buttons switch back at once, though the socket closes only after the client's quit wait.
    set_connected(false);
}

void ClusterSession::set_connected(bool connected) {
    // Connected: Connect and Setup off, Disconnect and the sending buttons on; otherwise the
    // struct's defaults.
    buttons_ = connected ? Buttons{false, true, true, false} : Buttons{};
    emit changed();
}

QString ClusterSession::send_dx(const QString& call, const QString& frequency,
                                const QString& comment) {
    bool ok = false;
    const double khz = frequency.trimmed().toDouble(&ok);
    // The value must be finite and inside (0, 1e8); "7040.0" passes, "abc", "-5" or "inf" are
    // refused.
    if (!ok || !std::isfinite(khz) || khz <= 0 || khz >= 1e8) {
        return QStringLiteral("The frequency \"%1\" is not a number of kHz, such as 7040.0")
            .arg(frequency);
    }
    // The trimmed text, not the parsed number, is sent, so "7040.0" reaches the node as typed.
    client_.send_line(cluster_text::dx_command(call, frequency.trimmed(), comment));
    return QString();
}

void ClusterSession::send_announcement(const QString& text) {
    if (!text.isEmpty()) {
        // Empty text sends nothing.
        client_.send_line(QStringLiteral("Announce FULL ") + text);
    }
}

void ClusterSession::get_announcements() {
    client_.send_line(QStringLiteral("SH/ANN"));
}

void ClusterSession::send_command(const QString& command) {
    if (!command.isEmpty()) {
        client_.send_line(command);
    }
}

void ClusterSession::store_spots() {
    // Beyond the hundred kept, older spots of the same batch need no row.
    if (pending_.size() > spot_store::kept) {
        // e.g. with kept at 100 and 130 spots queued, the first 30, the oldest, are removed.
        pending_.remove(0, pending_.size() - spot_store::kept);
    }
    QString error;
    // Reopened only on success; a failure is logged, not prompted, and the queue is cleared either
    // way, so a failed batch is not retried.
    if (spot_store::add_all(lists_.database().station(), pending_, &error)) {
        lists_.reopen(ListLayout::Id::Spots);
    } else {
        log_.note(QStringLiteral("Spots not stored: ") + error);
    }
    pending_.clear();
}

void ClusterSession::tune(int spot_row) {
    const ListModel& spots = lists_.list(ListLayout::Id::Spots);
    // Out-of-range rows are ignored; the frequency goes on as the grid's text.
    if (spot_row < 0 || spot_row >= spots.rowCount()) {
        return;
    }
    tune_from_spot(receiver_, spots.text(spot_row, QStringLiteral("Frequency")));
}
