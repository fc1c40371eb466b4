#pragma once

#include "common/prompt.h"

#include <QList>
#include <QMessageBox>
#include <QPointer>

class QWidget;

// The Prompt of the running program: real task dialogs, the system beep and
// file dialogs, all parented to the main window.
class WidgetPrompt final : public Prompt {
public:
    explicit WidgetPrompt(QWidget* parent = nullptr, QString title = QStringLiteral("Sondrel"))
        : parent_(parent), title_(std::move(title)) {}
    void set_parent(QWidget* parent) { parent_ = parent; }

    int task(const TaskDialog& dialog) override;
    void notice(const TaskDialog& dialog) override;
    void beep() override;
    QString open_file(const QString& title, const QString& filter, const QString& folder) override;

protected:
    QString choose_save_file(const QString& title, const QString& filter, const QString& proposed,
                             const QString& default_extension) override;

private:
    static constexpr int max_notices = 4;

    QWidget* parent_;
    QString title_;
    QList<QPointer<QMessageBox>> notices_; // open, oldest first
};
