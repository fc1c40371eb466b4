/*
 * Builds the Audio page and ties it to an AudioControl: a recordings list, volume and squelch
 * sliders, a level bar, a playback position slider and a toolbar. Buttons and sliders call the
 * control directly. The control's changed signal runs show_state, which copies button states,
 * texts, level, position, file list and selection back into the widgets. It blocks widget signals
 * wherever a set would call back into the control. make pairs the page with an AudioDialog whose
 * saved signal turns the audio off.
 */
#include "audio/ui/audio_page.h"

#include "audio/audio_control.h"
#include "audio/ui/audio_dialog.h"
#include "common/ui/accessible_names.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

void AudioPage::add_above_files(QWidget* widget) {
    // Inserts at the top of the left column, above the recordings list, with stretch 2 against the
    // list's 1.
    files_column_->insertWidget(0, widget, 2);
}

AudioPage* AudioPage::make(AudioControl& control, AudioSetup& setup, int realtime, int playback,
                           int squelch, QWidget* window) {
    // The page is made without a parent; only the dialog gets the window as its parent.
    auto* page = new AudioPage(control, realtime, playback, squelch);
    auto* dialog = new AudioDialog(setup, window);
    connect(dialog, &AudioDialog::saved, &control, &AudioControl::audio_off);
    // Each press of Setup runs the same dialog modally, so its controls keep what was last chosen.
    connect(page, &AudioPage::setup_requested, dialog, [dialog] { dialog->exec(); });
    return page;
}

AudioPage::AudioPage(AudioControl& control, int realtime, int playback, int squelch,
                     QWidget* parent)
    : QWidget(parent), control_(control) {
    setObjectName(QStringLiteral("Pager_audio"));
    files_ = new QListWidget(this);
    files_->setObjectName(QStringLiteral("FileListBox1"));
    files_->setAccessibleName(QStringLiteral("Recordings"));
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("lbl_message"));
    message_->setWordWrap(true); // whole with a large font too

    auto* volume = new QGroupBox(QStringLiteral(" Volume "), this);
    auto* volume_form = new QGridLayout(volume);
    realtime_ = slider("volume_real", QStringLiteral("RealTime"), 0, 100);
    playback_ = slider("Volume_playback", QStringLiteral("Playback"), 0, 100);
    volume_form->addWidget(new QLabel(QStringLiteral("RealTime"), volume), 0, 0);
    volume_form->addWidget(realtime_, 0, 1);
    volume_form->addWidget(new QLabel(QStringLiteral("Playback"), volume), 1, 0);
    volume_form->addWidget(playback_, 1, 1);

    auto* squelch_box = new QGroupBox(QStringLiteral(" Recording Squelch "), this);
    auto* squelch_form = new QGridLayout(squelch_box);
    squelch_on_ = new QCheckBox(QStringLiteral("Enable"), squelch_box);
    squelch_on_->setObjectName(QStringLiteral("cb_Squelch"));
    squelch_ = slider("Tb_squelch", QStringLiteral("Squelch level"), 0, 320);
    level_ = new QProgressBar(squelch_box);
    level_->setObjectName(QStringLiteral("VolumeBar"));
    level_->setAccessibleName(QStringLiteral("Input level"));
    // show_state clamps the control's level into this 0..300 range before setting it.
    level_->setRange(0, 300);
    level_->setTextVisible(false);
    recording_ = new QLabel(squelch_box);
    recording_->setObjectName(QStringLiteral("lbl_recording"));
    size_ = new QLabel(squelch_box);
    size_->setObjectName(QStringLiteral("lbl_size"));
    squelch_form->addWidget(squelch_on_, 0, 0);
    squelch_form->addWidget(squelch_, 0, 1);
    squelch_form->addWidget(level_, 1, 0, 1, 2);
    squelch_form->addWidget(recording_, 2, 0);
    squelch_form->addWidget(size_, 2, 1);

    auto* position_box = new QGroupBox(QStringLiteral(" Playback position "), this);
    auto* position_row = new QHBoxLayout(position_box);
    position_ = slider("trackbar_position", QStringLiteral("Playback position"), 0, 100);
    // A page step moves the position slider by 5 of its 100 steps.
    position_->setPageStep(5);
    position_row->addWidget(position_);

    toolbar_ = new QWidget(this);
    auto* tools = new QHBoxLayout(toolbar_);
    tools->setContentsMargins(0, 0, 0, 0);
    play_ = button("btn_AudioPlay", QStringLiteral("Play"));
    record_ = button("btn_AudioRec", QStringLiteral("Record"));
    setup_ = button("btn_AudioSetup", QStringLiteral("Setup"));
    stop_ = button("btn_AudioStop", QStringLiteral("Stop"));
    delete_ = button("btn_AudioDelete", QStringLiteral("Delete"));
    on_ = button("btn_audioON", QStringLiteral("Audio ON"));
    off_ = button("btn_AudioOFF", QStringLiteral("Audio OFF"));
    rename_ = button("bRename", QStringLiteral("Rename"));
    // The buttons add themselves to the toolbar in the order they are made, so this stretch after
    // them keeps them packed at the left.
    tools->addStretch();

    auto* left = new QVBoxLayout;
    files_column_ = left;
    left->addWidget(files_, 1);
    left->addWidget(message_);
    auto* right = new QVBoxLayout;
    right->addWidget(volume);
    right->addWidget(squelch_box);
    right->addWidget(position_box);
    right->addStretch();
    auto* body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(toolbar_);

    // Because these sliders are set before the connections below, these first values do not reach
    // the control through valueChanged; the direct calls pass them once instead.
    realtime_->setValue(realtime);
    playback_->setValue(playback);
    squelch_->setValue(squelch);
    control_.set_monitor_volume(realtime);
    control_.set_playback_volume(playback);
    // The squelch starts disabled whatever the stored level, matching the unchecked Enable box.
    control_.set_squelch(false, squelch);

    connect(play_, &QPushButton::clicked, &control_, &AudioControl::play);
    connect(record_, &QPushButton::clicked, &control_, &AudioControl::record);
    connect(stop_, &QPushButton::clicked, &control_, &AudioControl::stop);
    connect(delete_, &QPushButton::clicked, &control_, &AudioControl::remove);
    connect(on_, &QPushButton::clicked, &control_, &AudioControl::audio_on);
    connect(off_, &QPushButton::clicked, &control_, &AudioControl::audio_off);
    connect(rename_, &QPushButton::clicked, &control_, &AudioControl::rename);
    connect(setup_, &QPushButton::clicked, this, &AudioPage::setup_requested);
    connect(realtime_, &QSlider::valueChanged, &control_, &AudioControl::set_monitor_volume);
    connect(playback_, &QSlider::valueChanged, &control_, &AudioControl::set_playback_volume);
    // Both the Enable box and the slider send the enabled state and the level together.
    const auto squelch_changed = [this] {
        control_.set_squelch(squelch_on_->isChecked(), squelch_->value());
    };
    connect(squelch_on_, &QCheckBox::toggled, this, squelch_changed);
    connect(squelch_, &QSlider::valueChanged, this, squelch_changed);
    // Only the user's moves seek; the refresh sets the slider with its
    // signals blocked.
    connect(position_, &QSlider::valueChanged, &control_, &AudioControl::seek);
    connect(files_, &QListWidget::currentTextChanged, &control_, [this](const QString& name) {
        // An empty current text is not sent as a selection.
        if (!name.isEmpty()) {
            control_.select(name);
        }
    });
    connect(files_, &QListWidget::itemDoubleClicked, &control_,
            [this](QListWidgetItem* item) { control_.play_file(item->text()); });
    connect(&control_, &AudioControl::changed, this, &AudioPage::show_state);
    // The file list is read once here and again each time the page is shown.
    control_.refresh_files();
    show_state();
}

QPushButton* AudioPage::button(const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, toolbar_);
    b->setObjectName(QString::fromLatin1(name));
    // toolbar_ and its layout must already exist before button is called.
    toolbar_->layout()->addWidget(b);
    return b;
}

QSlider* AudioPage::slider(const char* name, const QString& accessible, int lowest, int highest) {
    auto* s = new QSlider(Qt::Horizontal, this);
    s->setObjectName(QString::fromLatin1(name));
    s->setAccessibleName(accessible);
    s->setRange(lowest, highest);
    return s;
}

int AudioPage::realtime_volume() const {
    return realtime_->value();
}

int AudioPage::playback_volume() const {
    return playback_->value();
}

int AudioPage::squelch_position() const {
    return squelch_->value();
}

void AudioPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    control_.refresh_files();
}

void AudioPage::show_state() {
    const AudioControl::Buttons& b = control_.buttons();
    play_->setEnabled(b.play);
    // The shown text may carry an & from give_mnemonics, so it is compared with ampersands
    // removed; otherwise every refresh would set the caption and redo the mnemonics.
    if (QString(play_->text()).remove(u'&') != b.play_caption) {
        play_->setText(b.play_caption);
        give_mnemonics(this); // the new caption gets its Alt letter
    }
    record_->setEnabled(b.record);
    stop_->setEnabled(b.stop);
    delete_->setEnabled(b.remove);
    setup_->setEnabled(b.setup);
    on_->setEnabled(b.audio_on);
    off_->setEnabled(b.audio_off);
    files_->setEnabled(b.files);
    message_->setText(control_.message());
    recording_->setText(control_.recording_text());
    size_->setText(control_.size_text());
    const int level = std::clamp(control_.level(), 0, 300);
    level_->setValue(level);
    // Green, yellow from 70 % of the range, red from 90 %.
    const int band = level >= 270 ? 2 : level >= 210 ? 1 : 0;
    // The style sheet is set only when the band changes, or when the property is not yet set; an
    // unset property reads as 0, so without the validity check the first band-0 style would be
    // skipped.
    if (band != level_->property("band").toInt() || !level_->property("band").isValid()) {
        static const char* const colours[] = {"#3cb043", "#e6c619", "#d92b2b"};
        level_->setProperty("band", band);
        level_->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: %1; }")
                                  .arg(QLatin1String(colours[band])));
    }
    {
        const QSignalBlocker quiet(position_);
        position_->setValue(control_.position());
    }
    QStringList shown;
    for (int i = 0; i < files_->count(); ++i) {
        shown.append(files_->item(i)->text());
    }
    // The list is rebuilt only when its texts differ from the control's, with signals blocked so
    // the clear and refill send no selection back.
    if (shown != control_.files()) {
        const QSignalBlocker quiet(files_);
        files_->clear();
        files_->addItems(control_.files());
    }
    const QList<QListWidgetItem*> selected =
        files_->findItems(control_.selected(), Qt::MatchExactly);
    // The current item moves only when the control's selected name is in the list and differs from
    // it; when nothing matches, the current item stays as it is.
    if (!selected.isEmpty() && files_->currentItem() != selected.first()) {
        const QSignalBlocker quiet(files_);
        files_->setCurrentItem(selected.first());
    }
}
