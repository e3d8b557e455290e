#include "rendering/drawing_part.h"

#include "rendering/recording_paint_device.h"

#include <QPainter>

namespace veltrion {

DrawingPartScope::DrawingPartScope(QPainter& canvas, DrawingPartKind kind, const QString& owner)
    : device_(dynamic_cast<RecordingPaintDevice*>(canvas.device())) {
    if (device_ != nullptr) device_->beginPart(kind, owner);
}

DrawingPartScope::~DrawingPartScope() {
    if (device_ != nullptr) device_->endPart();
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
    return QStringLiteral("part");
}

}  // namespace veltrion
