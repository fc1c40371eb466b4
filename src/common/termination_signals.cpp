/*
 * Carries SIGTERM and SIGINT from their handler to the Qt event loop through a process-wide socket
 * pair. The handler writes the signal number as one byte. A QSocketNotifier on the other end reads
 * it and emits termination_requested. Destroying the object puts both signals back to their
 * default action.
 */
#include "common/termination_signals.h"

#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// The self-pipe: the handler may only write a byte; the notifier reads it on
// the event loop.
int g_pipe[2] = {-1, -1};

void on_signal(int number) {
    const char byte = static_cast<char>(number);
    [[maybe_unused]] ssize_t n = ::write(g_pipe[1], &byte, 1);
}
} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    // A later instance reuses the existing pair. If socketpair fails, no notifier and no handler
    // are installed.
    if (g_pipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0) {
        return;
    }
    ::fcntl(g_pipe[1], F_SETFL, O_NONBLOCK);
    notifier_ = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::on_readable);

    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART resumes system calls the signal interrupted instead of failing them with EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGINT, SIG_DFL);
}

void TerminationSignals::on_readable() {
    char byte = 0;
    // One byte is read per notification, and read back as unsigned it is the signal number, such
    // as 15 for SIGTERM on Linux.
    if (::read(g_pipe[0], &byte, 1) == 1) {
        emit termination_requested(static_cast<unsigned char>(byte));
    }
}

void ignore_file_size_signal() {
    std::signal(SIGXFSZ, SIG_IGN);
}
