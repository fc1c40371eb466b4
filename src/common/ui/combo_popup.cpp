/*
 * Widens a combo box's drop-down list to its longest entry and keeps it that wide as the model
 * changes. pick_list builds a named box with that behaviour, and save_quit_row builds a row of two
 * named buttons.
 */
#include "common/ui/combo_popup.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>

namespace {
// The list's minimum width is the widest entry of column 0, plus the view's frame on both sides,
// plus room for a vertical scroll bar that is reserved whether or not one shows. sizeHintForColumn
// can give -1, which max turns into 0.
void fit(QComboBox* box) {
    QAbstractItemView* view = box->view();
    const int entries = view->sizeHintForColumn(0);
    const int frame = 2 * view->frameWidth();
    const int scroll_bar = box->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    view->setMinimumWidth(std::max(0, entries) + frame + scroll_bar);
}
} // namespace

void widen_popup_to_entries(QComboBox* box) {
    QAbstractItemModel* model = box->model();
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
        QObject::connect(model, signal, box, [box] { fit(box); });
    }
    QObject::connect(model, &QAbstractItemModel::modelReset, box, [box] { fit(box); });
    QObject::connect(model, &QAbstractItemModel::dataChanged, box, [box] { fit(box); });
    fit(box);
}

QComboBox* pick_list(const char* name, const QStringList& items, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->addItems(items);
    widen_popup_to_entries(box);
    return box;
}

SaveQuitRow save_quit_row(QWidget* parent, const char* save_name, const char* quit_name) {
    SaveQuitRow r{new QHBoxLayout, new QPushButton(QStringLiteral("Save"), parent),
                  new QPushButton(QStringLiteral("Quit"), parent)};
    r.save->setObjectName(QString::fromLatin1(save_name));
    r.quit->setObjectName(QString::fromLatin1(quit_name));
    r.row->addWidget(r.save);
    r.row->addWidget(r.quit);
    return r;
}
