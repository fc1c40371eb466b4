/*
 * Starts the two built programs for end-to-end runs. SimProcess owns a temporary program folder
 * and starts nrdsim with its pseudo-terminal link "nrd.pty" and a record file inside it. It counts
 * as started only once that link exists. write_settings then writes sondrel.ini naming the link as
 * ComPort and prepares the databases, so sondrel run on that folder talks to the simulator.
 * lines() and texts() read back what nrdsim recorded, and the destructor stops it.
 */
#include "sim_process.h"

#include "support/program_folder_setup.h"
#include "support/wait.h"

#include <QFile>

QString sondrel_binary() {
    return QStringLiteral(SONDREL_BIN_DIR "/sondrel");
}
QString nrdsim_binary() {
    return QStringLiteral(SONDREL_BIN_DIR "/nrdsim");
}

bool start_sondrel(QProcess& process, const QStringList& arguments) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", SONDREL_TEST_PLATFORM);
    // These runs are about the receiver: the test's sound server stays out
    // of them (its client library once aborted in its own thread under load).
    env.insert("PULSE_SERVER", "unix:/nonexistent/sondrel-test");
    process.setProcessEnvironment(env);
    // The child's stderr goes to the test's own stderr; stdout stays readable through the
    // QProcess.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(sondrel_binary(), arguments);
    return process.waitForStarted(5000);
}

SimProcess::SimProcess(const QString& model, const QStringList& extra) : model_(model) {
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(nrdsim_binary(), QStringList{"--model", model, "--link", link(), "--record",
                                                dir_.filePath("record.txt")} +
                                        extra);
    // Needs both the process started and the link file present, each within 5 s. Callers should
    // check started() before relying on link().
    started_ =
        process_.waitForStarted(5000) && wait_until([this] { return QFile::exists(link()); }, 5000);
}

SimProcess::~SimProcess() {
    // Asks politely first, kills after 3 s, then waits up to 1 s more.
    process_.terminate();
    if (!process_.waitForFinished(3000)) {
        process_.kill();
        process_.waitForFinished(1000);
    }
}

// Overwrites any earlier settings. extra_lines land in the [Radio] section unless they open a
// section of their own.
void SimProcess::write_settings(const QByteArray& extra_lines) const {
    QFile f(dir_.filePath("sondrel.ini"));
    if (f.open(QIODevice::WriteOnly)) {
        f.write("; written by the test\n[Radio]\nmodel=" + model_.toLatin1() +
                "\nComPort=" + link().toUtf8() + "\n" + extra_lines);
    }
    f.close();
    prepare_databases(dir_.path());
}

QByteArray SimProcess::read_settings() const {
    QFile f(dir_.filePath("sondrel.ini"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each record line is "<ms>\t<text>", so "12.5\tabc" gives {12.5, "abc"}. Lines with no tab, or a
// tab first, are skipped. The result is empty until nrdsim has written the file.
std::vector<SimProcess::Line> SimProcess::lines() const {
    std::vector<Line> out;
    QFile f(dir_.filePath("record.txt"));
    if (!f.open(QIODevice::ReadOnly)) {
        return out;
    }
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const qsizetype tab = raw.indexOf('\t');
        if (tab > 0) {
            out.push_back({raw.left(tab).toDouble(), QString::fromLatin1(raw.mid(tab + 1))});
        }
    }
    return out;
}

// The same lines in the same order, timestamps dropped.
QStringList SimProcess::texts() const {
    QStringList out;
    for (const Line& l : lines()) {
        out.append(l.text);
    }
    return out;
}
