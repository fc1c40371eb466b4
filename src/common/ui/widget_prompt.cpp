/*
 * Shows the program's prompts with Qt widgets. task builds a modal box of custom buttons and
 * reports which one was pressed. notice keeps a bounded set of non-modal boxes open. The file
 * functions run a file dialog and return the first chosen path, or an empty string. Each window
 * uses parent_ and title_ as they stand when it opens.
 */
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
    // Reached only for a value outside the enum's listed cases.
    return QMessageBox::NoIcon;
}

QString chosen(QFileDialog& dialog) {
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
               ? dialog.selectedFiles().first()
               : QString();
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
    // An out-of-range default index sets neither button, and it is still what task returns when no
    // listed button was clicked.
    if (dialog.default_button >= 0 && dialog.default_button < buttons.size()) {
        box.setDefaultButton(buttons[dialog.default_button]);
        box.setEscapeButton(buttons[dialog.default_button]);
    }
    box.exec();
    // indexOf gives -1 when the clicked button is not one of the added ones; the default index is
    // then returned, so with default 1 this counts as the second button.
    const int pressed = static_cast<int>(buttons.indexOf(box.clickedButton()));
    return pressed >= 0 ? pressed : dialog.default_button;
}

void WidgetPrompt::notice(const TaskDialog& dialog) {
    // Not modal: nothing waits for its Ok, and it goes when it is closed.
    // The same notice again is the one already shown, brought forward; a
    // flood of different ones keeps only the newest few on the screen.
    notices_.removeIf([](const QPointer<QMessageBox>& box) { return box.isNull(); });
    for (QMessageBox* shown : std::as_const(notices_)) {
        if (shown->text() == dialog.instruction && shown->informativeText() == dialog.content) {
            shown->raise();
            return;
        }
    }
    while (notices_.size() >= max_notices) {
        // At the limit the oldest open boxes are closed first: with four shown, a fifth closes the
        // first.
        notices_.takeFirst()->close();
    }
    auto* box =
        new QMessageBox(to_icon(dialog.icon), title_, dialog.instruction, QMessageBox::Ok, parent_);
    box->setInformativeText(dialog.content);
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
    notices_.append(box);
}

void WidgetPrompt::beep() {
    QApplication::beep();
}

QString WidgetPrompt::open_file(const QString& title, const QString& filter,
                                const QString& folder) {
    QFileDialog dialog(parent_, title, folder, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    return chosen(dialog);
}

QString WidgetPrompt::choose_save_file(const QString& title, const QString& filter,
                                       const QString& proposed, const QString& default_extension) {
    // The dialog adds the extension itself, so that it asks before
    // overwriting the file that will really be written.
    QFileDialog dialog(parent_, title, proposed, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(default_extension);
    return chosen(dialog);
}
