#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QTimeEdit;
class StationEditor;

// "Add new Station" and "Stations List Editor": the fields of a station.
// Save, Quit and (new stations only) Get Status go to the editor.
class StationDialog : public QDialog {
    Q_OBJECT
public:
    StationDialog(StationEditor& editor, QWidget* parent = nullptr);
    ~StationDialog() override;

    bool saved() const { return saved_; }

protected:
    void done(int result) override;

private:
    void show_fields();
    void take_fields();
    void save();
    void quit();

    StationEditor& editor_;
    QLineEdit* frequency_;
    QLineEdit* name_;
    QLineEdit* call_;
    QLineEdit* language_;
    QLineEdit* remarks_;
    QComboBox* mode_;
    QComboBox* bandwidth_;
    QComboBox* agc_;
    QComboBox* attenuator_;
    QComboBox* type_;
    QComboBox* country_;
    QTimeEdit* begin_;
    QTimeEdit* end_;
    bool saved_ = false;
    bool ending_ = false; // the dialog is going: leaving the frequency is no edit
};
