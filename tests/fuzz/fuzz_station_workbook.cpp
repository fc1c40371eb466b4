// Workbook files of any content: the reader either refuses them with a reason
// or delivers text cells, and storing those cells as stations either succeeds
// or names the row it could not convert, leaving the table as it was.
#include "common/program_folder.h"
#include "settings/settings.h"
#include "stations/database_files.h"
#include "stations/station_workbook.h"
#include "workbook/xls_reader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace {
struct Setup {
    Setup() {
        const ProgramFolder folder(dir.path());
        const DatabaseFiles files = DatabaseFiles::from_settings(folder, Settings{});
        QString error;
        init_missing_databases(files, &error);
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fuzz"));
        db.setDatabaseName(files.station);
        if (!db.open()) {
            std::abort();
        }
        QSqlQuery(db).exec(QStringLiteral("PRAGMA synchronous = OFF"));
        QSqlQuery(db).exec(QStringLiteral("PRAGMA journal_mode = MEMORY"));
        workbook = dir.filePath(QStringLiteral("input.xls"));
    }
    int argc = 1;
    char name[5] = "fuzz";
    char* argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
    QTemporaryDir dir;
    QSqlDatabase db;
    QString workbook;
};

int station_count(QSqlDatabase& db) {
    QSqlQuery q(db);
    q.exec(QStringLiteral("SELECT COUNT(*) FROM tbl_frequency"));
    return q.next() ? q.value(0).toInt() : -1;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    QFile file(setup.workbook);
    if (!file.open(QIODevice::WriteOnly)) {
        std::abort();
    }
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    file.close();

    QString error;
    const auto sheet = read_xls_sheet(setup.workbook, QStringLiteral("Stations"), &error);
    if (!sheet) {
        if (error.isEmpty()) {
            std::abort(); // a refusal always says why
        }
        return 0;
    }
    const int before = station_count(setup.db);
    if (!station_workbook::store(setup.db, *sheet, true, &error)) {
        if (error.isEmpty() || station_count(setup.db) != before) {
            std::abort(); // a failed import names its reason and changes nothing
        }
    }
    return 0;
}
