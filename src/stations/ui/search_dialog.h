#pragma once

#include <QDialog>

class Prompt;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QTimeEdit;
class SearchFilter;

// "Search Station ": made once at start and kept, so its settings stay
// between uses. Apply runs the filter on the station list.
class SearchDialog : public QDialog {
    Q_OBJECT
public:
    SearchDialog(SearchFilter& filter, Prompt& prompt, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct EqualityRow {
        QCheckBox* on;
        QComboBox* field;
        QComboBox* value;
    };

    EqualityRow equality_row(int which, QWidget* parent);
    void fill_values(const EqualityRow& row);
    void show_state();
    void take_state();
    void apply();

    SearchFilter& filter_;
    Prompt& prompt_;
    EqualityRow row1_;
    EqualityRow row2_;
    QCheckBox* and_;
    QCheckBox* or_;
    QCheckBox* filter3_;
    QComboBox* like_field_;
    QLineEdit* like_text_;
    QCheckBox* on_air_;
    QTimeEdit* time_;
    QComboBox* and_field_;
    QCheckBox* active_;
    QLineEdit* contain_;
    QCheckBox* show_all_;
};
