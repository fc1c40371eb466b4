/*
 * Exposes the panel's hand-drawn widgets to screen readers. A factory installed into Qt's
 * accessibility framework matches the class names PanelButton, DialWidget and SMeterBar to wrapper
 * classes, and returns null for any other class so Qt falls back to its own interfaces. Each
 * wrapper reaches its widget through object() and passes anything it does not override on to
 * QAccessibleWidget. The button and dial wrappers add named actions that drive the widget the same
 * way mouse or key input does. The meter wrapper also offers a value interface that reports the
 * last spoken value, and smeter_reading turns a bar position into spoken text.
 */
#include "panel/ui/panel_accessibility.h"

#include "panel/ui/dial_widget.h"
#include "panel/ui/panel_button.h"
#include "panel/ui/smeter_bar.h"
#include "receiver/smeter.h"

#include <QAccessibleWidget>

namespace {

class PanelButtonAccessible : public QAccessibleWidget {
public:
    explicit PanelButtonAccessible(PanelButton* b) : QAccessibleWidget(b, QAccessible::Button) {}

    // The static_cast is sound only because panel_factory builds this wrapper for PanelButton
    // objects and nothing else.
    PanelButton* button() const { return static_cast<PanelButton*>(object()); }

    QString text(QAccessible::Text t) const override {
        // Only the Name is replaced, and only while no accessible name is set, so a name given to
        // the widget wins over its caption.
        if (t == QAccessible::Name && button()->accessibleName().isEmpty()) {
            return button()->caption();
        }
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        // Taken from is_down, so pressed also covers the key being held from the keyboard and the
        // pressed picture set by the logic.
        s.pressed = button()->is_down();
        // A key without a lamp is not reported as checkable, so no unchecked state is announced
        // for it.
        if (button()->has_lamp()) {
            s.checkable = true;
            s.checked = button()->lit();
        }
        return s;
    }
    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == pressAction()) {
            // click_once sends a full down, pressed, up, released sequence, so listeners cannot
            // tell this action from a left click.
            button()->click_once();
        } else {
            QAccessibleWidget::doAction(action);
        }
    }
    QStringList keyBindingsForAction(const QString& action) const override {
        // Only Space is advertised, although keyPressEvent also accepts Return and Enter.
        return action == pressAction() ? QStringList{QStringLiteral("Space")}
                                       : QAccessibleWidget::keyBindingsForAction(action);
    }
};

class DialAccessible : public QAccessibleWidget {
public:
    explicit DialAccessible(DialWidget* d) : QAccessibleWidget(d, QAccessible::Dial) {}

    DialWidget* dial() const { return static_cast<DialWidget*>(object()); }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && dial()->accessibleName().isEmpty()) {
            return QStringLiteral("Tuning dial");
        }
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override {
        return QStringList{increaseAction(), decreaseAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == increaseAction() || action == decreaseAction()) {
            // The dial's own signal is emitted directly, with true for increase and false for
            // decrease. What a step does is left to whatever is connected to it.
            emit dial()->step_requested(action == increaseAction());
        } else {
            QAccessibleWidget::doAction(action);
        }
    }
    QStringList keyBindingsForAction(const QString& action) const override {
        if (action == increaseAction()) {
            return {QStringLiteral("Up")};
        }
        if (action == decreaseAction()) {
            return {QStringLiteral("Down")};
        }
        return QAccessibleWidget::keyBindingsForAction(action);
    }
};

class SMeterAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit SMeterAccessible(SMeterBar* s) : QAccessibleWidget(s, QAccessible::ProgressBar) {}

    SMeterBar* bar() const { return static_cast<SMeterBar*>(object()); }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && bar()->accessibleName().isEmpty()) {
            return QStringLiteral("S-meter");
        }
        if (t == QAccessible::Value) {
            return smeter_reading(bar()->spoken_value());
        }
        return QAccessibleWidget::text(t);
    }
    // Qt asks for the value interface through interface_cast. Without this override the value
    // methods below would never be reached, because QAccessibleWidget does not know this object
    // implements them.
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ValueInterface) {
            return static_cast<QAccessibleValueInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(t);
    }
    // Uses spoken_value, not value(), so the number agrees with text(Value) and with the throttled
    // change events SMeterBar sends.
    QVariant currentValue() const override { return bar()->spoken_value(); }
    void setCurrentValue(const QVariant&) override {} // a meter: read only
    // The range is 0 to SMeterBar::maximum (75), which matches the clamp in set_value.
    QVariant maximumValue() const override { return SMeterBar::maximum; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }
};

// Called by Qt for each object that needs an interface. Qt owns the returned wrapper, and null
// lets the next factory or Qt's defaults handle the object.
QAccessibleInterface* panel_factory(const QString& class_name, QObject* object) {
    if (class_name == QLatin1String("PanelButton")) {
        return new PanelButtonAccessible(static_cast<PanelButton*>(object));
    }
    if (class_name == QLatin1String("DialWidget")) {
        return new DialAccessible(static_cast<DialWidget*>(object));
    }
    if (class_name == QLatin1String("SMeterBar")) {
        return new SMeterAccessible(static_cast<SMeterBar*>(object));
    }
    return nullptr;
}

} // namespace

void install_panel_accessibility() {
    // The static flag means only the first call reaches installFactory, however often this is
    // called.
    static bool installed = false;
    if (!installed) {
        installed = true;
        QAccessible::installFactory(panel_factory);
    }
}

QString smeter_reading(int bar_position) {
    const int db = smeter::db_over_s9(bar_position);
    // Positive values of db_over_s9 are read above S9: a result of 20 gives "S9 +20 dB". Zero or
    // below is given as an S unit derived from that same number.
    if (db > 0) {
        return QStringLiteral("S9 +%1 dB").arg(db);
    }
    return QStringLiteral("S%1").arg(smeter::s_unit(db));
}
