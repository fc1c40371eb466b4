#pragma once

#include <QAccessible>
#include <QSet>
#include <QStringList>
#include <QWidget>

// What a screen reader finds below a window: its controls (the roles a user
// operates), and those among them without a name.
struct AccessibleCensus {
    QSet<QAccessible::Id> seen;
    int controls = 0;
    // "role objectName/class" of each control without a name, or with blanks
    // around its name that a screen reader would read out
    QStringList unnamed;
};

inline bool is_control(QAccessible::Role role) {
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::Slider:
    case QAccessible::Dial:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::PageTab:
    case QAccessible::Table:
    case QAccessible::List:
        return true;
    default:
        return false;
    }
}

inline void walk_accessible(QAccessibleInterface* node, AccessibleCensus& census, int depth = 0) {
    if (!node || !node->isValid() || depth > 64) {
        return;
    }
    const QAccessible::State state = node->state();
    if (state.invisible && depth > 0) {
        return; // hidden controls are not there for the user
    }
    if (is_control(node->role()) && !census.seen.contains(QAccessible::uniqueId(node))) {
        census.seen.insert(QAccessible::uniqueId(node));
        ++census.controls;
        const QString name = node->text(QAccessible::Name);
        if (name.trimmed().isEmpty() || name != name.trimmed()) {
            QObject* o = node->object();
            census.unnamed.append(
                QStringLiteral("%1 %2")
                    .arg(int(node->role()), 0, 16)
                    .arg(o ? o->objectName() + u'/' +
                                 QString::fromLatin1(o->metaObject()->className()) +
                                 (o->parent() ? QStringLiteral(" in ") + o->parent()->objectName()
                                              : QString())
                           : QStringLiteral("?")));
        }
    }
    for (int i = 0; i < node->childCount(); ++i) {
        walk_accessible(node->child(i), census, depth + 1);
    }
}

// Adds what is visible below the window now.
inline void take_census(QWidget* window, AccessibleCensus& census) {
    walk_accessible(QAccessible::queryAccessibleInterface(window), census);
}
