/*
 * Turns a fetched schedule file into station rows. It gathers the code lists and transmitter sites
 * for the kind, finds the text to convert, reads its lines and runs convert_checked. EiBi takes
 * its country list and README from code_folder. HFCC unpacks its archive into a folder named after
 * the zip, beside it, and takes the tables from there. A code list or site table that is missing
 * or unreadable becomes empty. Only four things return nullopt with *error set: a failed unpack,
 * an archive without a schedule, an unreadable schedule, or a wrong format.
 */
#include "converter/schedule_import.h"

#include "converter/schedule_archive.h"
#include "converter/schedule_text.h"

#include <QDir>
#include <QFileInfo>

using namespace schedule_converter;

namespace {

// A code list of the folder when it is there; an empty one otherwise.
CodeList list_of(const QString& path, int name_end) {
    // The load's error text is dropped, and a list that fails to load counts as empty.
    QString ignored;
    return QFileInfo::exists(path) ? CodeList::load(path, name_end, &ignored).value_or(CodeList())
                                   : CodeList();
}

} // namespace

std::optional<ScheduleImport> import_schedule(ScheduleFetch::Kind kind, const QString& path,
                                              const QString& code_folder, const Defaults& defaults,
                                              qint64 max_unpacked, QString* error) {
    const QDir codes(code_folder);
    CodeLists lists;
    QVector<TransmitterSite> sites;
    QStringList refused; // sites that cannot be placed are left out
    QString schedule = path;
    Format format = Format::EiBi;
    if (kind == ScheduleFetch::Kind::EiBi) {
        lists.countries =
            list_of(codes.filePath(QStringLiteral("country.dat")), CodeList::kCountryNameEnd);
        if (const QString readme = codes.filePath(QStringLiteral("eibireadme.txt"));
            QFileInfo::exists(readme)) {
            QString ignored;
            const QStringList lines =
                schedule_text::read_lines(readme, &ignored).value_or(QStringList());
            lists.languages = CodeList::eibi_languages(lines);
            sites = site_table::eibi_sites(lines, &refused);
        }
    } else {
        format = Format::Hfcc;
        const QFileInfo zip(path);
        // The folder is the archive's path without its extension: ".../incoming/a26allx2.zip"
        // unpacks into ".../incoming/a26allx2". settle in schedule_update.cpp derives the same
        // folder name to move or remove it.
        const QString folder = zip.dir().filePath(zip.completeBaseName());
        const auto files = unpack_schedule_archive(path, folder, max_unpacked, error);
        if (!files) {
            return std::nullopt;
        }
        const QDir unpacked(folder);
        schedule.clear();
        // The entry name is matched ignoring case. If several entries end with all00.TXT, the last
        // one wins.
        for (const QString& f : *files) {
            if (f.endsWith(QLatin1String("all00.TXT"), Qt::CaseInsensitive)) {
                schedule = unpacked.filePath(f);
            }
        }
        if (schedule.isEmpty()) {
            *error = QStringLiteral("%1 holds no schedule (\"...all00.TXT\")").arg(zip.fileName());
            return std::nullopt;
        }
        lists.countries =
            list_of(unpacked.filePath(QStringLiteral("admin.txt")), CodeList::kCountryNameEnd);
        lists.broadcasters = list_of(unpacked.filePath(QStringLiteral("broadcas.txt")),
                                     CodeList::kBroadcasterNameEnd);
        lists.sites =
            list_of(unpacked.filePath(QStringLiteral("site.txt")), CodeList::kSiteNameEnd);
        QString ignored;
        // site.txt is read twice: once above as a code list and once here for coordinates. If it
        // cannot be read, the site list is simply empty.
        sites = site_table::hfcc_sites(
            schedule_text::read_lines(unpacked.filePath(QStringLiteral("site.txt")), &ignored)
                .value_or(QStringList()),
            &refused);
    }
    const auto lines = schedule_text::read_lines(schedule, error);
    if (!lines) {
        return std::nullopt;
    }
    Conversion c = convert_checked(format, *lines, defaults, lists);
    // The reason names the file actually converted, so for HFCC it is the TXT inside the archive,
    // not the zip.
    if (c.wrong_format) {
        *error = wrong_format_text(QFileInfo(schedule).fileName(), format, c.looks_like);
        return std::nullopt;
    }
    return ScheduleImport{std::move(c.rows), c.skipped, std::move(sites)};
}
