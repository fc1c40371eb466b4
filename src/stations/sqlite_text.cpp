/*
 * Finds the SQLite handle behind a Qt connection and registers casefold() on it, which folds text
 * with Qt's Unicode case folding.
 */
#include "stations/sqlite_text.h"

#include <QSqlDriver>
#include <QString>
#include <QVariant>
#include <sqlite3.h>

sqlite3* native_handle(const QSqlDatabase& db) {
    if (!db.driver()) {
        return nullptr;
    }
    const QVariant v = db.driver()->handle();
    // The driver's handle is trusted only when its type name is exactly "sqlite3*".
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) {
        return nullptr;
    }
    return *static_cast<sqlite3* const*>(v.constData());
}

namespace {
void casefold(sqlite3_context* context, int, sqlite3_value** values) {
    if (sqlite3_value_type(values[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // The text is read as UTF-16: the byte count halved gives the number of code units.
    const auto* text = static_cast<const char16_t*>(sqlite3_value_text16(values[0]));
    const int bytes = sqlite3_value_bytes16(values[0]);
    const QString folded = QString::fromUtf16(text, bytes / 2).toCaseFolded();
    // SQLITE_TRANSIENT makes SQLite copy the result before folded is destroyed.
    sqlite3_result_text16(context, folded.utf16(), int(folded.size() * 2), SQLITE_TRANSIENT);
}
} // namespace

bool add_casefold_function(const QSqlDatabase& db) {
    sqlite3* handle = native_handle(db);
    return handle &&
           sqlite3_create_function(handle, "casefold", 1, SQLITE_UTF16 | SQLITE_DETERMINISTIC,
                                   nullptr, casefold, nullptr, nullptr) == SQLITE_OK;
}
