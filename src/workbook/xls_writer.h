#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The format's limits: a row number is 16 bits, a column number 8.
constexpr int kMaxSheetRows = 65536;
constexpr int kMaxSheetColumns = 256;

// A sheet of text cells, row by row.
struct TextSheet {
    QString name;
    QVector<QStringList> rows;
};

// Writes an Excel 97-2003 workbook (.xls) of text cells: the compound
// document from libgsf, the BIFF8 records inside written here. The file is
// replaced only when the whole workbook was written. A sheet beyond the
// format's rows or columns is refused, never cut or wrapped.
bool write_xls(const QString& path, const QVector<TextSheet>& sheets, QString* error);

// The BIFF8 "Workbook" stream of those sheets, padded to 4096 bytes; the
// sheets must be within the format's limits.
QByteArray biff8_workbook_stream(const QVector<TextSheet>& sheets);
