#pragma once

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStringList>
#include <QVector>
#include <optional>

// Every row of a workbook's first sheet as xlrd (Debian's python3-xlrd) reads
// it, numbers as xlrd shows them; nothing when xlrd is not installed.
// sheet_name: where to put the first sheet's name.
inline std::optional<QVector<QStringList>> rows_read_by_xlrd(const QString& path, QString* error,
                                                             QString* sheet_name = nullptr) {
    if (!QFile::exists(QStringLiteral("/usr/bin/python3"))) {
        return std::nullopt;
    }
    QProcess xlrd;
    xlrd.start(QStringLiteral("/usr/bin/python3"),
               {"-c",
                "import json,sys,xlrd; s=xlrd.open_workbook(sys.argv[1]).sheet_by_index(0);"
                "print(json.dumps([s.name, [[str(v) for v in s.row_values(r)] for r in "
                "range(s.nrows)]]))",
                path});
    QVector<QStringList> rows;
    if (!xlrd.waitForFinished(60000) || xlrd.exitCode() != 0) {
        *error = QString::fromUtf8(xlrd.readAllStandardError());
        return rows;
    }
    const QJsonArray read = QJsonDocument::fromJson(xlrd.readAllStandardOutput()).array();
    if (sheet_name) {
        *sheet_name = read.at(0).toString();
    }
    for (const auto& row : read.at(1).toArray()) {
        QStringList cells;
        for (const auto& v : row.toArray()) {
            cells.append(v.toString());
        }
        rows.append(cells);
    }
    return rows;
}
