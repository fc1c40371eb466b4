#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// A sheet of text cells, row by row.
struct TextSheet {
    QString name;
    QVector<QStringList> rows;
};

// Writes an Excel 97-2003 workbook (.xls) of text cells: the compound
// document from libgsf, the BIFF8 records inside written here. The file is
// replaced only when the whole workbook was written.
bool write_xls(const QString& path, const QVector<TextSheet>& sheets, QString* error);

// The BIFF8 "Workbook" stream of those sheets, padded to 4096 bytes.
QByteArray biff8_workbook_stream(const QVector<TextSheet>& sheets);
