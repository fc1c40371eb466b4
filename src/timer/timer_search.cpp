#include "timer/timer_search.h"

namespace timer_search {

std::optional<int> hhmm(const QString& text) {
    if (text.size() != 5 || text[2] != u':') {
        return std::nullopt;
    }
    for (int i : {0, 1, 3, 4}) {
        if (text[i] < u'0' || text[i] > u'9') {
            return std::nullopt;
        }
    }
    const int hours = text.left(2).toInt();
    const int minutes = text.mid(3, 2).toInt();
    if (hours > 23 || minutes > 59) {
        return std::nullopt;
    }
    return hours * 100 + minutes;
}

QString hhmm_text(int value) {
    return QStringLiteral("%1:%2")
        .arg(value / 100, 2, 10, QLatin1Char('0'))
        .arg(value % 100, 2, 10, QLatin1Char('0'));
}

Found find_next_event(const QVector<Row>& rows, int now) {
    Found found;
    QVector<std::pair<int, int>> times(rows.size(), {-1, -1});
    for (int i = 0; i < rows.size(); ++i) {
        const auto start = hhmm(rows[i].start);
        const auto stop = hhmm(rows[i].stop);
        if (!start || !stop) {
            found.skipped.append(i);
            continue;
        }
        times[i] = {*start, *stop};
    }
    // Today's later starts first; failing those, tomorrow's from the earliest.
    for (const bool later : {true, false}) {
        int best = 2400;
        for (int i = 0; i < rows.size(); ++i) {
            const auto [s, t] = times[i];
            if (s <= 0 || s > best || s == now || (s > now) != later) {
                continue;
            }
            best = s;
            found.row = i;
            found.start = s;
            found.stop = t;
        }
        if (found.row >= 0) {
            break;
        }
    }
    return found;
}

} // namespace timer_search
