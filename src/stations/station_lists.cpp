/*
 * Owns one ListModel per list layout, stored at the index of the layout's Id. Each list reads
 * through the logbook or the station connection, as its layout names. collega_dbgrid reopens every
 * list in layout order, emptying tbl_spotter before the spots list. It carries on past failures
 * and reports only the first.
 */
#include "stations/station_lists.h"

#include "stations/station_database.h"

#include <QSqlError>
#include <QSqlQuery>

StationLists::StationLists(StationDatabase& db, QObject* parent) : QObject(parent), db_(db) {
    for (std::size_t i = 0; i < lists_.size(); ++i) {
        // The index is the Id value, which list() relies on to find a layout's model.
        lists_[i] = std::make_unique<ListModel>(list_layout(ListLayout::Id(i)), this);
    }
}

ListModel& StationLists::list(ListLayout::Id id) {
    return *lists_.at(static_cast<std::size_t>(id));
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
    for (const ListLayout& layout : list_layouts()) {
        if (layout.id == ListLayout::Id::Spots) {
            QSqlQuery empty(db_.station());
            // A failed emptying does not stop the spots list from being reopened with whatever
            // rows remain.
            if (!empty.exec(QStringLiteral("delete from tbl_spotter"))) {
                if (error && ok) {
                    *error = QStringLiteral("The spot table was not emptied: ") +
                             empty.lastError().text();
                }
                ok = false;
            }
        }
        QString why;
        if (!reopen(layout.id, &why)) {
            // Checking ok keeps the first failure's text; later failures only clear ok.
            if (error && ok) {
                *error = why; // the first failure is the one said
            }
            ok = false;
        }
    }
    return ok;
}
