#pragma once

#include "cluster/cluster_text.h"

#include <QSqlDatabase>
#include <QVector>

// The spots of this run, tbl_spotter: each one stored with the oldest beyond
// the last 100 deleted in the same transaction.
namespace spot_store {

constexpr int kept = 100;

bool add(QSqlDatabase db, const cluster_text::Spot& spot, QString* error);
// Spots that arrived together, in one transaction.
bool add_all(QSqlDatabase db, const QVector<cluster_text::Spot>& spots, QString* error);

} // namespace spot_store
