/*
 * Fills in accessible names for the text fields inside editable combo boxes and spin boxes, and
 * gives dialog buttons keyboard mnemonics. Both run on each window as it is shown. An
 * application-wide event filter, installed once, runs them on every Show of a top-level widget.
 * Message boxes are named but keep their buttons' text.
 */
#include "common/ui/accessible_names.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSet>

namespace {

// The owner's own accessible name comes first. Next is the text of a label whose buddy it is, with
// ampersands removed and trailing colons and spaces cut, so "&Port: " gives "Port". Last is its
// tool tip, which may be empty.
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
        // The owner gets the same name only when it had none of its own.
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
                if (qobject_cast<QDialog*>(w) && !qobject_cast<QMessageBox*>(w)) {
                    give_mnemonics(w);
                }
            }
        }
        // Returning false lets every event go on to its target.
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

void give_mnemonics(QWidget* dialog) {
    const QList<QAbstractButton*> buttons = dialog->findChildren<QAbstractButton*>();
    // Mnemonics already in use are collected first so that new ones do not clash. With "&Send"
    // present, a button "Save" finds 's' taken and becomes "S&ave".
    QSet<QChar> taken;
    for (QAbstractButton* b : buttons) {
        const qsizetype at = b->text().indexOf(u'&');
        if (at >= 0 && at + 1 < b->text().size()) {
            taken.insert(b->text()[at + 1].toLower());
        }
    }
    for (QAbstractButton* b : buttons) {
        const QString text = b->text();
        // Buttons that already hold an ampersand, or have no text, are left alone.
        if (text.contains(u'&') || text.isEmpty()) {
            continue;
        }
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i].toLower();
            // Only ASCII letters and digits are chosen; a button with no free character keeps its
            // text unchanged.
            if (c.isLetterOrNumber() && c.unicode() < 0x80 && !taken.contains(c)) {
                taken.insert(c);
                b->setText(text.left(i) + u'&' + text.mid(i));
                break;
            }
        }
    }
}

void complete_accessible_names_of_windows(QApplication& app) {
    // A property on the application records that the filter is installed, so a second call adds no
    // second filter.
    static const char* const installed = "sondrel_accessible_names";
    if (!app.property(installed).toBool()) {
        app.setProperty(installed, true);
        app.installEventFilter(new WindowWatch(&app));
    }
}
