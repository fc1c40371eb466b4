#include "workbook/xls_reader.h"

#include <QFile>
#include <QLocale>
#include <QTime>
#include <freexl.h>

namespace {
QString cell_text(const FreeXL_CellValue& v) {
    switch (v.type) {
    case FREEXL_CELL_INT:
        return QString::number(v.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return QString::number(v.value.double_value, 'g', QLocale::FloatingPointShortest);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
        return QString::fromUtf8(v.value.text_value);
    case FREEXL_CELL_TIME: {
        const QString t = QString::fromUtf8(v.value.text_value);
        const QTime time = QTime::fromString(t, QStringLiteral("HH:mm:ss"));
        return time.isValid() ? time.toString(QStringLiteral("HH:mm")) : t;
    }
    default:
        return QString();
    }
}

struct Handle {
    const void* h = nullptr;
    ~Handle() {
        if (h) {
            freexl_close(h);
        }
    }
};
} // namespace

std::optional<TextSheet> read_xls_sheet(const QString& path, const QString& sheet_name,
                                        QString* error) {
    Handle book;
    if (freexl_open(QFile::encodeName(path).constData(), &book.h) != FREEXL_OK) {
        *error = QStringLiteral("%1 is not an Excel 97-2003 workbook").arg(path);
        return std::nullopt;
    }
    unsigned int count = 0;
    if (freexl_get_info(book.h, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK || count == 0) {
        *error = QStringLiteral("%1 holds no sheet").arg(path);
        return std::nullopt;
    }
    unsigned short chosen = 0;
    QString chosen_name;
    for (unsigned short i = 0; i < count; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(book.h, i, &name) == FREEXL_OK && name) {
            const QString n = QString::fromUtf8(name);
            if (i == 0) {
                chosen_name = n;
            }
            if (n.compare(sheet_name, Qt::CaseInsensitive) == 0) {
                chosen = i;
                chosen_name = n;
                break;
            }
        }
    }
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(book.h, chosen) != FREEXL_OK ||
        freexl_worksheet_dimensions(book.h, &rows, &columns) != FREEXL_OK) {
        *error = QStringLiteral("%1: the sheet cannot be read").arg(path);
        return std::nullopt;
    }
    TextSheet sheet{chosen_name, {}};
    for (unsigned int r = 0; r < rows; ++r) {
        QStringList row;
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue value;
            row.append(freexl_get_cell_value(book.h, r, c, &value) == FREEXL_OK ? cell_text(value)
                                                                                : QString());
        }
        sheet.rows.append(row);
    }
    return sheet;
}
