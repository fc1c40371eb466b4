/*
 * Gathers workbook export and import, and database compact, backup and restore, behind buttons in
 * three groups, with Quit above them. Export and import go through StationExchange, the database
 * steps through DatabaseMaintenance, and file choices through Prompt, starting in folder_. While
 * an export or import runs, set_busy disables every button held in buttons_. Afterwards, tell
 * shows the error text if the step failed. During an import a callback writes progress text into
 * the label; the label is cleared afterwards unless the import finished as Done.
 */
#include "stations/ui/maintenance_dialog.h"

#include "common/prompt.h"
#include "stations/database_maintenance.h"
#include "stations/station_exchange.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

MaintenanceDialog::MaintenanceDialog(StationExchange& exchange, DatabaseMaintenance& maintenance,
                                     Prompt& prompt, const QString& folder, QWidget* parent)
    : QDialog(parent), exchange_(exchange), maintenance_(maintenance), prompt_(prompt),
      folder_(folder) {
    setObjectName(QStringLiteral("Tform_database"));
    setWindowTitle(QStringLiteral(" Stations Database"));
    // Each button goes into its group's layout and into buttons_, so that set_busy reaches it.
    // This needs the group to have a layout already, which the group helper gives it when it
    // creates the group.
    const auto button = [this](QGroupBox* group, const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, group);
        b->setObjectName(QString::fromLatin1(name));
        group->layout()->addWidget(b);
        buttons_.append(b);
        return b;
    };
    const auto group = [this](const QString& title) {
        auto* g = new QGroupBox(title, this);
        // Passing the group makes this layout the group's own, which group->layout() later
        // returns.
        new QVBoxLayout(g);
        return g;
    };
    QGroupBox* out = group(QStringLiteral(" Export "));
    QGroupBox* in = group(QStringLiteral(" Import "));
    QGroupBox* care = group(QStringLiteral(" Database Maintenance "));
    connect(button(out, "btn_export", QStringLiteral("Export to Excel")), &QPushButton::clicked,
            this, &MaintenanceDialog::export_workbook);
    // Import and Merge share import_workbook: replace is true for Import and false for Merge.
    connect(button(in, "btn_import", QStringLiteral("Import from Excel")), &QPushButton::clicked,
            this, [this] { import_workbook(true); });
    connect(button(in, "btn_merge", QStringLiteral("Merge from Excel")), &QPushButton::clicked,
            this, [this] { import_workbook(false); });
    progress_ = new QLabel(in);
    progress_->setObjectName(QStringLiteral("lbl_progress"));
    in->layout()->addWidget(progress_);
    // Unlike export and import, compact, backup and restore leave the buttons enabled and report
    // no result here.
    connect(button(care, "btn_compact", QStringLiteral("Database compact")), &QPushButton::clicked,
            this, [this] { maintenance_.compact(); });
    connect(button(care, "btn_backup", QStringLiteral("Database backup")), &QPushButton::clicked,
            this, [this] {
                const QString path = prompt_.save_file(
                    QStringLiteral("Save Sondrel database"), QStringLiteral("Backup file (*.sdn)"),
                    QDir(folder_).filePath(maintenance_.proposed_backup_name()),
                    QStringLiteral("sdn"));
                if (!path.isEmpty()) {
                    maintenance_.backup(path);
                }
            });
    connect(button(care, "btn_restore", QStringLiteral("Database restore")), &QPushButton::clicked,
            this, [this] {
                const QString path =
                    prompt_.open_file(QStringLiteral("Restore Sondrel database"),
                                      QStringLiteral("Backup file (*.sdn)"), folder_);
                if (!path.isEmpty()) {
                    maintenance_.restore(path);
                }
            });
    auto* quit = new QPushButton(QStringLiteral("Quit"), this);
    quit->setObjectName(QStringLiteral("btn_quit"));
    // Quit is added to buttons_ too, so it is disabled while an export or import runs.
    buttons_.append(quit);
    connect(quit, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(quit);
    layout->addWidget(out);
    layout->addWidget(in);
    layout->addWidget(care);
}

// This is all or nothing: busy disables every button collected in the constructor, and not busy
// enables them all again.
void MaintenanceDialog::set_busy(bool busy) {
    for (QPushButton* b : buttons_) {
        b->setEnabled(!busy);
    }
}

// A success says nothing here, and a failure shows the error text as an error message.
void MaintenanceDialog::tell(bool ok, const QString& error) {
    if (!ok) {
        TaskDialog d;
        d.icon = PromptIcon::Error;
        d.instruction = error;
        prompt_.task(d);
    }
}

void MaintenanceDialog::export_workbook() {
    const QString path =
        prompt_.save_file(QStringLiteral("Export stations to XLS"),
                          QStringLiteral("Excel2003  (*.xls)"), folder_, QStringLiteral("xls"));
    if (path.isEmpty()) {
        return;
    }
    set_busy(true);
    QString error;
    // A negative count means the export failed. For example, 1234 stations give "1,234 stations
    // written to" followed by the path in native separators, because the English locale groups the
    // digits.
    const qsizetype written = exchange_.export_to(path, &error);
    tell(written >= 0, error);
    progress_->clear();
    set_busy(false);
    // The success message comes only after the buttons are enabled again.
    if (written >= 0) {
        prompt_.task(message(
            PromptIcon::Information, QStringLiteral("Stations exported"),
            QStringLiteral("%1 stations written to %2")
                .arg(QLocale(QLocale::English).toString(written), QDir::toNativeSeparators(path))));
    }
}

void MaintenanceDialog::import_workbook(bool replace) {
    const QString path = prompt_.open_file(replace ? QStringLiteral("Import data from XLS")
                                                   : QStringLiteral("Merge data from XLS"),
                                           QStringLiteral("Excel2003 (*.xls)"), folder_);
    if (path.isEmpty()) {
        return;
    }
    set_busy(true);
    QString error;
    // The callback shows each progress text from the import in the label as it arrives.
    const StationExchange::Outcome outcome = exchange_.import_from(
        path, replace, &error, [this](const QString& text) { progress_->setText(text); });
    // Only Failed shows an error. Any outcome other than Done clears the label, including one that
    // is neither Done nor Failed, and such an outcome is not reported.
    if (outcome != StationExchange::Outcome::Done) {
        progress_->clear(); // no count of a list that was not read
    }
    tell(outcome != StationExchange::Outcome::Failed, error);
    set_busy(false);
}
