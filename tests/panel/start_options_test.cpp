#include "app/start_options.h"

#include <gtest/gtest.h>

namespace {

TEST(StartOptions, DebugOnlyAsFirstArgumentAndHomeFolder) {
    struct Case {
        QStringList args;
        bool debug;
        const char* home;
        bool error;
    } cases[] = {
        {{}, false, "", false},
        {{"/debug"}, true, "", false},
        {{"--home", "/tmp/x", "/debug"}, false, "/tmp/x", false},
        {{"/debug", "--home", "/tmp/y"}, true, "/tmp/y", false},
        {{"/DEBUG"}, false, "", false},
        {{"--home"}, false, "", true},
        {{"--frobnicate"}, false, "", true},
        {{"-x"}, false, "", true},
        {{"--init", "--demo", "--home", "/tmp/z"}, false, "/tmp/z", false},
        {{"word"}, false, "", false},
    };
    for (const Case& c : cases) {
        const StartOptions o = parse_start_options(c.args);
        EXPECT_EQ(o.debug, c.debug) << c.args.join(' ').toStdString();
        EXPECT_EQ(o.home, QString::fromLatin1(c.home));
        EXPECT_EQ(!o.error.isEmpty(), c.error);
    }
}

} // namespace

namespace {

// The two servers, rigctld and the web remote, each with or without its port.
TEST(StartOptions, ServersWithAndWithoutTheirPort) {
    struct Case {
        QStringList args;
        bool rigctld;
        int port;
        bool error;
        bool web = false;
        int web_port = 0;
    } cases[] = {
        {{"--web"}, false, 0, false, true, 0},
        {{"--web=8080", "--rigctld"}, true, 0, false, true, 8080},
        {{"--web=0"}, false, 0, true},
        {{"--web=port"}, false, 0, true},
        {{}, false, 0, false},
        {{"--rigctld"}, true, 0, false},
        {{"/debug", "--rigctld=4600"}, true, 4600, false},
        {{"--rigctld=0"}, false, 0, true},
        {{"--rigctld=70000"}, false, 0, true},
        {{"--rigctld=abc"}, false, 0, true},
    };
    for (const Case& c : cases) {
        const StartOptions o = parse_start_options(c.args);
        EXPECT_EQ(o.rigctld, c.rigctld) << c.args.join(' ').toStdString();
        EXPECT_EQ(o.rigctld_port, c.port) << c.args.join(' ').toStdString();
        EXPECT_EQ(o.web, c.web) << c.args.join(' ').toStdString();
        EXPECT_EQ(o.web_port, c.web_port) << c.args.join(' ').toStdString();
        EXPECT_EQ(!o.error.isEmpty(), c.error) << c.args.join(' ').toStdString();
    }
}

} // namespace

namespace {

TEST(StartOptions, HelpAndVersion) {
    EXPECT_TRUE(parse_start_options({"--help"}).help);
    EXPECT_TRUE(parse_start_options({"-h"}).help);
    EXPECT_TRUE(parse_start_options({"--version"}).version);
    EXPECT_TRUE(parse_start_options({"--web-password"}).web_password);
    EXPECT_TRUE(sondrel_usage().startsWith("usage: sondrel"));
}

} // namespace
