/*
 * Builds per-station propagation summaries from two SQLite files. gather reads the signal
 * history's packed readings into per-hour dB histograms and ten-minute sun steps for each station
 * and frequency. It then matches each one to tbl_frequency rows of the station list and to places
 * in tbl_site, picks the row whose on-air times hold the most readings, and records in
 * site_problem why no place could be had. figures reduces a Gathered to per-station medians within
 * a Filter without reading the files again, and words, row and csv format the results, while
 * transmitter and path_line do the same lookup for one station at one hour on an open database.
 * Keys are the station name plus the frequency rounded to whole Hz, so both files must agree on
 * both.
 */
#include "signal/heard_paths.h"

#include "signal/signal_units.h"
#include "stations/logbook.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTime>
#include <QUuid>
#include <algorithm>
#include <cmath>

namespace heard_paths {

namespace {

using signal_units::DbBins;
using signal_units::kDbBins;
// Sun state is reckoned once per 600-second step, at its middle, and not for each reading.
constexpr qint64 kSunStep = 600; // the sun is reckoned every ten minutes

// A station on a frequency: its name and the frequency in Hz.
using Key = std::pair<QString, qint64>;
// Rounding to whole Hz lets frequencies read as doubles from two files compare equal as keys; for
// example, 9.6099999 kHz gives 9610.
qint64 hz(double khz) {
    return std::llround(khz * 1000);
}

// Runs f with the file open read-only on a connection of this thread;
// false with *error when it cannot be opened.
template <typename F> bool with_file(const QString& path, QString* error, F f) {
    // A fresh UUID-based connection name keeps calls on several threads from sharing or replacing
    // each other's connection.
    const QString name = QStringLiteral("paths-") + QUuid::createUuid().toString();
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // Opened read-only, and a busy database is waited on for up to 5000 ms instead of failing
        // at once.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open()) {
            *error = QStringLiteral("%1: %2").arg(path, db.lastError().text());
        } else {
            ok = f(db);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// Always returns false, so a lambda can report the query error and end in one return statement.
bool failed(const QSqlQuery& q, const QString& path, QString* error) {
    *error = QStringLiteral("%1: %2").arg(path, q.lastError().text());
    return false;
}

// A site of tbl_site.
struct TransmitterPlace {
    QString name;
    QString country;
    Point place;
};

using Sites = QHash<QString, std::pair<TransmitterPlace, bool>>;

// A list row that may be the station's transmitter.
struct Candidate {
    // Minutes of the UTC day, 0 when the list's text cannot be parsed.
    int start = 0; // minutes of the UTC day
    int end = 0;
    QString site;
    QString power;
    QString azimuth;
};

int minutes_of(const QString& hhmm, int otherwise) {
    // Only the first five characters are parsed, so "13:30:00" gives 810; a text such as "1330" is
    // invalid and yields otherwise.
    const QTime t = QTime::fromString(hhmm.trimmed().left(5), QStringLiteral("HH:mm"));
    return t.isValid() ? t.hour() * 60 + t.minute() : otherwise;
}

// Whether a transmission from start to end (minutes; past midnight when end
// is the smaller, all day when they are equal) is on the air in the hour.
bool on_in_hour(const Candidate& c, int hour) {
    // Equal times, including two unparsed ones (both 0), count as on the air all day.
    if (c.start == c.end) {
        return true;
    }
    const auto overlaps = [hour](int from, int to) {
        // Hour h covers minutes [60h, 60h+60); for 22:00 to 02:00 (1320, 120), hours 22, 23, 0 and
        // 1 overlap, but hour 2 does not, since 120 < 120 is false.
        return from < hour * 60 + 60 && hour * 60 < to;
    };
    return c.start < c.end ? overlaps(c.start, c.end)
                           : overlaps(c.start, 24 * 60) || overlaps(0, c.end);
}

qint64 readings_in_hour(const Heard& h, int hour) {
    qint64 n = 0;
    // An hour never heard has an empty vector, so it adds 0.
    for (quint32 c : h.db[hour]) {
        n += c;
    }
    return n;
}

// The transmitter of a station: the row of the list whose times hold the
// most of its readings (per_hour: how many in each UTC hour).
void choose_transmitter(Heard& h, const QVector<Candidate>& candidates,
                        const std::array<qint64, 24>& per_hour) {
    if (candidates.isEmpty()) {
        h.site_problem = QStringLiteral("not in the station list");
        return;
    }
    const Candidate* best = nullptr;
    qint64 best_held = -1;
    bool tied = false;
    for (const Candidate& c : candidates) {
        qint64 held = 0;
        for (int hour = 0; hour < 24; ++hour) {
            held += on_in_hour(c, hour) ? per_hour[hour] : 0;
        }
        // The first row with the highest count wins; a later row with the same count but a
        // different site marks a tie, which only a strictly higher count clears.
        if (held > best_held) {
            best = &c;
            best_held = held;
            tied = false;
        } else if (held == best_held && c.site != best->site) {
            tied = true;
        }
    }
    if (tied) {
        // The message lists every distinct non-empty site among all candidates, not only the tied
        // ones.
        QStringList sites;
        for (const Candidate& c : candidates) {
            if (!c.site.isEmpty() && !sites.contains(c.site)) {
                sites.append(c.site);
            }
        }
        h.site_problem = QStringLiteral("the list gives more than one site (%1)")
                             .arg(sites.join(QStringLiteral(", ")));
        return;
    }
    // Power and azimuth are taken from the winning row even when it gives no site.
    h.site_code = best->site;
    h.power = best->power;
    h.azimuth = best->azimuth;
    if (h.site_code.isEmpty()) {
        h.site_problem = QStringLiteral("the list gives no site");
    }
}

// The site's name and place, and the path from the listener; false when
// the site is not known or has no place.
bool place(Heard& h, const Sites& sites, const std::optional<Point>& listener) {
    // With no site code, choose_transmitter has already set site_problem, so nothing is added.
    if (h.site_code.isEmpty()) {
        return false;
    }
    const auto site = sites.constFind(h.site_code);
    if (site == sites.cend()) {
        h.site_problem = QStringLiteral("site %1 is not in the site table").arg(h.site_code);
        return false;
    }
    h.site_name = site->first.name;
    h.site_country = site->first.country;
    // second is the placed flag set by read_sites.
    if (!site->second) {
        h.site_problem = QStringLiteral("site %1 has no place").arg(h.site_code);
        return false;
    }
    h.site = site->first.place;
    if (listener) {
        // The path needs the listener; without one, the site's place is still set and true is
        // returned.
        h.path = station_path::between(*listener, *h.site, h.azimuth);
    }
    return true;
}

// The sites a query of code, name, country, latitude and longitude gives,
// with whether each has a place.
void read_sites(QSqlQuery& q, Sites& sites) {
    while (q.next()) {
        bool lat_ok = false;
        bool lon_ok = false;
        const double lat = q.value(3).toDouble(&lat_ok);
        const double lon = q.value(4).toDouble(&lon_ok);
        // A NULL column must not pass as 0 degrees, so nullness is checked as well as the
        // conversion; out-of-range coordinates also leave the site unplaced.
        const bool placed = lat_ok && lon_ok && !q.value(3).isNull() && !q.value(4).isNull() &&
                            std::abs(lat) <= 90 && std::abs(lon) <= 180;
        sites.insert(q.value(0).toString(),
                     {{q.value(1).toString(), q.value(2).toString(), {lat, lon}}, placed});
    }
}

// first is the column of B_time: gather passes 2 (after Stazione and Frequenza), and transmitter
// passes 0.
Candidate candidate_of(const QSqlQuery& q, int first) {
    return Candidate{
        minutes_of(q.value(first).toString(), 0), minutes_of(q.value(first + 1).toString(), 0),
        q.value(first + 2).toString().trimmed(), q.value(first + 3).toString().trimmed(),
        q.value(first + 4).toString().trimmed()};
}

QString hour_text(int hour) {
    // Two digits, zero-padded: hour 7 gives "07".
    return QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0'));
}

QString number(double value, int decimals) {
    return QString::number(value, 'f', decimals);
}

} // namespace

std::optional<double> Heard::power_kw() const {
    bool ok = false;
    const double kw = power.trimmed().toDouble(&ok);
    // Non-numeric, zero or negative power gives nothing; "250" gives 250.
    return ok && kw > 0 ? std::optional<double>(kw) : std::nullopt;
}

bool Filter::holds(int hour) const {
    // A range past midnight, such as 22 to 2, holds 22, 23, 0, 1 and 2; equal hours hold only that
    // hour.
    return from_hour <= to_hour ? from_hour <= hour && hour <= to_hour
                                : hour >= from_hour || hour <= to_hour;
}

Gathered gather(const QString& signal_path, const QString& station_path,
                std::optional<Point> listener, qint64 from_utc_second) {
    Gathered g;
    g.listener = listener;
    // Maps each key to its position in g.heard, which is also its position in steps, since the two
    // are appended together.
    QHash<Key, int> index;
    // The ten-minute steps in which each station was heard, with how many
    // readings: the sun is reckoned once a step.
    QVector<QVector<std::pair<qint64, quint32>>> steps;

    // When the signal file fails, g.error is set and heard stays empty, and the station file is
    // still read, with nothing to match.
    with_file(signal_path, &g.error, [&](QSqlDatabase db) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        QHash<int, QString> names;
        if (!q.exec(QStringLiteral("SELECT station_id, station FROM tbl_station"))) {
            return failed(q, signal_path, &g.error);
        }
        while (q.next()) {
            names.insert(q.value(0).toInt(), q.value(1).toString());
        }
        if (!q.prepare(QStringLiteral("SELECT station_id, frequency, utc_second, readings FROM "
                                      "tbl_reading WHERE utc_second >= ?"))) {
            return failed(q, signal_path, &g.error);
        }
        q.addBindValue(from_utc_second);
        if (!q.exec()) {
            return failed(q, signal_path, &g.error);
        }
        while (q.next()) {
            // An unknown station_id gives an empty name, and the row is skipped below.
            const QString name = names.value(q.value(0).toInt());
            const QByteArray packed = q.value(3).toByteArray();
            if (name.trimmed().isEmpty() || packed.size() < 2) {
                continue; // readings with no station shown belong to no path
            }
            const double khz = q.value(1).toDouble();
            const Key key{name, hz(khz)};
            auto it = index.constFind(key);
            if (it == index.cend()) {
                // heard and steps grow in step, so steps[i] always belongs to heard[i].
                it = index.insert(key, int(g.heard.size()));
                Heard h;
                h.station = name;
                h.khz = khz;
                g.heard.append(std::move(h));
                steps.append(QVector<std::pair<qint64, quint32>>());
            }
            Heard& h = g.heard[*it];
            const qint64 second = q.value(2).toLongLong();
            // The hour of the UTC day from epoch seconds; for example, 90000 gives hour 25, which
            // becomes 1.
            QVector<quint32>& bins = h.db[second / 3600 % 24];
            if (bins.isEmpty()) {
                bins.resize(kDbBins);
            }
            quint32 n = 0;
            // Each reading is two little-endian bytes; an odd trailing byte is ignored, and n
            // counts whole readings.
            for (qsizetype k = 0; k + 1 < packed.size(); k += 2, ++n) {
                const int raw = quint8(packed[k]) | quint8(packed[k + 1]) << 8;
                ++bins[signal_units::bin_of(raw)];
            }
            g.readings += n;
            auto& own = steps[*it];
            const qint64 step = second / kSunStep;
            // Only the last entry is compared, so consecutive rows in one step merge; a step met
            // again later gets another entry, and both add into the same sun counts.
            if (!own.isEmpty() && own.back().first == step) {
                own.back().second += n;
            } else {
                own.append({step, n});
            }
        }
        return true;
    });

    // Only list rows for keys that were heard are kept.
    QHash<Key, QVector<Candidate>> candidates;
    Sites sites;
    QString station_error;
    with_file(station_path, &station_error, [&](QSqlDatabase db) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT Stazione, Frequenza, B_time, E_time, site, power, "
                                   "azimuth FROM tbl_frequency"))) {
            return failed(q, station_path, &station_error);
        }
        while (q.next()) {
            const Key key{q.value(0).toString(), hz(q.value(1).toDouble())};
            if (index.contains(key)) {
                candidates[key].append(candidate_of(q, 2));
            }
        }
        if (!q.exec(
                QStringLiteral("SELECT code, name, country, latitude, longitude FROM tbl_site"))) {
            return failed(q, station_path, &station_error);
        }
        read_sites(q, sites);
        return true;
    });
    // The signal file's error takes precedence; a station file error shows only when the signal
    // file was read.
    if (g.error.isEmpty()) {
        g.error = station_error;
    }

    for (qsizetype i = 0; i < g.heard.size(); ++i) {
        Heard& h = g.heard[i];
        // All gathered readings choose the transmitter, whatever a later Filter selects.
        std::array<qint64, 24> per_hour{};
        for (int hour = 0; hour < 24; ++hour) {
            per_hour[hour] = readings_in_hour(h, hour);
        }
        choose_transmitter(h, candidates.value({h.station, hz(h.khz)}), per_hour);
        // Without a placed site or a listener, h.sun stays zero, so figures later reports the sun
        // as unknown.
        if (!place(h, sites, listener) || !listener) {
            continue;
        }
        for (const auto& [step, n] : std::as_const(steps[i])) {
            const QDateTime t =
                QDateTime::fromSecsSinceEpoch(step * kSunStep + kSunStep / 2, Qt::UTC);
            const int here = int(great_circle::sun_at(*listener, t));
            const int there = int(great_circle::sun_at(*h.site, t));
            // Day, GreyLine and Night are 0, 1 and 2, so night here with day there lands at 2*3 +
            // 0 = 6.
            h.sun[step * kSunStep / 3600 % 24][here * 3 + there] += n;
        }
    }
    return g;
}

QVector<Figures> figures(const Gathered& gathered, const Filter& filter) {
    QVector<Figures> out;
    for (qsizetype i = 0; i < gathered.heard.size(); ++i) {
        const Heard& h = gathered.heard[i];
        if (filter.band && !filter.band(h.khz)) {
            continue;
        }
        Figures f;
        f.index = int(i);
        DbBins all{};
        std::array<qint64, 9> sun{};
        // Starting below the lowest bin lets the first hour with readings become the best.
        f.best_db = signal_units::kLowestDb - 1;
        for (int hour = 0; hour < 24; ++hour) {
            if (h.db[hour].isEmpty() || !filter.holds(hour)) {
                continue;
            }
            DbBins bins{};
            qint64 n = 0;
            for (int b = 0; b < kDbBins; ++b) {
                bins[b] = h.db[hour][b];
                all[b] += bins[b];
                n += bins[b];
            }
            if (n == 0) {
                continue;
            }
            f.count += n;
            const int median = signal_units::db_at_rank(bins, n, 0.5);
            // A strict comparison keeps the earliest hour among equal medians.
            if (median > f.best_db) {
                f.best_db = median;
                f.best_hour = hour;
            }
            for (int s = 0; s < 9; ++s) {
                sun[s] += h.sun[hour][s];
            }
        }
        // Stations with no readings inside the filter are left out.
        if (f.count == 0) {
            continue;
        }
        f.median_db = signal_units::db_at_rank(all, f.count, 0.5);
        // max_element takes the first largest, so ties go to the lower index; for example, index 7
        // gives night here (7/3 = 2) and grey line there (7%3 = 1).
        const auto most = std::max_element(sun.cbegin(), sun.cend());
        f.sun_known = *most > 0;
        f.sun_count = *most;
        f.sun_here = great_circle::Sun(int(most - sun.cbegin()) / 3);
        f.sun_there = great_circle::Sun(int(most - sun.cbegin()) % 3);
        out.append(f);
    }
    // stable_sort keeps the order of heard among equal medians and counts.
    std::stable_sort(out.begin(), out.end(), [](const Figures& a, const Figures& b) {
        return a.median_db != b.median_db ? a.median_db > b.median_db : a.count > b.count;
    });
    return out;
}

QString sun_words(const Figures& f) {
    if (!f.sun_known) {
        return {};
    }
    return QStringLiteral("%1 here, %2 there")
        .arg(great_circle::sun_text(f.sun_here), great_circle::sun_text(f.sun_there));
}

QString words(const Heard& h, const Figures& f) {
    const QLocale english(QLocale::English);
    QStringList parts{h.station};
    // The site's name, else why it is missing, else the bare code.
    parts.append(h.site_name.isEmpty() ? (h.site_problem.isEmpty() ? h.site_code : h.site_problem)
                                       : h.site_name);
    if (h.path) {
        parts.append(h.path->words());
    }
    if (const auto kw = h.power_kw()) {
        parts.append(QStringLiteral("%1 kW").arg(english.toString(*kw)));
    }
    // Drops empty parts, such as a missing site, so no doubled separators appear.
    parts.removeAll(QString());
    return QStringLiteral("%1: median %2 over %3 %4, best %5 UTC")
        .arg(parts.join(QStringLiteral(", ")), signal_units::s_units_of_db(f.median_db),
             english.toString(f.count),
             f.count == 1 ? QStringLiteral("reading") : QStringLiteral("readings"),
             hour_text(f.best_hour));
}

Heard transmitter(QSqlDatabase db, const QString& station, double khz, int utc_hour,
                  std::optional<Point> listener) {
    Heard h;
    h.station = station;
    h.khz = khz;
    QVector<Candidate> candidates;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT B_time, E_time, site, power, azimuth FROM tbl_frequency "
                             "WHERE Stazione = ? AND Frequenza BETWEEN ? AND ? ORDER BY ID"));
    q.addBindValue(station);
    // A window of ±0.0005 kHz (±0.5 Hz) around khz matches a list frequency stored with three
    // decimals.
    q.addBindValue(khz - 0.0005); // the list's three decimals
    q.addBindValue(khz + 0.0005);
    if (q.exec()) {
        while (q.next()) {
            candidates.append(candidate_of(q, 0));
        }
    }
    std::array<qint64, 24> now{};
    // Only the given hour carries weight, and the clamp keeps an out-of-range hour inside the
    // array.
    now[std::clamp(utc_hour, 0, 23)] = 1;
    // Rows that give no site stand aside for one that does.
    QVector<Candidate> sited;
    std::copy_if(candidates.cbegin(), candidates.cend(), std::back_inserter(sited),
                 [](const Candidate& c) { return !c.site.isEmpty(); });
    // With no sited row, all rows go in, so choose_transmitter reports that the list gives no
    // site.
    choose_transmitter(h, sited.isEmpty() ? candidates : sited, now);
    if (!h.site_code.isEmpty()) {
        Sites sites;
        q.prepare(QStringLiteral(
            "SELECT code, name, country, latitude, longitude FROM tbl_site WHERE code = ?"));
        q.addBindValue(h.site_code);
        // A failed query leaves sites empty, and place then records that the site is not in the
        // site table.
        if (q.exec()) {
            read_sites(q, sites);
        }
        place(h, sites, listener);
    }
    return h;
}

QString path_line(const Heard& h, const std::optional<Point>& listener, const QDateTime& utc) {
    if (!h.site) {
        return QStringLiteral("No path: %1").arg(h.site_problem);
    }
    QString site = h.site_name.isEmpty() ? h.site_code : h.site_name;
    if (!h.site_country.isEmpty()) {
        site += QStringLiteral(" (%1)").arg(h.site_country);
    }
    if (!listener || !h.path) {
        return QStringLiteral("From %1; set your location for the path").arg(site);
    }
    QString text = QStringLiteral("Path from %1: %2").arg(site, h.path->words());
    if (const auto kw = h.power_kw()) {
        text += QStringLiteral(", %1 kW").arg(QLocale(QLocale::English).toString(*kw));
    }
    return text + QStringLiteral("; now %1 here, %2 there")
                      .arg(great_circle::sun_text(great_circle::sun_at(*listener, utc)),
                           great_circle::sun_text(great_circle::sun_at(*h.site, utc)));
}

QStringList header() {
    return {QStringLiteral("Station"),   QStringLiteral("kHz"),      QStringLiteral("Site"),
            QStringLiteral("Country"),   QStringLiteral("km"),       QStringLiteral("Bearing"),
            QStringLiteral("From site"), QStringLiteral("Off beam"), QStringLiteral("Path"),
            QStringLiteral("kW"),        QStringLiteral("Median"),   QStringLiteral("Median dB"),
            QStringLiteral("Readings"),  QStringLiteral("Best UTC"), QStringLiteral("Sun")};
}

QStringList row(const Heard& h, const Figures& f) {
    const std::optional<StationPath>& p = h.path;
    QString off;
    // "ND" for a non-directional antenna, else the off-beam degrees, else an empty cell.
    if (p && p->non_directional) {
        off = QStringLiteral("ND");
    } else if (p && p->off_beam) {
        off = number(*p->off_beam, 0);
    }
    const auto kw = h.power_kw();
    return {h.station,
            signal_units::khz_text(h.khz),
            h.site_name.isEmpty() ? h.site_code : h.site_name,
            h.site_country,
            p ? number(p->km, 0) : QString(),
            p ? number(p->bearing_from_listener, 0) : QString(),
            p ? number(p->bearing_from_site, 0) : QString(),
            off,
            p ? (p->long_path() ? QStringLiteral("long") : QStringLiteral("short")) : QString(),
            kw ? QString::number(*kw) : QString(),
            signal_units::s_units_of_db(f.median_db),
            QString::number(f.median_db),
            QString::number(f.count),
            hour_text(f.best_hour),
            sun_words(f)};
}

QString csv(const Gathered& gathered, const QVector<Figures>& shown) {
    QStringList lines;
    QStringList head;
    // Every cell goes through csv_field with a comma, and each line, including the last, ends with
    // CRLF.
    for (const QString& c : header()) {
        head.append(csv_field(c, u','));
    }
    lines.append(head.join(u','));
    for (const Figures& f : shown) {
        QStringList cells;
        // f.index points into gathered.heard, so shown must come from figures on this same
        // Gathered.
        for (const QString& c : row(gathered.heard[f.index], f)) {
            cells.append(csv_field(c, u','));
        }
        lines.append(cells.join(u','));
    }
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

} // namespace heard_paths
