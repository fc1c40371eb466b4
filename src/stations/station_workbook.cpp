#include "stations/station_workbook.h"

#include "stations/list_model.h"

#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QTime>

namespace station_workbook {

namespace {
const char* const kColumns[] = {"Frequenza", "Stazione", "Call",   "Tipo",  "Nazione",
                                "Lingua",    "B_time",   "E_time", "Notes", "Modo",
                                "BWidth",    "Atten",    "AGC"};
constexpr int kStartTime = station_sheet::kStartTime;
constexpr int kEndTime = station_sheet::kEndTime;

// A time cell as "HH:mm"; also taken: "H:mm" and seconds.
std::optional<QString> time_text(const QString& cell) {
    for (const char* format : {"H:mm", "H:mm:ss"}) {
        const QTime t = QTime::fromString(cell.trimmed(), QLatin1String(format));
        if (t.isValid()) {
            return t.toString(QStringLiteral("HH:mm"));
        }
    }
    return std::nullopt;
}
} // namespace

TextSheet sheet_of(const ListModel& stations) {
    TextSheet sheet{station_sheet::kSheetName, {station_sheet::header()}};
    for (int r = 0; r < stations.rowCount(); ++r) {
        QStringList row;
        const QVariant khz = stations.value(r, QStringLiteral("Frequenza"));
        row.append(khz.isNull()
                       ? QString()
                       : QString::number(khz.toDouble(), 'g', QLocale::FloatingPointShortest));
        for (int c = 1; c < 13; ++c) {
            QString text = stations.text(r, QLatin1String(kColumns[c]));
            if ((c == kStartTime || c == kEndTime) && text.isEmpty()) {
                text = QStringLiteral("00:00");
            }
            row.append(text);
        }
        sheet.rows.append(row);
    }
    return sheet;
}

bool store(QSqlDatabase db, const TextSheet& sheet, bool replace, QString* error,
           const std::function<void(int, int)>& progress) {
    const auto fail = [&](const QString& why) {
        db.rollback();
        *error = why;
        return false;
    };
    if (!db.transaction()) {
        *error = db.lastError().text();
        return false;
    }
    QSqlQuery q(db);
    if (replace &&
        (!q.exec(QStringLiteral("DELETE FROM tbl_frequency")) ||
         !q.exec(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = 'tbl_frequency'")))) {
        return fail(q.lastError().text());
    }
    QString columns;
    QString marks;
    for (const char* c : kColumns) {
        columns += (columns.isEmpty() ? QString() : QStringLiteral(", ")) + QLatin1String(c);
        marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
    }
    if (!q.prepare(
            QStringLiteral("INSERT INTO tbl_frequency (%1) VALUES (%2)").arg(columns, marks))) {
        return fail(q.lastError().text());
    }
    const int n = int(sheet.rows.size()) - 1;
    for (int i = 1; i <= n; ++i) {
        const QStringList& row = sheet.rows[i];
        const auto cell = [&row](int c) { return c < row.size() ? row[c] : QString(); };
        if (progress) {
            progress(i, n);
        }
        const QString sheet_row = QStringLiteral("row %1 of the sheet").arg(i + 1);
        QVariant khz;
        if (!cell(0).trimmed().isEmpty()) {
            bool ok = false;
            const double v = cell(0).trimmed().toDouble(&ok);
            if (!ok) {
                return fail(QStringLiteral("%1: the frequency \"%2\" is not a number")
                                .arg(sheet_row, cell(0)));
            }
            khz = v;
        }
        q.addBindValue(khz);
        for (int c = 1; c < 13; ++c) {
            QString text = cell(c);
            // A schedule without a time gives ":" (empty hours and minutes).
            if ((c == kStartTime || c == kEndTime) &&
                (text.trimmed().isEmpty() || text.trimmed() == u':')) {
                text.clear();
            } else if (c == kStartTime || c == kEndTime) {
                const auto time = time_text(text);
                if (!time) {
                    return fail(QStringLiteral("%1: the time \"%2\" is not a time HH:mm")
                                    .arg(sheet_row, text));
                }
                text = *time;
            }
            q.addBindValue(text.isEmpty() ? QVariant() : QVariant(text));
        }
        if (!q.exec()) {
            return fail(sheet_row + QStringLiteral(": ") + q.lastError().text());
        }
    }
    if (!db.commit()) {
        return fail(db.lastError().text());
    }
    return true;
}

} // namespace station_workbook
