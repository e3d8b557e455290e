/*
 * Drives a resize handle with synthetic mouse events and records what its callbacks receive. Each
 * event is built from a screen x position, and a drag strings a press, the moves and a release
 * together in that order. The handle runs in three setups: with a drag callback, with only an end
 * callback, and as a button that expands a panel.
 */
#include "widgets/layout/panel_resize_handle.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>

#include <vector>

namespace veltrion {
namespace {

// Sends a mouse event at a screen x position.
void sendMouse(QWidget& widget, QEvent::Type type, double screenX, Qt::MouseButtons buttons) {
    const QPointF global(screenX, 100);
    // The local point is derived from the global one, so the two agree wherever the widget lies on
    // the screen.
    const QPointF local = widget.mapFromGlobal(global);
    QMouseEvent event(type, local, local, global, Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

// A press, moves to each x and a release.
void drag(QWidget& widget, double fromX, std::vector<double> toX) {
    sendMouse(widget, QEvent::MouseButtonPress, fromX, Qt::LeftButton);
    for (double x : toX) sendMouse(widget, QEvent::MouseMove, x, Qt::LeftButton);
    // The release falls on the last x, or on the press position when there are no moves, which
    // makes the sequence a plain click.
    sendMouse(widget, QEvent::MouseButtonRelease, toX.empty() ? fromX : toX.back(), Qt::NoButton);
}

TEST(PanelResizeHandle, DragsReportEachHorizontalStepAndTheirEnd) {
    PanelResizeHandle handle;
    handle.resize(8, 400);
    std::vector<double> deltas;
    int ends = 0;
    handle.setFields({.onDragDelta = [&](double delta) { deltas.push_back(delta); }, .onDragEnd = [&] { ++ends; }});
    EXPECT_EQ(handle.cursor().shape(), Qt::SplitHCursor);
    EXPECT_FALSE(handle.expandButton().isVisibleTo(&handle));

    drag(handle, 100, {110, 125, 120});
    // Each step is measured from the previous position, not from the press: 110 - 100 = 10, 125 -
    // 110 = 15, 120 - 125 = -5.
    EXPECT_EQ(deltas, (std::vector<double>{10, 15, -5}));
    EXPECT_EQ(ends, 1);

    // A click without a move is no drag.
    drag(handle, 100, {});
    EXPECT_EQ(ends, 1);
}

TEST(PanelResizeHandle, WithoutADragCallbackItIsInertAndShowsAnArrow) {
    PanelResizeHandle handle;
    int ends = 0;
    handle.setFields({.onDragEnd = [&] { ++ends; }});
    EXPECT_EQ(handle.cursor().shape(), Qt::ArrowCursor);
    // The same gesture that counts as a drag above must not even report its end here.
    drag(handle, 100, {150});
    EXPECT_EQ(ends, 0);
}

TEST(PanelResizeHandle, TheExpandButtonTakesThePlaceOfTheGrip) {
    PanelResizeHandle handle;
    handle.resize(36, 400);
    int expands = 0;
    handle.setFields({.width = 36,
                      .tooltip = QStringLiteral("Expand properties"),
                      .icon = QIcon(),
                      .onExpand = [&] { ++expands; }});
    handle.show();
    EXPECT_EQ(handle.handleWidth(), 36);
    QToolButton& button = handle.expandButton();
    EXPECT_TRUE(button.isVisible());
    EXPECT_EQ(button.toolTip(), u"Expand properties");
    EXPECT_EQ(button.accessibleName(), u"Expand properties");
    EXPECT_EQ(button.iconSize(), QSize(18, 18));
    EXPECT_TRUE(handle.rect().contains(button.geometry()));
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(expands, 1);
}

}  // namespace
}  // namespace veltrion
