#pragma once

#include "channels/channel_codes.h"

#include <QSqlDatabase>
#include <QVector>

// The channel table, tbl_channel, rows 1..199: channels read from the
// receiver are written in one transaction, all or nothing.
namespace channel_table {

// Writes each channel into its row: frequency and settings as read, the
// station texts emptied ("Empty channel" as the station of an empty one).
// Rows outside 1..199 are never touched. False with *error, nothing written.
bool store(QSqlDatabase db, const QVector<channel_codes::Channel>& channels, QString* error);

// Channels 1..199 in their order, as the table holds them (a missing row
// reads as an empty channel).
QVector<channel_codes::Channel> load(QSqlDatabase db);

} // namespace channel_table
