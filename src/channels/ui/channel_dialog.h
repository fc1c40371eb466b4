#pragma once

#include <QDialog>

class ChannelEditor;
class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;

// "Store status to channel" (Tform_2chan: a slider chooses the channel) and
// "Channel List Editor" (Tform_edit_channel: the channel it was opened on).
// Save and Quit go to the editor; after a Save the dialog closes a moment
// later, once the store command is on its way.
class ChannelDialog : public QDialog {
    Q_OBJECT
public:
    // caption: the store dialog's caption, which names its fill.
    ChannelDialog(ChannelEditor& editor, const QString& caption, QWidget* parent = nullptr);

signals:
    // The store dialog's slider chose a channel.
    void channel_chosen(int channel);

private:
    void show_fields();
    void take_fields();
    void save();
    QLineEdit* line(const char* name);

    ChannelEditor& editor_;
    QLineEdit* frequency_;
    QLineEdit* name_;
    QLineEdit* call_;
    QLineEdit* remarks_;
    QComboBox* mode_;
    QComboBox* bandwidth_;
    QComboBox* agc_;
    QComboBox* attenuator_;
    QComboBox* type_;
    QComboBox* country_;
    QSlider* slider_ = nullptr;
    QLabel* channel_label_ = nullptr;
};
