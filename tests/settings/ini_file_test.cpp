/*
 * Tests for IniFile, which parses settings bytes into sections and keys, answers lookups with
 * caller-supplied defaults, and edits in place so that to_bytes returns each untouched line
 * exactly as it was read. Lookups ignore the case of section and key names, and the first of
 * repeated sections or keys is the one found. Integers are decimal or 0x hexadecimal with optional
 * surrounding spaces; anything else, or a value beyond int, gives the default. load and save go
 * through files, and a file larger than max_file_size is neither parsed nor overwritten.
 */
#include "settings/ini_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Mixes CRLF line ends, comment lines, trailing spaces after a value, a key no test reads and a
// non-UTF-8 byte, so lookups must trim and decode while writes must leave all of it unchanged.
const QByteArray kUserFile = "; Sondrel settings, edited by hand\r\n"
                             "[Radio]\r\n"
                             "model = 535   \r\n"
                             "; my receiver's port\r\n"
                             "ComPort=/dev/ttyUSB0\r\n"
                             "Mystery=keep me\r\n"
                             "\r\n"
                             "[audio]\r\n"
                             "squelch=42\r\n"
                             "Label=R\xe9"
                             "ception\r\n" // Latin-1 byte from an old editor
                             "\r\n"
                             "[bands]\r\n"
                             "br1=0x96\r\n";

TEST(IniFile, SectionsAndKeysMatchWithoutCase) {
    const IniFile ini = IniFile::from_bytes(kUserFile);
    EXPECT_EQ(ini.read_string("radio", "MODEL", "x"), "535");
    EXPECT_EQ(ini.read_string("RADIO", "comport", "x"), "/dev/ttyUSB0");
    EXPECT_EQ(ini.read_integer("Audio", "Squelch", 0), 42);
    // "0x96" is read as hexadecimal: 9 × 16 + 6 = 150.
    EXPECT_EQ(ini.read_integer("BANDS", "BR1", 0), 150);
    // The lone 0xE9 byte is not valid UTF-8, so the value is decoded as Latin-1 and comes back
    // with "é".
    EXPECT_EQ(ini.read_string("Audio", "label", ""), QString::fromUtf8("Réception"));
    EXPECT_FALSE(ini.value("Radio", "absent").has_value());
    EXPECT_FALSE(ini.value("nowhere", "model").has_value());
}

// The second [radio] section is ignored as a whole, so channel, found only there, is absent;
// inside the first section model=535 beats MODEL=525.
TEST(IniFile, FirstOfRepeatedSectionsAndKeysWins) {
    const IniFile ini = IniFile::from_bytes("[Radio]\nmodel=535\nMODEL=525\n[radio]\nmodel=999\n"
                                            "channel=7\n");
    EXPECT_EQ(ini.read_string("Radio", "model", ""), "535");
    EXPECT_FALSE(ini.value("Radio", "channel").has_value());
}

// Trailing text, a bare "0x", a decimal point and a value beyond int all give the default -1,
// while 2147483647, the largest int, still parses.
TEST(IniFile, IntegerValues) {
    struct Case {
        const char* text;
        int expected;
    } cases[] = {{"12", 12},   {" 7 ", 7},          {"-5", -5},
                 {"0x1F", 31}, {"0X10", 16},        {"abc", -1},
                 {"", -1},     {"12abc", -1},       {"0x", -1},
                 {"1.5", -1},  {"99999999999", -1}, {"2147483647", 2147483647}};
    for (const Case& c : cases) {
        const IniFile ini = IniFile::from_bytes(QByteArray("[s]\nk=") + c.text + "\n");
        EXPECT_EQ(ini.read_integer("s", "k", -1), c.expected) << c.text;
    }
}

TEST(IniFile, WritingAKeyKeepsEveryOtherLineByteForByte) {
    IniFile ini = IniFile::from_bytes(kUserFile);
    // The existing line is replaced in place, taking the caller's spelling "Squelch" and keeping
    // the CRLF ending; no other byte moves.
    ini.write_integer("Audio", "Squelch", 77);
    QByteArray expected = kUserFile;
    expected.replace("squelch=42\r\n", "Squelch=77\r\n");
    EXPECT_EQ(ini.to_bytes(), expected);

    // A new key goes after the last line of its section, a new section at
    // the end, both with the file's own line ends.
    ini.write_integer("RADIO", "HPOS", 12);
    ini.write_string("spotter", "login", "IK2XYZ");
    // HPOS lands after Mystery, the last non-blank line of [Radio], so the blank line separating
    // sections stays in place; the new section gets a blank line before it.
    expected.replace("Mystery=keep me\r\n", "Mystery=keep me\r\nHPOS=12\r\n");
    expected += "\r\n[spotter]\r\nlogin=IK2XYZ\r\n";
    EXPECT_EQ(ini.to_bytes(), expected);
    EXPECT_EQ(ini.read_integer("radio", "hpos", 0), 12);
}

TEST(IniFile, WrittenSquelchIsReadBackThroughLowerCaseKey) {
    QTemporaryDir dir;
    const QString path = dir.filePath("sondrel.ini");
    // A missing file gives an empty IniFile that can still be written to and saved, which creates
    // the file.
    IniFile ini = IniFile::load(path); // no file yet
    ini.write_integer("Audio", "Squelch", 33);
    ASSERT_TRUE(ini.save(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("Squelch=33"));
    // Reading back with lower-case names finds the key the file spells "Squelch".
    EXPECT_EQ(IniFile::load(path).read_integer("audio", "squelch", 0), 33);
}

// The last line is first ended with the file's CRLF, otherwise MAXI=1 would be glued onto model's
// value.
TEST(IniFile, LastLineWithoutLineEndGetsOneWhenAKeyFollows) {
    IniFile ini = IniFile::from_bytes("[Radio]\r\nmodel=525");
    ini.write_integer("Radio", "MAXI", 1);
    EXPECT_EQ(ini.to_bytes(), QByteArray("[Radio]\r\nmodel=525\r\nMAXI=1\r\n"));
}

TEST(IniFile, JunkAndBinaryContentGiveDefaults) {
    // The explicit length 30 keeps the embedded NUL byte; malformed headers, keys without a name
    // or without "=" and raw high bytes must yield no Radio/model entry.
    QByteArray junk("\x00\xff\xfe[\x01=\n=\n[]\n[Radio\nmodel\n\x80\x81=\x82\n", 30);
    for (int i = 0; i < 256; ++i) {
        junk.append(char(i));
    }
    const IniFile ini = IniFile::from_bytes(junk);
    EXPECT_EQ(ini.read_string("Radio", "model", "525"), "525");
    EXPECT_EQ(ini.read_integer("Radio", "HDIM", 760), 760);
}

TEST(IniFile, OversizedFileIsNotReadAndNeverOverwritten) {
    QTemporaryDir dir;
    const QString path = dir.filePath("sondrel.ini");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Radio]\nmodel=535\n");
    ASSERT_TRUE(f.resize(IniFile::max_file_size + 1)); // sparse: cheap to make
    f.close();

    // One byte over the limit: error() is set and every lookup gives its default.
    IniFile ini = IniFile::load(path);
    EXPECT_FALSE(ini.error().isEmpty());
    EXPECT_EQ(ini.read_string("Radio", "model", "525"), "525");
    ini.write_integer("Radio", "HPOS", 1);
    QString error;
    // save refuses instead of replacing the oversized file with the tiny in-memory copy; the size
    // check below confirms the file was left untouched.
    EXPECT_FALSE(ini.save(path, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(QFileInfo(path).size(), IniFile::max_file_size + 1);
}

} // namespace
