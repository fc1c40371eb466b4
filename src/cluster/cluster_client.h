#pragma once

#include "cluster/cluster_text.h"

#include <QByteArray>
#include <QObject>
#include <QTcpSocket>
#include <QTimer>

struct telnet_t;
union telnet_event_t;

// A Telnet client of a DX-cluster node: libtelnet answers the option
// negotiation (terminal type "dumb", no echo, no character mode) over an
// asynchronous socket. The node's output is split into lines: spots, and
// the lines of the message pane. The login and the password are sent only
// in answer to the node's prompts while logging in (until the first line
// after the login that is neither a prompt nor empty); an unterminated
// prompt is answered at once. A line longer than 64 KB is shown cut and the
// rest of it dropped. A request for the terminal type is answered once each
// time the option is turned on; a node that leaves max_unsent bytes of ours
// unread is dropped, and the pane says so.
class ClusterClient : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype max_tail = 64 * 1024; // bytes of a line without its end
    static constexpr int quit_wait_ms = 500;
    static constexpr qint64 max_unsent = 1024 * 1024;

    struct Account {
        QString login;
        QString password;
        QString server;
        quint16 port = 0;
    };

    explicit ClusterClient(QObject* parent = nullptr);
    ~ClusterClient() override;

    void connect_to(const Account& account);
    bool is_connected() const { return socket_.state() == QAbstractSocket::ConnectedState; }
    // The text and a line end; nothing while the connection is closed.
    void send_line(const QString& text);
    // "QUIT", then the connection is closed 500 ms later.
    void disconnect_from_node();

signals:
    void connected();
    void disconnected();
    void failed(const QString& why);
    void spot_received(const cluster_text::Spot& spot);
    void line_received(const QString& text, cluster_text::Kind kind);

private:
    static void on_telnet(telnet_t* telnet, telnet_event_t* event, void* self);
    void on_data(const char* bytes, std::size_t size);
    void handle_line(const QString& line);
    void answer_prompts(const QString& text);
    void send_raw(const QByteArray& bytes);

    QTcpSocket socket_;
    QTimer quit_timer_;
    telnet_t* telnet_ = nullptr;
    Account account_;
    QByteArray tail_;
    bool logging_in_ = false;
    bool login_sent_ = false;
    bool discarding_ = false;     // the rest of an overlong line is dropped
    bool ttype_answered_ = false; // since the node last asked for the option
};
