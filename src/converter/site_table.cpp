/*
 * Reads transmitter sites from the two schedule families' lists and converts them to and from a
 * text sheet. hfcc_sites reads fixed columns of site.txt. eibi_sites scans the README after its
 * "IV) Transmitter site codes" heading. Both turn coordinates into signed decimal degrees with
 * angle and pass each site to add, which keeps the first site per country and code and sends later
 * duplicates to *refused. sheet writes a header row and one row per site, and from_sheet reads
 * such rows back, skipping the first.
 */
#include "converter/site_table.h"

#include <QRegularExpression>
#include <QSet>
#include <cmath>

namespace site_table {

namespace {

// Degrees, a hemisphere letter, minutes and, perhaps, seconds.
const QRegularExpression& angle_pattern() {
    // Accepts forms such as "34N35" or "51N31'12\"": degrees, hemisphere letter, two minute
    // digits, and optional seconds after an apostrophe, with an optional closing quote.
    static const QRegularExpression p(
        QStringLiteral("^(\\d{1,3})([NSEW])(\\d{2})(?:'(\\d{2})\"?)?$"));
    return p;
}

bool add(QVector<TransmitterSite>& sites, QSet<QString>& seen, TransmitterSite site,
         const QString& line, QStringList* refused) {
    // The key joins country and code, so the same code under two countries is kept twice.
    const QString key = site.country + u'|' + site.code;
    if (seen.contains(key)) {
        // refused must point to a list: every refusal in this file writes through it without a
        // check.
        refused->append(line);
        return false;
    }
    seen.insert(key);
    sites.append(std::move(site));
    return true;
}

} // namespace

std::optional<double> angle(QStringView text) {
    const auto m = angle_pattern().match(text.trimmed().toString());
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    const QChar hemisphere = m.captured(2).at(0);
    const double degrees = m.captured(1).toInt();
    const double minutes = m.captured(3).toInt();
    const double seconds = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
    const bool latitude = hemisphere == u'N' || hemisphere == u'S';
    if (minutes >= 60 || seconds >= 60 || degrees > (latitude ? 90 : 180)) {
        return std::nullopt;
    }
    // For example, "69E12" gives 69 + 12/60 = 69.2. "90N30" passes the first check, but 90.5 is
    // over 90 and is refused here.
    const double value = degrees + minutes / 60 + seconds / 3600;
    if (value > (latitude ? 90 : 180)) {
        return std::nullopt;
    }
    return hemisphere == u'S' || hemisphere == u'W' ? -value : value;
}

QVector<TransmitterSite> hfcc_sites(const QStringList& lines, QStringList* refused) {
    QVector<TransmitterSite> sites;
    QSet<QString> seen;
    for (const QString& line : lines) {
        if (line.startsWith(u';') || line.trimmed().isEmpty()) {
            continue;
        }
        const QString code = line.left(3).trimmed();
        // The offsets are 0-based: code in characters 1 to 3, name 5 to 34, country 36 to 38,
        // latitude 40 to 44, longitude 46 to 51.
        const auto lat = angle(QStringView(line).mid(39, 5));
        const auto lon = angle(QStringView(line).mid(45, 6));
        if (code.isEmpty() || !lat || !lon) {
            refused->append(line);
            continue;
        }
        add(sites, seen, {code, line.mid(4, 30).trimmed(), line.mid(35, 3).trimmed(), *lat, *lon},
            line, refused);
    }
    return sites;
}

QVector<TransmitterSite> eibi_sites(const QStringList& lines, QStringList* refused) {
    static const QRegularExpression start(QStringLiteral("^\\s*IV\\)\\s+Transmitter site codes"),
                                          QRegularExpression::CaseInsensitiveOption);
    // "   AFG: k-Kabul 34N35-69E12", "        x-Khost 33N14-69E49": an
    // optional country, an optional code, the name, the coordinates.
    static const QRegularExpression entry(QStringLiteral(
        "^\\s{1,8}(?:([A-Z0-9]{1,3}):\\s+)?(?:([A-Za-z]{1,2}[0-9]?)-(?=\\S))?(.*?)\\s+"
        "(\\d{1,2}[NS]\\d{2}(?:'\\d{2}\"?)?)-(\\d{1,3}[EW]\\d{2}(?:'\\d{2}\"?)?)"));
    static const QRegularExpression country_line(QStringLiteral("^\\s{1,8}([A-Z0-9]{1,3}):\\s"));
    QVector<TransmitterSite> sites;
    QSet<QString> seen;
    bool in_list = false;
    QString country;
    for (const QString& line : lines) {
        // Every line up to and including the heading is skipped.
        if (!in_list) {
            in_list = start.match(line).hasMatch();
            continue;
        }
        // A line that opens with "XXX:" sets the country for itself and for the indented lines
        // after it, which have none of their own.
        if (const auto c = country_line.match(line); c.hasMatch()) {
            country = c.captured(1);
        }
        const auto m = entry.match(line);
        // Lines before the first country line are skipped without being refused.
        if (!m.hasMatch() || country.isEmpty()) {
            continue; // prose, or a site without coordinates
        }
        const auto lat = angle(m.captured(4));
        const auto lon = angle(m.captured(5));
        if (!lat || !lon) {
            refused->append(line);
            continue;
        }
        // The code is empty when an entry has no "k-" prefix. A second such entry in the same
        // country then has the same key and is refused as a duplicate.
        add(sites, seen, {m.captured(2), m.captured(3).trimmed(), country, *lat, *lon}, line,
            refused);
    }
    return sites;
}

QString key_of(const TransmitterSite& site, bool eibi) {
    // EiBi codes repeat across countries, so their key is "AFG/k". HFCC codes are used on their
    // own.
    return eibi ? site.country + u'/' + site.code : site.code;
}

TextSheet sheet(const QVector<TransmitterSite>& sites, bool eibi) {
    TextSheet out{kSheetName,
                  {{QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Country"),
                    QStringLiteral("Latitude"), QStringLiteral("Longitude")}}};
    // The extra row is the header.
    out.rows.reserve(sites.size() + 1);
    for (const TransmitterSite& s : sites) {
        out.rows.append({key_of(s, eibi), s.name, s.country, QString::number(s.latitude, 'f', 4),
                         QString::number(s.longitude, 'f', 4)});
    }
    return out;
}

QVector<TransmitterSite> from_sheet(const TextSheet& sheet, QStringList* refused) {
    QVector<TransmitterSite> sites;
    for (qsizetype i = 1; i < sheet.rows.size(); ++i) {
        const QStringList& row = sheet.rows[i];
        // Blank rows are skipped without being refused.
        if (row.join(QString()).trimmed().isEmpty()) {
            continue;
        }
        bool lat_ok = false;
        bool lon_ok = false;
        const double lat = row.value(3).trimmed().toDouble(&lat_ok);
        const double lon = row.value(4).trimmed().toDouble(&lon_ok);
        const QString code = row.value(0).trimmed();
        // A row is refused if its code is empty, or its latitude or longitude is not a number or
        // lies beyond ±90 or ±180. It is reported as the row joined with commas.
        if (code.isEmpty() || !lat_ok || !lon_ok || std::abs(lat) > 90 || std::abs(lon) > 180) {
            refused->append(row.join(u','));
            continue;
        }
        sites.append({code, row.value(1).trimmed(), row.value(2).trimmed(), lat, lon});
    }
    return sites;
}

} // namespace site_table
