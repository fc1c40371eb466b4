#include "decoder/decoder_link.h"
#include "decoder/process_list.h"
#include "receiver/traffic_log.h"
#include "support/fake_clock.h"
#include "support/fake_decoder.h"
#include "support/scripted_prompt.h"
#include "support/wait.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct LinkRig {
    LinkRig() {
        QDir().mkpath(ip_folder);
        file("fax.ip", "0123456789");
        // The link talks only to the fake decoder's loopback port; timings are cut so that
        // settling, exit waits and unanswered replies end in milliseconds.
        link.set_server("127.0.0.1", decoder.port());
        DecoderLink::Timing quick;
        quick.settle_ms = 10;
        quick.exit_wait_ms = 20;
        quick.answer_ms = 150;
        quick.stop_answer_ms = 150;
        quick.connect_ms = 2000;
        link.set_timing(quick);
        QObject::connect(&link, &DecoderLink::answered,
                         [this](const QString& a) { answers.append(a); });
    }
    void file(const char* name, const QByteArray& bytes) {
        QFile f(QDir(ip_folder).filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Starts the named file and gives the link up to 10 s to stop being busy; returns false if it
    // never does.
    bool run(const QString& name) {
        link.start(name);
        return wait_until([this] { return !link.busy(); }, 10000);
    }

    QTemporaryDir dir;
    // Members are built in declaration order, so dir, ip_folder, prompt and log must come before
    // link, which takes all three.
    QString ip_folder = dir.filePath("IPFiles");
    FakeDecoder decoder;
    FakeClock clock;
    ScriptedPrompt prompt;
    TrafficLog log{clock, true};
    DecoderLink link{prompt, log, ip_folder};
    QStringList answers;
};

TEST(DecoderLink, TheProcessCheckGoesByTheProgramsName) {
    EXPECT_FALSE(is_process_running("code300-32.exe"));
    // While this object lives, the decoder program's name counts as running, which start requires.
    DecoderProcess decoder;
    EXPECT_TRUE(is_process_running("code300-32.exe"));
    // The second check passes a full path with a different letter case and is still found, while
    // the name without ".exe" is not.
    EXPECT_TRUE(is_process_running(decoder.dir.filePath("Code300-32.EXE"), true));
    EXPECT_FALSE(is_process_running("code300-32", false));
}

// The start: exit, the 268-byte start message; "???" brings one more exit
// and start; the answers come one by one and the last stays. Stop ends the
// run and closes.
TEST(DecoderLink, StartRetriesOnceAndShowsEachAnswer) {
    LinkRig rig;
    DecoderProcess process;
    rig.decoder.replies = {"OK;", "???;", "OK;", "A;B;C;"};
    ASSERT_TRUE(rig.run("fax.ip"));
    // Worked size: "RunDecoder=" (11) plus the 10 file bytes is 21, then 246 zero bytes, then ';',
    // giving 268.
    const QByteArray start = DecoderLink::start_message("0123456789");
    EXPECT_EQ(start.size(), 268);
    EXPECT_EQ(start.left(21), QByteArray("RunDecoder=0123456789"));
    EXPECT_EQ(start.mid(21, 246), QByteArray(246, '\0'));
    EXPECT_EQ(start.back(), ';');
    EXPECT_EQ(rig.decoder.received,
              (QList<QByteArray>{DecoderLink::kExit, start, DecoderLink::kExit, start}));
    EXPECT_EQ(rig.answers, (QStringList{"OK", "???", "OK", "A", "B", "C"}));
    // The link stays active after the last answer until stop sends kExit.
    EXPECT_TRUE(rig.link.active());
    EXPECT_TRUE(rig.prompt.notices.isEmpty());

    rig.link.stop();
    ASSERT_TRUE(wait_until([&] { return !rig.link.busy(); }, 5000));
    EXPECT_EQ(rig.decoder.received.last(), DecoderLink::kExit);
    EXPECT_FALSE(rig.link.active());
}

// What a start refuses, and decoders that misbehave: a message each, no
// freeze, bounded memory.
TEST(DecoderLink, RefusalsAndMisbehavingDecoders) {
    {
        // Without a running decoder process, start only shows a notice.
        LinkRig rig; // no decoder program of that name
        rig.link.set_process_name("sondrel-no-such-decoder.exe");
        rig.link.start("fax.ip");
        EXPECT_EQ(rig.prompt.notices.last().instruction, "Decoder is not running !");
        EXPECT_FALSE(rig.link.active());
    }
    DecoderProcess process;
    // A parent path, a subfolder, a missing file and a 257-byte file are all refused with the same
    // notice, and nothing is sent.
    for (const char* name : {"../fax.ip", "sub/fax.ip", "missing.ip", "big.ip"}) {
        LinkRig rig;
        rig.file("big.ip", QByteArray(257, 'x'));
        rig.link.start(name);
        EXPECT_EQ(rig.prompt.notices.last().instruction,
                  QString("Decoder file %1 not found !").arg(name))
            << name;
        EXPECT_TRUE(rig.decoder.received.isEmpty());
    }
    {
        LinkRig rig; // nothing listens
        // Nothing listens on port 1, so the connect fails and the run still ends.
        rig.link.set_server("127.0.0.1", 1);
        ASSERT_TRUE(rig.run("fax.ip"));
        EXPECT_EQ(rig.prompt.notices.last().instruction, "TCP Connection Error !");
    }
    {
        LinkRig rig; // accepts and never answers
        ASSERT_TRUE(rig.run("fax.ip"));
        // Only kExit and the start message arrive; the answer wait ends the run.
        EXPECT_EQ(rig.decoder.received.size(), 2);
        EXPECT_TRUE(rig.answers.isEmpty());
    }
    {
        LinkRig rig; // floods bytes without ";"
        // 100000 bytes with no ';' are dropped as one placeholder answer.
        rig.decoder.replies = {QByteArray(100000, 'x')};
        ASSERT_TRUE(rig.run("fax.ip"));
        EXPECT_TRUE(rig.answers.contains("(unreadable answer dropped)"));
    }
    {
        LinkRig rig; // closes in the middle of the exchange
        // The fake decoder hangs up on its first read, so the link reports the lost connection.
        QObject::connect(&rig.decoder.server, &QTcpServer::newConnection, [&rig] {
            QObject::connect(rig.decoder.client, &QTcpSocket::readyRead,
                             [&rig] { rig.decoder.client->disconnectFromHost(); });
        });
        ASSERT_TRUE(rig.run("fax.ip"));
        EXPECT_EQ(rig.prompt.notices.last().instruction, "Decoder connection lost");
    }
}

} // namespace
