#pragma once

#include "stations/list_model.h"

#include <QObject>
#include <array>
#include <memory>

class StationDatabase;

// The six lists of the main window, each kept open on its database.
class StationLists : public QObject {
    Q_OBJECT
public:
    explicit StationLists(StationDatabase& db, QObject* parent = nullptr);

    ListModel& list(ListLayout::Id id);
    StationDatabase& database() { return db_; }
    QSqlDatabase database_of(ListLayout::Id id) const;

    // Empties the spot table, then opens every list with its standard
    // statement, in the fixed order. Returns false if any failed.
    bool collega_dbgrid(QString* error = nullptr);
    bool reopen(ListLayout::Id id, QString* error = nullptr);

private:
    StationDatabase& db_;
    std::array<std::unique_ptr<ListModel>, ListLayout::count> lists_; // by Id
};
