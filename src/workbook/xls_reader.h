#pragma once

#include "workbook/xls_writer.h"

#include <optional>

// Reads one sheet of an Excel 97-2003 workbook as text: the sheet of that
// name (any case), else the first sheet. Text cells as they stand, numbers in
// their shortest decimal form with ".", times as "HH:mm".
std::optional<TextSheet> read_xls_sheet(const QString& path, const QString& sheet_name,
                                        QString* error);
