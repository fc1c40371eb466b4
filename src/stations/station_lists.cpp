#include "stations/station_lists.h"

#include "stations/station_database.h"

#include <QSqlQuery>

StationLists::StationLists(StationDatabase& db, QObject* parent) : QObject(parent), db_(db) {
    for (const ListLayout& layout : list_layouts()) {
        lists_.push_back(std::make_unique<ListModel>(layout, this));
    }
}

ListModel& StationLists::list(ListLayout::Id id) {
    for (auto& l : lists_) {
        if (l->layout().id == id) {
            return *l;
        }
    }
    return *lists_.front();
}

QSqlDatabase StationLists::database_of(ListLayout::Id id) const {
    return list_layout(id).database == ListLayout::Database::Logbook ? db_.logbook()
                                                                     : db_.station();
}

bool StationLists::reopen(ListLayout::Id id, QString* error) {
    return list(id).open_standard(database_of(id), error);
}

bool StationLists::collega_dbgrid(QString* error) {
    bool ok = true;
    for (auto& l : lists_) {
        if (l->layout().id == ListLayout::Id::Spots) {
            QSqlQuery(db_.station()).exec(QStringLiteral("delete from tbl_spotter"));
        }
        ok = reopen(l->layout().id, error) && ok;
    }
    return ok;
}
