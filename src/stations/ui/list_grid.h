#pragma once

#include <QTableView>

class ListModel;

// A list of the main window: read-only, whole rows selected, column widths
// from the list's layout, the selected row in peach with black text.
class ListGrid : public QTableView {
    Q_OBJECT
public:
    ListGrid(ListModel& model, const QColor& selected, QWidget* parent = nullptr);

    // Selects a row (or nothing for -1) without reporting it back.
    void show_row(int row);

signals:
    void activated_row(int row);    // double click or Enter
    void delete_requested(int row); // Delete key
    void current_row_changed(int row);
    void mouse_left();
    void right_released(int row);
    // The menu key (or Shift+F10), at the current row; right_released
    // follows, as after a right click.
    void menu_requested(const QPoint& at);

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void fit_columns();

    ListModel& model_;
};
