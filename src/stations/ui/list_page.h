#pragma once

#include <QColor>
#include <QWidget>

class ListGrid;
class ListModel;
class QMenu;
class QPushButton;

// A list page of the main window: its grid above a toolbar, laid out by the
// page's size (the toolbar wraps onto a further row when its buttons do not
// fit in one), the grid focused when the page shows.
class ListPage : public QWidget {
    Q_OBJECT
public:
    // grid_name: what a screen reader calls the grid ("Station list").
    ListPage(const char* name, const QString& grid_name, ListModel& model, const QColor& selected,
             QWidget* parent = nullptr);

    ListGrid* grid() const { return grid_; }

signals:
    // The keyboard focus should go back to the panel's hidden field.
    void focus_home();
    // The pop-up menu's "Save current status to Radio Channel" and "Save
    // selected database item to Radio Channel".
    void store_status_requested();
    void store_item_requested();
    // "Record this broadcast" on the selected station.
    void record_requested();

protected:
    QPushButton* tool(const char* name, const QString& caption);
    void add_to_toolbar(QWidget* widget);
    // A strip between the grid and the toolbar (a notice with its buttons),
    // given room while it is shown.
    void add_strip(QWidget* strip);
    // The grid's pop-up menu, made on first use; the station pages give it
    // the two items that store into a memory channel.
    QMenu* popup();
    void add_channel_items();
    // "Record this broadcast": a toolbar button of that name and an item of
    // the pop-up menu.
    void add_record_items(const char* button_name);
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The main window shows translucent while one of its dialogs is open.
    void set_translucent(bool translucent);

private:
    void lay_out();

    ListGrid* grid_;
    QWidget* toolbar_;
    QWidget* strip_ = nullptr;
    QMenu* popup_ = nullptr;
};
