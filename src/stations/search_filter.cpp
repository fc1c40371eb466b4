/*
 * Turns the search dialog's groups into one SELECT on TBL_frequency ordered by frequency, and
 * opens the station list with it. There are four groups: two equality filters, a text search and
 * an on-air time. The setters keep the groups apart: filters 1 and 2 may be on together, but
 * turning either on turns off filter3 and on-air, and each of those turns off all the others.
 * statement() tries equality, then text, then on-air, and the first group that contributes
 * decides. Comparisons call casefold(), so the connection must have it registered.
 */
#include "stations/search_filter.h"

#include "stations/station_database.h"
#include "stations/station_lists.h"

#include <QSet>

namespace {
// Each index lines up with the entry of the same index in equality_fields(), like_fields() and
// on_air_fields().
const char* const kEqualityColumns[] = {"Tipo", "Nazione", "Modo", "BWidth", "Atten", "AGC"};
const char* const kLikeColumns[] = {"Stazione", "Call", "Notes", "Lingua"};
// "Please select field" has no column.
const char* const kOnAirColumns[] = {nullptr, "Lingua", "Stazione", "Call", "Nazione", "Notes"};

// A typed text matched anywhere in a column, literally: "%" and "_" stand for
// themselves.
QString contains_pattern(const QString& text) {
    // The backslash is escaped first, so the escapes added for "%" and "_" are not doubled. For
    // example, "50%_a" becomes "%50\%\_a%".
    QString escaped = text;
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'%', QStringLiteral("\\%"));
    escaped.replace(u'_', QStringLiteral("\\_"));
    return u'%' + escaped + u'%';
}

// Texts match without regard to letter case, in any script.
QString like_clause(const char* column, const QString& parameter) {
    // For example, column "Call" with parameter "text" gives "casefold(Call) LIKE casefold(:text)
    // ESCAPE '\'".
    return QStringLiteral("casefold(%1) LIKE casefold(:%2) ESCAPE '\\'")
        .arg(QLatin1String(column), parameter);
}

// The reference list first, then what the station list holds besides, each
// text once whatever its letter case.
QStringList merged(QStringList reference, const QStringList& in_list) {
    // For example, the reference ["Germany", ""] and the list ["germany", "Austria", " "] give
    // ["Germany", "Austria"].
    reference.removeAll(QString());
    QSet<QString> seen;
    for (const QString& v : reference) {
        seen.insert(v.toCaseFolded());
    }
    QStringList extra;
    for (const QString& v : in_list) {
        if (!v.trimmed().isEmpty() && !seen.contains(v.toCaseFolded())) {
            seen.insert(v.toCaseFolded());
            extra.append(v);
        }
    }
    // Only the extras are sorted; the reference keeps its own order.
    extra.sort(Qt::CaseInsensitive);
    return reference + extra;
}

const QString kSelect = QStringLiteral("select * from TBL_frequency\nWHERE ");
const QString kOrder = QStringLiteral("\nORDER BY frequenza ASC");
} // namespace

const QStringList& SearchFilter::equality_fields() {
    static const QStringList f{"Station Type",       "Station Country",     "Receiver Mode",
                               "Receiver BandWidth", "Receiver Attenuator", "Receiver AGC"};
    return f;
}

const QStringList& SearchFilter::like_fields() {
    static const QStringList f{"Station Name", "Station Call", "Remarks", "Language"};
    return f;
}

const QStringList& SearchFilter::on_air_fields() {
    static const QStringList f{"Please select field", "Language", "Station Name",
                               "Station Call",        "Country",  "Remarks"};
    return f;
}

SearchFilter::SearchFilter(StationLists& lists, QObject* parent) : QObject(parent), lists_(lists) {}

void SearchFilter::set_filter(int which, bool on) {
    (which == 1 ? filter1 : filter2).on = on;
    if (on) {
        filter3 = false;
        on_air = false;
    }
    emit changed();
}

void SearchFilter::set_filter3(bool on) {
    filter3 = on;
    if (on) {
        filter1.on = filter2.on = on_air = false;
    }
    emit changed();
}

void SearchFilter::set_on_air(bool on) {
    on_air = on;
    if (on) {
        filter1.on = filter2.on = filter3 = false;
    }
    emit changed();
}

void SearchFilter::set_and(bool on) {
    use_and = on;
    emit changed();
}

// Turning the extra condition on or off also resets its field to "Please select field" and empties
// its text.
void SearchFilter::set_active(bool on) {
    active = on;
    and_field = 0;
    contain.clear();
    emit changed();
}

// Fields 0 and 1 come from the database; the other fields have fixed lists. A field outside 0 to 5
// gives an empty list.
QStringList SearchFilter::values_for(int field) const {
    switch (field) {
    case 0:
        return merged(lists_.database().station_types(), lists_.database().station_values("Tipo"));
    case 1:
        return merged(lists_.database().countries(), lists_.database().station_values("Nazione"));
    case 2:
        return {"AM", "USB", "LSB", "CW", "RTTY", "FAX", "FM", "ECSS-USB", "ECSS-LSB"};
    case 3:
        return {"WIDE", "INTER", "NARR", "AUX"};
    case 4:
        return {"ON", "OFF"};
    case 5:
        return {"SLOW", "FAST", "OFF"};
    }
    return {};
}

QString SearchFilter::preset_for(int field) const {
    // Fields 0 and 1 have no preset. An index out of range gives an empty text.
    static const char* const presets[] = {"", "", "AM", "WIDE", "OFF", "SLOW"};
    return field >= 0 && field < 6 ? QLatin1String(presets[field]) : QString();
}

std::optional<SearchFilter::Statement> SearchFilter::statement() const {
    Statement s;
    const auto equality = [&s](const Equality& f, const QString& parameter) -> QString {
        // A filter that is off, or whose field is out of range, adds neither a clause nor a value.
        if (!f.on || f.field < 0 || f.field >= 6) {
            return QString();
        }
        s.values.insert(parameter, f.value);
        return QStringLiteral("casefold(%1) = casefold(:%2)")
            .arg(QLatin1String(kEqualityColumns[f.field]), parameter);
    };
    const QString c1 = equality(filter1, QStringLiteral("value1"));
    const QString c2 = equality(filter2, QStringLiteral("value2"));
    // For example, filter 1 on "Tipo" and filter 2 on "Modo" with use_and false give
    // "casefold(Tipo) = casefold(:value1) OR casefold(Modo) = casefold(:value2)".
    if (!c1.isEmpty() || !c2.isEmpty()) {
        const QString where =
            c1.isEmpty()   ? c2
            : c2.isEmpty() ? c1
                           : c1 + (use_and ? QStringLiteral(" AND ") : QStringLiteral(" OR ")) + c2;
        s.text = kSelect + where + kOrder;
        return s;
    }
    // The text search counts only when no equality filter contributed, and only for a field from 0
    // to 3.
    if (filter3 && like_field >= 0 && like_field < 4) {
        s.values.insert(QStringLiteral("text"), contains_pattern(like_text));
        s.text = kSelect + like_clause(kLikeColumns[like_field], QStringLiteral("text")) + kOrder;
        return s;
    }
    if (on_air) {
        // Both limits count; a schedule across midnight never matches; the
        // stations starting at the excluded time are left out.
        QString where =
            QStringLiteral("(B_time <= :inizio AND E_time >= :inizio) AND (B_Time <> :cacca)");
        // and_field 0 has no column, so it is excluded here.
        if (active && and_field > 0 && and_field < 6) {
            where += QStringLiteral(" AND ") +
                     like_clause(kOnAirColumns[and_field], QStringLiteral("text"));
            s.values.insert(QStringLiteral("text"), contains_pattern(contain));
        }
        // The time is bound as "HH:mm" text, for example 14:30 as "14:30".
        s.values.insert(QStringLiteral("inizio"), on_air_time.toString(QStringLiteral("HH:mm")));
        // With show_all off, :cacca is "00:00", so rows whose B_Time is 00:00 are dropped. With it
        // on, only rows starting at 23:59 are dropped.
        s.values.insert(QStringLiteral("cacca"),
                        show_all ? QStringLiteral("23:59") : QStringLiteral("00:00"));
        s.text = kSelect + where + kOrder;
        return s;
    }
    return std::nullopt;
}

// The statement is built again here, so the current fields of every group decide what is run.
bool SearchFilter::apply(QString* error) {
    const std::optional<Statement> s = statement();
    if (!s) {
        return true;
    }
    return lists_.list(ListLayout::Id::Stations)
        .open(lists_.database().station(), s->text, s->values, error);
}

// Only the on flags are cleared: the chosen fields and values stay for the next use.
void SearchFilter::back() {
    filter1.on = filter2.on = false;
    emit changed();
}
