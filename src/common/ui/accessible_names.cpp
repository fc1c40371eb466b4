#include "common/ui/accessible_names.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

QString name_of(QWidget* owner, QWidget* root) {
    if (!owner->accessibleName().isEmpty()) {
        return owner->accessibleName();
    }
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (label->buddy() == owner) {
            QString text = label->text();
            text.remove(u'&');
            while (text.endsWith(u':') || text.endsWith(u' ')) {
                text.chop(1);
            }
            return text.trimmed();
        }
    }
    return owner->toolTip();
}

void name_inner(QWidget* owner, QLineEdit* inner, QWidget* root) {
    if (!inner || !inner->accessibleName().isEmpty()) {
        return;
    }
    const QString name = name_of(owner, root);
    if (!name.isEmpty()) {
        inner->setAccessibleName(name);
        if (owner->accessibleName().isEmpty()) {
            owner->setAccessibleName(name);
        }
    }
}

class WindowWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow()) {
                complete_accessible_names(w);
            }
        }
        return false;
    }
};

} // namespace

void complete_accessible_names(QWidget* root) {
    for (QComboBox* box : root->findChildren<QComboBox*>()) {
        if (box->isEditable()) {
            name_inner(box, box->lineEdit(), root);
        }
    }
    for (QAbstractSpinBox* spin : root->findChildren<QAbstractSpinBox*>()) {
        name_inner(spin, spin->findChild<QLineEdit*>(), root);
    }
}

void complete_accessible_names_of_windows(QApplication& app) {
    static const char* const installed = "sondrel_accessible_names";
    if (!app.property(installed).toBool()) {
        app.setProperty(installed, true);
        app.installEventFilter(new WindowWatch(&app));
    }
}
