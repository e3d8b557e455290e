#pragma once

#include <QColor>
#include <QIcon>
#include <QPainterPath>

namespace veltrion {

// The application's own icons: line drawings on a 24 × 24 grid, painted
// with a 2-pixel pen at any size. No system icon theme is asked, so the
// window looks the same on every machine.
enum class AppIconRole {
    cable,
    scaleWithMarks,
    straightLine,
    doubleArrowLeft,
    doubleArrowRight,
    layers,
    hub,
    tag,
    document,
    inventoryBox,
    scissors,
    tree,
    linesOfText,
    speechBubble,
    productionMachine,
    laboratoryFlask,
    checkedList,
    chevronLeft,
    chevronRight,
    stickyNote,
    linkOff,
    pencil,
    image,
    download,
    table,
    pdfFile,
    close,
    playArrow,
    email,
    globe,
    openInNew,
    circle,
    zoomIn,
    zoomOut,
    fitToView,
    actualSize,
    checkCircle,
    errorOutline,
    warningOutline,
    infoOutline,
    review,
};

// The outline of the icon on the 24 × 24 grid; painted with a stroke, never
// filled.
QPainterPath appIconPath(AppIconRole role);

// The icon in the colour; disabled it is painted at 38 % opacity.
QIcon appIcon(AppIconRole role, const QColor& color);

}  // namespace veltrion
