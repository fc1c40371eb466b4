#pragma once

#include <QString>
#include <QVector>
#include <Qt>
#include <cstddef>

// How one list of the main window looks: its table, standard statement and
// the visible columns with their titles, widths (in characters), display
// formats and alignment. One table per list, so no widget decides these.
struct ListColumn {
    enum class Format { Text, Frequency, Time, Date, YesNo };

    const char* name; // column in the table
    const char* title;
    int width_chars; // the proportion; never narrower than widest_text and the title
    Format format = Format::Text;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    const char* widest = nullptr; // the widest common value of a text column
};

// The widest common value shown in a column: its own, or that of its format
// (a frequency up to 29999.999, a time, a date, "Yes"); empty when none.
QString widest_text(const ListColumn& column);

struct ListLayout {
    enum class Database { Station, Logbook };
    enum class Id { Stations, Logbook, Timer, Preferred, Spots, Channels };
    static constexpr std::size_t count = 6; // one layout for each Id

    Id id;
    Database database;
    const char* grid;  // object name of its grid
    QString statement; // standard statement
    QVector<ListColumn> columns;
    bool has_id = true; // the table has an ID column (hidden unless listed)
};

// The six lists in the order they are (re)opened.
const QVector<ListLayout>& list_layouts();
// Every Id has its layout: there is no other answer to fall back on.
const ListLayout& list_layout(ListLayout::Id id);

// Display text of a stored value in a column format: "#.000" frequencies
// (".500" below 1 kHz), "HH:mm" times, "dd.MM.yyyy" dates, "Yes"/"No".
QString format_value(const QVariant& value, ListColumn::Format format);
