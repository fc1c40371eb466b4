#include "signal/signal_units.h"

#include "receiver/smeter.h"

namespace signal_units {

std::optional<int> db_over_s9(int raw) {
    if (raw < 0) {
        return std::nullopt;
    }
    return smeter::db_over_s9(smeter::bar_position_of(raw));
}

QString s_units(int raw) {
    const std::optional<int> db = db_over_s9(raw);
    return db ? s_units_of_db(*db) : QStringLiteral("no reading");
}

QString s_units_of_db(int db) {
    if (db > 0) {
        return QStringLiteral("S9+%1").arg(db);
    }
    return QStringLiteral("S%1").arg(smeter::s_unit(db));
}

} // namespace signal_units
