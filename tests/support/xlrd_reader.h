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
inline std::optional<QVector<QStringList>> rows_read_by_xlrd(const QString& path, QString* error) {
    if (!QFile::exists(QStringLiteral("/usr/bin/python3"))) {
        return std::nullopt;
    }
    QProcess xlrd;
    xlrd.start(QStringLiteral("/usr/bin/python3"),
               {"-c",
                "import json,sys,xlrd; s=xlrd.open_workbook(sys.argv[1]).sheet_by_index(0);"
                "print(json.dumps([[str(v) for v in s.row_values(r)] for r in range(s.nrows)]))",
                path});
    QVector<QStringList> rows;
    if (!xlrd.waitForFinished(60000) || xlrd.exitCode() != 0) {
        *error = QString::fromUtf8(xlrd.readAllStandardError());
        return rows;
    }
    for (const auto& row : QJsonDocument::fromJson(xlrd.readAllStandardOutput()).array()) {
        QStringList cells;
        for (const auto& v : row.toArray()) {
            cells.append(v.toString());
        }
        rows.append(cells);
    }
    return rows;
}
