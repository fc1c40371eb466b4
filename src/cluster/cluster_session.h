#pragma once

#include "cluster/cluster_client.h"

#include <QObject>
#include <QTimer>
#include <QVector>
#include <functional>

class Prompt;
class Receiver;
class SecretStore;
class SettingsStore;
class StationLists;
class TrafficLog;

// The Spotter page without its widgets: Connect reads the account from the
// "spotter" section of sondrel.ini, spots go to the spot table, the other
// lines to the message pane in their colours, the buttons' states follow
// the connection, and a spot tunes the receiver.
class ClusterSession : public QObject {
    Q_OBJECT
public:
    struct Buttons {
        bool connect = true;
        bool disconnect = false;
        bool sending = false; // Send DX, Send Msg, Get Msg, Clear Msg, Send Cmd
        bool setup = true;
        bool operator==(const Buttons&) const = default;
    };

    struct Account {
        QString login, password, server, port;
    };

    ClusterSession(Receiver& receiver, Prompt& prompt, TrafficLog& log, StationLists& lists,
                   SettingsStore& settings, SecretStore& secrets, QObject* parent = nullptr);

    const Buttons& buttons() const { return buttons_; }
    ClusterClient& client() { return client_; }

    // The account as sondrel.ini holds it (absent keys empty); the password
    // there only when no keyring keeps it.
    Account account() const;
    // Login, server and port go to sondrel.ini; the password to the desktop
    // keyring, or where there is none to sondrel.ini made readable by its
    // owner only. done says where the password is kept ("" on failure).
    void save_account(const Account& account, std::function<void(const QString& kept)> done);

    void connect_to_node();
    void disconnect_from_node();
    // Sends the spot; refused, with the reason, when the frequency is not a
    // number of kHz (nothing is sent then).
    QString send_dx(const QString& call, const QString& frequency, const QString& comment);
    void send_announcement(const QString& text);
    void get_announcements();
    void send_command(const QString& command);
    void tune(int spot_row);

signals:
    void changed();
    // A line for the message pane, in its colour; clear_pane: empty it.
    void pane_line(const QString& text, cluster_text::Kind kind);
    void clear_pane();

private:
    void set_connected(bool connected);
    void connect_with(const Account& account);
    void store_spots();

    Receiver& receiver_;
    Prompt& prompt_;
    TrafficLog& log_;
    StationLists& lists_;
    SettingsStore& settings_;
    SecretStore& secrets_;
    ClusterClient client_;
    Buttons buttons_;
    QTimer store_timer_;
    QVector<cluster_text::Spot> pending_;
};
