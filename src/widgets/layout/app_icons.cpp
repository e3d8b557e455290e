/*
 * Draws the application's line icons as vector outlines on a shared square grid and wraps them in
 * a QIcon that renders them in a single colour. A request for an icon stores only a role and a
 * colour; the outline is looked up when Qt asks the engine to paint or to supply a pixmap. The
 * lookup tries three groups of roles in turn, each appending its shape to one path and reporting
 * whether it knew the role. Pixmap requests pass through a small cache held by each engine, while
 * direct painting strokes the outline afresh.
 */
#include "rendering/drawing_paint.h"
#include "widgets/layout/app_icons.h"

#include <QIconEngine>
#include <QPainter>
#include <QPen>
#include <QPixmap>

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <vector>

namespace veltrion {

namespace {

// Side of the square in which the outlines are drawn, with y growing downwards. Coordinates must
// leave room for half the stroke: a line at y = 22 reaches 23.
constexpr double gridSize = 24;
// In grid units, so the line grows with the icon: at 48 pixels the scale is 2 and the stroke is 4
// pixels wide.
constexpr double strokeWidth = 2;

// Needs at least one point, since the first is read unconditionally. Each call starts a new
// subpath, so shapes added earlier stay separate. With closed set, the last corner gets a join
// like the others; merely repeating the first point would leave two line caps there.
void addPolyline(QPainterPath& path, std::initializer_list<QPointF> points, bool closed = false) {
    auto point = points.begin();
    path.moveTo(*point);
    for (++point; point != points.end(); ++point) path.lineTo(*point);
    if (closed) path.closeSubpath();
}

void addCircle(QPainterPath& path, QPointF centre, double radius) {
    path.addEllipse(centre, radius, radius);
}

// Paints the outline in one colour at whatever size is asked, so the icon
// stays sharp on every screen.
class AppIconEngine final : public QIconEngine {
public:
    AppIconEngine(AppIconRole role, const QColor& color) : role_(role), color_(color) {}

    // Fits the grid into the largest centred square of the rectangle, so the icon is never
    // stretched. For a 32 by 24 rectangle the side is 24, the offset (4, 0) and the scale 1.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        const double side = std::min(rect.width(), rect.height());
        if (side <= 0) return;
        // Comes before the first change, because the hint, transform, pen and brush below are set
        // on a painter that belongs to the caller.
        const PainterStateScope state(*painter);
        painter->setRenderHint(QPainter::Antialiasing);
        // The translation must precede the scaling: the offset is in the painter's own units and
        // would otherwise be multiplied by the scale as well.
        painter->translate(rect.x() + (rect.width() - side) / 2.0, rect.y() + (rect.height() - side) / 2.0);
        painter->scale(side / gridSize, side / gridSize);
        QColor color = color_;
        // Multiplies the alpha instead of replacing it, so a colour that is already translucent
        // gets fainter still: 0.5 becomes 0.19.
        if (mode == QIcon::Disabled) color.setAlphaF(color.alphaF() * 0.38f);
        painter->setPen(QPen(color, strokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // Outlines are stroked and never filled; closed shapes stay hollow.
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(appIconPath(role_));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        // A scale below 1 counts as 1. The ratio is also part of the cache key, compared exactly,
        // so requests at 0.5 and 1 share an entry.
        const qreal ratio = std::max<qreal>(1.0, scale);
        // A button asks for its icon at every paint, and the buttons over the
        // drawing are painted whenever it is: the outline is stroked once per
        // size, mode and pixel ratio (the state does not change it).
        for (const Rendered& each : rendered_)
            if (each.size == size && each.mode == mode && each.ratio == ratio) return each.pixmap;
        // Allocated in device pixels, then tagged with the ratio so that painting continues in
        // logical units: a 24 by 24 icon at ratio 2 has 48 by 48 pixels, yet is painted into a 24
        // by 24 rectangle.
        QPixmap result(size * ratio);
        result.setDevicePixelRatio(ratio);
        // Transparent around the lines: a new pixmap holds garbage.
        result.fill(Qt::transparent);
        {
            // The inner block ends the painter before the pixmap is copied into the cache and
            // returned; a pixmap should not be copied while it is being painted on.
            QPainter painter(&result);
            paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        }
        // Drops the entry rendered longest ago, however recently it was used, as a hit does not
        // reorder the list. The ninth distinct rendering therefore pushes out the first.
        if (rendered_.size() >= kKeptPixmaps) rendered_.erase(rendered_.begin());
        rendered_.push_back({.size = size, .mode = mode, .ratio = ratio, .pixmap = result});
        return result;
    }

    // The caller owns the copy. It starts with an empty cache and renders its own pixmaps.
    QIconEngine* clone() const override { return new AppIconEngine(role_, color_); }

private:
    // Holds no role or colour, because both are fixed for the engine that owns the cache.
    struct Rendered {
        QSize size;
        QIcon::Mode mode;
        qreal ratio;
        QPixmap pixmap;
    };
    // An icon is shown at a size or two, in its modes, on a screen or two.
    static constexpr std::size_t kKeptPixmaps = 8;

    AppIconRole role_;
    QColor color_;
    std::vector<Rendered> rendered_;
};

}  // namespace

namespace {

// The icons of the workspace's sections and documents. False for a role of another group.
bool addSectionIconPath(QPainterPath& path, AppIconRole role) {
    switch (role) {
    case AppIconRole::cable:
        path.addRoundedRect(QRectF(2, 9, 12, 6), 2, 2);
        addPolyline(path, {{14, 10.5}, {17, 10.5}, {21, 7}});
        addPolyline(path, {{14, 13.5}, {17, 13.5}, {21, 17}});
        break;
    case AppIconRole::scaleWithMarks:
        path.addRect(QRectF(2, 8, 20, 8));
        // The marks at 10 and 18 run down to 13, those at 6 and 14 only to 11, giving alternate
        // long and short marks.
        for (const double x : {6.0, 10.0, 14.0, 18.0}) addPolyline(path, {{x, 8}, {x, (x == 10 || x == 18) ? 13.0 : 11.0}});
        break;
    case AppIconRole::straightLine:
        addPolyline(path, {{6, 18}, {18, 6}});
        addCircle(path, {4.5, 19.5}, 1.5);
        addCircle(path, {19.5, 4.5}, 1.5);
        break;
    case AppIconRole::doubleArrowLeft:
        addPolyline(path, {{12, 6}, {6, 12}, {12, 18}});
        addPolyline(path, {{18, 6}, {12, 12}, {18, 18}});
        break;
    case AppIconRole::doubleArrowRight:
        addPolyline(path, {{6, 6}, {12, 12}, {6, 18}});
        addPolyline(path, {{12, 6}, {18, 12}, {12, 18}});
        break;
    case AppIconRole::layers:
        addPolyline(path, {{12, 3}, {21, 8}, {12, 13}, {3, 8}}, true);
        // The lower two sheets are open lines showing just their front edges, as the sheet above
        // hides the rest.
        addPolyline(path, {{3, 12.5}, {12, 17.5}, {21, 12.5}});
        addPolyline(path, {{3, 17}, {12, 22}, {21, 17}});
        break;
    case AppIconRole::hub:
        addCircle(path, {12, 12}, 3);
        addCircle(path, {12, 3.5}, 1.5);
        addCircle(path, {4.5, 19}, 1.5);
        addCircle(path, {19.5, 19}, 1.5);
        // Spokes run from rim to rim, not from centre to centre, because the circles are hollow
        // and a line inside would show. This one starts at 12 - 3 = 9 and ends at 3.5 + 1.5 = 5.
        addPolyline(path, {{12, 9}, {12, 5}});
        addPolyline(path, {{9.6, 13.8}, {5.7, 18}});
        addPolyline(path, {{14.4, 13.8}, {18.3, 18}});
        break;
    case AppIconRole::tag:
        addPolyline(path, {{3, 3}, {12, 3}, {21, 12}, {12, 21}, {3, 12}}, true);
        addCircle(path, {7.5, 7.5}, 1.5);
        break;
    case AppIconRole::document:
        addPolyline(path, {{6, 3}, {14, 3}, {19, 8}, {19, 21}, {6, 21}}, true);
        addPolyline(path, {{14, 3}, {14, 8}, {19, 8}});
        addPolyline(path, {{9, 12.5}, {16, 12.5}});
        addPolyline(path, {{9, 16.5}, {16, 16.5}});
        break;
    case AppIconRole::inventoryBox:
        path.addRect(QRectF(2, 4, 20, 4));
        // Left open at the top, where the lower edge of the lid at y = 8 closes it.
        addPolyline(path, {{4, 8}, {4, 21}, {20, 21}, {20, 8}});
        addPolyline(path, {{10, 12}, {14, 12}});
        break;
    case AppIconRole::scissors:
        addCircle(path, {6, 6}, 3);
        addCircle(path, {6, 18}, 3);
        // Starts on the ring's rim: (2.4, 1.8) from the centre (6, 6) is a distance of 3, the
        // radius. The other blade mirrors it about y = 12.
        addPolyline(path, {{8.4, 7.8}, {20, 17}});
        addPolyline(path, {{8.4, 16.2}, {20, 7}});
        break;
    case AppIconRole::tree:
        path.addRect(QRectF(9, 2, 6, 5));
        addPolyline(path, {{12, 7}, {12, 11}});
        addPolyline(path, {{6, 15}, {6, 11}, {18, 11}, {18, 15}});
        path.addRect(QRectF(3, 15, 6, 5));
        path.addRect(QRectF(15, 15, 6, 5));
        break;
    case AppIconRole::linesOfText:
        for (const double y : {6.0, 10.0, 14.0}) addPolyline(path, {{4, y}, {20, y}});
        addPolyline(path, {{4, 18}, {14, 18}});
        break;
    case AppIconRole::speechBubble:
        addPolyline(path, {{6, 4}, {18, 4}, {21, 7}, {21, 13}, {18, 16}, {12, 16}, {7, 20}, {7, 16}, {6, 16},
                           {3, 13}, {3, 7}},
                    true);
        break;
    case AppIconRole::productionMachine:
        addPolyline(path, {{3, 21}, {3, 11}, {9, 15}, {9, 11}, {15, 15}, {15, 4}, {20, 4}, {20, 21}}, true);
        // Just one unit long, but the round caps add one at either end, so it shows as a short
        // mark of 3 by 2.
        addPolyline(path, {{7, 18}, {8, 18}});
        addPolyline(path, {{12, 18}, {13, 18}});
        break;
    case AppIconRole::laboratoryFlask:
        addPolyline(path, {{8, 3}, {16, 3}});
        addPolyline(path, {{10, 3}, {10, 9}, {4, 19}, {5, 21}, {19, 21}, {20, 19}, {14, 9}, {14, 3}});
        addPolyline(path, {{6.5, 15}, {17.5, 15}});
        break;
    case AppIconRole::checkedList:
        addPolyline(path, {{3, 6}, {5, 8}, {8.5, 4}});
        addPolyline(path, {{3, 13}, {5, 15}, {8.5, 11}});
        addPolyline(path, {{11, 6}, {21, 6}});
        addPolyline(path, {{11, 13}, {21, 13}});
        addPolyline(path, {{11, 20}, {21, 20}});
        addPolyline(path, {{4, 20}, {7, 20}});
        break;
    // Leaves the path untouched, which lets the caller try the next group with the same path.
    default:
        return false;
    }
    return true;
}

// The icons of actions: navigation, editing, exports, links. False for a role of another group.
bool addActionIconPath(QPainterPath& path, AppIconRole role) {
    switch (role) {
    case AppIconRole::chevronLeft:
        addPolyline(path, {{15, 5}, {8, 12}, {15, 19}});
        break;
    case AppIconRole::chevronRight:
        addPolyline(path, {{9, 5}, {16, 12}, {9, 19}});
        break;
    case AppIconRole::stickyNote:
        addPolyline(path, {{4, 4}, {20, 4}, {20, 14}, {14, 20}, {4, 20}}, true);
        addPolyline(path, {{20, 14}, {14, 14}, {14, 20}});
        addPolyline(path, {{8, 9}, {16, 9}});
        break;
    case AppIconRole::linkOff:
        // Two chain links pulled apart, with the stroke that breaks them.
        addPolyline(path, {{10, 7}, {7, 7}, {4, 10}, {4, 14}, {7, 17}, {10, 17}});
        // Mirrors the first link about x = 12, so a change to one needs the same change to the
        // other: 10 becomes 14, 4 becomes 20.
        addPolyline(path, {{14, 7}, {17, 7}, {20, 10}, {20, 14}, {17, 17}, {14, 17}});
        addPolyline(path, {{3, 3}, {21, 21}});
        break;
    case AppIconRole::pencil:
        addPolyline(path, {{4, 20}, {5, 15}, {16, 4}, {20, 8}, {9, 19}}, true);
        // Both ends lie on the pencil's long edges, where x + y is 20 and 28.
        addPolyline(path, {{13, 7}, {17, 11}});
        break;
    case AppIconRole::image:
        path.addRoundedRect(QRectF(3, 4, 18, 16), 2, 2);
        addCircle(path, {8.5, 9.5}, 1.5);
        addPolyline(path, {{3, 17}, {9, 12}, {13, 15}, {16, 12}, {21, 16}});
        break;
    case AppIconRole::download:
        addPolyline(path, {{12, 3}, {12, 15}});
        addPolyline(path, {{7, 10}, {12, 15}, {17, 10}});
        addPolyline(path, {{4, 17}, {4, 20}, {20, 20}, {20, 17}});
        break;
    case AppIconRole::table:
        path.addRect(QRectF(3, 4, 18, 16));
        addPolyline(path, {{3, 9}, {21, 9}});
        addPolyline(path, {{3, 14.5}, {21, 14.5}});
        // Starts at 9, below the header row, so that the header stays undivided.
        addPolyline(path, {{9, 9}, {9, 20}});
        break;
    case AppIconRole::pdfFile:
        addPolyline(path, {{14, 3}, {6, 3}, {6, 21}, {18, 21}, {18, 7}, {14, 3}}, true);
        addPolyline(path, {{14, 3}, {14, 7}, {18, 7}});
        addPolyline(path, {{9, 12}, {15, 12}});
        addPolyline(path, {{9, 16}, {15, 16}});
        break;
    case AppIconRole::close:
        addPolyline(path, {{6, 6}, {18, 18}});
        addPolyline(path, {{18, 6}, {6, 18}});
        break;
    case AppIconRole::playArrow:
        addPolyline(path, {{8, 5}, {19, 12}, {8, 19}}, true);
        break;
    case AppIconRole::email:
        addPolyline(path, {{3, 5}, {21, 5}, {21, 19}, {3, 19}}, true);
        addPolyline(path, {{3, 6}, {12, 13}, {21, 6}});
        break;
    case AppIconRole::globe:
        addCircle(path, {12, 12}, 9);
        path.addEllipse(QPointF(12, 12), 4, 9);
        addPolyline(path, {{3, 12}, {21, 12}});
        break;
    case AppIconRole::openInNew:
        addPolyline(path, {{11, 4}, {4, 4}, {4, 20}, {20, 20}, {20, 13}});
        addPolyline(path, {{14, 4}, {20, 4}, {20, 10}});
        addPolyline(path, {{20, 4}, {11, 13}});
        break;
    default:
        return false;
    }
    return true;
}

// The icons of the drawing's view controls and of messages' severities. False for a role of another group.
bool addViewAndStatusIconPath(QPainterPath& path, AppIconRole role) {
    switch (role) {
    case AppIconRole::circle:
        addCircle(path, {12, 12}, 8);
        break;
    case AppIconRole::zoomIn:
        addCircle(path, {10, 10}, 6.5);
        // Begins about 7.1 from the lens centre, inside the ring's outer edge at 6.5 + 1 = 7.5, so
        // handle and ring join without a gap.
        addPolyline(path, {{15, 15}, {21, 21}});
        addPolyline(path, {{7, 10}, {13, 10}});
        addPolyline(path, {{10, 7}, {10, 13}});
        break;
    case AppIconRole::zoomOut:
        addCircle(path, {10, 10}, 6.5);
        addPolyline(path, {{15, 15}, {21, 21}});
        addPolyline(path, {{7, 10}, {13, 10}});
        break;
    case AppIconRole::fitToView:
        addPolyline(path, {{3, 9}, {3, 3}, {9, 3}});
        addPolyline(path, {{15, 3}, {21, 3}, {21, 9}});
        addPolyline(path, {{21, 15}, {21, 21}, {15, 21}});
        addPolyline(path, {{9, 21}, {3, 21}, {3, 15}});
        break;
    case AppIconRole::actualSize:
        addPolyline(path, {{5, 9}, {7, 7}, {7, 17}});
        addPolyline(path, {{15, 9}, {17, 7}, {17, 17}});
        // The radius is smaller than half the stroke, so the ring closes up into a solid dot of
        // radius 1.5. The 0.4 circles of the severity icons work the same way.
        addCircle(path, {12, 10}, 0.5);
        addCircle(path, {12, 14}, 0.5);
        break;
    case AppIconRole::checkCircle:
        addCircle(path, {12, 12}, 9);
        addPolyline(path, {{8, 12.5}, {11, 15.5}, {16.5, 9}});
        break;
    case AppIconRole::errorOutline:
        addCircle(path, {12, 12}, 9);
        addPolyline(path, {{12, 7.5}, {12, 13}});
        addCircle(path, {12, 16.5}, 0.4);
        break;
    case AppIconRole::warningOutline:
        addPolyline(path, {{12, 3.5}, {21.5, 20}, {2.5, 20}}, true);
        addPolyline(path, {{12, 9.5}, {12, 14}});
        addCircle(path, {12, 17}, 0.4);
        break;
    case AppIconRole::infoOutline:
        addCircle(path, {12, 12}, 9);
        addPolyline(path, {{12, 11}, {12, 16.5}});
        addCircle(path, {12, 7.5}, 0.4);
        break;
    case AppIconRole::review:
        // A speech bubble with an exclamation mark: something to look at.
        addPolyline(path, {{4, 4}, {20, 4}, {20, 16}, {10, 16}, {6, 20}, {6, 16}, {4, 16}}, true);
        addPolyline(path, {{12, 7}, {12, 11}});
        addCircle(path, {12, 13.5}, 0.4);
        break;
    default:
        return false;
    }
    return true;
}

}  // namespace

// The first group that knows the role ends the search, so a role belongs in one group only. A role
// listed in none yields an empty path and thus a blank icon, without any error.
QPainterPath appIconPath(AppIconRole role) {
    QPainterPath path;
    if (!addSectionIconPath(path, role) && !addActionIconPath(path, role)) addViewAndStatusIconPath(path, role);
    return path;
}

// The QIcon takes ownership of the engine. Nothing is rendered here; that waits until the icon is
// shown.
QIcon appIcon(AppIconRole role, const QColor& color) {
    return QIcon(new AppIconEngine(role, color));
}

}  // namespace veltrion
