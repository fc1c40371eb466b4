/*
 * Splits a station table into sheets of at most kStationsPerSheet station rows, each headed by the
 * header row, and finds a workbook's station sheets again by name. sheet_name gives the names
 * "Stations", "Stations (2)", … that sheets_of writes, and station_sheet_indexes recognises those
 * same names when reading, returning them in part order.
 */
#include "workbook/station_sheet.h"

#include <QRegularExpression>
#include <algorithm>
#include <map>

namespace station_sheet {

QString sheet_name(int part) {
    return part <= 1 ? kSheetName : QStringLiteral("%1 (%2)").arg(kSheetName).arg(part);
}

QVector<TextSheet> sheets_of(const QVector<QStringList>& table) {
    const QStringList head = table.isEmpty() ? header() : table.first();
    const qsizetype stations = std::max<qsizetype>(0, table.size() - 1);
    QVector<TextSheet> sheets;
    qsizetype next = 1;
    // The do-while always makes at least one sheet, so an empty table gives one sheet holding only
    // the header. With kStationsPerSheet + 1 stations there are two sheets, and the second holds
    // one station.
    do {
        const qsizetype count = std::min<qsizetype>(kStationsPerSheet, stations - (next - 1));
        TextSheet sheet{sheet_name(int(sheets.size()) + 1), {head}};
        sheet.rows.reserve(count + 1);
        sheet.rows.append(table.mid(next, count));
        next += count;
        sheets.append(std::move(sheet));
    } while (next - 1 < stations);
    return sheets;
}

QList<int> station_sheet_indexes(const QStringList& names) {
    static const QRegularExpression continuation(
        QStringLiteral("^%1 \\((\\d{1,4})\\)$").arg(kSheetName),
        QRegularExpression::CaseInsensitiveOption);
    std::map<int, int> parts; // part -> index, the first sheet of a part wins
    for (int i = 0; i < names.size(); ++i) {
        int part = 0;
        if (names[i].compare(kSheetName, Qt::CaseInsensitive) == 0) {
            part = 1;
        } else if (const auto m = continuation.match(names[i]); m.hasMatch()) {
            part = m.captured(1).toInt();
        }
        if (part >= 1) {
            parts.emplace(part, i);
        }
    }
    // Continuations without a plain "Stations" sheet are ignored, and the first sheet is read
    // instead.
    if (!parts.count(1)) {
        return names.isEmpty() ? QList<int>{} : QList<int>{0};
    }
    QList<int> out;
    for (const auto& [part, index] : parts) {
        out.append(index);
    }
    return out;
}

} // namespace station_sheet
