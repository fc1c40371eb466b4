#include "stations/station_lists.h"

#include "stations/station_database.h"

#include <QSqlQuery>

StationLists::StationLists(StationDatabase& db, QObject* parent) : QObject(parent), db_(db) {
    for (const ListSpec& spec : list_specs()) {
        lists_.push_back(std::make_unique<ListModel>(spec, this));
    }
}

ListModel& StationLists::list(ListSpec::Id id) {
    for (auto& l : lists_) {
        if (l->spec().id == id) {
            return *l;
        }
    }
    return *lists_.front();
}

QSqlDatabase StationLists::database_of(ListSpec::Id id) const {
    return list_spec(id).database == ListSpec::Database::Logbook ? db_.logbook() : db_.station();
}

bool StationLists::reopen(ListSpec::Id id, QString* error) {
    return list(id).open_standard(database_of(id), error);
}

bool StationLists::collega_dbgrid(QString* error) {
    bool ok = true;
    for (auto& l : lists_) {
        if (l->spec().id == ListSpec::Id::Spots) {
            QSqlQuery(db_.station()).exec(QStringLiteral("delete from tbl_spotter"));
        }
        ok = reopen(l->spec().id, error) && ok;
    }
    return ok;
}
