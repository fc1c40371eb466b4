#pragma once

#include <QByteArray>
#include <QObject>
#include <QTcpSocket>
#include <QTimer>
#include <deque>
#include <functional>

class Notices;
class TrafficLog;

// The remote control of the Code300-32 decoder over its TCP port. A start
// checks that the decoder program runs, connects, ends any current run
// ("1/ExitDecoder;") and starts the run of a decoder file of IPFiles
// ("RunDecoder=", the file in a 256-byte block, ";"), once more if the
// decoder answers "???". Answers end with ";" and are shown one by one. The
// exchange is a sequence of steps driven by timers and the socket's own
// signals: no step blocks the window, every wait for an answer has its
// timeout, and a decoder that floods bytes without ";" is cut off.
class DecoderLink : public QObject {
    Q_OBJECT
public:
    static inline const QString kProcess = QStringLiteral("code300-32.exe");
    static inline const QByteArray kExit = QByteArrayLiteral("1/ExitDecoder;");
    static constexpr int block_size = 256;
    static constexpr int max_answer = 4096; // bytes without ";" before they are dropped

    struct Timing {
        int settle_ms = 200;       // after the start is logged, and again before the first send
        int exit_wait_ms = 500;    // between the exit and the start message
        int answer_ms = 200;       // silence that ends the answers of a start
        int stop_answer_ms = 1000; // silence that ends the answers of a stop
        int connect_ms = 5000;     // a connection not made by then has failed
    };

    DecoderLink(Notices& notices, TrafficLog& log, QString ip_folder, QObject* parent = nullptr);
    ~DecoderLink() override;

    void set_server(const QString& host, quint16 port);
    void set_timing(const Timing& timing) { timing_ = timing; }
    void set_process_name(const QString& name) { process_ = name; }

    // The run of that decoder file; nothing for an empty name. Only a plain
    // file name of the IPFiles folder, of at most 256 bytes, is sent.
    void start(const QString& file);
    // Ends the run (when one was started) and closes the connection.
    void stop();

    bool active() const { return active_; }
    bool busy() const { return !steps_.empty(); }
    // The start message of a decoder file's bytes.
    static QByteArray start_message(const QByteArray& file);

signals:
    void answered(const QString& text);                 // lbl_info
    void connection_changed(const QString& state_text); // lbl_info2
    void idle();                                        // a start or stop has run to its end

private:
    struct Step {
        enum class Kind { Connect, Wait, Send, Read, Work } kind;
        int ms = 0;
        QByteArray bytes;
        std::function<void()> work;
    };

    void add(Step step);
    void next();
    void on_ready_read();
    void on_error();
    void abort_steps(const QString& instruction, const QString& content);
    void warn(const QString& instruction, const QString& content);
    void queue_exchange();

    Notices& notices_;
    TrafficLog& log_;
    QString ip_folder_;
    QString host_ = QStringLiteral("127.0.0.1");
    quint16 port_ = 1234;
    QString process_ = kProcess;
    Timing timing_;
    QTcpSocket socket_;
    QTimer step_timer_;
    std::deque<Step> steps_;
    bool running_step_ = false;
    bool reading_ = false;
    QByteArray buffer_;
    QByteArray message_;
    QString last_answer_;
    bool active_ = false;
};
