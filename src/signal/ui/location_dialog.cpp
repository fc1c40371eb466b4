/*
 * Edits the listener's locator, latitude and longitude in the settings' station section, with each
 * field starting from its stored text. OK runs save, which checks the texts with
 * station_path::location and then writes all three trimmed texts together. The dialog closes only
 * when that succeeds; otherwise the reason shows in a red label and is announced to accessibility.
 * Cancel closes without writing anything.
 */
#include "signal/ui/location_dialog.h"

#include "settings/settings_store.h"
#include "signal/station_path.h"

#include <QAccessible>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// This is the same section, holding the same three keys, that station_path::listener reads.
const QString kSection = QStringLiteral("station");

// The edit gets an object name and an accessible name; it has no parent until the layout adopts
// it.
QLineEdit* field(const char* name, const QString& caption, const QString& text) {
    auto* edit = new QLineEdit(text);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setAccessibleName(caption);
    return edit;
}
} // namespace

LocationDialog::LocationDialog(SettingsStore& settings, QWidget* parent)
    : QDialog(parent), settings_(settings) {
    setObjectName(QStringLiteral("dlg_location"));
    setWindowTitle(QStringLiteral("Your location"));
    locator_ = field("txt_locator", QStringLiteral("Locator"),
                     settings.text(kSection, QStringLiteral("locator")));
    locator_->setPlaceholderText(QStringLiteral("JO62QM"));
    latitude_ = field("txt_latitude", QStringLiteral("Latitude"),
                      settings.text(kSection, QStringLiteral("latitude")));
    latitude_->setPlaceholderText(QStringLiteral("52.52, south negative"));
    longitude_ = field("txt_longitude", QStringLiteral("Longitude"),
                       settings.text(kSection, QStringLiteral("longitude")));
    longitude_->setPlaceholderText(QStringLiteral("13.40, west negative"));
    error_ = new QLabel;
    error_->setObjectName(QStringLiteral("lbl_location_error"));
    error_->setWordWrap(true);
    error_->setStyleSheet(QStringLiteral("color: #c00000"));
    // Hidden until save has an error to show.
    error_->hide();

    auto* note = new QLabel(
        QStringLiteral("A Maidenhead locator of 4, 6 or 8 characters, or latitude and longitude in "
                       "decimal degrees; the locator is used when both are given."));
    note->setWordWrap(true);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Locator"), locator_);
    form->addRow(QStringLiteral("L&atitude"), latitude_);
    form->addRow(QStringLiteral("L&ongitude"), longitude_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btn_location_ok"));
    buttons->button(QDialogButtonBox::Ok)->setAccessibleName(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setAccessibleName(QStringLiteral("Cancel"));
    // OK only calls accept when save succeeds, so a refused entry keeps the dialog open with what
    // was typed.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (save()) {
            accept();
        }
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addLayout(form);
    layout->addWidget(error_);
    layout->addWidget(buttons);
}

bool LocationDialog::save() {
    QString error;
    // The place itself is discarded and only the error matters. An empty error covers both a valid
    // place and all-blank fields, so saving blanks unsets the location.
    station_path::location(locator_->text(), latitude_->text(), longitude_->text(), &error);
    // Thanks to short-circuiting, the settings are written only when the check passed; save_texts
    // may fill error itself.
    const bool saved =
        error.isEmpty() &&
        settings_.save_texts(kSection,
                             {{QStringLiteral("locator"), locator_->text().trimmed()},
                              {QStringLiteral("latitude"), latitude_->text().trimmed()},
                              {QStringLiteral("longitude"), longitude_->text().trimmed()}},
                             &error);
    // A failed write that gave no reason gets a generic message, so a failure never shows a blank
    // label.
    if (error.isEmpty() && !saved) {
        error = QStringLiteral("The settings could not be written");
    }
    error_->setText(error);
    error_->setVisible(!error.isEmpty());
    if (!error.isEmpty()) {
        // The NameChanged event makes a screen reader announce the new error text.
        QAccessibleEvent said(error_, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&said);
    }
    return error.isEmpty();
}

QString LocationDialog::error_text() const {
    // After a successful save this is empty, because save sets the label to the cleared error.
    return error_->text();
}
