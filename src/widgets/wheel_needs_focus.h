#pragma once

class QApplication;
class QWidget;

namespace veltrion {

// Whether the wheel changes the widget's value: a dropdown, a spin box or
// a slider (a scroll bar only scrolls).
bool wheelChangesValue(const QWidget& widget);

// From now on a dropdown, spin box or slider changes by the wheel only
// once the user has given it the focus (clicked or tabbed into it): turned
// over one without the focus, the wheel scrolls what holds it, so a column
// scrolled past its fields never edits them. Such controls no longer take
// the focus from the wheel itself. Installed once per application; a
// second call does nothing.
void installWheelNeedsFocus(QApplication& application);

}  // namespace veltrion
