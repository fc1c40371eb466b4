/*
 * Tests where the program folder is chosen and how it is first filled. choose_program_folder takes
 * a --home path, the executable's folder and a data folder. prepare_program_folder makes the
 * chosen folder, filling it from a shared folder that holds country.dat. When the place is
 * unusable, it returns false and reports the reason through its error text. Temporary directories
 * keep every case apart.
 */
#include "common/program_folder.h"
#include "stations/folder_setup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// --home first; then the executable's folder when it holds the settings
// file; else the per-user folder.
TEST(ProgramFolderChoice, HomeThenPortableThenPerUser) {
    QTemporaryDir exe;
    QTemporaryDir data;
    const QString user = QDir(data.path()).filePath("sondrel");
    // A non-empty home path wins even though that folder does not exist.
    EXPECT_EQ(choose_program_folder("/tmp/elsewhere", exe.path(), data.path()), "/tmp/elsewhere");
    // With no home path and no settings file beside the executable, the choice is the sondrel
    // subfolder of the data folder.
    EXPECT_EQ(choose_program_folder("", exe.path(), data.path()), user);
    // An empty sondrel.ini beside the executable is enough to choose the executable's folder.
    QFile ini(QDir(exe.path()).filePath("sondrel.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.close();
    EXPECT_EQ(choose_program_folder("", exe.path(), data.path()), exe.path());
}

// A first start makes the whole folder; a second leaves it alone; a file in
// its place or a parent that cannot be written is said, nothing touched.
TEST(ProgramFolderSetup, FirstStartAndBadPlaces) {
    QTemporaryDir shared;
    QFile country(QDir(shared.path()).filePath("country.dat"));
    ASSERT_TRUE(country.open(QIODevice::WriteOnly));
    country.write("I   Italy\n");
    country.close();
    QTemporaryDir data;
    // Two levels below the data folder, so missing parents must be made too.
    const QString folder = QDir(data.path()).filePath("deep/sondrel");
    QString error;
    ASSERT_TRUE(prepare_program_folder(folder, shared.path(), &error)) << error.toStdString();
    const QDir made(folder);
    // The settings file and both databases are made, and country.dat is copied from the shared
    // folder.
    for (const char* name : {"sondrel.ini", "sondrel.db", "logbook.db", "country.dat"}) {
        EXPECT_TRUE(QFileInfo(made.filePath(name)).isFile()) << name;
    }
    for (const char* name : {"AudioRec", "IPFiles"}) {
        EXPECT_TRUE(QFileInfo(made.filePath(name)).isDir()) << name;
    }
    QFile ini(made.filePath("sondrel.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Append));
    // A line appended before the second call shows whether that call rewrites the settings file.
    ini.write("[Radio]\nmodel=535\n");
    ini.close();
    ASSERT_TRUE(prepare_program_folder(folder, shared.path(), &error));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ini.readAll().endsWith("model=535\n")) << "an existing folder is left alone";
    ini.close();

    const QString file_in_place = QDir(data.path()).filePath("a_file");
    QFile f(file_in_place);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("mine");
    f.close();
    // A file at the folder's path is refused, and its bytes stay "mine".
    EXPECT_FALSE(prepare_program_folder(file_in_place, shared.path(), &error));
    EXPECT_TRUE(error.contains("is a file")) << error.toStdString();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "mine");
    f.close();
    // The data home itself a file ($XDG_DATA_HOME pointing at one): named.
    EXPECT_FALSE(
        prepare_program_folder(QDir(file_in_place).filePath("sondrel"), shared.path(), &error));
    EXPECT_EQ(
        error,
        QString("%1/sondrel could not be made: %1 is a file, not a folder").arg(file_in_place));

    if (geteuid() != 0) { // root writes anywhere
        QTemporaryDir locked;
        // Read and execute without write keep a subfolder from being made; write is given back
        // afterwards so QTemporaryDir can delete the folder.
        QFile::setPermissions(locked.path(), QFile::ReadOwner | QFile::ExeOwner);
        error.clear();
        EXPECT_FALSE(
            prepare_program_folder(QDir(locked.path()).filePath("sondrel"), shared.path(), &error));
        EXPECT_TRUE(error.contains("could not be made")) << error.toStdString();
        QFile::setPermissions(locked.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

} // namespace
