#include "common/ui/widget_prompt.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {
QMessageBox::Icon to_icon(PromptIcon icon) {
    switch (icon) {
    case PromptIcon::Information:
        return QMessageBox::Information;
    case PromptIcon::Warning:
        return QMessageBox::Warning;
    case PromptIcon::Error:
        return QMessageBox::Critical;
    case PromptIcon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}
} // namespace

int WidgetPrompt::task(const TaskDialog& dialog) {
    QMessageBox box(parent_);
    box.setWindowTitle(title_);
    box.setIcon(to_icon(dialog.icon));
    box.setText(dialog.instruction);
    box.setInformativeText(dialog.content);
    QList<QPushButton*> buttons;
    for (const QString& caption : dialog.buttons) {
        buttons.append(box.addButton(caption, QMessageBox::AcceptRole));
    }
    if (dialog.default_button >= 0 && dialog.default_button < buttons.size()) {
        box.setDefaultButton(buttons[dialog.default_button]);
        box.setEscapeButton(buttons[dialog.default_button]);
    }
    box.exec();
    const int pressed = static_cast<int>(buttons.indexOf(box.clickedButton()));
    return pressed >= 0 ? pressed : dialog.default_button;
}

void WidgetPrompt::beep() {
    QApplication::beep();
}

namespace {
// The extension of a filter such as "Backup file (*.sdn)".
QString suffix_of(const QString& filter) {
    const qsizetype star = filter.indexOf(QLatin1String("*."));
    if (star < 0) {
        return {};
    }
    QString suffix = filter.mid(star + 2);
    suffix.truncate(suffix.indexOf(u')') >= 0 ? suffix.indexOf(u')') : suffix.size());
    return suffix.section(u' ', 0, 0);
}

QString chosen(QFileDialog& dialog) {
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
               ? dialog.selectedFiles().first()
               : QString();
}
} // namespace

QString WidgetPrompt::open_file(const QString& title, const QString& filter,
                                const QString& folder) {
    QFileDialog dialog(parent_, title, folder, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    return chosen(dialog);
}

QString WidgetPrompt::save_file(const QString& title, const QString& filter,
                                const QString& proposed) {
    // Asks before overwriting, and gives a bare name the filter's extension.
    QFileDialog dialog(parent_, title, proposed, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix_of(filter));
    return chosen(dialog);
}
