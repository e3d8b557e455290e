/*
 * Passes the marks of drawing parts and text placements from painting code to the paint device, if
 * it listens. Each scope looks the listener up once, when made, and sends its begin call; its
 * destructor sends the matching end call to that same listener, so nested scopes close in reverse
 * order.
 */
#include "rendering/drawing_part.h"

#include <QPainter>

namespace veltrion {
namespace {

DrawingStructureListener* listenerOf(QPainter& canvas) {
    // A cross-cast that succeeds only when the device's class also derives from the listener;
    // other devices, and a painter without a device, give null.
    return dynamic_cast<DrawingStructureListener*>(canvas.device());
}

}  // namespace

DrawingPartScope::DrawingPartScope(QPainter& canvas, DrawingPartKind kind, const QString& owner)
    : listener_(listenerOf(canvas)) {
    if (listener_ != nullptr) listener_->beginPart(kind, owner);
}

DrawingPartScope::~DrawingPartScope() {
    if (listener_ != nullptr) listener_->endPart();
}

TextPlacementScope::TextPlacementScope(QPainter& canvas, const QTransform& layoutToCaller, double textSize)
    : listener_(listenerOf(canvas)) {
    if (listener_ != nullptr) listener_->beginTextPlacement(layoutToCaller, textSize);
}

TextPlacementScope::~TextPlacementScope() {
    if (listener_ != nullptr) listener_->endTextPlacement();
}

QString drawingPartKindName(DrawingPartKind kind) {
    switch (kind) {
    case DrawingPartKind::wire:
        return QStringLiteral("wire");
    case DrawingPartKind::dimension:
        return QStringLiteral("dimension");
    case DrawingPartKind::connector:
        return QStringLiteral("connector");
    case DrawingPartKind::heatShrink:
        return QStringLiteral("heat shrink");
    case DrawingPartKind::marker:
        return QStringLiteral("marker");
    case DrawingPartKind::splice:
        return QStringLiteral("splice");
    case DrawingPartKind::label:
        return QStringLiteral("label");
    case DrawingPartKind::note:
        return QStringLiteral("note");
    }
    // Reached only by a value that is none of the enumerators, as the cases cover them all.
    return QStringLiteral("part");
}

}  // namespace veltrion
