/*
 * Tests for Settings as read_settings builds it from an IniFile, and for SettingsStore, which
 * loads a settings file and at close writes back window geometry and volumes. Absent keys fall
 * back to fixed defaults, and derived accessors turn raw strings into a baud rate, a serial device
 * path, step values and port numbers, falling back or clamping when a value is out of range or not
 * numeric. Which speeds and flags are honoured depends on the model: 535 or, by default, 525.
 * Saving rewrites only the keys it owns, and on a full disk it fails with a message, keeping the
 * old file and leaving no temporary file behind.
 */
#include "settings/ini_file.h"
#include "settings/settings.h"
#include "settings/settings_store.h"
#include "support/full_disk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Bypasses the file system so each case can give its settings as literal text.
Settings from(const QByteArray& text) {
    return read_settings(IniFile::from_bytes(text));
}

// Only the model is set, so every other field shows its default; the second block checks that the
// Schedules keys override the three schedule defaults.
TEST(Settings, OnlyTheModelGivesA535WithEveryOtherDefault) {
    const Settings s = from("[Radio]\nmodel=535\n");
    EXPECT_TRUE(s.is_535());
    EXPECT_EQ(s.baud_rate(), 4800);
    // com_port keeps the raw text, while serial_device maps the number to a device: "1" becomes
    // /dev/ttyS0.
    EXPECT_EQ(s.com_port, "1");
    EXPECT_EQ(s.serial_device(), "/dev/ttyS0");
    EXPECT_EQ(s.channel_number(), 1);
    EXPECT_EQ(s.initial_step_selection(), 2);
    EXPECT_EQ(s.user_step_units(), 2500);
    EXPECT_EQ(s.autospeed, 500);
    EXPECT_EQ(s.br[0], 150);
    EXPECT_EQ(s.br[14], 25670);
    EXPECT_EQ(s.ham[10], 26500);
    EXPECT_EQ(s.mar[8], 25097);
    EXPECT_EQ(s.per[4], 10000);
    EXPECT_EQ(s.hdim, 760);
    EXPECT_EQ(s.vdim, 667);
    EXPECT_EQ(s.ip_addr, "127.0.0.1");
    EXPECT_EQ(s.decoder_port(), 1234);
    EXPECT_EQ(s.schedules_eibi_url, "http://www.eibispace.de/dx/");
    EXPECT_EQ(s.schedules_use_hfcc, 1);
    EXPECT_EQ(s.schedules_check_days, 7);
    const Settings own =
        from("[Schedules]\nEiBi=http://127.0.0.1:8000/\nuse_hfcc=0\ncheck_days=1\n");
    EXPECT_EQ(own.schedules_eibi_url, "http://127.0.0.1:8000/");
    EXPECT_EQ(own.schedules_use_hfcc, 0);
    EXPECT_EQ(own.schedules_check_days, 1);
}

// On the default 525 an unsupported ComSpeed such as 9600 falls back to 1200 while 300 is kept;
// the 535 uses 4800 whatever is set. converter counts only on the 525 and ecss only on the 535. A
// numeric ComPort n gives /dev/ttyS(n-1), a path is used unchanged and 0 gives no device.
// initial_step 9 becomes 7 and -3 becomes 0, non-numeric text gives 2, and user_step 12345 yields
// 1234, non-numeric 2500.
TEST(Settings, DerivedValues) {
    struct Case {
        const char* file;
        int baud;
        bool converter;
        bool ecss;
        int step_selection;
        int user_step;
        const char* device;
    } cases[] = {
        {"[Radio]\nComSpeed=9600", 1200, false, false, 2, 2500, "/dev/ttyS0"},
        {"[Radio]\nComSpeed=300\nComPort=3", 300, false, false, 2, 2500, "/dev/ttyS2"},
        {"[Radio]\nComSpeed=4800\nconverter=1", 4800, true, false, 2, 2500, "/dev/ttyS0"},
        {"[Radio]\nmodel=535\nComSpeed=300\nconverter=1\necss=1", 4800, false, true, 2, 2500,
         "/dev/ttyS0"},
        {"[Radio]\necss=1\ninitial_step=9", 1200, false, false, 7, 2500, "/dev/ttyS0"},
        {"[radio]\ninitial_step=0\nuser_step=12345", 1200, false, false, 0, 1234, "/dev/ttyS0"},
        {"[Radio]\ninitial_step=-3\nuser_step=abc", 1200, false, false, 0, 2500, "/dev/ttyS0"},
        {"[Radio]\nComPort=/dev/ttyUSB0\ninitial_step=x", 1200, false, false, 2, 2500,
         "/dev/ttyUSB0"},
        {"[Radio]\nComPort=0", 1200, false, false, 2, 2500, ""},
    };
    for (const Case& c : cases) {
        const Settings s = from(c.file);
        EXPECT_EQ(s.baud_rate(), c.baud) << c.file;
        EXPECT_EQ(s.converter_flag(), c.converter) << c.file;
        EXPECT_EQ(s.ecss_flag(), c.ecss) << c.file;
        EXPECT_EQ(s.initial_step_selection(), c.step_selection) << c.file;
        EXPECT_EQ(s.user_step_units(), c.user_step) << c.file;
        EXPECT_EQ(s.serial_device(), QString::fromLatin1(c.device)) << c.file;
    }
}

// Non-numeric text gives the default, and channel_text reports the number actually used, "1", not
// the "abc" in the file.
TEST(Settings, NonNumericTextKeysFallBackToTheirDefaults) {
    const Settings s = from("[Radio]\nchannel=abc\n[decoder]\nIPPort=http\n");
    EXPECT_EQ(s.channel_number(), 1);
    EXPECT_EQ(s.channel_text(), "1");
    EXPECT_EQ(s.decoder_port(), 1234);
}

TEST(Settings, TrackingAndRigctldPorts) {
    const Settings none = from("");
    EXPECT_EQ(none.tracking_port_number(), 4535);
    EXPECT_EQ(none.rigctld_port_number(), 4532);
    EXPECT_EQ(none.rigctld_enabled, 0);
    EXPECT_EQ(none.tracking_program, "");
    const Settings set = from("[tracking]\nport=5000\nprogram=gpredict -x\n[rigctld]\nenabled=1\n"
                              "port=4600\n");
    EXPECT_EQ(set.tracking_port_number(), 5000);
    EXPECT_EQ(set.tracking_program, "gpredict -x");
    EXPECT_EQ(set.rigctld_enabled, 1);
    EXPECT_EQ(set.rigctld_port_number(), 4600);
    // A port of 0, one above 65535, a negative one or non-numeric text all fall back to 4532.
    for (const char* bad : {"0", "65536", "-1", "abc"}) {
        EXPECT_EQ(from(QByteArray("[rigctld]\nport=") + bad).rigctld_port_number(), 4532) << bad;
    }
}

// The 535 gets a single line; the 525 gets three, receiver, port and speed, with their exact
// padding and the trailing space after the model.
TEST(Settings, ReceiverInfoLines) {
    EXPECT_EQ(from("[Radio]\nmodel=535").receiver_info_lines(),
              QStringList{"INFO > Selected receiver JRC-535"});
    EXPECT_EQ(from("[Radio]\nComPort=4\nComSpeed=2400").receiver_info_lines(),
              (QStringList{"INFO > Selected receiver  = JRC-525 ", "INFO > Selected COM port  = 4",
                           "INFO > Selected COM speed = 2400"}));
}

TEST(Settings, CloseWritesVolumesAndWindowAndKeepsTheRest) {
    QTemporaryDir dir;
    const QString path = dir.filePath("sondrel.ini");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("; mine\n[Radio]\nmodel=535\nHDIM=900\n[Audio]\nsquelch=200\n");
    }
    SettingsStore store(path);
    EXPECT_EQ(store.settings().squelch, 200);
    // The first three arguments are the realtime, playback and squelch volumes, and the braces
    // give horizontal and vertical position, width, height and the maximised flag, as the written
    // file below shows.
    ASSERT_TRUE(store.save_window_and_volumes(11, 12, 13, {5, 6, 1024, 700, true}));

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // HDIM is updated where it stood, each new key follows the last line of its section in the
    // order written, the comment and model are kept, and squelch takes the spelling "Squelch".
    EXPECT_EQ(f.readAll(), QByteArray("; mine\n[Radio]\nmodel=535\nHDIM=1024\nHPOS=5\nVPOS=6\n"
                                      "VDIM=700\nMAXI=1\n[Audio]\nSquelch=13\nrealtime=11\n"
                                      "playback=12\n"));
    const Settings again = SettingsStore(path).settings();
    EXPECT_EQ(again.squelch, 13);
    EXPECT_EQ(again.maxi, 1);
}

// A close on a full disk must neither empty nor shorten the settings file.
TEST(Settings, AFullDiskKeepsTheOldFileAndSaysWhy) {
    FullDisk disk;
    ASSERT_TRUE(disk.valid());
    const QByteArray old = "[Radio]\nmodel=535\nComPort=/dev/ttyUSB0\n";
    ASSERT_TRUE(disk.put("sondrel.ini", old));
    SettingsStore store(disk.path("sondrel.ini"));
    // The disk is filled only after the store has loaded, so reading succeeds and only the save
    // meets the full disk.
    disk.fill();

    QString error;
    EXPECT_FALSE(store.save_window_and_volumes(11, 12, 13, {5, 6, 1024, 700, false}, &error))
        << disk.kind();
    EXPECT_FALSE(error.isEmpty());
    QFile f(disk.path("sondrel.ini"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), old) << disk.kind();
    // With Hidden, the pattern also catches a dot-prefixed sibling, so nothing but the original
    // file may remain.
    EXPECT_EQ(QDir(disk.path(".")).entryList({"sondrel.ini*"}, QDir::Files | QDir::Hidden),
              QStringList{"sondrel.ini"})
        << "no temporary file is left behind";
}

} // namespace
