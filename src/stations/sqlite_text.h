#pragma once

#include <QSqlDatabase>

struct sqlite3;

// The connection's own SQLite handle, or null when the connection is not
// SQLite.
sqlite3* native_handle(const QSqlDatabase& db);

// Adds casefold(text) to an open connection: the text folded for comparison
// without regard to case, in every script (SQLite's own upper(), lower() and
// NOCASE fold only ASCII letters). False when it cannot be added.
bool add_casefold_function(const QSqlDatabase& db);
