/*
 * Tests that rigctl::parse_request turns one text line into a command, its long name, its
 * arguments and a separator, and that format_reply turns a parsed request plus a Reply into the
 * text a client receives. Every reply case is parsed first, so format_reply is only exercised on
 * what the parser produces. A separator of 0 marks a plain request, which answers with bare values
 * or an RPRT line. A leading "+" gives '\n' and a leading ";" gives ';', selecting the extended
 * form whose header, labelled values and RPRT line are joined by that separator.
 */
#include "rigctl/rigctl_protocol.h"

#include <gtest/gtest.h>

namespace {

using rigctl::Command;

// The cases show that the space between a one-letter command and its value is optional, that tabs
// and carriage returns split like spaces, and that a backslash long name maps to the same command
// as its letter. A name outside the table stays Unknown but keeps its text and arguments.
TEST(RigctlProtocol, LinesBecomeRequests) {
    struct Case {
        const char* line;
        Command command;
        const char* name;
        QStringList args;
        char separator;
    } cases[] = {
        {"f", Command::GetFreq, "get_freq", {}, 0},
        {"F    7055000\r", Command::SetFreq, "set_freq", {"7055000"}, 0},
        {"F7055000", Command::SetFreq, "set_freq", {"7055000"}, 0},
        {"+F 7055000\r5", Command::SetFreq, "set_freq", {"7055000", "5"}, '\n'},
        {"+M USB 2400", Command::SetMode, "set_mode", {"USB", "2400"}, '\n'},
        {";\\get_freq", Command::GetFreq, "get_freq", {}, ';'},
        {"\\set_vfo_opt 1", Command::SetVfoOpt, "set_vfo_opt", {"1"}, 0},
        {"\\chk_vfo", Command::ChkVfo, "chk_vfo", {}, 0},
        {"l\tSTRENGTH", Command::GetLevel, "get_level", {"STRENGTH"}, 0},
        {"Q", Command::Quit, "quit", {}, 0},
        {"T 1", Command::Unknown, "T", {"1"}, 0},
        {"\\set_ptt 1", Command::Unknown, "set_ptt", {"1"}, 0},
    };
    for (const Case& c : cases) {
        const auto r = rigctl::parse_request(c.line);
        ASSERT_TRUE(r) << c.line;
        EXPECT_EQ(r->command, c.command) << c.line;
        EXPECT_EQ(r->name, QString::fromLatin1(c.name)) << c.line;
        EXPECT_EQ(r->args, c.args) << c.line;
        EXPECT_EQ(r->separator, c.separator) << c.line;
    }
    // An empty line, whitespace with a carriage return, and a lone "+" with no command all yield
    // no request.
    for (const char* empty : {"", "  \r", "+"}) {
        EXPECT_FALSE(rigctl::parse_request(empty)) << empty;
    }
}

TEST(RigctlProtocol, PlainAndExtendedAnswers) {
    // The parse result is dereferenced unchecked, so every line given to answer below must parse.
    const auto answer = [](const char* line, const rigctl::Reply& reply) {
        return rigctl::format_reply(*rigctl::parse_request(line), reply).toStdString();
    };
    rigctl::Reply freq;
    freq.values = {"7055000"};
    freq.labels = {"Frequency"};
    rigctl::Reply mode;
    mode.values = {"USB", "2400"};
    mode.labels = {"Mode", "Passband"};
    rigctl::Reply chk;
    chk.values = {"0"};
    chk.labels = {"ChkVFO"};
    // bare makes even the extended answer a single labelled value, with no command header and no
    // RPRT line, as the "+\chk_vfo" case shows.
    chk.bare = true;
    rigctl::Reply refused;
    // An error reply has no values and is written as RPRT followed by its negative code, -11 here.
    refused.error = rigctl::NotAvailable;

    EXPECT_EQ(answer("f", freq), "7055000\n");
    EXPECT_EQ(answer("+f", freq), "get_freq:\nFrequency: 7055000\nRPRT 0\n");
    EXPECT_EQ(answer(";f", freq), "get_freq:;Frequency: 7055000;RPRT 0\n");
    EXPECT_EQ(answer("m", mode), "USB\n2400\n");
    // A setter with an empty Reply answers only with the status; extended form repeats the name
    // and its arguments on the header line.
    EXPECT_EQ(answer("F 7055000", {}), "RPRT 0\n");
    EXPECT_EQ(answer("+F 7055000", {}), "set_freq: 7055000\nRPRT 0\n");
    EXPECT_EQ(answer("\\chk_vfo", chk), "0\n");
    EXPECT_EQ(answer("+\\chk_vfo", chk), "ChkVFO: 0\n");
    EXPECT_EQ(answer("T 1", refused), "RPRT -11\n");
    // The extended form keeps its header even for an error, then goes straight to the RPRT code.
    EXPECT_EQ(answer("+t", refused), "get_ptt:\nRPRT -11\n");
}

} // namespace
