#pragma once

#include "stations/station_editor.h"

#include <QWidget>
#include <functional>
#include <memory>

class ListGrid;
class QPushButton;
class StationList;

// The " Stations" page: the station grid with its toolbar underneath.
class StationsPage : public QWidget {
    Q_OBJECT
public:
    using EditorFactory = std::function<std::unique_ptr<StationEditor>(StationEditor::Kind)>;

    StationsPage(StationList& logic, EditorFactory make_editor, QWidget* parent = nullptr);

    // "New", "Edit" (and the grid's "Edit selected database item").
    void new_station();
    void edit_station();

    ListGrid* grid() const { return grid_; }

signals:
    // The keyboard focus should go back to the panel's hidden field.
    void focus_home();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QPushButton* tool(const char* name, const QString& caption);

    // The main window shows translucent while a station dialog is open.
    void set_translucent(bool translucent);

    StationList& logic_;
    EditorFactory make_editor_;
    ListGrid* grid_;
    QWidget* toolbar_;
    QPushButton* no_filter_;
};
