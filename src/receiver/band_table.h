#pragma once

#include <QString>
#include <QVector>

// The band plan behind the band label: the first row whose limits hold the
// frequency and whose description is not empty names the band.
class BandTable {
public:
    struct Band {
        int fmin = 0; // kHz
        int fmax = 0; // kHz
        QString descr;
    };
    static constexpr int max_rows = 100;

    // Keeps the first max_rows rows, in the given order.
    void set_rows(QVector<Band> rows);
    const QVector<Band>& rows() const { return rows_; }

    // The band that names a frequency in whole kHz; none when no row does.
    const Band* band_for(int khz) const;
    // The label text for a frequency in whole kHz: a description or "Band ?".
    QString label_for(int khz) const;

private:
    QVector<Band> rows_;
};
