/*
 * Carries the converter window's state between button presses. load_code_lists reads the three
 * code lists, EiBi's languages and both sites lists from the program folder. convert_file turns
 * one schedule into table_ and picks the matching sites list into sites_, and save_to writes
 * table_, plus a Sites sheet when there are sites, to an .xls file. convert_chosen and
 * save_workbook only ask for paths and tell errors; the dialog-free convert_file and save_to do
 * the work. Every change is published through the signals, and set_busy(true) and set_busy(false)
 * bracket each conversion and save.
 */
#include "converter/sondmorph.h"

#include "common/prompt.h"
#include "converter/schedule_text.h"
#include "converter/site_table.h"
#include "workbook/station_sheet.h"
#include "workbook/xls_writer.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

using namespace schedule_converter;

namespace {
const QString kScheduleTitle = QStringLiteral("Open");
const QString kEibiFilter = QStringLiteral("Excel file .csv (*.csv)");
const QString kTextFilter = QStringLiteral("Text file .txt) (*.txt)");
constexpr int kMaxPathLength = 255;
const QString kNothingToSave =
    QStringLiteral("There are no stations to save: convert a schedule first.");
} // namespace

Sondmorph::Sondmorph(Prompt& prompt, QString folder, QString open_folder, QObject* parent)
    : QObject(parent), prompt_(prompt), folder_(std::move(folder)),
      open_folder_(std::move(open_folder)), table_{empty_table_header()} {}

void Sondmorph::load_code_lists() {
    struct Wanted {
        const char* file;
        int name_end;
        CodeList* list;
    };
    // name_end is handed to CodeList::load with its file; the pointer says which member of lists_
    // the loaded list replaces.
    const Wanted wanted[] = {
        {"country.dat", CodeList::kCountryNameEnd, &lists_.countries},
        {"broadcast.dat", CodeList::kBroadcasterNameEnd, &lists_.broadcasters},
        {"site.dat", CodeList::kSiteNameEnd, &lists_.sites},
    };
    // missing_ is rebuilt on each call, so a file added to the folder since the last load is no
    // longer reported by tell_missing_lists.
    missing_.clear();
    for (const Wanted& w : wanted) {
        const QString path = QDir(folder_).filePath(QLatin1String(w.file));
        QString error;
        if (!QFileInfo::exists(path)) {
            missing_.append(QLatin1String(w.file)); // said when a conversion needs it
        } else if (const auto list = CodeList::load(path, w.name_end, &error)) {
            *w.list = *list;
        } else {
            // A file that exists but cannot be loaded is told at once, and its list keeps whatever
            // it held before.
            tell_error(error);
        }
    }
    // site.dat is HFCC's site.txt: its sites' coordinates go with a conversion.
    hfcc_sites_.clear();
    // Both sites lists are emptied before reloading, so a sites file removed from the folder
    // leaves no stale sites behind.
    eibi_sites_.clear();
    QStringList refused; // a site that cannot be placed is left out
    if (const QString sites = QDir(folder_).filePath(QStringLiteral("site.dat"));
        QFileInfo::exists(sites)) {
        // An unreadable site.dat gives an empty QStringList through value_or, and so no HFCC
        // sites.
        QString told; // a file that cannot be read was told above
        hfcc_sites_ = site_table::hfcc_sites(
            schedule_text::read_lines(sites, &told).value_or(QStringList()), &refused);
    }
    // EiBi's README names its language codes; without it the codes stay.
    const QString readme = QDir(folder_).filePath(QStringLiteral("eibireadme.txt"));
    QString error;
    if (QFileInfo::exists(readme)) {
        if (const auto lines = schedule_text::read_lines(readme, &error)) {
            // The languages and the EiBi sites are read from the same README lines.
            lists_.languages = CodeList::eibi_languages(*lines);
            eibi_sites_ = site_table::eibi_sites(*lines, &refused);
        } else {
            tell_error(error);
        }
    }
}

void Sondmorph::set_defaults(int mode, int bandwidth, int agc) {
    // A missing or out-of-range index falls back to the first choice; QButtonGroup::checkedId
    // gives -1 when nothing is checked, so i = -1 picks choices[0].
    const auto pick = [](const QStringList& choices, int i) {
        return choices.value(i, choices.first());
    };
    defaults_.mode = pick(mode_choices(), mode);
    defaults_.bandwidth = pick(bandwidth_choices(), bandwidth);
    defaults_.agc = pick(agc_choices(), agc);
}

void Sondmorph::convert_eibi() {
    convert_chosen(Format::EiBi);
}

void Sondmorph::convert_hfcc() {
    convert_chosen(Format::Hfcc);
}

void Sondmorph::convert_swskeds() {
    convert_chosen(Format::SwSkeds);
}

void Sondmorph::convert_chosen(Format format) {
    // The table is emptied first: cancelling leaves the header alone.
    table_ = {station_sheet::header()};
    // Emitted before the dialog opens, so the grid is already empty while the user chooses a file.
    emit table_changed();
    const QString path = prompt_.open_file(
        kScheduleTitle, format == Format::EiBi ? kEibiFilter : kTextFilter, open_folder_);
    if (path.isEmpty()) {
        return;
    }
    // The next Open dialog starts in the folder of the file just chosen.
    open_folder_ = QFileInfo(path).absolutePath();
    QString error;
    if (!convert_file(format, path, &error)) {
        tell_error(error);
    }
}

void Sondmorph::tell_missing_lists(Format format) {
    // EiBi names its stations itself: only the country codes are looked up.
    QStringList needed{QStringLiteral("country.dat")};
    if (format != Format::EiBi) {
        needed.append(QStringLiteral("broadcast.dat"));
    }
    if (format == Format::Hfcc) {
        needed.append(QStringLiteral("site.dat"));
    }
    for (const QString& file : needed) {
        // One dialog per needed file that is missing: an HFCC conversion without broadcast.dat and
        // site.dat shows two.
        if (missing_.contains(file)) {
            TaskDialog d;
            d.icon = PromptIcon::Error;
            d.instruction = QStringLiteral("Error: %1 not found ...").arg(file);
            d.content = QStringLiteral("Its codes stay as they are in the converted stations.");
            prompt_.task(d);
        }
    }
}

bool Sondmorph::convert_file(Format format, const QString& path, QString* error) {
    // Told before the schedule is read, so the dialogs come even if reading the file then fails.
    tell_missing_lists(format);
    set_busy(true);
    // Reset again because convert_file can be called without convert_chosen; on any failure the
    // table stays at the header alone.
    table_ = {station_sheet::header()};
    bool ok = false;
    skipped_ = 0;
    sites_.clear();
    if (const auto lines = schedule_text::read_lines(path, error)) {
        emit progress(0, int(lines->size()));
        const Conversion c =
            convert_checked(format, *lines, defaults_, lists_,
                            [this](int done, int total) { emit progress(done, total); });
        if (c.wrong_format) {
            *error = wrong_format_text(QFileInfo(path).fileName(), format, c.looks_like);
        } else {
            table_.append(c.rows);
            skipped_ = c.skipped;
            // sites_eibi_ travels with sites_ so that save_to keys the Sites sheet the way the
            // sites' own schedule does; SWSkeds gets no sites.
            sites_eibi_ = format == Format::EiBi;
            sites_ = format == Format::EiBi   ? eibi_sites_
                     : format == Format::Hfcc ? hfcc_sites_
                                              : QVector<TransmitterSite>();
            ok = true;
        }
    }
    const QLocale english(QLocale::English);
    // table_.size() - 1 leaves the header out: a header plus 120 rows reads "120 stations from the
    // ..." schedule.
    QString said = ok ? QStringLiteral("%1 stations from the %2 schedule %3")
                            .arg(english.toString(table_.size() - 1), format_name(format),
                                 QFileInfo(path).fileName())
                      : QStringLiteral("Not converted: ") + *error;
    // One skipped line reads " (1 line skipped)", three read " (3 lines skipped)".
    if (ok && skipped_ > 0) {
        said += QStringLiteral(" (%1 %2 skipped)")
                    .arg(english.toString(skipped_),
                         skipped_ == 1 ? QStringLiteral("line") : QStringLiteral("lines"));
    }
    if (ok && !sites_.isEmpty()) {
        said +=
            QStringLiteral("; %1 %2").arg(english.toString(sites_.size()),
                                          sites_.size() == 1 ? QStringLiteral("transmitter site")
                                                             : QStringLiteral("transmitter sites"));
    }
    set_status(said);
    emit table_changed();
    // set_busy(false) also emits progress(0, 0), which hides the bar.
    set_busy(false);
    return ok;
}

void Sondmorph::save_workbook() {
    // A table of the header alone (size 1), or none at all after clear, holds no stations.
    if (table_.size() <= 1) {
        tell_error(kNothingToSave);
        return;
    }
    const QString path =
        prompt_.save_file(QStringLiteral("Save As"), QStringLiteral("Excel2003  (*.xls)"), folder_,
                          QStringLiteral("xls"));
    if (path.isEmpty()) {
        return;
    }
    // Any answer of the warning other than 0 leaves the existing file alone.
    if (QFileInfo::exists(path) &&
        prompt_.task(yes_no_warning(QStringLiteral("File %1 already exists").arg(path),
                                    QStringLiteral("Ok to overwrite ?"))) != 0) {
        return;
    }
    QString error;
    if (!save_to(path, &error)) {
        tell_error(error);
    }
}

bool Sondmorph::save_to(const QString& path, QString* error) {
    // A path over 255 characters is refused before any work is done.
    if (path.size() > kMaxPathLength) {
        *error = QStringLiteral("The file name is longer than %1 characters.").arg(kMaxPathLength);
        return false;
    }
    // Checked again because save_to can be called directly, without save_workbook.
    if (table_.size() <= 1) {
        *error = kNothingToSave;
        return false;
    }
    set_busy(true);
    emit progress(0, int(table_.size()));
    QVector<TextSheet> sheets = station_sheet::sheets_of(table_);
    // The Sites sheet follows the station sheets, and only when the last conversion brought sites.
    if (!sites_.isEmpty()) {
        sheets.append(site_table::sheet(sites_, sites_eibi_));
    }
    const bool ok = write_xls(path, sheets, error);
    set_status(ok ? QStringLiteral("%1 stations saved to %2")
                        .arg(QLocale(QLocale::English).toString(table_.size() - 1),
                             QDir::toNativeSeparators(path))
                  : QStringLiteral("Not saved: ") + *error);
    // The bar is filled before set_busy(false) resets and hides it.
    emit progress(int(table_.size()), int(table_.size()));
    set_busy(false);
    return ok;
}

void Sondmorph::clear() {
    // The header goes too, so the model shows no columns until the next conversion puts it back;
    // the loaded sites lists stay for that conversion.
    table_.clear();
    sites_.clear();
    set_status(QString());
    emit table_changed();
}

void Sondmorph::set_busy(bool busy) {
    busy_ = busy;
    if (!busy) {
        emit progress(0, 0);
    }
    emit busy_changed(busy);
}

void Sondmorph::set_status(const QString& status) {
    status_ = status;
    emit status_changed(status_);
}

void Sondmorph::tell_error(const QString& error) {
    TaskDialog d;
    d.icon = PromptIcon::Error;
    d.instruction = error;
    prompt_.task(d);
}
