#pragma once

#include "common/prompt.h"

#include <QTextStream>

// The Prompt of a run without a window: messages go to a text stream
// ("program: message"), questions take their default answer, no file is
// ever chosen.
class StreamPrompt final : public Prompt {
public:
    StreamPrompt(QTextStream& out, QString program) : out_(out), program_(std::move(program)) {}

    int task(const TaskDialog& dialog) override {
        out_ << program_ << ": " << dialog.instruction << '\n';
        out_.flush();
        return dialog.default_button;
    }
    void notice(const TaskDialog& dialog) override { task(dialog); }
    void beep() override {}
    QString open_file(const QString&, const QString&, const QString&) override { return {}; }

protected:
    QString choose_save_file(const QString&, const QString&, const QString&,
                             const QString&) override {
        return {};
    }

private:
    QTextStream& out_;
    QString program_;
};
