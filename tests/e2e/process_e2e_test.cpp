// Sondrel as a program against nrdsim over a real pseudo-terminal: what the
// receiver gets, in which order and how far apart.
#include "sim_process.h"
#include "support/program_folder_setup.h"
#include "support/wait.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

// A program folder whose settings name no serial port.
void write_portless_settings(const QTemporaryDir& dir, const QByteArray& radio_keys) {
    QFile ini(dir.filePath("sondrel.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Radio]\n" + radio_keys + "ComPort=/nonexistent/port\n");
}

const QStringList kClosing{"P+0000", "N0", "U00", "O0", "W+", "I0", "H0"};

struct Case {
    const char* model;
    QStringList opening;
    int signal_number;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << "NRD-" << c.model;
}

class SondrelProcess : public ::testing::TestWithParam<Case> {};

TEST_P(SondrelProcess, OpensHandsBackOnSignalAndSavesSettings) {
    const Case& c = GetParam();
    SimProcess sim(c.model);
    ASSERT_TRUE(sim.started());
    sim.write_settings("HPOS=33\n");

    QProcess sondrel;
    ASSERT_TRUE(start_sondrel(sondrel, {"/debug", "--home", sim.home()}));

    const bool polls = QLatin1String(c.model) == "535";
    ASSERT_TRUE(wait_until(
        [&] {
            const QStringList t = sim.texts();
            return t.size() >= c.opening.size() && (!polls || t.count("M") >= 3);
        },
        15000))
        << sim.texts().join(' ').toStdString();
    if (!polls) {
        wait_until([] { return false; }, 600); // the 525 must not start polling
    }

    const auto opened = sim.lines();
    QStringList first;
    for (int i = 0; i < c.opening.size(); ++i) {
        first.append(opened[i].text);
        if (i > 0) {
            EXPECT_GE(opened[i].ms - opened[i - 1].ms, 40.0)
                << "before " << opened[i].text.toStdString();
        }
    }
    EXPECT_EQ(first, c.opening);
    for (std::size_t i = c.opening.size(); i < opened.size(); ++i) {
        EXPECT_EQ(opened[i].text, polls ? "M" : "<none>");
    }

    ::kill(static_cast<pid_t>(sondrel.processId()), c.signal_number);
    ASSERT_TRUE(sondrel.waitForFinished(10000));
    EXPECT_EQ(sondrel.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sondrel.exitCode(), 0);

    QStringList all = sim.texts();
    all.removeAll("M");
    ASSERT_GE(all.size(), c.opening.size() + kClosing.size());
    EXPECT_EQ(all.mid(all.size() - kClosing.size()), kClosing);

    const QByteArray ini = sim.read_settings();
    EXPECT_TRUE(ini.startsWith("; written by the test\n[Radio]\nmodel=")) << ini.toStdString();
    EXPECT_TRUE(ini.contains("HPOS=33\n"));
    EXPECT_TRUE(ini.contains("Squelch=10"));
    EXPECT_TRUE(ini.contains("MAXI=0"));
}

INSTANTIATE_TEST_SUITE_P(
    BothModels, SondrelProcess,
    ::testing::Values(Case{"535", {"H1", "N0", "P+0000", "U00", "O0", "X0", "?", "I"}, SIGTERM},
                      Case{"525", {"H1"}, SIGINT}),
    [](const auto& info) { return std::string("NRD") + info.param.model; });

// Under a file-size limit far below what the sound server's shared memory
// and the databases want, the program starts, works and closes: a write
// past the limit fails as on a full disk instead of ending the program.
TEST(SondrelProcessFaults, AFileSizeLimitDoesNotEndTheProgram) {
    SimProcess sim("535");
    ASSERT_TRUE(sim.started());
    sim.write_settings("");
    QProcess sondrel;
    sondrel.setChildProcessModifier([] {
        const rlimit limit{30 * 1024, 30 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    ASSERT_TRUE(start_sondrel(sondrel, {"--home", sim.home()}));
    ASSERT_TRUE(wait_until([&] { return sim.texts().count("M") >= 5; }, 15000))
        << sim.texts().join(' ').toStdString();
    EXPECT_EQ(sondrel.state(), QProcess::Running);
    ::kill(static_cast<pid_t>(sondrel.processId()), SIGTERM);
    ASSERT_TRUE(sondrel.waitForFinished(10000));
    EXPECT_EQ(sondrel.exitStatus(), QProcess::NormalExit) << "not ended by a signal";
}

TEST(SondrelProcessFaults, APortThatNamesNothingStillStartsAndCloses) {
    QTemporaryDir dir;
    write_portless_settings(dir, "model=535\n");
    ASSERT_TRUE(prepare_databases(dir.path()));
    QFile ini(dir.filePath("sondrel.ini"));

    QProcess sondrel;
    ASSERT_TRUE(start_sondrel(sondrel, {"--home", dir.path()}));
    wait_until([] { return false; }, 800);
    EXPECT_EQ(sondrel.state(), QProcess::Running);
    ::kill(static_cast<pid_t>(sondrel.processId()), SIGTERM);
    ASSERT_TRUE(sondrel.waitForFinished(10000));
    EXPECT_EQ(sondrel.exitCode(), 0);
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ini.readAll().contains("VDIM=667"));
}

} // namespace

namespace {

// A receiver on a noisy line: garbled and dropped answers and late replies
// are shown or skipped, never fatal, and the program still hands back.
TEST(SondrelProcessFaults, GarbledDroppedAndLateAnswersAreSurvived) {
    SimProcess sim("535", {"--garble", "3", "--drop", "4", "--delay", "30"});
    ASSERT_TRUE(sim.started());
    sim.write_settings("");
    QProcess sondrel;
    ASSERT_TRUE(start_sondrel(sondrel, {"/debug", "--home", sim.home()}));
    ASSERT_TRUE(wait_until([&] { return sim.texts().count("M") >= 10; }, 15000));
    EXPECT_EQ(sondrel.state(), QProcess::Running);
    ::kill(static_cast<pid_t>(sondrel.processId()), SIGTERM);
    ASSERT_TRUE(sondrel.waitForFinished(10000));
    EXPECT_EQ(sondrel.exitCode(), 0);
    EXPECT_EQ(sim.texts().last(), "H0");
}

} // namespace

namespace {

// Stopped while it tells the user a database is missing: it ends, code 0.
TEST(SondrelProcessFaults, SignalDuringTheDatabaseMessageEndsTheProgram) {
    QTemporaryDir dir;
    write_portless_settings(dir, "");
    QProcess sondrel;
    ASSERT_TRUE(start_sondrel(sondrel, {"--home", dir.path()}));
    wait_until([] { return false; }, 800);
    EXPECT_EQ(sondrel.state(), QProcess::Running); // the message waits for its "Ok"
    ::kill(static_cast<pid_t>(sondrel.processId()), SIGTERM);
    ASSERT_TRUE(sondrel.waitForFinished(10000));
    EXPECT_EQ(sondrel.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(dir.filePath("sondrel.db"))); // nothing made behind the user's back
}

} // namespace

namespace {

// --help and --version answer on standard output without a display; an
// unknown option is refused with the usage on standard error.
TEST(SondrelProcess, HelpVersionAndUnknownOptions) {
    const struct {
        QStringList args;
        int code;
        const char* out;
        const char* err;
    } cases[] = {
        {{"--help"}, 0, "usage: sondrel", ""},
        {{"--version"}, 0, "sondrel " SONDREL_VERSION "\n", ""},
        {{"--frobnicate"}, 2, "", "usage: sondrel"},
    };
    for (const auto& c : cases) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("QT_QPA_PLATFORM");
        env.remove("DISPLAY");
        p.setProcessEnvironment(env);
        p.start(sondrel_binary(), c.args);
        ASSERT_TRUE(p.waitForFinished(10000)) << c.args.join(' ').toStdString();
        EXPECT_EQ(p.exitCode(), c.code) << c.args.join(' ').toStdString();
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        const QString err = QString::fromUtf8(p.readAllStandardError());
        if (*c.out) {
            EXPECT_TRUE(out.startsWith(c.out)) << out.toStdString();
        } else {
            EXPECT_TRUE(out.isEmpty()) << out.toStdString();
        }
        EXPECT_TRUE(err.contains(c.err)) << err.toStdString();
        if (c.code == 0) {
            EXPECT_TRUE(err.isEmpty()) << err.toStdString();
        }
    }
}

} // namespace

namespace {

// An installed Sondrel (no settings file beside it) started for the first
// time makes the per-user folder and opens its window; no database message.
TEST(SondrelProcess, FirstStartMakesThePerUserFolder) {
    QTemporaryDir installed;
    QTemporaryDir data;
    const QString program = QDir(installed.path()).filePath("sondrel");
    ASSERT_TRUE(QFile::copy(sondrel_binary(), program));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", SONDREL_TEST_PLATFORM);
    env.insert("XDG_DATA_HOME", data.path());
    env.insert("SONDREL_T0_NS", "0");
    env.insert("PULSE_SERVER", "unix:/nonexistent/sondrel-test");
    p.setProcessEnvironment(env);
    p.start(program, {});
    ASSERT_TRUE(p.waitForStarted(5000));
    QByteArray err;
    ASSERT_TRUE(wait_until(
        [&] {
            err += p.readAllStandardError();
            return err.contains("first-frame-ms") || p.state() == QProcess::NotRunning;
        },
        15000))
        << err.data();
    EXPECT_TRUE(err.contains("first-frame-ms")) << err.data();
    const QDir folder(QDir(data.path()).filePath("sondrel"));
    for (const char* name : {"sondrel.ini", "sondrel.db", "logbook.db", "AudioRec", "IPFiles"}) {
        EXPECT_TRUE(folder.exists(name)) << name;
    }
    EXPECT_FALSE(installed.path().isEmpty() || QDir(installed.path()).exists("sondrel.ini"))
        << "nothing written beside the program";
    p.terminate();
    EXPECT_TRUE(p.waitForFinished(10000));
}

} // namespace
