#pragma once

#include "receiver/channel_codes.h"

#include <QSqlDatabase>
#include <QString>
#include <QVector>
#include <optional>

struct ReceiverOptions;

// The channel table as a workbook: one sheet "channels", a header row and
// the channels 1..199 in their order, every cell a text (the frequency as a
// plain number of kHz, 9420 or 9420.5).
namespace channel_workbook {

inline const QString kSheetName = QStringLiteral("channels");

bool export_channels(QSqlDatabase db, const QString& path, QString* error);

// Sheet rows fill the channels by position: the first data row is channel
// 1, whatever its ID column says; channels beyond the sheet's last row are
// emptied. The whole sheet is checked first and written in one transaction:
// a workbook without the sheet, with fewer than the eleven columns or with a
// frequency that is not a number the receiver tunes changes nothing, and
// *error names what and where. Rows beyond the 199 channels are left out,
// and *note says so (empty when nothing was left out).
// A sheet that holds no channel at all (no row with a frequency) is refused.
// read_channels checks and gives the table as it would be; import_channels
// writes it too.
std::optional<QVector<channel_codes::Channel>> read_channels(QSqlDatabase db, const QString& path,
                                                             const ReceiverOptions& options,
                                                             QString* error, QString* note);
bool import_channels(QSqlDatabase db, const QString& path, const ReceiverOptions& options,
                     QString* error, QString* note);

} // namespace channel_workbook
