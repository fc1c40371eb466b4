// nrdsim: a simulated JRC NRD-525 or NRD-535 on a pseudo-terminal, so that
// Sondrel can be tried and tested without a receiver.
#include "common/file_writer.h"
#include "common/termination_signals.h"
#include "nrdsim/pty_host.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("nrdsim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Simulated JRC NRD-525/NRD-535 receiver on a pseudo-terminal."));
    parser.addHelpOption();
    // All numeric options default to "0" except --khz (9955) and --model (535).
    const QCommandLineOption model({"m", "model"}, "Receiver model: 525 or 535.", "model", "535");
    const QCommandLineOption link("link", "Make a symbolic link to the terminal at PATH.", "path");
    const QCommandLineOption record("record", "Record every received line with its time.", "file");
    const QCommandLineOption delay("delay", "Answer after MS milliseconds.", "ms", "0");
    const QCommandLineOption drop("drop", "Drop every N-th answer line.", "n", "0");
    const QCommandLineOption garble("garble", "Garble every N-th answer line.", "n", "0");
    const QCommandLineOption silent("silent", "Answer nothing.");
    const QCommandLineOption baud("baud", "Send answers no faster than BAUD (0: at once).", "baud",
                                  "0");
    const QCommandLineOption khz("khz", "Frequency at start in kHz.", "khz", "9955");
    const QCommandLineOption channels(
        "channels", "Load the memory channels from FILE (lines of the 535 dump after \"L\").",
        "file");
    const QCommandLineOption dump_channels(
        "dump-channels", "Write the memory channels to FILE when the simulator ends.", "file");
    const QCommandLineOption signal_map(
        "signal", "S-meter readings by frequency from FILE (lines \"kHz raw\").", "file");
    parser.addOptions({model, link, record, delay, drop, garble, silent, baud, khz, channels,
                       dump_channels, signal_map});
    parser.process(app);

    const QString m = parser.value(model);
    // Any other model is refused before anything is opened, with exit code 2, kept apart from the
    // 1 used for runtime failures.
    if (m != QLatin1String("525") && m != QLatin1String("535")) {
        std::fprintf(stderr, "nrdsim: --model must be 525 or 535, not \"%s\"\n", qUtf8Printable(m));
        return 2;
    }
    SimulatedReceiver receiver(m == QLatin1String("535") ? SimulatedReceiver::Model::Nrd535
                                                         : SimulatedReceiver::Model::Nrd525);
    // kHz become whole Hz: the default 9955 gives 9955000, and 7205.5 gives 7205500. Text that is
    // not a number reads as 0.
    receiver.set_frequency_hz(qRound64(parser.value(khz).toDouble() * 1000));
    receiver.set_faults(
        {parser.value(drop).toInt(), parser.value(garble).toInt(), parser.isSet(silent)});

    if (parser.isSet(channels)) {
        QFile file(parser.value(channels));
        QString why;
        // When why is empty, the file's own error string is shown instead, which covers a file
        // that failed to open.
        if (!file.open(QIODevice::ReadOnly) ||
            !receiver.load_memory(QString::fromLatin1(file.readAll()), &why)) {
            std::fprintf(stderr, "nrdsim: %s: %s\n", qUtf8Printable(parser.value(channels)),
                         qUtf8Printable(why.isEmpty() ? file.errorString() : why));
            return 1;
        }
    }

    // Signal readings are loaded the same way, and a failure likewise ends the program before the
    // terminal exists.
    if (parser.isSet(signal_map)) {
        QFile file(parser.value(signal_map));
        QString why;
        if (!file.open(QIODevice::ReadOnly) ||
            !receiver.load_signals(QString::fromLatin1(file.readAll()), &why)) {
            std::fprintf(stderr, "nrdsim: %s: %s\n", qUtf8Printable(parser.value(signal_map)),
                         qUtf8Printable(why.isEmpty() ? file.errorString() : why));
            return 1;
        }
    }

    // The terminal opens only after the receiver is fully set up, so the first command a client
    // sends already sees the loaded channels and signals.
    PtyHost host(receiver);
    host.set_answer_delay_ms(parser.value(delay).toInt());
    host.set_baud(parser.value(baud).toInt());
    QString error;
    // Without --link the value is empty and open() makes no link. Recording starts after the
    // terminal exists, and a failure of either leaves its reason in error.
    if (!host.open(parser.value(link), &error) ||
        (parser.isSet(record) && !host.record_to(parser.value(record), &error))) {
        std::fprintf(stderr, "nrdsim: %s\n", qUtf8Printable(error));
        return 1;
    }
    // stdout is flushed at once, so a script reading it through a pipe learns the terminal path
    // before it sends any command.
    std::printf("nrdsim: NRD-%s on %s\n", qUtf8Printable(m), qUtf8Printable(host.device()));
    std::fflush(stdout);

    // A termination signal quits the event loop instead of killing the process. The channel dump
    // below therefore runs, and the host's destructor then closes the terminal and removes the
    // link.
    TerminationSignals stop;
    QObject::connect(&stop, &TerminationSignals::termination_requested, &app,
                     &QCoreApplication::quit);
    const int code = app.exec();
    // The dump is encoded as Latin-1, the same encoding the --channels file is read with.
    if (parser.isSet(dump_channels)) {
        QString why;
        if (!write_file_atomically(parser.value(dump_channels), receiver.memory_text().toLatin1(),
                                   &why)) {
            std::fprintf(stderr, "nrdsim: %s: %s\n", qUtf8Printable(parser.value(dump_channels)),
                         qUtf8Printable(why));
            // A failed dump makes the exit code 1, whatever the event loop returned.
            return 1;
        }
    }
    return code;
}
