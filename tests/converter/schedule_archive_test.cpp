/*
 * Tests unpack_schedule_archive on zips that QuaZip builds on the fly. A good archive unpacks its
 * files under their base names into the target folder and returns those names, while folder
 * entries are left out. Archives whose names lead outside the folder, that unpack to more than the
 * limit, or that are not zips at all are refused with a reason and leave no files behind.
 */
#include "converter/schedule_archive.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

namespace {

struct Entry {
    QString name;
    QByteArray bytes;
};

// Writes each entry under the name given, where a trailing slash makes a folder entry, and returns
// the path so a call can sit inside a case table. Failures are raised with EXPECT, so the table is
// still built.
QString make_zip(const QString& path, const QList<Entry>& entries) {
    QuaZip zip(path);
    EXPECT_TRUE(zip.open(QuaZip::mdCreate));
    for (const Entry& e : entries) {
        QuaZipFile f(&zip);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly, QuaZipNewInfo(e.name)));
        f.write(e.bytes);
        f.close();
    }
    zip.close();
    return path;
}

// HFCC's archive: its files under their own names in the folder, its folder
// entries ignored.
TEST(ScheduleArchive, TheFilesOfTheArchive) {
    QTemporaryDir dir;
    const QString zip = make_zip(dir.filePath("a26allx2.zip"),
                                 {{"a26allx2/", {}},
                                  {"a26allx2/A26all00.TXT", "; A26 ALL\n 6000 0000 0100\n"},
                                  {"site.txt", "WOF Woofferton\n"}});
    QString error;
    // The limit of 1048576 bytes counts the bytes unpacked, not the size of the archive.
    const auto files = unpack_schedule_archive(zip, dir.filePath("a26"), 1024 * 1024, &error);
    ASSERT_TRUE(files) << error.toStdString();
    // The entry under a26allx2/ lands directly in the target folder under its base name, and the
    // folder entry adds nothing to the list.
    EXPECT_EQ(*files, (QStringList{"A26all00.TXT", "site.txt"}));
    QFile schedule(dir.filePath("a26/A26all00.TXT"));
    ASSERT_TRUE(schedule.open(QIODevice::ReadOnly));
    EXPECT_EQ(schedule.readAll(), "; A26 ALL\n 6000 0000 0100\n");
}

// Archives that are refused leave nothing: a name leading out of the folder,
// one that unpacks to far more than it weighs, a file that is no archive.
TEST(ScheduleArchive, RefusedArchivesLeaveNothing) {
    QTemporaryDir dir;
    QFile junk(dir.filePath("junk.zip"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("<html>not found</html>");
    junk.close();
    const struct {
        QString zip;
        const char* why;
    } cases[] = {
        {make_zip(dir.filePath("evil.zip"), {{"good.txt", "kept?"}, {"../../evil.txt", "outside"}}),
         "names a file outside its folder: ../../evil.txt"},
        {make_zip(dir.filePath("absolute.zip"), {{"/tmp/evil.txt", "outside"}}),
         "names a file outside its folder"},
        {make_zip(dir.filePath("bomb.zip"),
                  {{"small.txt", "a"}, {"zeros.txt", QByteArray(32 * 1024 * 1024, '\0')}}),
         "unpacks to more than the 1048576 bytes"},
        {junk.fileName(), "junk.zip is not a zip archive"},
    };
    for (const auto& c : cases) {
        // Every case unpacks into the same folder, so each must leave it empty for the next check
        // to mean anything; evil.zip's good.txt comes first and must not remain either.
        const QString folder = dir.filePath("out");
        QString error;
        EXPECT_FALSE(unpack_schedule_archive(c.zip, folder, 1024 * 1024, &error))
            << c.zip.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String(c.why))) << error.toStdString();
        EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty())
            << c.zip.toStdString();
    }
    // Thirty-two MiB of zeros compress to under 200 KiB, so the bomb can only be caught by its
    // unpacked size.
    EXPECT_LT(QFileInfo(dir.filePath("bomb.zip")).size(), 200 * 1024) << "a small archive";
    EXPECT_FALSE(QFile::exists(dir.filePath("evil.txt")));
    // An absolute entry name must not be written at that absolute path either.
    EXPECT_FALSE(QFile::exists("/tmp/evil.txt"));
}

} // namespace
