/*
 * Drives a decoder program over TCP as a queue of steps. start queues a connect when needed, a log
 * entry, two settle pauses and an exchange of the exit message and a RunDecoder message; stop
 * queues an exit and a disconnect. next runs the queue from its front: Send and Work steps run at
 * once and it moves on, while Connect, Wait and Read steps arm the single-shot step_timer_ and
 * return, to be resumed by the timer or the connected signal or aborted by an error. Answers are
 * ';'-ended texts gathered in buffer_, and idle is emitted when the queue runs out or is aborted.
 */
#include "decoder/decoder_link.h"

#include "common/prompt.h"
#include "decoder/process_list.h"
#include "receiver/traffic_log.h"

#include <QDir>
#include <QFile>
#include <QTime>

DecoderLink::DecoderLink(Notices& notices, TrafficLog& log, QString ip_folder, QObject* parent)
    : QObject(parent), notices_(notices), log_(log), ip_folder_(std::move(ip_folder)) {
    step_timer_.setSingleShot(true);
    connect(&step_timer_, &QTimer::timeout, this, [this] {
        // A timeout during Connect means the connection took longer than connect_ms.
        if (!steps_.empty() && steps_.front().kind == Step::Kind::Connect) {
            socket_.abort();
            abort_steps(QStringLiteral("TCP Connection Error !"),
                        QStringLiteral("Decoder not found or already connected"));
            return;
        }
        // Otherwise a Wait or a Read has run out: reading ends and the queue moves on.
        reading_ = false;
        steps_.pop_front();
        next();
    });
    connect(&socket_, &QTcpSocket::connected, this, [this] {
        emit connection_changed(QStringLiteral("Decoder connected"));
        // Only a pending Connect step moves on here; a connection made otherwise just reports its
        // state.
        if (!steps_.empty() && steps_.front().kind == Step::Kind::Connect) {
            step_timer_.stop();
            steps_.pop_front();
            next();
        }
    });
    connect(&socket_, &QTcpSocket::disconnected, this,
            [this] { emit connection_changed(QStringLiteral("Decoder disconnected")); });
    connect(&socket_, &QTcpSocket::errorOccurred, this, &DecoderLink::on_error);
    connect(&socket_, &QTcpSocket::readyRead, this, &DecoderLink::on_ready_read);
}

// The socket closes last, after the steps its signals would look at: it
// tells nothing any more.
DecoderLink::~DecoderLink() {
    socket_.disconnect(this);
    socket_.abort();
}

void DecoderLink::set_server(const QString& host, quint16 port) {
    host_ = host;
    port_ = port;
}

QByteArray DecoderLink::start_message(const QByteArray& file) {
    // The block is always block_size bytes: the file's bytes first, then zeros. The message is 11
    // bytes of "RunDecoder=", the block and ';', so block_size + 12 bytes in all.
    QByteArray block(block_size, '\0');
    std::copy_n(file.constData(), std::min<qsizetype>(file.size(), block_size), block.data());
    return QByteArrayLiteral("RunDecoder=") + block + ';';
}

void DecoderLink::warn(const QString& instruction, const QString& content) {
    notices_.beep();
    notices_.notice(message(PromptIcon::Warning, instruction, content));
}

void DecoderLink::start(const QString& file) {
    if (file.isEmpty()) {
        return;
    }
    if (busy()) {
        log_.note(QStringLiteral("Decoder busy: start of %1 left out").arg(file));
        return;
    }
    if (!is_process_running(process_)) {
        active_ = false;
        warn(QStringLiteral("Decoder is not running !"),
             QStringLiteral("Please start your decoder "));
        return;
    }
    // Only a file of IPFiles itself, named plainly, and no longer than the block.
    const bool plain = !file.contains(u'/') && !file.contains(u'\\') &&
                       file != QLatin1String(".") && file != QLatin1String("..");
    QFile f(QDir(ip_folder_).filePath(file));
    // A file larger than the block is refused, so start_message never has to cut one short here.
    if (!plain || f.size() > block_size || !f.open(QIODevice::ReadOnly)) {
        warn(QStringLiteral("Decoder file %1 not found !").arg(file),
             QStringLiteral("Please check your decoder files"));
        return;
    }
    message_ = start_message(f.readAll());
    active_ = true;
    last_answer_.clear();
    if (socket_.state() != QAbstractSocket::ConnectedState) {
        // A connection already open is reused without a Connect step.
        add({Step::Kind::Connect, timing_.connect_ms, {}, {}});
    }
    add({Step::Kind::Work, 0, {}, [this, file] {
             log_.note(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + u' ' + file);
         }});
    add({Step::Kind::Wait, timing_.settle_ms, {}, {}});
    add({Step::Kind::Wait, timing_.settle_ms, {}, {}});
    queue_exchange();
    add({Step::Kind::Work, 0, {}, [this] {
             if (last_answer_ == QLatin1String("???")) {
                 queue_exchange(); // once more, and only once
             }
         }});
}

// "1/ExitDecoder;", its answers, a pause, the start message and its answers.
void DecoderLink::queue_exchange() {
    add({Step::Kind::Send, 0, kExit, {}});
    add({Step::Kind::Read, timing_.answer_ms, {}, {}});
    add({Step::Kind::Wait, timing_.exit_wait_ms, {}, {}});
    add({Step::Kind::Send, 0, message_, {}});
    add({Step::Kind::Read, timing_.answer_ms, {}, [this] { last_answer_.clear(); }});
}

void DecoderLink::stop() {
    // Whatever was queued or waiting is dropped before the stop steps are queued.
    steps_.clear();
    step_timer_.stop();
    reading_ = false;
    // The exit message is sent only when a start has succeeded and the socket is still connected.
    if (active_ && socket_.state() == QAbstractSocket::ConnectedState) {
        add({Step::Kind::Send, 0, kExit, {}});
        add({Step::Kind::Read, timing_.stop_answer_ms, {}, {}});
    }
    add({Step::Kind::Work, 0, {}, [this] {
             socket_.disconnectFromHost();
             // disconnectFromHost may wait for unwritten data; abort closes at once.
             if (socket_.state() != QAbstractSocket::UnconnectedState) {
                 socket_.abort();
             }
             active_ = false;
         }});
}

void DecoderLink::add(Step step) {
    const bool was_empty = steps_.empty();
    steps_.push_back(std::move(step));
    // next is started only when the queue was empty and no Work step is running; otherwise the
    // running loop or the pending timer reaches the new step.
    if (was_empty && !running_step_) {
        next();
    }
}

void DecoderLink::next() {
    while (!steps_.empty()) {
        // A waiting step stays at the front; the timer or the connected signal pops it later.
        Step& s = steps_.front();
        switch (s.kind) {
        case Step::Kind::Connect:
            socket_.connectToHost(host_, port_);
            step_timer_.start(s.ms);
            return;
        case Step::Kind::Wait:
            step_timer_.start(s.ms);
            return;
        case Step::Kind::Read:
            if (s.work) {
                s.work(); // the answers of this read are the ones that count
            }
            reading_ = true;
            step_timer_.start(s.ms);
            on_ready_read(); // what arrived before the read began
            return;
        case Step::Kind::Send:
            // The check keeps bytes from being written to a socket the decoder has closed.
            if (socket_.state() != QAbstractSocket::ConnectedState) {
                abort_steps(QStringLiteral("Decoder connection lost"),
                            QStringLiteral("The decoder closed the connection."));
                return;
            }
            socket_.write(s.bytes);
            steps_.pop_front();
            break;
        case Step::Kind::Work: {
            // The work is taken out and popped before it runs, so steps it adds, as queue_exchange
            // does, come after it and not in its place.
            auto work = std::move(s.work);
            steps_.pop_front();
            if (work) {
                running_step_ = true;
                work();
                running_step_ = false;
            }
            break;
        }
        }
    }
    emit idle();
}

void DecoderLink::on_ready_read() {
    buffer_ += socket_.readAll();
    // Each ';' ends one answer: a buffer of "OK;BUSY;pa" gives "OK" and "BUSY" and keeps "pa" for
    // the next read.
    for (qsizetype end; (end = buffer_.indexOf(';')) >= 0;) {
        const QString answer = QString::fromLatin1(buffer_.left(end)).trimmed();
        buffer_.remove(0, end + 1);
        if (answer.isEmpty()) {
            continue;
        }
        last_answer_ = answer;
        log_.note(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) +
                  QStringLiteral(" < ") + answer);
        emit answered(answer);
        if (reading_) {
            // start() without an argument reuses the step's own interval, answer_ms for an
            // exchange.
            step_timer_.start(); // each answer gives the next one its time
        }
    }
    // A buffer longer than max_answer with no ';' in it is dropped so that it cannot grow without
    // end.
    if (buffer_.size() > max_answer) {
        log_.note(QStringLiteral("Decoder: %1 bytes without \";\" dropped").arg(buffer_.size()));
        emit answered(QStringLiteral("(unreadable answer dropped)"));
        buffer_.clear();
    }
}

void DecoderLink::on_error() {
    // Only errors during a Connect step abort the queue; later errors are not acted on here.
    if (!steps_.empty() && steps_.front().kind == Step::Kind::Connect) {
        step_timer_.stop();
        abort_steps(QStringLiteral("TCP Connection Error !"),
                    QStringLiteral("Decoder not found or already connected"));
    }
}

void DecoderLink::abort_steps(const QString& instruction, const QString& content) {
    steps_.clear();
    step_timer_.stop();
    reading_ = false;
    // The socket's own error text follows the content of the warning.
    warn(instruction, content + QStringLiteral(" (") + socket_.errorString() + u')');
    emit idle();
}
