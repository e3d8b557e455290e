#pragma once

class QApplication;
class QWidget;

namespace veltrion {

// Whether the wheel changes the widget's value: a dropdown, a spin box or
// a slider (a scroll bar only scrolls).
bool wheelChangesValue(const QWidget& widget);

// From now on a dropdown, spin box or slider changes by the wheel only
// while the user works in it: once they have clicked or tabbed into it,
// until a choice from its popup or a wheel turn with the pointer off it.
// Turned over any other, the wheel scrolls what holds it, so a column or
// dialog scrolled past its fields never edits them, not even the dropdown
// that kept the focus after a choice. Such controls no longer take the
// focus from the wheel itself. Installed once per application; a second
// call does nothing.
void installWheelNeedsFocus(QApplication& application);

}  // namespace veltrion
