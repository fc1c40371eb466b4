#pragma once

#include <QColor>
#include <QWidget>

class ListGrid;
class ListModel;
class QPushButton;

// A list page of the main window: its grid above a toolbar, laid out by the
// page's size (grid W-10 by H-80, toolbar at H-65), the grid focused when
// the page shows.
class ListPage : public QWidget {
    Q_OBJECT
public:
    ListPage(const char* name, ListModel& model, const QColor& selected, QWidget* parent = nullptr);

    ListGrid* grid() const { return grid_; }

signals:
    // The keyboard focus should go back to the panel's hidden field.
    void focus_home();

protected:
    QPushButton* tool(const char* name, const QString& caption);
    void end_toolbar();
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // The main window shows translucent while one of its dialogs is open.
    void set_translucent(bool translucent);

private:
    ListGrid* grid_;
    QWidget* toolbar_;
};
