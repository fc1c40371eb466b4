// Workbook streams of any content straight into the record reader: it either
// refuses them with a reason or delivers rows of at most 256 cells.
#include "workbook/xls_reader.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray stream(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QString error;
    const auto sheet = read_biff8_sheet(stream, QStringLiteral("Stations"), &error);
    if (!sheet) {
        if (error.isEmpty()) {
            std::abort();
        }
        return 0;
    }
    for (const QStringList& row : sheet->rows) {
        if (row.size() > 256) {
            std::abort();
        }
    }
    return 0;
}
