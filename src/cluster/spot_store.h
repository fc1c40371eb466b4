#pragma once

#include "cluster/cluster_text.h"

#include <QSqlDatabase>

// The spots of this run, tbl_spotter: each one stored with the oldest beyond
// the last 100 deleted in the same transaction.
namespace spot_store {

constexpr int kept = 100;

bool add(QSqlDatabase db, const cluster_text::Spot& spot, QString* error);

} // namespace spot_store
