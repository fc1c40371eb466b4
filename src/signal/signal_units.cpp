/*
 * Converts raw S-meter readings into dB relative to S9, by way of smeter's bar position, and into
 * S-unit text. It also maps readings to histogram bins and reads ranked dB figures back out of
 * those bins.
 */
#include "signal/signal_units.h"

#include "receiver/smeter.h"

#include <QRegularExpression>
#include <algorithm>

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

int bin_of(int raw) {
    // The optional is dereferenced unchecked, so raw must be 0 or more; the clamp makes bin 0
    // stand for -54 dB and bin 114 for +60 dB.
    return std::clamp(*db_over_s9(raw), kLowestDb, kHighestDb) - kLowestDb;
}

// The result is the first bin whose running count passes the rank. With n = 5 and p = 0.5 the rank
// is 2, the third weakest reading. If the bins hold fewer than n readings, the loop can end
// without a match and kHighestDb is returned.
int db_at_rank(const DbBins& bins, qint64 n, double p) {
    const qint64 rank = qRound64(p * double(n - 1));
    qint64 seen = 0;
    for (int b = 0; b < kDbBins; ++b) {
        seen += bins[b];
        if (seen > rank) {
            return b + kLowestDb;
        }
    }
    return kHighestDb;
}

QString khz_text(double khz) {
    static const QRegularExpression zeros(QStringLiteral("\\.?0+$"));
    // Removes trailing zeros and a bare point: "9390.500" becomes "9390.5", and "9300.000" becomes
    // "9300".
    return QString::number(khz, 'f', 3).remove(zeros);
}

QString s_units_of_db(int db) {
    // Only positive figures get the S9+ form; 0 and below go through smeter::s_unit.
    if (db > 0) {
        return QStringLiteral("S9+%1").arg(db);
    }
    return QStringLiteral("S%1").arg(smeter::s_unit(db));
}

} // namespace signal_units
