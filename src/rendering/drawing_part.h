#pragma once

#include <QString>

class QPainter;

namespace veltrion {

class RecordingPaintDevice;

// What a piece of the drawing is, for the readers of a recording that ask
// which texts cover which parts (tests and developer tools). Plain devices
// never see these marks.
enum class DrawingPartKind {
    wire,
    dimension,
    connector,
    heatShrink,
    marker,
    splice,
    label,  // a text of its own: group, drain, identification, reference
    note,   // placed by the user where the user wants it
};

// The mark a recording keeps on every operation drawn inside a
// DrawingPartScope. `owner` names the part a text belongs to: a text may
// lie on strokes and fills of its own owner (a dimension's text on its
// line, a marker's text on the marker).
struct DrawingPart {
    DrawingPartKind kind = DrawingPartKind::label;
    QString owner;
};

// Marks everything painted on `canvas` until the scope ends as one part.
// On any device but a RecordingPaintDevice it does nothing beyond one
// type check. Without an owner, the scope is its own part.
class DrawingPartScope {
public:
    DrawingPartScope(QPainter& canvas, DrawingPartKind kind, const QString& owner = QString());
    ~DrawingPartScope();

    DrawingPartScope(const DrawingPartScope&) = delete;
    DrawingPartScope& operator=(const DrawingPartScope&) = delete;

private:
    RecordingPaintDevice* device_ = nullptr;
};

// The name a drawing part kind is printed with ("wire", "heat shrink").
QString drawingPartKindName(DrawingPartKind kind);

}  // namespace veltrion
