/*
 * Builds the audio properties dialog on an AudioSetup: two device groups, each with a list and a
 * Volume button, and a minutes spin box. A device list writes its position into the setup as soon
 * as it changes. The minutes reach the setup only on Save, which saves it, waits
 * AudioSetup::save_wait_ms with the dialog disabled, then emits saved and closes.
 */
#include "audio/ui/audio_dialog.h"

#include "audio/audio_setup.h"
#include "common/ui/combo_popup.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

AudioDialog::AudioDialog(AudioSetup& setup, QWidget* parent) : QDialog(parent), setup_(setup) {
    setObjectName(QStringLiteral("form_audio"));
    setWindowTitle(QStringLiteral("Audio properties"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint);

    // Makes one group holding a device list and its Volume button. It stores the list through box
    // and returns the group and the button for layout and connections.
    const auto device_group = [this](const QString& title, const char* list, const char* volume,
                                     const QStringList& items, int position, QComboBox** box) {
        auto* group = new QGroupBox(title, this);
        auto* row = new QHBoxLayout(group);
        *box = pick_list(list, items, group);
        (*box)->setAccessibleName(title);
        (*box)->setCurrentIndex(std::clamp(position, 0, int(items.size()) - 1));
        auto* button = new QPushButton(QStringLiteral("Volume"), group);
        button->setObjectName(QString::fromLatin1(volume));
        button->setAccessibleName(title + QStringLiteral(" volume"));
        row->addWidget(*box, 1);
        row->addWidget(button);
        return std::pair{group, button};
    };
    const auto [in_group, in_volume] =
        device_group(QStringLiteral("Input Device"), "ComboBox_WaveIn", "btn_VolumeIn",
                     setup.inputs(), setup.in_position, &inputs_);
    const auto [out_group, out_volume] =
        device_group(QStringLiteral("Output Device"), "ComboBox_WaveOut", "btn_VolumeOut",
                     setup.outputs(), setup.out_position, &outputs_);
    connect(inputs_, &QComboBox::currentIndexChanged, this,
            [this](int i) { setup_.in_position = std::max(i, 0); });
    connect(outputs_, &QComboBox::currentIndexChanged, this,
            [this](int i) { setup_.out_position = std::max(i, 0); });
    // true opens the input's volume control, false the output's.
    connect(in_volume, &QPushButton::clicked, this, [this] { setup_.open_volume_control(true); });
    connect(out_volume, &QPushButton::clicked, this, [this] { setup_.open_volume_control(false); });

    auto* time_group = new QGroupBox(QStringLiteral("Max Rec Time (min)"), this);
    auto* time_row = new QHBoxLayout(time_group);
    minutes_ = new QSpinBox(time_group);
    minutes_->setObjectName(QStringLiteral("SpinEdit2"));
    minutes_->setAccessibleName(QStringLiteral("Max Rec Time (min)"));
    // A stored value outside 1 to 15 minutes is clamped into that range by the spin box.
    minutes_->setRange(1, 15);
    minutes_->setValue(setup.max_minutes);
    time_row->addWidget(minutes_);

    const SaveQuitRow buttons = save_quit_row(this, "btn_SaveAudio", "btn_QuitAudio");
    buttons.row->addStretch();
    connect(buttons.save, &QPushButton::clicked, this, [this] {
        setup_.max_minutes = minutes_->value();
        setup_.save();
        // Disabling the dialog stops further clicks during the wait; saved and accept follow only
        // when the wait ends.
        setEnabled(false);
        QTimer::singleShot(AudioSetup::save_wait_ms, this, [this] {
            setEnabled(true);
            emit saved();
            accept();
        });
    });
    connect(buttons.quit, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons.row);
    layout->addWidget(in_group);
    layout->addWidget(out_group);
    layout->addWidget(time_group);
    // The fixed size constraint holds the dialog at its layout's size hint.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
