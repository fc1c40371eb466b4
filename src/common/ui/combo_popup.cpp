#include "common/ui/combo_popup.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QScrollBar>
#include <QStyle>

namespace {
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
