#pragma once

#include "workbook/xls_writer.h"

#include <QList>
#include <functional>
#include <optional>

// Picks, from a workbook's sheet names in workbook order, the indexes of the
// sheets to read, in the order they are wanted.
using SheetChoice = std::function<QList<int>(const QStringList& names)>;

// Reads the chosen sheets of an Excel 97-2003 workbook as text (see below).
// Cells right of max_columns are left out unread, so a workbook costs memory
// for the cells that are wanted, wherever its cells stand.
std::optional<QVector<TextSheet>> read_xls_sheets(const QString& path, const SheetChoice& choose,
                                                  int max_columns, QString* error);
std::optional<QVector<TextSheet>> read_biff8_sheets(const QByteArray& stream,
                                                    const SheetChoice& choose, int max_columns,
                                                    QString* error);

// Reads one sheet of an Excel 97-2003 workbook as text: the sheet of that
// name (any case), else the first sheet. Text cells as they stand, numbers in
// their shortest decimal form with ".", times as "HH:mm", dates as
// "yyyy-MM-dd"; each row ends at its last cell. The compound document is opened with libgsf; the
// BIFF8 records are read here, every length checked against its record.
std::optional<TextSheet> read_xls_sheet(const QString& path, const QString& sheet_name,
                                        QString* error);

// The same from the workbook's BIFF8 "Workbook" stream; *error says why a
// stream is refused.
std::optional<TextSheet> read_biff8_sheet(const QByteArray& stream, const QString& sheet_name,
                                          QString* error);
