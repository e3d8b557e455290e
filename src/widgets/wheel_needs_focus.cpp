#include "widgets/wheel_needs_focus.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QScrollBar>
#include <QWidget>

namespace veltrion {

namespace {

const char* const wheelFilterName = "veltrion-wheel-needs-focus";

// Sees every widget's events before the widget does. A wheel turn over a
// control that lacks the focus is kept from the control and left
// unaccepted, so the application passes it on to the control's parents:
// the scroll area around it scrolls.
class WheelNeedsFocusFilter final : public QObject {
public:
    explicit WheelNeedsFocusFilter(QObject* parent) : QObject(parent) { setObjectName(QLatin1String(wheelFilterName)); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::Polish && type != QEvent::Wheel) return false;
        if (!watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (!wheelChangesValue(*widget)) return false;
        if (type == QEvent::Polish) {
            // The wheel would otherwise give such a control the focus before
            // it sees the turn, and so edit it at once.
            if (widget->focusPolicy() == Qt::WheelFocus) widget->setFocusPolicy(Qt::StrongFocus);
            return false;
        }
        if (widget->hasFocus()) return false;
        event->ignore();
        return true;
    }
};

}  // namespace

bool wheelChangesValue(const QWidget& widget) {
    if (qobject_cast<const QComboBox*>(&widget) || qobject_cast<const QAbstractSpinBox*>(&widget)) return true;
    return qobject_cast<const QAbstractSlider*>(&widget) && !qobject_cast<const QScrollBar*>(&widget);
}

void installWheelNeedsFocus(QApplication& application) {
    if (application.findChild<WheelNeedsFocusFilter*>(QLatin1String(wheelFilterName), Qt::FindDirectChildrenOnly))
        return;
    application.installEventFilter(new WheelNeedsFocusFilter(&application));
}

}  // namespace veltrion
