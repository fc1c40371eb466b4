/*
 * A frame that mirrors a ScheduleUpdater. Each changed signal redraws the text, the progress bar
 * and the buttons from the updater's state and text. Each progress signal fills the bar with the
 * bytes received. Replace and Cancel call straight into the updater, while Close only hides the
 * frame. The frame starts hidden and only show_state shows it.
 */
#include "stations/ui/schedule_update_bar.h"

#include "stations/schedule_updater.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

ScheduleUpdateBar::ScheduleUpdateBar(ScheduleUpdater& updater, QWidget* parent)
    : QFrame(parent), updater_(updater) {
    setObjectName(QStringLiteral("schedule_update"));
    setFrameShape(QFrame::StyledPanel);
    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("lbl_schedule_update"));
    text_->setWordWrap(true);
    // The text can be selected and reached by Tab, so a keyboard user can move to it and read it.
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text_->setFocusPolicy(Qt::TabFocus);
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("bar_schedule_download"));
    bar_->setAccessibleName(QStringLiteral("Schedule download"));
    const auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    replace_ = button("btn_schedule_replace", QStringLiteral("Replace"));
    cancel_ = button("btn_schedule_cancel", QStringLiteral("Cancel"));
    close_ = button("btn_schedule_close", QStringLiteral("Close"));
    auto* buttons = new QHBoxLayout;
    // The bar takes the row's spare width, and the buttons stay at the right.
    buttons->addWidget(bar_, 1);
    buttons->addStretch();
    buttons->addWidget(replace_);
    buttons->addWidget(cancel_);
    buttons->addWidget(close_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 4, 6, 4);
    column->addWidget(text_);
    column->addLayout(buttons);

    connect(replace_, &QPushButton::clicked, &updater_, &ScheduleUpdater::confirm);
    connect(cancel_, &QPushButton::clicked, &updater_, &ScheduleUpdater::cancel);
    connect(close_, &QPushButton::clicked, this, &QWidget::hide);
    connect(&updater_, &ScheduleUpdater::changed, this, &ScheduleUpdateBar::show_state);
    connect(&updater_, &ScheduleUpdater::progress, this, &ScheduleUpdateBar::show_progress);
    // The frame stays hidden until the updater first reports a change.
    setVisible(false);
}

void ScheduleUpdateBar::show_state() {
    using State = ScheduleUpdater::State;
    const State state = updater_.state();
    text_->setText(updater_.text());
    text_->setAccessibleName(updater_.text());
    // A screen reader says the new state without the focus moving.
    QAccessibleEvent said(text_, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&said);
    // The bar is shown only while the update is Working or Merging.
    bar_->setVisible(state == State::Working || state == State::Merging);
    // Merging always turns the bar back to busy. In other states only a bar that already has a
    // range is reset, so a new download starts busy until show_progress gets a total.
    if (state == State::Merging || bar_->maximum() > 0) {
        bar_->setRange(0, 0); // busy until the next bytes say how far
    }
    // Replace shows only while Asking, Cancel while Working or Asking, and Close only when Idle.
    replace_->setVisible(state == State::Asking);
    cancel_->setVisible(state == State::Working || state == State::Asking);
    close_->setVisible(state == State::Idle);
    // When Idle, the frame stays visible while the updater still has text, such as a result, and
    // it hides only once that text is empty or Close is pressed.
    setVisible(state != State::Idle || !updater_.text().isEmpty());
    if (state == State::Asking) {
        replace_->setFocus();
    }
    // The visible widgets have changed, so the layout is asked to size the frame again.
    updateGeometry();
}

void ScheduleUpdateBar::show_progress(qint64 received, qint64 total) {
    const QLocale c = QLocale::c();
    const QString got = c.formattedDataSize(received, 1, QLocale::DataSizeTraditionalFormat);
    // With a total, the bar counts in thousandths. For example, 3,000,000 of 12,000,000 bytes
    // gives 3,000,000,000 / 12,000,000 = 250, a quarter of the bar. The product is taken in qint64
    // before the division, and the caption reads "2.9 MB of 11.4 MB" in 1024-based units.
    if (total > 0) {
        bar_->setRange(0, 1000);
        bar_->setValue(int(received * 1000 / total));
        bar_->setFormat(
            QStringLiteral("%1 of %2")
                .arg(got, c.formattedDataSize(total, 1, QLocale::DataSizeTraditionalFormat)));
    } else {
        // No length given: a busy bar, and the bytes beside the stage.
        bar_->setRange(0, 0);
        // The next show_state replaces this text with the updater's own text.
        text_->setText(QStringLiteral("%1: %2").arg(updater_.text(), got));
    }
    bar_->setTextVisible(true);
}
