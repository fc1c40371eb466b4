/*
 * Writes the logbook as an ADI file. write turns each entry's mode through mode_of and builds
 * every field with field, which first folds the text with ascii; as ascii leaves only ASCII, the
 * byte count in each tag is also its character count. An empty value makes field return nothing,
 * so missing data just leaves its tag out.
 */
#include "stations/adif.h"

#include <QHash>

namespace adif {

QString ascii(const QString& text, bool multiline) {
    // Letters that NFKD cannot split into a base letter and an accent are spelt out here; any
    // other character above 126 becomes "?".
    static const QHash<QChar, QString> spelt{
        {QChar(0xdf), "ss"}, {QChar(0xe6), "ae"},  {QChar(0xc6), "AE"},  {QChar(0xf8), "o"},
        {QChar(0xd8), "O"},  {QChar(0x153), "oe"}, {QChar(0x152), "OE"}, {QChar(0x111), "d"},
        {QChar(0x110), "D"}, {QChar(0x142), "l"},  {QChar(0x141), "L"},  {QChar(0xfe), "th"},
        {QChar(0xde), "Th"}, {QChar(0x131), "i"},
    };
    QString out;
    out.reserve(text.size());
    // NFKD turns "é" into "e" and a combining acute, a non-spacing mark skipped below, so "é"
    // comes out as "e".
    for (const QChar c : text.normalized(QString::NormalizationForm_KD)) {
        if (c.category() == QChar::Mark_NonSpacing) {
            continue; // the accent of a letter decomposed above
        }
        const char16_t u = c.unicode();
        if (u == u'\r' || u == u'\n') {
            out += multiline ? c : QChar(u' ');
        } else if (u >= 32 && u <= 126) {
            out += c;
        } else if (u < 32 || u == 127) {
            out += u' ';
        } else {
            out += spelt.value(c, QStringLiteral("?"));
        }
    }
    return out;
}

QByteArray field(const char* name, const QString& value, bool multiline) {
    if (value.isEmpty()) {
        return {};
    }
    const QByteArray data = ascii(value, multiline).toLatin1();
    // CALL "AB1CD" gives "<CALL:5>AB1CD " with a blank before the next field.
    return '<' + QByteArray(name) + ':' + QByteArray::number(data.size()) + '>' + data + ' ';
}

Mode mode_of(const QString& stored) {
    // Blanks around the text and case are ignored: " usb " gives MODE "SSB" and SUBMODE "USB".
    const QString m = stored.trimmed().toUpper();
    if (m == QLatin1String("USB") || m == QLatin1String("LSB")) {
        return {QStringLiteral("SSB"), m, {}};
    }
    if (m == QLatin1String("E-USB") || m == QLatin1String("ECSU") ||
        m == QLatin1String("ECSS-USB")) {
        return {QStringLiteral("AM"), {}, QStringLiteral("ECSS on the upper sideband")};
    }
    if (m == QLatin1String("E-LSB") || m == QLatin1String("ECSL") ||
        m == QLatin1String("ECSS-LSB")) {
        return {QStringLiteral("AM"), {}, QStringLiteral("ECSS on the lower sideband")};
    }
    for (const char* same : {"AM", "CW", "FM", "RTTY", "FAX"}) {
        if (m == QLatin1String(same)) {
            return {m, {}, {}};
        }
    }
    return {}; // not a mode ADIF knows: left out
}

QByteArray write(const QList<Logbook::Entry>& entries, const QDateTime& created_utc) {
    QByteArray out = "Sondrel logbook, short-wave listening reports\n";
    out += field("ADIF_VER", QStringLiteral("3.1.4"));
    out += field("PROGRAMID", QStringLiteral("Sondrel"));
    out += field("PROGRAMVERSION", QStringLiteral(SONDREL_VERSION));
    out += field("CREATED_TIMESTAMP", created_utc.toString(QStringLiteral("yyyyMMdd HHmmss")));
    out += "<EOH>\n";
    for (const Logbook::Entry& e : entries) {
        // The logbook keeps local time; if date and time give no valid moment, QSO_DATE and
        // TIME_ON are both left out.
        const QDateTime utc = QDateTime(e.date, e.time, Qt::LocalTime).toUTC();
        bool ok = false;
        // Frequencies are kHz text and FREQ is MHz: "9420" becomes "9.420000"; text that doesn't
        // parse leaves FREQ out.
        const double khz = e.frequency.trimmed().toDouble(&ok);
        const Mode mode = mode_of(e.info);
        QStringList comment;
        if (!mode.note.isEmpty()) {
            comment.append(mode.note);
        }
        if (!e.notes.trimmed().isEmpty()) {
            comment.append(e.notes.simplified());
        }
        // A call sign has no blanks: a station's name without a call is no
        // call, it stays in NAME and the comment says what it is.
        const QString call = e.call.trimmed().isEmpty() ? e.station.trimmed() : e.call.trimmed();
        const bool is_call = !call.isEmpty() && !call.contains(u' ');
        // With no call, station "Radio One" has a blank, so CALL stays out and COMMENT begins
        // "broadcast station"; station "AB1CD" would go out as the call.
        if (!is_call && !e.station.trimmed().isEmpty()) {
            comment.prepend(QStringLiteral("broadcast station"));
        }
        out +=
            field("QSO_DATE", utc.isValid() ? utc.toString(QStringLiteral("yyyyMMdd")) : QString());
        out += field("TIME_ON", utc.isValid() ? utc.toString(QStringLiteral("HHmm")) : QString());
        out += field("FREQ", ok ? QString::number(khz / 1000.0, 'f', 6) : QString());
        out += field("MODE", mode.mode);
        out += field("SUBMODE", mode.submode);
        out += field("CALL", is_call ? call : QString());
        out += field("NAME", e.station.trimmed());
        out += field("COUNTRY", e.country.trimmed());
        out += field("RST_RCVD", e.report.trimmed());
        // Each record is marked a listener's report, and both QSL flags are always written, N when
        // unset.
        out += field("SWL", QStringLiteral("Y"));
        out += field("QSL_SENT", e.qsl_send ? QStringLiteral("Y") : QStringLiteral("N"));
        out += field("QSL_RCVD", e.qsl_rec ? QStringLiteral("Y") : QStringLiteral("N"));
        out += field("COMMENT", comment.join(QStringLiteral("; ")));
        // The notes go twice: on one line in COMMENT, after any mode note, and with their line
        // ends kept in NOTES.
        out += field("NOTES", e.notes.trimmed(), true);
        out += "<EOR>\n";
    }
    return out;
}

} // namespace adif
