/*
 * Turns the lines of an EiBi, HFCC or NASWA SWSkeds schedule into workbook rows. fixed_column_rows
 * reads HFCC and fixed-column SWSkeds through a FixedLayout, swskeds_csv_rows reads the CSV form,
 * and eibi_rows_named reads EiBi; each one starts every row from row_with_defaults. SharedTexts
 * builds each repeated cell text once per reader, and with a CodeList it turns codes into names as
 * it goes. convert picks the reader and calls tidy_rows; SWSkeds rows get their names from
 * lookup_code afterwards. convert_checked then drops rows that fail is_khz or is_time, and when
 * more rows are dropped than kept it tries the other formats to name one that fits.
 */
#include "converter/schedule_converter.h"

#include "common/text_hash.h"
#include "converter/schedule_text.h"
#include "workbook/station_sheet.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

namespace schedule_converter {

namespace {

using schedule_text::field;
namespace sheet = station_sheet;

// One CSV row's cells, gathered by swskeds_csv_rows and copied into their sheet columns by row_of.
struct Schedule {
    QString frequency, station, call, country, language, start, end, notes, days;
    QString site, power, azimuth;
};

// EiBi names a transmitter site in the remarks: "/THA-u" (site u of
// Thailand), "/KWT" (Kuwait's usual site), or a code of the station's own
// country ("b"); no code: the country's usual site. As "THA/u", "KWT/".
QString eibi_site(QStringView itu, QStringView remarks) {
    // "/THA-u" gives rest "THA-u" with the dash at 3, so the result is "THA" + "/" + "u" =
    // "THA/u". "/KWT" has no dash and gives "KWT/".
    if (remarks.startsWith(u'/')) {
        const QStringView rest = remarks.mid(1);
        const qsizetype dash = rest.indexOf(u'-');
        return dash < 0 ? rest.toString() + u'/'
                        : rest.left(dash).toString() + u'/' + rest.mid(dash + 1).toString();
    }
    // A code is 1 to 3 letters or digits starting with a letter. With itu "USA", remarks "b" gives
    // "USA/b", while "1234" (too long) or "2b" (starts with a digit) gives "USA/".
    const bool code =
        !remarks.isEmpty() && remarks.size() <= 3 &&
        std::all_of(remarks.begin(), remarks.end(), [](QChar c) { return c.isLetterOrNumber(); }) &&
        remarks.front().isLetter();
    return itu.toString() + u'/' + (code ? remarks.toString() : QString());
}

// A row with the cells every schedule's row has: a broadcast, received
// with the defaults, the attenuator off.
QStringList row_with_defaults(const Defaults& d) {
    // The row is sized to kColumnCount, so every column index used later exists. Cells that no
    // reader sets stay empty.
    QStringList row(sheet::kColumnCount);
    row[sheet::kType] = QStringLiteral("BROADCAST");
    row[sheet::kMode] = d.mode;
    row[sheet::kBWidth] = d.bandwidth;
    row[sheet::kAtten] = QStringLiteral("OFF");
    row[sheet::kAgc] = d.agc;
    return row;
}

QStringList row_of(const Schedule& s, const Defaults& d) {
    QStringList row = row_with_defaults(d);
    row[sheet::kFrequency] = s.frequency;
    row[sheet::kStation] = s.station;
    row[sheet::kCall] = s.call;
    row[sheet::kCountry] = s.country;
    row[sheet::kLanguage] = s.language;
    row[sheet::kStartTime] = s.start;
    row[sheet::kEndTime] = s.end;
    row[sheet::kNotes] = s.notes;
    row[sheet::kDays] = s.days;
    row[sheet::kSite] = s.site;
    row[sheet::kPower] = s.power;
    row[sheet::kAzimuth] = s.azimuth;
    return row;
}

// Remarks, then the power, then the azimuth; HFCC puts two blanks before the
// azimuth, SWSkeds one.
QString notes_of(QStringView notes, QStringView power, QStringView azimuth,
                 QLatin1StringView azimuth_lead) {
    // With neither a power nor an azimuth, the remarks are returned exactly as they are, blanks
    // included.
    if (power.isEmpty() && azimuth.isEmpty()) {
        return notes.toString();
    }
    QString text;
    text.reserve(notes.size() + power.size() + azimuth.size() + 32);
    text += notes;
    // The separator goes in only when the remarks have visible text and a power follows. With an
    // HFCC lead, notes "ABC", power "100" and azimuth "90" give "ABC  * Power= 100  * Azimuth=
    // 90"; empty notes give "Power= 100  * Azimuth= 90".
    if (!notes.trimmed().isEmpty() && !power.isEmpty()) {
        text += QLatin1String("  * ");
    }
    if (!power.isEmpty()) {
        text += QLatin1String("Power= ");
        text += power;
    }
    if (!azimuth.isEmpty()) {
        text += azimuth_lead;
        text += QLatin1String("* Azimuth= ");
        text += azimuth;
    }
    return text;
}

// HFCC's DAYS ("23456": 1 Sunday .. 7 Saturday, blanks after) as the
// station list's ISO digits ("12345", Monday first); anything else as it
// stands.
QString hfcc_days(QStringView days) {
    const QStringView t = days.trimmed();
    QString iso;
    for (QChar c : t) {
        // A character outside 1..7, as in "1/3", ends the conversion and returns the trimmed text
        // unchanged. An all-blank field returns an empty string.
        if (c < u'1' || c > u'7') {
            return t.toString();
        }
        // Digit d (1..7) becomes (d+5)%7+1. Sunday 1 gives 7, Monday 2 gives 1, and Saturday 7
        // gives 6, so "23456" becomes "12345".
        iso += QChar(u'0' + (c.unicode() - u'0' + 5) % 7 + 1);
    }
    // After conversion, Sunday's 7 moves to the end, so "123" (Sunday to Tuesday) becomes "127".
    // Repeated digits are kept.
    std::sort(iso.begin(), iso.end());
    return iso;
}

// Where each field of a fixed-column schedule stands: its first and last
// character, counted from 1.
struct Span {
    int from, to;
};
struct FixedLayout {
    Span frequency, start, end, station, call, country, language, notes, power, azimuth;
    // A from of 0 means the layout has no days; fixed_column_rows checks days.from before reading
    // it.
    Span days;                      // HFCC's, 1 Sunday .. 7 Saturday; none in SWSkeds ({0, 0})
    QLatin1StringView azimuth_lead; // before "* Azimuth= "
};

// The HFCC layout; its azimuth lead of two blanks matches the "  * " put before the power.
constexpr FixedLayout kHfccLayout{.frequency = {1, 6},
                                  .start = {6, 10},
                                  .end = {11, 15},
                                  .station = {117, 120},
                                  .call = {48, 50},
                                  .country = {113, 116},
                                  .language = {102, 112},
                                  .notes = {151, 159},
                                  .power = {51, 55},
                                  .azimuth = {56, 63},
                                  .days = {73, 79},
                                  .azimuth_lead = QLatin1StringView("  ")};

constexpr FixedLayout kSwskedsLayout{.frequency = {1, 8},
                                     .start = {31, 35},
                                     .end = {36, 40},
                                     .station = {10, 30},
                                     .call = {52, 62},
                                     .country = {63, 73},
                                     .language = {41, 51},
                                     .notes = {93, 103},
                                     .power = {104, 107},
                                     .azimuth = {108, 111},
                                     .days = {0, 0},
                                     .azimuth_lead = QLatin1StringView(" ")};

// Texts that repeat from row to row (codes, times, days, powers), made once
// and shared by every row that has them: a schedule of thousands of
// broadcasts has a few hundred of each. make gives a text met for the first
// time what the row holds (its name from a code list, a time with a colon).
template <typename Make> class SharedTexts {
public:
    // make_ is called only once for each distinct raw text, the first time that text is met.
    explicit SharedTexts(Make make) : make_(std::move(make)) {}
    QString operator()(QStringView raw) {
        // The lookup takes the QStringView directly through the transparent Hash and Equal, so a
        // hit builds no key QString. This needs TextHash to give a view and an equal QString the
        // same hash.
        const auto it = texts_.find(raw);
        if (it != texts_.end()) {
            return it->second;
        }
        // On a miss the raw text is copied as the key and make_ builds the value. Later calls
        // return copies of that same stored value.
        return texts_.emplace(raw.toString(), make_(raw)).first->second;
    }

private:
    struct Hash : TextHash {
        using is_transparent = void;
    };
    struct Equal {
        using is_transparent = void;
        bool operator()(QStringView a, QStringView b) const { return a == b; }
    };
    Make make_;
    std::unordered_map<QString, QString, Hash, Equal> texts_;
};

// The name a code list gives a code; the code itself when it gives none.
auto named_by(const CodeList* list) {
    // The lambda keeps the pointer, so the list must outlive the SharedTexts that holds it. A null
    // list, or a code the list does not name, leaves the code as it stands.
    return [list](QStringView code) {
        QString text = code.toString();
        if (list) {
            if (auto name = list->name_of(text)) {
                return *name;
            }
        }
        return text;
    };
}

// Fixed-column schedules: six heading lines dropped, the seventh not
// converted either; comment lines (";") are headings wherever they stand.
// With lists, the country, station and (with sites) call codes are named
// as the rows are made.
Rows fixed_column_rows(const QStringList& lines, const FixedLayout& layout,
                       const Defaults& defaults, const Progress& progress,
                       const CodeLists* lists = nullptr, bool sites = false) {
    // Indexes 0 to 6, the first seven lines, are never turned into rows.
    constexpr int kFirstDataLine = 7;
    const auto at = [](const QString& line, Span span) { return field(line, span.from, span.to); };
    const auto as_is = [](QStringView text) { return text.toString(); };
    const auto trimmed = [](QStringView text) { return text.trimmed().toString(); };
    SharedTexts codes(as_is);
    SharedTexts languages(as_is);
    SharedTexts countries(named_by(lists ? &lists->countries : nullptr));
    SharedTexts stations(named_by(lists ? &lists->broadcasters : nullptr));
    // The call column is named through the site list only when sites is set, which is the named
    // HFCC path. Otherwise the code is kept.
    SharedTexts calls(named_by(lists && sites ? &lists->sites : nullptr));
    SharedTexts times([](QStringView text) { return time_text(text); });
    SharedTexts numbers(trimmed);
    SharedTexts days([](QStringView text) { return hfcc_days(text); });
    Rows rows;
    rows.reserve(lines.size());
    // With fewer than seven lines, total is negative and the loop body never runs, so no progress
    // is reported.
    const int total = int(lines.size()) - kFirstDataLine;
    for (int i = kFirstDataLine; i < lines.size(); ++i) {
        const QString& line = lines[i];
        // Comment lines make no row, but the progress call below still counts them, so done
        // reaches total at the last line.
        if (!line.startsWith(u';')) {
            QStringList row = row_with_defaults(defaults);
            row[sheet::kFrequency] = at(line, layout.frequency).toString();
            row[sheet::kStation] = stations(at(line, layout.station));
            row[sheet::kCall] = calls(at(line, layout.call));
            row[sheet::kCountry] = countries(at(line, layout.country));
            row[sheet::kLanguage] = languages(at(line, layout.language));
            row[sheet::kStartTime] = times(at(line, layout.start));
            row[sheet::kEndTime] = times(at(line, layout.end));
            // The notes cell is built from the untrimmed power and azimuth fields. The power and
            // azimuth columns below get trimmed copies of the same fields.
            row[sheet::kNotes] = notes_of(at(line, layout.notes), at(line, layout.power),
                                          at(line, layout.azimuth), layout.azimuth_lead);
            // SWSkeds' fixed layout has no days, so its days cell stays empty.
            if (layout.days.from > 0) {
                row[sheet::kDays] = days(at(line, layout.days));
            }
            // The site column takes the call field's raw code through its own cache, so it keeps
            // the code even when the call cell was replaced by a name.
            row[sheet::kSite] = codes(at(line, layout.call));
            row[sheet::kPower] = numbers(at(line, layout.power));
            row[sheet::kAzimuth] = numbers(at(line, layout.azimuth));
            rows.append(std::move(row));
        }
        if (progress) {
            progress(i - kFirstDataLine + 1, total);
        }
    }
    return rows;
}

// NASWA's CSV gives times as "0100", sometimes with the leading zero lost or
// already with a colon.
QString csv_time(QStringView view) {
    // "100" and "1:00" both become "0100" and then "01:00". An empty field stays empty, and
    // time_text turns it into ":", which is_time accepts as no time.
    QString text = view.toString();
    text.remove(u':');
    text = text.trimmed();
    if (!text.isEmpty() && text.size() < 4) {
        text = text.rightJustified(4, u'0');
    }
    return time_text(text);
}

bool is_swskeds_csv(const QStringList& lines) {
    // Only the first line decides: it must start with "Frequency," after trimming, in any letter
    // case.
    return !lines.isEmpty() &&
           lines.first().trimmed().startsWith(QLatin1String("Frequency,"), Qt::CaseInsensitive);
}

Rows swskeds_csv_rows(const QStringList& lines, const Defaults& defaults,
                      const Progress& progress) {
    // Columns are found by name in the header, so their order may vary. A missing column gives -1,
    // and at() then yields an empty text for it, as it does for a short line.
    const QStringList header = split_csv_line(lines.first());
    const auto column = [&header](QLatin1StringView name) {
        for (qsizetype i = 0; i < header.size(); ++i) {
            if (header[i].compare(name, Qt::CaseInsensitive) == 0) {
                return int(i);
            }
        }
        return -1;
    };
    const int frequency = column(QLatin1String("Frequency"));
    const int station = column(QLatin1String("Station"));
    const int on = column(QLatin1String("On"));
    const int off = column(QLatin1String("Off"));
    const int language = column(QLatin1String("Language"));
    const int site = column(QLatin1String("Site"));
    const int country = column(QLatin1String("TX_Country"));
    const int notes = column(QLatin1String("Notes"));
    const int power = column(QLatin1String("Pwr"));
    const int azimuth = column(QLatin1String("Azi"));

    Rows rows;
    const int total = int(lines.size()) - 1;
    // Every line after the header becomes a row, blank ones too. A row without a frequency is
    // removed later by tidy_rows.
    for (int i = 1; i < lines.size(); ++i) {
        const QStringList fields = split_csv_line(lines[i]);
        const auto at = [&fields](int c) {
            return c >= 0 && c < fields.size() ? fields[c] : QString();
        };
        Schedule s;
        s.frequency = at(frequency);
        s.station = at(station);
        // The CSV has no call column, so its Site field fills both the call and the site cells.
        s.call = at(site);
        s.country = at(country);
        s.language = at(language);
        s.start = csv_time(at(on));
        s.end = csv_time(at(off));
        s.notes = notes_of(at(notes), at(power), at(azimuth), QLatin1String(" "));
        s.site = s.call;
        s.power = at(power).trimmed();
        s.azimuth = at(azimuth).trimmed();
        rows.append(row_of(s, defaults));
        if (progress) {
            progress(i, total);
        }
    }
    return rows;
}

} // namespace

const QStringList& mode_choices() {
    static const QStringList c{"AM", "LSB", "USB", "CW", "RTTY", "FM"};
    return c;
}

const QStringList& bandwidth_choices() {
    static const QStringList c{"WIDE", "INTER", "NARR", "AUX"};
    return c;
}

const QStringList& agc_choices() {
    static const QStringList c{"SLOW", "FAST", "OFF"};
    return c;
}

const QStringList& empty_table_header() {
    static const QStringList h{"Frequency", "Station", "Call", "Type",   "Country", "Language",
                               "Times",     "Notes",   "Mode", "BWidth", "Atten",   "AGC"};
    return h;
}

// "0130" gives "01:30". An empty or blank text gives ":" after trimming, and a three-digit "130"
// gives "13:0", which is_time rejects.
QString time_text(QStringView hhmm) {
    QString text;
    text.reserve(5);
    text += hhmm.left(2);
    text += u':';
    text += hhmm.mid(2, 2);
    return std::move(text).trimmed();
}

namespace {
// EiBi's rows; with lists, the country and language codes named as the
// rows are made.
Rows eibi_rows_named(const QStringList& lines, const Defaults& defaults, const CodeLists* lists) {
    const auto as_is = [](QStringView text) { return text.toString(); };
    SharedTexts frequencies(as_is);
    SharedTexts stations(as_is);
    SharedTexts countries(named_by(lists ? &lists->countries : nullptr));
    SharedTexts languages(named_by(lists ? &lists->languages : nullptr));
    SharedTexts times([](QStringView text) { return time_text(text); });
    SharedTexts days(as_is);
    const QString call = QStringLiteral("-");
    Rows rows;
    rows.reserve(lines.size());
    // The array is reused for each line and cleared first, so fields a short line lacks read as
    // empty views.
    std::array<QStringView, 8> fields;
    // Index 0 is the heading. EiBi rows report no progress.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // The first eight fields of the line, without a list of them.
        const QStringView line(lines[i]);
        fields.fill(QStringView());
        qsizetype from = 0;
        // The loop stops after eight fields or once from passes the end of the line. For "a;" it
        // yields "a" and then an empty field; for "a;b" it yields "a" and "b" only.
        for (std::size_t f = 0; f < fields.size() && from <= line.size(); ++f) {
            qsizetype to = line.indexOf(u';', from);
            to = to < 0 ? line.size() : to;
            fields[f] = line.sliced(from, to - from);
            from = to + 1;
        }
        const auto at = [&fields](int n) { return fields[std::size_t(n - 1)]; };
        // Field 2 is read as "HHMM-HHMM", for example "0100-0200", which gives "01:00" and
        // "02:00". A shorter span gives shorter or empty texts, which time_text and is_time then
        // handle.
        const QStringView span = at(2);
        QStringList row = row_with_defaults(defaults);
        row[sheet::kFrequency] = frequencies(at(1));
        row[sheet::kStation] = stations(at(5));
        // EiBi rows carry no call, so every row gets "-", one text shared by all of them.
        row[sheet::kCall] = call;
        row[sheet::kCountry] = countries(at(4));
        row[sheet::kLanguage] = languages(at(6).trimmed());
        row[sheet::kStartTime] = times(span.mid(0, 4));
        row[sheet::kEndTime] = times(span.mid(5, 4));
        row[sheet::kNotes] = at(8).toString();
        row[sheet::kDays] = days(at(3).trimmed());
        // The site comes from the raw country code and the remarks, both trimmed. The notes cell
        // above keeps the remarks untrimmed.
        row[sheet::kSite] = eibi_site(at(4).trimmed(), at(8).trimmed());
        rows.append(std::move(row));
    }
    return rows;
}
} // namespace

// No lists are given, so country and language codes stay as codes.
Rows eibi_rows(const QStringList& lines, const Defaults& defaults) {
    return eibi_rows_named(lines, defaults, nullptr);
}

Rows hfcc_rows(const QStringList& lines, const Defaults& defaults, const Progress& progress) {
    return fixed_column_rows(lines, kHfccLayout, defaults, progress);
}

namespace {
// HFCC's rows with their codes named as they are made.
Rows named_hfcc_rows(const QStringList& lines, const Defaults& defaults, const CodeLists& lists,
                     const Progress& progress) {
    // sites is true, so the call column is named from the site list as well.
    return fixed_column_rows(lines, kHfccLayout, defaults, progress, &lists, true);
}
} // namespace

Rows swskeds_rows(const QStringList& lines, const Defaults& defaults, const Progress& progress) {
    // The CSV header test runs first; any other text is read as fixed columns.
    if (is_swskeds_csv(lines)) {
        return swskeds_csv_rows(lines, defaults, progress);
    }
    return fixed_column_rows(lines, kSwskedsLayout, defaults, progress);
}

void tidy_rows(Rows& rows) {
    for (QStringList& row : rows) {
        for (int c : {int(sheet::kStartTime), int(sheet::kEndTime)}) {
            // A time such as " 24:00" matches after trimming and is replaced by "23:59".
            if (QStringView(row[c]).trimmed() == QLatin1String("24:00")) {
                row[c] = QStringLiteral("23:59");
            }
        }
    }
    // Rows whose frequency is blank are removed after the times are fixed, which includes rows
    // made from blank CSV lines.
    rows.removeIf([](const QStringList& row) {
        return QStringView(row[sheet::kFrequency]).trimmed().isEmpty();
    });
}

void lookup_code(Rows& rows, int column, const CodeList& list) {
    for (QStringList& row : rows) {
        // A cell is replaced only when the list has a name for it; otherwise the code stays.
        if (const auto name = list.name_of(row[column])) {
            row[column] = *name;
        }
    }
}

Rows convert(Format format, const QStringList& lines, const Defaults& defaults,
             const CodeLists& lists, const Progress& progress) {
    Rows rows;
    switch (format) {
    // EiBi and HFCC rows get their names while being read, so these cases tidy the rows and return
    // here.
    case Format::EiBi:
        rows = eibi_rows_named(lines, defaults, &lists);
        tidy_rows(rows);
        return rows;
    case Format::Hfcc:
        rows = named_hfcc_rows(lines, defaults, lists, progress);
        tidy_rows(rows);
        return rows;
    case Format::SwSkeds:
        rows = swskeds_rows(lines, defaults, progress);
        break;
    }
    // Only SWSkeds reaches this point, so its country and station codes are named after tidying.
    tidy_rows(rows);
    lookup_code(rows, sheet::kCountry, lists.countries);
    if (format == Format::EiBi) {
        lookup_code(rows, sheet::kLanguage, lists.languages);
    } else {
        lookup_code(rows, sheet::kStation, lists.broadcasters);
    }
    if (format == Format::Hfcc) {
        lookup_code(rows, sheet::kCall, lists.sites);
    }
    return rows;
}

namespace {
bool is_khz(QStringView text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    // A value counts as kHz when it parses as a finite number above 0 and no more than 1e6. "9650"
    // passes; "0", "abc" and "inf" fail.
    return ok && std::isfinite(v) && v > 0 && v <= 1e6;
}

// "HH:MM" up to 24:00, or ":" for a schedule without a time.
bool is_time(QStringView text) {
    const QStringView t = text.trimmed();
    if (t == u':') {
        return true;
    }
    // "24:00" passes and "24:01" fails. "7:00" fails because it has only four characters.
    if (t.size() != 5 || t[2] != u':') {
        return false;
    }
    for (int i : {0, 1, 3, 4}) {
        if (!t[i].isDigit()) {
            return false;
        }
    }
    const int h = t.left(2).toInt();
    const int m = t.mid(3).toInt();
    return h <= 24 && m <= 59 && (h < 24 || m == 0);
}
} // namespace

int drop_unreadable_rows(Rows& rows) {
    // removeIf returns how many rows it removed, and that count is what the caller receives.
    return int(rows.removeIf([](const QStringList& row) {
        return !is_khz(row[sheet::kFrequency]) || !is_time(row[sheet::kStartTime]) ||
               !is_time(row[sheet::kEndTime]);
    }));
}

// SwSkeds, and any value the switch does not list, is named "NASWA SWSkeds".
QString format_name(Format format) {
    switch (format) {
    case Format::EiBi:
        return QStringLiteral("EiBi");
    case Format::Hfcc:
        return QStringLiteral("HFCC");
    case Format::SwSkeds:
        break;
    }
    return QStringLiteral("NASWA SWSkeds");
}

Conversion convert_checked(Format format, const QStringList& lines, const Defaults& defaults,
                           const CodeLists& lists, const Progress& progress) {
    Conversion c;
    c.rows = convert(format, lines, defaults, lists, progress);
    c.skipped = drop_unreadable_rows(c.rows);
    // The file is refused when more rows are dropped than kept. For example, 6 dropped against 4
    // kept is refused, and no rows at all is not.
    c.wrong_format = c.skipped > c.rows.size();
    if (c.wrong_format) {
        for (Format other : {Format::EiBi, Format::Hfcc, Format::SwSkeds}) {
            if (other == format) {
                continue;
            }
            // Each trial uses empty lists and no progress callback, so it reports no progress. The
            // first format in the order EiBi, HFCC, SWSkeds that keeps more rows than it drops is
            // named.
            Rows rows = convert(other, lines, defaults, {});
            const int skipped = drop_unreadable_rows(rows);
            if (rows.size() > skipped) {
                c.looks_like = other;
                break;
            }
        }
    }
    return c;
}

QString wrong_format_text(const QString& file_name, Format format,
                          std::optional<Format> looks_like) {
    // With file "x.txt", HFCC and a guess of EiBi, this gives "\"x.txt\" is not an HFCC schedule:
    // it looks like an EiBi schedule."; without a guess it ends after "schedule".
    return QStringLiteral("\"%1\" is not an %2 schedule%3.")
        .arg(file_name, format_name(format),
             looks_like
                 ? QStringLiteral(": it looks like an %1 schedule").arg(format_name(*looks_like))
                 : QString());
}

// A quote anywhere outside quotes starts a quoted stretch, even in the middle of a field, and each
// field is trimmed. a,"b,c","""" gives a, b,c and a single quote; an empty line gives one empty
// field.
QStringList split_csv_line(const QString& line) {
    QStringList fields;
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == u'"' && i + 1 < line.size() && line[i + 1] == u'"') {
                current += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                current += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            fields.append(current.trimmed());
            current.clear();
        } else {
            current += c;
        }
    }
    fields.append(current.trimmed());
    return fields;
}

} // namespace schedule_converter
