#pragma once

#include <QString>
#include <QTransform>

class QPainter;

namespace veltrion {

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

// A paint device that keeps what the pieces of a drawing are (a recording
// read by checks and developer tools) listens through this. Painting code
// tells every device the same; plain devices have no listener, and
// painting never depends on one.
class DrawingStructureListener {
public:
    // Texts drawn until endTextPlacement() are laid out in coordinates that
    // `layoutToCaller` maps to the caller's, at the style's `textSize`.
    virtual void beginTextPlacement(const QTransform& layoutToCaller, double textSize) = 0;
    virtual void endTextPlacement() = 0;
    // Parts nest; the inner one marks. A part without an owner gets one of
    // its own.
    virtual void beginPart(DrawingPartKind kind, const QString& owner) = 0;
    virtual void endPart() = 0;

protected:
    ~DrawingStructureListener() = default;
};

// Marks everything painted on `canvas` until the scope ends as one part.
// Without an owner, the scope is its own part.
class DrawingPartScope {
public:
    DrawingPartScope(QPainter& canvas, DrawingPartKind kind, const QString& owner = QString());
    ~DrawingPartScope();

    DrawingPartScope(const DrawingPartScope&) = delete;
    DrawingPartScope& operator=(const DrawingPartScope&) = delete;

private:
    DrawingStructureListener* listener_ = nullptr;
};

// Tells the device's listener that the texts drawn in this scope are laid
// out in coordinates that `layoutToCaller` maps to the caller's.
class TextPlacementScope {
public:
    TextPlacementScope(QPainter& canvas, const QTransform& layoutToCaller, double textSize);
    ~TextPlacementScope();

    TextPlacementScope(const TextPlacementScope&) = delete;
    TextPlacementScope& operator=(const TextPlacementScope&) = delete;

private:
    DrawingStructureListener* listener_ = nullptr;
};

// The name a drawing part kind is printed with ("wire", "heat shrink").
QString drawingPartKindName(DrawingPartKind kind);

}  // namespace veltrion
