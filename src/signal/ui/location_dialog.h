#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class SettingsStore;

// "Your location": the listener's Maidenhead locator, or latitude and
// longitude, kept in [station] of the settings. What is not a locator or a
// place is refused in the dialog itself, saying why; empty fields leave the
// location unset.
class LocationDialog : public QDialog {
    Q_OBJECT
public:
    explicit LocationDialog(SettingsStore& settings, QWidget* parent = nullptr);

    // Checks and saves the fields; false, with the reason shown, when they
    // are no place or the settings cannot be written.
    bool save();
    QString error_text() const;

private:
    SettingsStore& settings_;
    QLineEdit* locator_ = nullptr;
    QLineEdit* latitude_ = nullptr;
    QLineEdit* longitude_ = nullptr;
    QLabel* error_ = nullptr;
};
