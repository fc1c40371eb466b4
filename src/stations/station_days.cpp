/*
 * Turns a Days text into a week bitmask with bit 1 for Monday through bit 7 for Sunday. An empty
 * text means every day. A text starting with a digit is read as ISO digits. Any other text is read
 * as comma-separated items of two-letter English names, and one unreadable item refuses the whole
 * text.
 */
#include "stations/station_days.h"

#include <QList>

namespace station_days {

namespace {

// Bits 1 to 7 all set; bit 0 stays clear because no day uses it.
constexpr quint8 kEveryDay = 0xFE;

// "Mo" .. "Su" as 1 .. 7; 0 for anything else.
int day_of(QStringView name) {
    static const char* const names[] = {"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"};
    for (int d = 0; d < 7; ++d) {
        if (name.compare(QLatin1String(names[d]), Qt::CaseInsensitive) == 0) {
            return d + 1;
        }
    }
    return 0;
}

// One item of a list: a day, a run of days written together ("SaSu"), or
// a range "Mo-Fr" that may wrap the week ("We-Mo").
std::optional<quint8> item_mask(QStringView item) {
    if (const qsizetype dash = item.indexOf(u'-'); dash >= 0) {
        const int from = day_of(item.left(dash));
        const int to = day_of(item.mid(dash + 1));
        if (!from || !to) {
            return std::nullopt;
        }
        quint8 mask = 0;
        // d % 7 + 1 steps Sunday (7) on to Monday (1), so "We-Mo" sets 3, 4, 5, 6, 7 and 1, and
        // "Sa-Sa" sets only Saturday.
        for (int d = from;; d = d % 7 + 1) {
            mask |= quint8(1u << d);
            if (d == to) {
                break;
            }
        }
        return mask;
    }
    // Without a dash the item must be whole names: "SaSu" reads Sa then Su, while the odd-length
    // "Sat" is refused.
    if (item.isEmpty() || item.size() % 2 != 0) {
        return std::nullopt;
    }
    quint8 mask = 0;
    for (qsizetype i = 0; i < item.size(); i += 2) {
        const int d = day_of(item.mid(i, 2));
        if (!d) {
            return std::nullopt;
        }
        mask |= quint8(1u << d);
    }
    return mask;
}

} // namespace

std::optional<quint8> mask_of(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        return kEveryDay;
    }
    // "125" sets bits 1, 2 and 5; a 0, an 8 or any non-digit, as in "1.Sa", refuses the whole
    // text.
    if (t.front().isDigit()) {
        quint8 mask = 0;
        for (QChar c : t) {
            if (c < u'1' || c > u'7') {
                return std::nullopt;
            }
            mask |= quint8(1u << (c.unicode() - u'0'));
        }
        return mask;
    }
    quint8 mask = 0;
    for (QStringView item : QStringView(t).split(u',')) {
        const auto m = item_mask(item.trimmed());
        if (!m) {
            return std::nullopt;
        }
        mask |= *m;
    }
    return mask;
}

} // namespace station_days
