/*
 * Assembles the common skeleton of a side panel from Qt widgets and layouts. buildPanelFrame puts
 * a header and a divider into a new layout on the panel and hands that layout back, so that the
 * caller can append a body such as the one addScrollingColumn makes. The right border is no
 * widget: a panel paints it from its own paintEvent, on the pixel column the frame keeps free.
 */
#include "widgets/panels/panel_header.h"

#include "widgets/app_theme.h"

#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace veltrion {

PanelHeader addPanelHeader(QVBoxLayout* layout, QWidget* parent) {
    auto* title = new QLabel(parent);
    auto* subtitle = new QLabel(parent);
    QFont titleFont = appFont();
    titleFont.setPixelSize(18);
    titleFont.setWeight(QFont::Bold);
    title->setFont(titleFont);
    QFont subtitleFont = appFont();
    subtitleFont.setPixelSize(13);
    subtitle->setFont(subtitleFont);
    setMutedText(subtitle);
    title->setWordWrap(true);
    subtitle->setWordWrap(true);

    auto* header = new QVBoxLayout;
    header->setContentsMargins(16, 16, 16, 12);
    header->setSpacing(2);
    header->addWidget(title);
    header->addWidget(subtitle);
    layout->addLayout(header);
    return {title, subtitle};
}

PanelFrame buildPanelFrame(QWidget& panel, int width) {
    // The width a panel asks for; the width the workspace gives the
    // properties column wins, so the panel fills it and never spills over.
    panel.resize(width, panel.height());
    // Ignored makes a parent layout disregard the panel's width hint, so the resize above gives no
    // more than a starting width.
    panel.setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* layout = new QVBoxLayout(&panel);
    layout->setContentsMargins(0, 0, 1, 0);  // room for the right border
    layout->setSpacing(0);
    const PanelHeader header = addPanelHeader(layout, &panel);
    layout->addWidget(makePanelDivider(&panel));
    return {header, layout};
}

QVBoxLayout* addScrollingColumn(QVBoxLayout* layout, QWidget* panel, const QString& scrollKey, int spacing) {
    auto* scroll = new QScrollArea(panel);
    if (!scrollKey.isEmpty()) scroll->setObjectName(scrollKey);
    // The content follows the viewport's width; as the horizontal bar is off, rows have to wrap or
    // shrink to stay visible.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(scroll, 1);
    auto* content = new QWidget(scroll);
    scroll->setWidget(content);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(spacing);
    return column;
}

QWidget* makePanelDivider(QWidget* parent) {
    auto* divider = new QWidget(parent);
    divider->setFixedHeight(1);
    // Without this the Window colour set below would not be painted.
    divider->setAutoFillBackground(true);
    QPalette palette = divider->palette();
    palette.setColor(QPalette::Window, QColor::fromRgb(appDividerColor));
    divider->setPalette(palette);
    return divider;
}

void paintPanelRightBorder(QWidget& panel) {
    QPainter painter(&panel);
    // In a panel 360 wide the line lies at x = 359, which the frame's right margin of 1 keeps
    // clear of child widgets.
    painter.fillRect(QRect(panel.width() - 1, 0, 1, panel.height()), QColor::fromRgb(appDividerColor));
}

void setMutedText(QLabel* label) {
    QPalette muted = label->palette();
    muted.setColor(QPalette::WindowText, QColor::fromRgb(appLightColorScheme.onSurfaceVariant));
    label->setPalette(muted);
}

}  // namespace veltrion
