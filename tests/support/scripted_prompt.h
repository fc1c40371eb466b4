/*
 * Scripted Prompt for tests. It records every dialog and notice and counts beeps. Queued answers
 * and file names, filled in by the test beforehand, are handed out in order.
 */
#pragma once

#include "common/prompt.h"

#include <QList>
#include <QQueue>

// A Prompt that records what it was asked and answers from a script.
class ScriptedPrompt final : public Prompt {
public:
    int task(const TaskDialog& dialog) override {
        dialogs.append(dialog);
        // With no scripted answer left, a question takes its dialog's default button, so
        // unscripted dialogs never block.
        return answers.isEmpty() ? dialog.default_button : answers.dequeue();
    }
    void notice(const TaskDialog& dialog) override { notices.append(dialog); }
    void beep() override { ++beeps; }
    QString open_file(const QString&, const QString&, const QString&) override {
        // Open and save draw from the same files queue; once it is empty both return an empty
        // string.
        return files.isEmpty() ? QString() : files.dequeue();
    }
    QString choose_save_file(const QString&, const QString&, const QString&,
                             const QString&) override {
        return files.isEmpty() ? QString() : files.dequeue();
    }

    int beeps = 0;
    QList<TaskDialog> dialogs;
    QList<TaskDialog> notices; // shown without waiting
    QQueue<int> answers;
    QQueue<QString> files;
};
