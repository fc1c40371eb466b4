/*
 * Holds up to 100 band rows and names a kHz frequency by the first row that contains it and has a
 * description.
 */
#include "receiver/band_table.h"

void BandTable::set_rows(QVector<Band> rows) {
    if (rows.size() > max_rows) {
        rows.resize(max_rows);
    }
    rows_ = std::move(rows);
}

const BandTable::Band* BandTable::band_for(int khz) const {
    for (const Band& b : rows_) {
        // Both limits are inclusive, and when rows overlap the earlier row wins.
        if (b.fmin <= khz && khz <= b.fmax && !b.descr.isEmpty()) {
            return &b;
        }
    }
    return nullptr;
}

QString BandTable::label_for(int khz) const {
    const Band* band = band_for(khz);
    return band ? band->descr : QStringLiteral("Band ?");
}
