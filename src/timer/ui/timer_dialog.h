#pragma once

#include <QDialog>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QListWidget;
class QTimeEdit;
class TimerEditor;

// "Timer Edit" (Tform_edit_timer): an event's times (local or UTC), its days
// of the week, its recorder or decoder file, its relay and power actions.
// Test and Close start and stop the decoder with the chosen file at once.
// Enter saves.
class TimerDialog : public QDialog {
    Q_OBJECT
public:
    using DecoderStart = std::function<void(const QString& file)>;
    TimerDialog(TimerEditor& editor, DecoderStart test, std::function<void()> close,
                QWidget* parent = nullptr);

private:
    void save();
    void show_days_note();
    QButtonGroup* choices(const char* name, const QString& title, const QStringList& items,
                          int checked, QWidget** box);

    TimerEditor& editor_;
    QTimeEdit* start_;
    QTimeEdit* stop_;
    QCheckBox* utc_;
    QList<QCheckBox*> days_; // Monday first
    QLabel* days_note_;
    QLabel* error_;
    QButtonGroup* recorder_;
    QButtonGroup* relais_;
    QButtonGroup* radio_;
    QListWidget* files_;
    QWidget* files_box_;
};
