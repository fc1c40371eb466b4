/*
 * A page holding a station grid, a toolbar of buttons in a flow layout and an optional strip
 * between them, all placed by hand in lay_out. lay_out runs on each resize and whenever the strip
 * shows, hides or asks for a new layout. Buttons, menu items and the strip are added after
 * construction. popup creates the menu on first use and connects both a right click and the grid's
 * menu key to it. The page's request signals are raised from those buttons and menu items.
 */
#include "stations/ui/list_page.h"

#include "common/ui/flow_layout.h"
#include "stations/ui/list_grid.h"

#include <QEvent>
#include <QMenu>
#include <QPushButton>

ListPage::ListPage(const char* name, const QString& grid_name, ListModel& model,
                   const QColor& selected, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QString::fromLatin1(name));
    grid_ = new ListGrid(model, selected, this);
    grid_->setAccessibleName(grid_name);
    toolbar_ = new QWidget(this);
    new FlowLayout(toolbar_);
    connect(grid_, &ListGrid::mouse_left, this, &ListPage::focus_home);
}

QPushButton* ListPage::tool(const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, toolbar_);
    b->setObjectName(QString::fromLatin1(name));
    // Reached by Tab; a click leaves the focus in the grid, as before.
    b->setFocusPolicy(Qt::TabFocus);
    toolbar_->layout()->addWidget(b);
    return b;
}

void ListPage::add_to_toolbar(QWidget* widget) {
    widget->setParent(toolbar_);
    toolbar_->layout()->addWidget(widget);
}

QMenu* ListPage::popup() {
    // The first call also switches the grid to a custom context menu and connects it; later calls
    // return the same menu.
    if (!popup_) {
        popup_ = new QMenu(this);
        popup_->setObjectName(QStringLiteral("popup_grid"));
        grid_->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grid_, &QWidget::customContextMenuRequested, this,
                [this](const QPoint& at) { popup_->popup(grid_->viewport()->mapToGlobal(at)); });
        connect(grid_, &ListGrid::menu_requested, this,
                [this](const QPoint& at) { popup_->popup(grid_->viewport()->mapToGlobal(at)); });
    }
    return popup_;
}

void ListPage::add_channel_items() {
    popup()
        ->addAction(QStringLiteral("Save current status to Radio Channel"), this,
                    &ListPage::store_status_requested)
        ->setObjectName(QStringLiteral("pop_menu1"));
    popup()
        ->addAction(QStringLiteral("Save selected database item to Radio Channel"), this,
                    &ListPage::store_item_requested)
        ->setObjectName(QStringLiteral("pop_menu2"));
}

void ListPage::add_record_items(const char* button_name) {
    const QString caption = QStringLiteral("Record this broadcast");
    // The toolbar button and the menu item share the caption and both raise record_requested.
    connect(tool(button_name, caption), &QPushButton::clicked, this, &ListPage::record_requested);
    popup()
        ->addAction(caption, this, &ListPage::record_requested)
        ->setObjectName(QStringLiteral("pop_record"));
}

void ListPage::add_strip(QWidget* strip) {
    strip_ = strip;
    strip->setParent(this);
    // The filter lets the page lay itself out again when the strip shows, hides or changes size.
    strip->installEventFilter(this);
    lay_out();
}

bool ListPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == strip_ && (event->type() == QEvent::Show || event->type() == QEvent::Hide ||
                              event->type() == QEvent::LayoutRequest)) {
        lay_out();
    }
    // Returns the base result, so the strip still gets every event.
    return QWidget::eventFilter(watched, event);
}

void ListPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    lay_out();
}

void ListPage::lay_out() {
    // The toolbar takes a second row when its buttons do not fit in one.
    const int bar = std::max(36, toolbar_->layout()->heightForWidth(width() - 10));
    int strip = 0;
    if (strip_ && !strip_->isHidden()) {
        strip = strip_->hasHeightForWidth() ? strip_->heightForWidth(width() - 10)
                                            : strip_->sizeHint().height();
        // With a height of 600, bar 36 and strip 40, the toolbar starts at 535 and the strip at
        // 490, ending 5 px above it. The grid then runs from 5 to 480.
        strip_->setGeometry(5, height() - 29 - bar - strip - 5, width() - 10, strip);
        strip += 5;
    }
    grid_->setGeometry(5, 5, width() - 10, height() - 44 - bar - strip);
    toolbar_->setGeometry(5, height() - 29 - bar, width() - 10, bar);
}

void ListPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Each time the page is shown, the keyboard goes to the grid.
    grid_->setFocus();
}

void ListPage::set_translucent(bool translucent) {
    // 150 of 255 gives an opacity of about 0.59 for the whole window.
    window()->setWindowOpacity(translucent ? 150.0 / 255.0 : 1.0);
}
