#pragma once

#include "receiver/channel_codes.h"
#include "receiver/channel_lookup.h"

#include <QSqlDatabase>
#include <QVector>

class StationLists;

// The channel table, tbl_channel, rows 1..199. Every write is one
// transaction: all of it or nothing.
namespace channel_table {

// Channels read from the receiver: frequency and settings as read, the
// station texts emptied ("Empty channel" as the station of an empty one).
// Rows outside 1..199 are never touched. False with *error, nothing written.
bool store(QSqlDatabase db, const QVector<channel_codes::Channel>& channels, QString* error);

// Channels as edited or imported: every field of each row as given.
bool write(QSqlDatabase db, const QVector<channel_codes::Channel>& channels, QString* error);

// Channels 1..199 in their order, as the table holds them (a missing row
// reads as an empty channel).
QVector<channel_codes::Channel> load(QSqlDatabase db);

// The frequency as the table's lists show it, three decimals; empty for an
// empty channel.
QString frequency_text(const channel_codes::Channel& channel);

// The station and call the Channels list shows for a channel, for the panel
// to name when the receiver reports or steps to it.
ChannelLookup labels_of(StationLists& lists);

} // namespace channel_table
