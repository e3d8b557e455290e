#include "widgets/wheel_needs_focus.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>

namespace veltrion {

namespace {

const char* const wheelFilterName = "veltrion-wheel-needs-focus";

// The control of the value (the widget itself or one around it, as a spin
// box around its text field), or none.
QWidget* valueControlAt(QObject* watched) {
    if (!watched->isWidgetType()) return nullptr;
    for (auto* widget = static_cast<QWidget*>(watched); widget; widget = widget->parentWidget()) {
        if (wheelChangesValue(*widget)) return widget;
        if (widget->isWindow()) break;
    }
    return nullptr;
}

// Sees every widget's events before the widget does. The wheel changes a
// value only in the control the user works in: one given the focus by a
// click or by the keyboard, until a choice from its popup (the focus comes
// back from the popup, and the entry has changed) or a wheel turn with the
// pointer elsewhere.
// Any other wheel turn over a control is kept from it and left
// unaccepted, so the application passes it on to the control's parents:
// the scroll area around it scrolls.
class WheelNeedsFocusFilter final : public QObject {
public:
    explicit WheelNeedsFocusFilter(QObject* parent) : QObject(parent) { setObjectName(QLatin1String(wheelFilterName)); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Polish:
            if (watched->isWidgetType() && wheelChangesValue(*static_cast<QWidget*>(watched))) {
                auto* widget = static_cast<QWidget*>(watched);
                // The wheel would otherwise give such a control the focus
                // before it sees the turn, and so edit it at once.
                if (widget->focusPolicy() == Qt::WheelFocus) widget->setFocusPolicy(Qt::StrongFocus);
            }
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (QWidget* control = valueControlAt(watched)) workingIn_ = control;
            return false;
        case QEvent::FocusIn:
            noteFocus(watched, static_cast<QFocusEvent*>(event)->reason());
            return false;
        case QEvent::FocusOut:
            if (static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason)
                if (auto* box = qobject_cast<QComboBox*>(watched)) popup_ = {box, box->currentIndex(), false};
            return false;
        case QEvent::Wheel:
            return keepWheelFrom(watched, static_cast<QWheelEvent*>(event));
        default:
            return false;
        }
    }

private:
    void noteFocus(QObject* watched, Qt::FocusReason reason) {
        if (!watched->isWidgetType() || !wheelChangesValue(*static_cast<QWidget*>(watched))) return;
        auto* control = static_cast<QWidget*>(watched);
        switch (reason) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::MouseFocusReason:
            workingIn_ = control;
            popup_ = {};
            break;
        case Qt::PopupFocusReason:
            // Back from the dropdown's popup. It takes its choice only after
            // the focus has come back: judged at the next turn of the wheel.
            if (popup_.box == control) popup_.closed = true;
            break;
        default:
            break;
        }
    }

    // A dropdown whose popup closed on another entry than it opened on has
    // had its choice: passing over it later is no new choice.
    void judgeClosedPopup() {
        if (!popup_.closed) return;
        if (popup_.box && popup_.box == workingIn_ && popup_.box->currentIndex() != popup_.indexBefore)
            workingIn_ = nullptr;
        popup_ = {};
    }

    bool keepWheelFrom(QObject* watched, QWheelEvent* wheel) {
        if (!watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        judgeClosedPopup();
        // A turn with the pointer off the control the user worked in ends
        // that work: the user has moved on.
        if (workingIn_ && !pointerOver(*workingIn_, *wheel)) workingIn_ = nullptr;
        if (!wheelChangesValue(*widget)) return false;
        if (widget == workingIn_ && widget->hasFocus()) return false;
        wheel->ignore();
        return true;
    }

    static bool pointerOver(const QWidget& control, const QWheelEvent& wheel) {
        return control.isVisible() && control.rect().contains(control.mapFromGlobal(wheel.globalPosition().toPoint()));
    }

    QPointer<QWidget> workingIn_;
    // The dropdown whose popup opened last, with its entry then, until the
    // popup's choice has been judged.
    struct Popup {
        QPointer<QComboBox> box;
        int indexBefore = -1;
        bool closed = false;
    } popup_;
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
