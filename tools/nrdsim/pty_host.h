#pragma once

#include "nrdsim/simulated_receiver.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QObject>

class QSocketNotifier;

// Puts a SimulatedReceiver behind a pseudo-terminal: the program under test
// opens the terminal's path as its serial port. Every line received can be
// recorded with its arrival time, for tests that check bytes and pacing.
class PtyHost : public QObject {
    Q_OBJECT
public:
    PtyHost(SimulatedReceiver& receiver, QObject* parent = nullptr);
    ~PtyHost() override;

    // Opens the pseudo-terminal; link, when given, becomes a symbolic link to
    // it. Returns false with *error set on failure.
    bool open(const QString& link, QString* error);
    const QString& device() const { return device_; }
    // The receiver goes away: the terminal closes, as when a USB adapter is
    // unplugged. open() may be called again.
    void close();

    // Record file: one line per received command, "<ms since start>\t<text>",
    // with control bytes written as \xNN; a line ended by a second CR shows as
    // an empty text.
    bool record_to(const QString& path, QString* error);
    void set_answer_delay_ms(int ms) { answer_delay_ms_ = ms; }
    // Answers leave no faster than a serial line of this speed carries them
    // (0: at once).
    void set_baud(int baud) { baud_ = baud; }

signals:
    void command_received(const QString& line);

private:
    void on_readable();
    void send(const QStringList& lines);
    void write_bytes(const QByteArray& bytes);

    SimulatedReceiver& receiver_;
    int master_ = -1;
    int slave_ = -1; // held open so that the terminal lives between clients
    QString device_;
    QString link_;
    QSocketNotifier* notifier_ = nullptr;
    QByteArray buffer_;
    QFile record_;
    QElapsedTimer clock_;
    int answer_delay_ms_ = 0;
    int baud_ = 0;
    double wire_free_at_ms_ = 0;
};
