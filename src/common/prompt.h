#pragma once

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

class Prompt {
public:
    virtual ~Prompt() = default;

    // Shows a task dialog titled "Sondrel"; returns the index of the button
    // pressed, or the default button when the dialog is dismissed.
    virtual int task(const TaskDialog& dialog) = 0;
    virtual void beep() = 0;
    // An empty result means the user cancelled.
    virtual QString open_file(const QString& title, const QString& filter,
                              const QString& folder) = 0;
    virtual QString save_file(const QString& title, const QString& filter,
                              const QString& proposed) = 0;
};
