/*
 * Lays out the strip below the header by hand instead of with a Qt layout. The setters store their
 * input without moving anything; relayout() then asks the width function for both columns and
 * places the parts from left to right, leaving the rest to the drawing area. A resize runs
 * relayout() by itself, so a caller that changes the width function or the collapsed state has to
 * call it to see the new columns.
 */
#include "widgets/layout/workspace_row.h"

#include "widgets/app_theme.h"
#include "widgets/fixed_text.h"
#include "widgets/layout/app_icons.h"
#include "widgets/layout/app_sidebar.h"
#include "widgets/layout/panel_resize_handle.h"

#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace veltrion {

namespace {

QWidget* container(const QString& key, QWidget* parent) {
    auto* widget = new QWidget(parent);
    widget->setObjectName(key);
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return widget;
}

}  // namespace

WorkspaceRow::WorkspaceRow(QWidget* parent)
    : QWidget(parent),
      sidebar_(new AppSidebar(this)),
      navigationHandle_(new PanelResizeHandle(this)),
      propertiesColumn_(container(QStringLiteral("properties-panel"), this)),
      propertiesHandle_(new PanelResizeHandle(this)),
      drawingArea_(container(QStringLiteral("drawing-area"), this)),
      collapseToggle_(new QToolButton(this)) {
    setObjectName(QStringLiteral("workspace"));
    navigationHandle_->setObjectName(QStringLiteral("navigation-resize-handle"));
    propertiesHandle_->setObjectName(QStringLiteral("properties-resize-handle"));

    // A tonal icon button.
    collapseToggle_->setObjectName(QStringLiteral("properties-collapse-toggle"));
    collapseToggle_->setIcon(appIcon(AppIconRole::chevronLeft, QColor::fromRgba(appLightColorScheme.onSecondaryContainer)));
    collapseToggle_->setIconSize(QSize(18, 18));
    collapseToggle_->setFixedSize(32, 32);
    collapseToggle_->setCursor(Qt::PointingHandCursor);
    collapseToggle_->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; border-radius: 16px; }"
                                                  "QToolButton:hover { background: %2; }")
                                       .arg(QColor::fromRgba(appLightColorScheme.secondaryContainer).name(),
                                            QColor::fromRgba(appLightColorScheme.inversePrimary).name()));
    connect(collapseToggle_, &QToolButton::clicked, this, [this] {
        // Runs a copy, so the callback may set another one through setOnCollapseProperties while
        // it is still running.
        if (const std::function<void()> collapse = onCollapse_) collapse();
    });
    // Gives the button its tooltip and accessible name for the initial, expanded state.
    setPropertiesCollapsed(false);
}

void WorkspaceRow::setPanelWidths(std::function<PanelWidths(double)> panelWidths) {
    panelWidths_ = std::move(panelWidths);
}

void WorkspaceRow::setPropertiesCollapsed(bool collapsed) {
    propertiesCollapsed_ = collapsed;
    const QString tip =
        fixedText(QStringLiteral("Collapse properties"), QStringLiteral("Eigenschaften ausblenden"));
    collapseToggle_->setToolTip(tip);
    collapseToggle_->setAccessibleName(tip);
    collapseToggle_->setVisible(!collapsed);
    // Sent even when the state is unchanged. The columns themselves move at the next relayout().
    Q_EMIT drawingAreaLeadingInsetChanged(drawingAreaLeadingInset());
}

int WorkspaceRow::drawingAreaLeadingInset() const {
    // With the button shown this is 8 + 32 + 8 = 48: the gap before it, its fixed width and the
    // gap after it.
    return propertiesCollapsed_ ? 0 : collapseToggleInset + collapseToggle_->width() + collapseToggleInset;
}

void WorkspaceRow::setOnCollapseProperties(std::function<void()> onCollapse) { onCollapse_ = std::move(onCollapse); }

void WorkspaceRow::relayout() {
    const int rowHeight = height();
    const PanelWidths widths = panelWidths_ ? panelWidths_(width()) : PanelWidths{};
    // Edges are rounded from running totals, so the parts meet without gaps.
    double edge = 0;
    // A width of 100.4 followed by a handle of 8 gives edges at 100 and 108; a column of 50.3
    // after them ends at 158.7, so it spans 108 to 159. A negative width counts as 0.
    const auto place = [&](QWidget& widget, double columnWidth) {
        const int left = static_cast<int>(std::lround(edge));
        edge += std::max(0.0, columnWidth);
        widget.setGeometry(left, 0, static_cast<int>(std::lround(edge)) - left, rowHeight);
    };
    sidebar_->setColumnWidth(widths.navigation);
    place(*sidebar_, widths.navigation);
    place(*navigationHandle_, navigationHandle_->handleWidth());
    const bool propertiesShown = !propertiesCollapsed_ && widths.properties > 0;
    // Skipping the call leaves the running edge alone, so the properties handle moves up against
    // the navigation handle.
    if (propertiesShown) place(*propertiesColumn_, widths.properties);
    // Hidden, not destroyed: the panel keeps its state.
    propertiesColumn_->setVisible(propertiesShown);
    place(*propertiesHandle_, propertiesHandle_->handleWidth());
    place(*drawingArea_, std::max(0.0, width() - edge));
    // The button is a sibling of the drawing area, not its child, so it has to follow that area's
    // x and be raised above it.
    collapseToggle_->move(drawingArea_->x() + collapseToggleInset, collapseToggleInset);
    collapseToggle_->raise();
}

void WorkspaceRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

}  // namespace veltrion
