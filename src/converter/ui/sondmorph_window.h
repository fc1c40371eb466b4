#pragma once

#include <QWidget>

class QButtonGroup;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;
class Sondmorph;
class TableRowsModel;

// Sondmorph's one window: the five functions, the three default groups, the
// progress bar and the result table grid2.
class SondmorphWindow : public QWidget {
    Q_OBJECT

public:
    explicit SondmorphWindow(Sondmorph& logic, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QButtonGroup* add_group(const char* name, const QString& caption, const QStringList& items,
                            QWidget* parent);
    void push_defaults();
    void show_table();
    void set_busy(bool busy);

    Sondmorph& logic_;
    TableRowsModel* model_;
    QTableView* grid_;
    QProgressBar* progress_;
    QLabel* status_;
    QList<QPushButton*> buttons_;
    QButtonGroup* mode_;
    QButtonGroup* bandwidth_;
    QButtonGroup* agc_;
};
