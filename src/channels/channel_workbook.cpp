/*
 * Converts the channel table to and from a single-sheet XLS workbook. export_channels writes one
 * text row per channel loaded by channel_table::load, below a fixed eleven-column header.
 * read_channels starts from the loaded table, overwrites every channel from its sheet row by
 * position, and refuses the whole sheet on the first bad frequency or when no row has one.
 * import_channels writes the result through channel_table::write only after read_channels has
 * accepted the entire sheet.
 */
#include "channels/channel_workbook.h"

#include "channels/channel_table.h"
#include "receiver/command_set.h"
#include "workbook/xls_reader.h"
#include "workbook/xls_writer.h"

#include <cmath>

namespace channel_workbook {

namespace {
const QStringList& header() {
    // The header is built once and shared by export, the column-count check and the error text.
    static const QStringList h{
        QStringLiteral("ID"),      QStringLiteral("Frequency"), QStringLiteral("Station"),
        QStringLiteral("Call"),    QStringLiteral("Type"),      QStringLiteral("Country"),
        QStringLiteral("Remarks"), QStringLiteral("Mode"),      QStringLiteral("BWidth"),
        QStringLiteral("Atten"),   QStringLiteral("AGC")};
    return h;
}

// 9420, 9420.5: the number without fixed decimals.
QString plain_number(double khz) {
    // Three decimals first, then trailing zeros and any dot are removed. 9420.500 becomes
    // "9420.5", and 9420.000 becomes "9420.".
    QString t = QString::number(khz, 'f', 3);
    while (t.endsWith(u'0')) {
        t.chop(1);
    }
    // After the zeros are removed, "9420." loses its dot and becomes "9420".
    if (t.endsWith(u'.')) {
        t.chop(1);
    }
    return t;
}
} // namespace

bool export_channels(QSqlDatabase db, const QString& path, QString* error) {
    TextSheet sheet{kSheetName, {header()}};
    for (const channel_codes::Channel& c : channel_table::load(db)) {
        // An empty channel gets an empty frequency cell. This is the same test that read_channels
        // uses to mark a row empty.
        sheet.rows.append({QString::number(c.number), c.empty ? QString() : plain_number(c.khz),
                           c.station, c.call, c.type, c.country, c.remarks, c.mode, c.bandwidth,
                           c.attenuator, c.agc});
    }
    return write_xls(path, {sheet}, error);
}

std::optional<QVector<channel_codes::Channel>> read_channels(QSqlDatabase db, const QString& path,
                                                             const ReceiverOptions& options,
                                                             QString* error, QString* note) {
    // note is cleared up front, so it is empty on every return that does not set it.
    note->clear();
    // Picks only the first sheet whose name matches kSheetName, ignoring case. Any other sheets in
    // the workbook are never read.
    const auto chosen = [](const QStringList& names) -> QList<int> {
        for (int i = 0; i < names.size(); ++i) {
            if (names[i].compare(kSheetName, Qt::CaseInsensitive) == 0) {
                return {i};
            }
        }
        return {};
    };
    const auto sheets = read_xls_sheets(path, chosen, int(header().size()), error);
    if (!sheets) {
        return std::nullopt;
    }
    // A readable workbook that lacks the sheet gives an empty list rather than a failure, so it is
    // reported here.
    if (sheets->isEmpty()) {
        *error = QStringLiteral("The workbook has no sheet \"%1\".").arg(kSheetName);
        return std::nullopt;
    }
    const TextSheet& sheet = sheets->first();
    // Only the first (header) row is checked for width. Shorter data rows read their missing cells
    // as empty.
    if (sheet.rows.isEmpty() || sheet.rows.first().size() < header().size()) {
        *error = QStringLiteral("The sheet \"%1\" does not have the %2 columns %3.")
                     .arg(sheet.name)
                     .arg(header().size())
                     .arg(header().join(QStringLiteral(", ")));
        return std::nullopt;
    }
    QVector<channel_codes::Channel> channels = channel_table::load(db);
    for (channel_codes::Channel& c : channels) {
        // sheet.rows[0] is the header, so channel 1 reads sheet.rows[1]. A channel past the
        // sheet's last row reads as all empty cells.
        const int row = c.number; // sheet row c.number + 1, counted from 1
        const QStringList cells = row < sheet.rows.size() ? sheet.rows[row] : QStringList();
        const auto cell = [&cells](int column) {
            return column < cells.size() ? cells[column] : QString();
        };
        const QString frequency = cell(1).trimmed();
        bool ok = true;
        // An empty cell leaves ok true and khz 0. Text such as "9.4k" sets ok false, and "inf"
        // fails the isfinite check.
        const double khz = frequency.isEmpty() ? 0 : frequency.toDouble(&ok);
        if (!ok || !std::isfinite(khz)) {
            *error = QStringLiteral("Row %1 of the sheet \"%2\": the frequency \"%3\" is not a "
                                    "number of kHz. Nothing was imported.")
                         .arg(row + 1)
                         .arg(sheet.name, frequency);
            return std::nullopt;
        }
        // Only non-empty frequencies are checked against the receiver. When frequency_digits gives
        // nothing for one, the import stops and the error names that range.
        if (!frequency.isEmpty() && !channel_codes::frequency_digits(khz, options)) {
            const command_set::TuningRange range = command_set::tuning_range(options);
            *error = QStringLiteral("Row %1 of the sheet \"%2\": the frequency \"%3\" is not "
                                    "between %4 and %5 kHz, what the receiver tunes. Nothing was "
                                    "imported.")
                         .arg(row + 1)
                         .arg(sheet.name, frequency, QString::number(range.lowest_hz / 1000.0),
                              QString::number(range.highest_hz / 1000.0, 'f', 0));
            return std::nullopt;
        }
        // Every field is overwritten, including those with empty cells, so the sheet replaces the
        // whole row.
        c.empty = frequency.isEmpty();
        c.khz = khz;
        c.station = cell(2);
        c.call = cell(3);
        c.type = cell(4);
        c.country = cell(5);
        c.remarks = cell(6);
        c.mode = cell(7);
        c.bandwidth = cell(8);
        c.attenuator = cell(9);
        c.agc = cell(10);
    }
    const qsizetype last = sheet.rows.size(); // the header is row 1
    // Rows beyond the 199 channels plus the header are counted but never read. With 201 rows, for
    // example, the note says rows 201 to 201 were left out.
    if (last > channels.size() + 1) {
        *note = QStringLiteral("Rows %1 to %2 of the sheet \"%3\" were left out: the receiver "
                               "has %4 channels.")
                    .arg(channels.size() + 2)
                    .arg(last)
                    .arg(sheet.name)
                    .arg(channels.size());
    }
    // The import is refused when every channel is empty, so the table is never wiped by a sheet
    // that has no frequencies.
    if (std::none_of(channels.cbegin(), channels.cend(), [](const auto& c) { return !c.empty; })) {
        *error = QStringLiteral("The sheet \"%1\" holds no channel (no row has a frequency). "
                                "Nothing was imported.")
                     .arg(sheet.name);
        return std::nullopt;
    }
    return channels;
}

bool import_channels(QSqlDatabase db, const QString& path, const ReceiverOptions& options,
                     QString* error, QString* note) {
    const auto channels = read_channels(db, path, options, error, note);
    // write runs only if read_channels succeeded. Otherwise error already holds the reason and
    // nothing is written.
    return channels && channel_table::write(db, *channels, error);
}

} // namespace channel_workbook
