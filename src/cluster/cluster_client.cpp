/*
 * Runs a Telnet session to a cluster node: socket bytes go through libtelnet, whose callback
 * either writes negotiation bytes back to the socket or hands plain data to on_data. on_data
 * buffers partial lines in tail_, splits out complete ones and passes them to handle_line, which
 * answers login prompts while logging_in_ is set and emits spots or pane lines. Each connection
 * gets a fresh libtelnet state and fresh login flags, so connect_to must run before data can be
 * parsed. Two limits bound the buffers: an overlong unterminated line is cut and skipped, and a
 * node that leaves too much of our output unsent is aborted.
 */
#include "cluster/cluster_client.h"

#include <libtelnet.h>

namespace {
// The options a line client speaks: its terminal type ("dumb") when asked;
// no echo from either side and no character-at-a-time mode.
const telnet_telopt_t kOptions[] = {
    {TELNET_TELOPT_TTYPE, TELNET_WILL, TELNET_DONT},
    {TELNET_TELOPT_ECHO, TELNET_WONT, TELNET_DONT},
    {TELNET_TELOPT_SGA, TELNET_WONT, TELNET_DONT},
    {-1, 0, 0},
};
} // namespace

ClusterClient::ClusterClient(QObject* parent) : QObject(parent) {
    // A single shot gives the node quit_wait_ms to act on QUIT before the socket is closed from
    // this side.
    quit_timer_.setSingleShot(true);
    connect(&quit_timer_, &QTimer::timeout, this, [this] { socket_.disconnectFromHost(); });
    // Login flags and the tail are reset on every connect, so a reconnect answers prompts afresh
    // and no partial line of the old session joins the new one.
    connect(&socket_, &QTcpSocket::connected, this, [this] {
        logging_in_ = true;
        login_sent_ = false;
        discarding_ = false;
        ttype_answered_ = false;
        tail_.clear();
        emit connected();
    });
    connect(&socket_, &QTcpSocket::disconnected, this, [this] {
        logging_in_ = false;
        emit disconnected();
    });
    connect(&socket_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
        // A close by the node is reported through disconnected, not as a failure.
        if (e != QAbstractSocket::RemoteHostClosedError) {
            emit failed(socket_.errorString());
        }
    });
    connect(&socket_, &QTcpSocket::readyRead, this, [this] {
        const QByteArray bytes = socket_.readAll();
        if (telnet_) {
            // telnet_recv calls on_telnet synchronously for each event, so all lines of this read
            // are handled before the unsent check below.
            telnet_recv(telnet_, bytes.constData(), std::size_t(bytes.size()));
        }
        if (socket_.bytesToWrite() > max_unsent) {
            // It sends and does not read: what we owe it would grow without end.
            socket_.abort();
            emit line_received(QStringLiteral("The node stopped reading: disconnected"),
                               cluster_text::Kind::Other);
        }
    });
}

ClusterClient::~ClusterClient() {
    // Signals are cut first so that the abort below reaches no lambda of an object being
    // destroyed.
    socket_.disconnect(this);
    socket_.abort();
    if (telnet_) {
        telnet_free(telnet_);
    }
}

void ClusterClient::connect_to(const Account& account) {
    account_ = account;
    if (telnet_) {
        telnet_free(telnet_);
    }
    // A fresh state per connection drops the option negotiation of the previous one; the old state
    // is freed first.
    telnet_ = telnet_init(kOptions, &ClusterClient::on_telnet, 0, this);
    socket_.abort();
    socket_.connectToHost(account.server, account.port);
}

void ClusterClient::on_telnet(telnet_t* telnet, telnet_event_t* event, void* self) {
    auto* client = static_cast<ClusterClient*>(self);
    switch (event->type) {
    case TELNET_EV_DATA:
        client->on_data(event->data.buffer, event->data.size);
        break;
    case TELNET_EV_SEND:
        // libtelnet's encoded output, negotiation answers and escaped user data alike, reaches the
        // socket only here.
        client->socket_.write(event->data.buffer, qint64(event->data.size));
        break;
    case TELNET_EV_DO:
        if (event->neg.telopt == TELNET_TELOPT_TTYPE) {
            client->ttype_answered_ = false; // the option is on anew: one answer is due
        }
        break;
    case TELNET_EV_TTYPE:
        // Only the first SEND request after a DO is answered; a node that asks twice gets one
        // "dumb".
        if (event->ttype.cmd == TELNET_TTYPE_SEND && !client->ttype_answered_) {
            client->ttype_answered_ = true;
            telnet_ttype_is(telnet, "dumb");
        }
        break;
    case TELNET_EV_ERROR:
        // libtelnet reported a protocol error: the connection is dropped and its message passed
        // on.
        client->socket_.abort();
        emit client->failed(QString::fromLatin1(event->error.msg));
        break;
    default:
        break;
    }
}

// Lines as they end; the node's prompts end without a line end and are
// answered from the unterminated tail at once.
void ClusterClient::on_data(const char* bytes, std::size_t size) {
    QByteArrayView incoming(bytes, qsizetype(size));
    if (discarding_) {
        // The rest of a line already cut for its length.
        const qsizetype end = incoming.indexOf('\n');
        // No line end in this chunk: all of it belongs to the dropped line.
        if (end < 0) {
            return;
        }
        incoming = incoming.sliced(end + 1);
        discarding_ = false;
    }
    tail_.append(incoming);
    for (qsizetype end; (end = tail_.indexOf('\n')) >= 0;) {
        QByteArray line = tail_.left(end);
        tail_.remove(0, end + 1);
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        // NUL bytes are removed before the Latin-1 decoding, so none reach the pane.
        line.replace('\0', QByteArray());
        handle_line(QString::fromLatin1(line));
    }
    // After the loop tail_ holds only an unterminated remainder; e.g. 70,000 bytes without '\n'
    // exceed max_tail (65,536), so the first 256 are shown with " …" and everything up to the next
    // '\n' is skipped.
    if (tail_.size() > max_tail) {
        // A line without end that never stops: shown as it is, then dropped.
        const QByteArray cut = tail_.left(256);
        tail_.clear();
        discarding_ = true;
        emit line_received(QString::fromLatin1(cut) + QStringLiteral(" …"),
                           cluster_text::Kind::Other);
        return;
    }
    // The tail is cleared once matched, so the same prompt is not answered again when later data
    // extends it.
    if (logging_in_ && !tail_.isEmpty()) {
        const QString text = QString::fromLatin1(tail_);
        if (cluster_text::asks_login(text) || cluster_text::asks_password(text)) {
            tail_.clear();
            handle_line(text);
        }
    }
}

void ClusterClient::handle_line(const QString& line) {
    if (logging_in_) {
        // Prompts are answered before the line is classified, so a prompt line also reaches the
        // pane.
        answer_prompts(line);
    }
    const cluster_text::Kind kind = cluster_text::kind_of(line);
    if (kind == cluster_text::Kind::Spot) {
        if (const auto spot = cluster_text::cut_spot(line)) {
            emit spot_received(*spot);
        }
        // A spot line that cut_spot rejects is dropped rather than shown.
        return;
    }
    emit line_received(cluster_text::pane_text(line, kind), kind);
}

void ClusterClient::answer_prompts(const QString& text) {
    const bool login = cluster_text::asks_login(text);
    const bool password = cluster_text::asks_password(text);
    if (login) {
        send_line(account_.login);
        login_sent_ = true;
    }
    if (password) {
        send_line(account_.password);
    }
    // Logging in ends at the first non-blank line that is no prompt, and only once the login was
    // sent; blank lines and a password prompt keep it going.
    if (!login && !password && login_sent_ && !text.trimmed().isEmpty()) {
        logging_in_ = false; // logged in: prompts from now on are other people's words
    }
}

void ClusterClient::send_line(const QString& text) {
    if (!telnet_ || !is_connected()) {
        return;
    }
    // Latin-1 with CRLF; telnet_send escapes any 0xFF byte as the protocol requires.
    const QByteArray bytes = text.toLatin1() + "\r\n";
    telnet_send(telnet_, bytes.constData(), std::size_t(bytes.size()));
}

void ClusterClient::disconnect_from_node() {
    // send_line sends nothing when not connected; the timer starts in any state but unconnected,
    // so a connect still under way is also closed after the wait.
    send_line(QStringLiteral("QUIT"));
    if (socket_.state() == QAbstractSocket::UnconnectedState) {
        return;
    }
    quit_timer_.start(quit_wait_ms);
}
