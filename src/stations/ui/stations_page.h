#pragma once

#include <QWidget>

class ListGrid;
class QPushButton;
class StationList;

// The " Stations" page: the station grid with its toolbar underneath.
class StationsPage : public QWidget {
    Q_OBJECT
public:
    StationsPage(StationList& logic, QWidget* parent = nullptr);

    ListGrid* grid() const { return grid_; }

signals:
    // The keyboard focus should go back to the panel's hidden field.
    void focus_home();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QPushButton* tool(const char* name, const QString& caption);

    StationList& logic_;
    ListGrid* grid_;
    QWidget* toolbar_;
    QPushButton* no_filter_;
};
