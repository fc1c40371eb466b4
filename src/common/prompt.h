#pragma once

#include <QFileInfo>
#include <QString>
#include <QStringList>

// Every question, message, beep and file choice of the program goes through
// this interface: the window implementation shows real dialogs, tests answer
// from a script.

enum class PromptIcon { Information, Warning, Error, Question };

struct TaskDialog {
    PromptIcon icon = PromptIcon::Information;
    QString instruction;
    QString content;
    QStringList buttons{QStringLiteral("Ok")};
    int default_button = 0;
};

// A message with one "Ok" button.
inline TaskDialog message(PromptIcon icon, const QString& instruction,
                          const QString& content = QString()) {
    TaskDialog d;
    d.icon = icon;
    d.instruction = instruction;
    d.content = content;
    return d;
}

// A warning that asks "Yes" or "No", "No" being the default: the form of
// every question before something is deleted or overwritten.
inline TaskDialog yes_no_warning(const QString& instruction, const QString& content) {
    TaskDialog d;
    d.icon = PromptIcon::Warning;
    d.instruction = instruction;
    d.content = content;
    d.buttons = {QStringLiteral("Yes"), QStringLiteral("No")};
    d.default_button = 1;
    return d;
}

// What the program says on its own: from the link's work, a timer or a
// socket (an unattended timed event above all). A notice is shown and the
// caller goes on at once; a modal dialog there would hold every queued
// command until somebody clicks. Such work is given a Notices, never a
// Prompt, so it cannot ask.
class Notices {
public:
    virtual ~Notices() = default;
    virtual void notice(const TaskDialog& dialog) = 0;
    virtual void beep() = 0;
};

// The questions and file choices that answer a user's click, besides the
// notices.
class Prompt : public Notices {
public:
    // Shows a task dialog titled "Sondrel"; returns the index of the button
    // pressed, or the default button when the dialog is dismissed. Only as
    // the direct answer to a click: it waits for the user.
    virtual int task(const TaskDialog& dialog) = 0;
    // An empty result means the user cancelled.
    virtual QString open_file(const QString& title, const QString& filter,
                              const QString& folder) = 0;
    // A name chosen without an extension gets the default one.
    QString save_file(const QString& title, const QString& filter, const QString& proposed,
                      const QString& default_extension) {
        const QString path = choose_save_file(title, filter, proposed, default_extension);
        return path.isEmpty() || !QFileInfo(path).suffix().isEmpty()
                   ? path
                   : path + u'.' + default_extension;
    }

protected:
    virtual QString choose_save_file(const QString& title, const QString& filter,
                                     const QString& proposed, const QString& default_extension) = 0;
};
