/*
 * Describes how each list of the program is shown: the database it reads, a grid name, the query
 * that fills it, and its columns with header text, width, display format, alignment and an
 * optional sample of the widest text. list_layouts holds the table, built once; list_layout finds
 * an entry by its Id through an index made on first use. widest_text gives the sample a column is
 * sized by, and format_value turns a stored value into the text shown for a column's format.
 */
#include "stations/list_layout.h"

#include <QDate>
#include <QVariant>
#include <QtGlobal>
#include <algorithm>
#include <array>

namespace {
using F = ListColumn::Format;
constexpr Qt::Alignment kCentre = Qt::AlignCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// The stations and preferred lists share these columns; only the width of the Lingua column is a
// parameter, and both pass 13.
QVector<ListColumn> station_columns(int language_width) {
    return {{"Frequenza", "Frequency", 10, F::Frequency},
            {"Stazione", "Station Name", 25},
            {"Call", "Station Call", 15},
            {"Tipo", "Station Type", 15},
            {"Nazione", "Country", 20},
            {"Lingua", "Language", language_width},
            {"B_time", "Start Time", 10, F::Time},
            {"E_time", "End Time", 10, F::Time},
            {"Notes", "Remarks", 35},
            {"Modo", "Mode", 10},
            {"BWidth", "BWidth", 10},
            {"Atten", "Atten", 10},
            {"AGC", "AGC", 10},
            {"Days", "Days", 8}};
}
} // namespace

const QVector<ListLayout>& list_layouts() {
    // Built on the first call and kept for the whole process, so list_layout can keep pointers
    // into it.
    static const QVector<ListLayout> layouts{
        {ListLayout::Id::Stations, ListLayout::Database::Station, "DBGrid1",
         QStringLiteral("SELECT * FROM tbl_frequency\nORDER BY frequenza ASC"),
         station_columns(13)},
        {ListLayout::Id::Logbook,
         ListLayout::Database::Logbook,
         "DBGrid2",
         QStringLiteral("SELECT * FROM tbl_log\nORDER BY data ASC, ora ASC"),
         {{"data", "Date", 12, F::Date, kCentre},
          {"ora", "Time", 10, F::Time, kCentre},
          {"frequenza", "Frequency (kHz)", 14, F::Text, kRight, "29999.999"},
          {"stazione", "Station Name", 25},
          {"call", "Station Call", 25},
          {"country", "country", 25},
          {"mode", "Info", 20},
          {"note", "Notes", 50},
          {"report", "report", 10},
          {"qsl_send", "QSL out", 9, F::YesNo},
          {"qsl_rec", "QSL in", 7, F::YesNo}}},
        {ListLayout::Id::Timer,
         ListLayout::Database::Station,
         "DBGrid3",
         QStringLiteral("SELECT * FROM tbl_timer\nORDER BY start ASC"),
         {{"start", "Start", 10, F::Text, kCentre},
          {"stop", "Stop", 10, F::Text, kCentre},
          {"frequenza", "Frequency  (kHz)", 15, F::Text, kRight, "29999.999"},
          {"stazione", "Station Name", 25},
          {"call", "Station Call", 15},
          {"decoder", "Decoder", 25},
          {"modo", "Mode", 10, F::Text, kCentre},
          {"bwidth", "Bwidth", 10, F::Text, kCentre},
          {"atten", "Atten", 10, F::Text, kCentre},
          {"agc", "AGC", 10, F::Text, kCentre},
          {"relais", "Relais", 10, F::Text, kCentre},
          {"radio", "Radio", 15},
          {"utc", "UTC", 5, F::YesNo, kCentre},
          {"days", "Days", 8, F::Text, kCentre}}},
        {ListLayout::Id::Preferred, ListLayout::Database::Station, "DBGrid4",
         QStringLiteral("SELECT * FROM tbl_pref1\nORDER BY frequenza ASC"), station_columns(13)},
        {ListLayout::Id::Spots,
         ListLayout::Database::Station,
         "DBGrid5",
         QStringLiteral("SELECT * FROM tbl_spotter"),
         {{"From", "From", 10},
          {"DX", "DX", 10},
          {"Frequency", "Frequency", 10, F::Text, kRight, "29999.9"},
          {"Comment", "Comment", 38},
          {"Time", "Time", 7, F::Text, kCentre, "2359Z"},
          {"Locator", "Locator", 7, F::Text, kCentre}},
         false},
        {ListLayout::Id::Channels,
         ListLayout::Database::Station,
         "dbGrids_channel",
         QStringLiteral("SELECT * FROM tbl_channel\nORDER BY ID ASC"),
         {{"ID", "Channel", 7},
          {"Frequency", "Frequency", 10, F::Frequency},
          {"Station", "Station Name", 25},
          {"Call", "Station Call", 15},
          {"Type", "Station Type", 15},
          {"Country", "Country", 20},
          {"Remarks", "Remarks", 35},
          {"Mode", "Mode", 10},
          {"BWidth", "BWidth", 10},
          {"Atten", "Atten", 10},
          {"AGC", "AGC", 10}}},
    };
    return layouts;
}

QString widest_text(const ListColumn& column) {
    // A column's own sample wins over its format's default: the logbook frequency column is Text,
    // yet is sized by "29999.999".
    if (column.widest) {
        return QString::fromLatin1(column.widest);
    }
    switch (column.format) {
    case F::Frequency:
        return QStringLiteral("29999.999");
    case F::Time:
        return QStringLiteral("23:59");
    case F::Date:
        return QStringLiteral("28.08.2026");
    case F::YesNo:
        return QStringLiteral("Yes");
    case F::Text:
        break;
    }
    // Text columns without a sample of their own give an empty string.
    return QString();
}

const ListLayout& list_layout(ListLayout::Id id) {
    static const std::array<const ListLayout*, ListLayout::count> by_id = [] {
        // Each layout lands in the slot of its Id; at throws for an Id not below count, and with
        // duplicate Ids the later entry wins.
        std::array<const ListLayout*, ListLayout::count> out{};
        for (const ListLayout& s : list_layouts()) {
            out.at(static_cast<std::size_t>(s.id)) = &s;
        }
        // A slot left empty means an Id without a layout, which stops the program on the first
        // lookup of any list.
        if (std::find(out.begin(), out.end(), nullptr) != out.end()) {
            qFatal("a list without its layout");
        }
        return out;
    }();
    return *by_id.at(static_cast<std::size_t>(id));
}

QString format_value(const QVariant& value, ListColumn::Format format) {
    // A null value shows as empty whatever the format.
    if (value.isNull()) {
        return QString();
    }
    switch (format) {
    case ListColumn::Format::Frequency: {
        bool ok = false;
        const double khz = value.toDouble(&ok);
        if (!ok) {
            // A value that is not a number is shown as stored.
            return value.toString();
        }
        // Always three decimals: 7205 gives "7205.000", and 0.5 gives "0.500", shortened below to
        // ".500".
        QString text = QString::number(khz, 'f', 3);
        if (text.startsWith(QLatin1String("0."))) {
            text.remove(0, 1); // "#.000": no leading zero below 1 kHz
        }
        return text;
    }
    case ListColumn::Format::Time: {
        const QString t = value.toString();
        // "H:mm" takes one or two hour digits, so "9:05" is shown as "09:05"; text that is not
        // such a time is shown as stored.
        const QTime time = QTime::fromString(t, QStringLiteral("H:mm"));
        return time.isValid() ? time.toString(QStringLiteral("HH:mm")) : t;
    }
    case ListColumn::Format::Date: {
        // An ISO date is shown as day.month.year; anything else is shown as stored.
        const QDate d = QDate::fromString(value.toString(), Qt::ISODate);
        return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : value.toString();
    }
    case ListColumn::Format::YesNo:
        // Any non-zero integer shows as Yes; text that does not convert to a number becomes 0 and
        // shows as No.
        return value.toInt() != 0 ? QStringLiteral("Yes") : QStringLiteral("No");
    case ListColumn::Format::Text:
        break;
    }
    return value.toString();
}
