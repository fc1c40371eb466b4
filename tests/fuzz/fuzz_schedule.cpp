// Schedule files of any content through one of the three readers (chosen by
// SCHEDULE_FORMAT at build time): no crash, and every row that comes out has
// the cells of the station workbook and a frequency.
#include "converter/schedule_converter.h"
#include "converter/schedule_text.h"
#include "workbook/station_sheet.h"

#include <cstdint>
#include <cstdlib>

using namespace schedule_converter;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const CodeLists lists{
        CodeList::from_lines({"HEAD", "USA United States", "B   Brazil", ";-- rule"}, 38),
        CodeList::from_lines({"HEAD", "BBC British Broadcasting Corporation"}, 53),
        CodeList::from_lines({"HEAD", "WOF Woofferton"}, 33),
        CodeList::eibi_languages(
            {"   I) Language codes.", "   E     English", "   II) Country codes."})};
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList lines = schedule_text::split_lines(schedule_text::decode(bytes));
    const Rows rows = convert(static_cast<Format>(SCHEDULE_FORMAT), lines, {}, lists);
    for (const QStringList& row : rows) {
        if (row.size() != station_sheet::kColumnCount || row[0].trimmed().isEmpty() ||
            row[6] == u"24:00" || row[7] == u"24:00") {
            std::abort();
        }
    }
    if (rows.size() > lines.size()) {
        std::abort(); // at most one row per line
    }
    return 0;
}
