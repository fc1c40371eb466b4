#pragma once

#include "stations/logbook.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QTimeEdit;

// "Send to LogBook" (a new entry) and "Logbook editor" (an existing one).
class LogbookDialog : public QDialog {
    Q_OBJECT
public:
    // save writes the entry and says whether it could.
    LogbookDialog(bool editing, const Logbook::Entry& entry, const QStringList& countries,
                  std::function<bool(const Logbook::Entry&)> save, QWidget* parent = nullptr);

private:
    Logbook::Entry entry() const;

    QDateEdit* date_;
    QTimeEdit* time_;
    QLineEdit* frequency_;
    QLineEdit* station_;
    QLineEdit* call_;
    QLineEdit* info_;
    QLineEdit* notes_;
    QLineEdit* report_;
    QComboBox* country_;
    QCheckBox* qsl_out_;
    QCheckBox* qsl_in_;
    std::function<bool(const Logbook::Entry&)> save_;
};
