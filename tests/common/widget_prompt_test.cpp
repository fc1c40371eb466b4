#include "common/ui/widget_prompt.h"

#include <QApplication>
#include <QMessageBox>
#include <gtest/gtest.h>

namespace {

QList<QMessageBox*> shown_boxes() {
    QList<QMessageBox*> out;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
            out.append(box);
        }
    }
    return out;
}

// Notices do not wait and do not pile up: the same one again is the one on
// the screen, and a flood leaves only the newest few open.
TEST(WidgetPrompt, NoticesAreBoundedAndNotRepeated) {
    WidgetPrompt prompt;
    const TaskDialog lost = message(PromptIcon::Error, "Spotter connection error", "refused");
    prompt.notice(lost);
    prompt.notice(lost);
    ASSERT_EQ(shown_boxes().size(), 1);
    EXPECT_FALSE(shown_boxes().first()->isModal());
    for (int i = 0; i < 10; ++i) {
        prompt.notice(message(PromptIcon::Warning, QString("Notice %1").arg(i)));
    }
    QStringList texts;
    for (QMessageBox* box : shown_boxes()) {
        texts.append(box->text());
    }
    texts.sort();
    EXPECT_EQ(texts, (QStringList{"Notice 6", "Notice 7", "Notice 8", "Notice 9"}));
    for (QMessageBox* box : shown_boxes()) {
        box->close();
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    prompt.notice(lost); // once closed, it can be said again
    EXPECT_EQ(shown_boxes().size(), 1);
}

} // namespace
