#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM and SIGINT into a Qt signal on the event loop, so that a
// program stopped from a terminal shuts down as if its window were closed.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    void termination_requested(int signal_number);

private:
    void on_readable();

    QSocketNotifier* notifier_ = nullptr;
};

// Under a file-size limit (ulimit -f) a write past it would end the program
// with SIGXFSZ and no word; ignored, the write fails with EFBIG and is handled
// as a full disk is. Called first thing in main().
void ignore_file_size_signal();
