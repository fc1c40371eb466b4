/*
 * Lays widgets out in rows that wrap at the available width. One private arrange pass computes the
 * height for a given width and also, from setGeometry, places each item at its preferred size, so
 * heightForWidth and the real placement agree.
 */
#include "common/ui/flow_layout.h"

#include <QWidget>

FlowLayout::FlowLayout(QWidget* parent, int spacing) : QLayout(parent) {
    setSpacing(spacing);
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
    // takeAt gives null past the end, which ends the loop; each item handed over by addItem is
    // deleted here.
    while (QLayoutItem* item = takeAt(0)) {
        delete item;
    }
}

void FlowLayout::addItem(QLayoutItem* item) {
    items_.append(item);
}

QLayoutItem* FlowLayout::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

int FlowLayout::heightForWidth(int width) const {
    return arrange(QRect(0, 0, width, 0), false);
}

// The minimum is the largest single item's minimum, as when every item sits on a row of its own.
QSize FlowLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : items_) {
        size = size.expandedTo(item->minimumSize());
    }
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const {
    // One row, every item at its preferred size.
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : items_) {
        if (item->isEmpty()) {
            continue;
        }
        width += (width > 0 ? spacing() : 0) + item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

// Lays the items out left to right, wrapping where the next would not fit;
// returns the height used.
int FlowLayout::arrange(const QRect& rect, bool place) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x();
    int y = area.y();
    int row_height = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) {
            continue;
        }
        const QSize hint = item->sizeHint();
        // An item wraps only when it is not first on its row, so an item wider than the area sits
        // alone on its row without an empty row above it. Example: area x 0 and right 99, x at 60,
        // and a 50-wide item, which would end at 110 > 100, so it starts the next row.
        if (x > area.x() && x + hint.width() > area.right() + 1) {
            x = area.x();
            y += row_height + spacing();
            row_height = 0;
        }
        if (place) {
            item->setGeometry(QRect(QPoint(x, y), hint));
        }
        x += hint.width() + spacing();
        row_height = std::max(row_height, hint.height());
    }
    const QMargins m = contentsMargins();
    // The height is measured from the rect's top: the top margin is included through area.y, and
    // the bottom margin is added here.
    return y + row_height - rect.y() + m.bottom();
}
