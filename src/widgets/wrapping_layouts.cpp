/*
 * Holds two layouts whose height depends on their width: one flows items over lines or shares a
 * row among them, the other puts a caption beside its control or above it. In both, a single
 * arrange does the measuring and the placing. heightForWidth runs it with apply false and
 * setGeometry with apply true, so the height asked for matches what is placed; new placement rules
 * belong in arrange, not in its callers.
 */
#include "widgets/wrapping_layouts.h"

#include <QLabel>
#include <QWidget>

#include <algorithm>

namespace veltrion {

namespace {

// The item of an explicitly hidden widget is empty. Such items are passed over throughout, so they
// take up neither room nor a gap.
bool shown(const QLayoutItem* item) {
    return item && !item->isEmpty();
}

// The height of the item at the width, as far as it depends on it.
int itemHeight(const QLayoutItem* item, int width) {
    return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
}

QRect contentRect(const QLayout& layout, const QRect& rect) {
    const QMargins margins = layout.contentsMargins();
    return rect.marginsRemoved(margins);
}

int horizontalMargins(const QLayout& layout) {
    const QMargins margins = layout.contentsMargins();
    return margins.left() + margins.right();
}

int verticalMargins(const QLayout& layout) {
    const QMargins margins = layout.contentsMargins();
    return margins.top() + margins.bottom();
}

}  // namespace

// --- Flow

FlowLayout::FlowLayout(QWidget* parent, int spacing) : QLayout(parent) {
    setContentsMargins(0, 0, 0, 0);
    setSpacing(spacing);
}

// The layout owns its items, not the widgets in them; those belong to their parent widget.
FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) {
    items_.append(item);
}

int FlowLayout::count() const {
    return int(items_.size());
}

// Qt walks a layout by raising the index until it gets null, so an index past the end must be
// answered and not asserted.
QLayoutItem* FlowLayout::itemAt(int index) const {
    return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

// Hands the item over to the caller, who must delete it.
QLayoutItem* FlowLayout::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

Qt::Orientations FlowLayout::expandingDirections() const {
    return {};
}

bool FlowLayout::hasHeightForWidth() const {
    return true;
}

// The height of 0 is a placeholder: arrange reads only the position and width of the rectangle.
int FlowLayout::heightForWidth(int width) const {
    return arrange(QRect(0, 0, width, 0), false);
}

// Each item can stand on a line of its own, so the largest single item sets the minimum, not the
// sum.
QSize FlowLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : items_)
        if (shown(item)) size = size.expandedTo(item->minimumSize());
    return size + QSize(horizontalMargins(*this), verticalMargins(*this));
}

// The preferred size has all shown items on one line, with gaps only between them.
QSize FlowLayout::sizeHint() const {
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : items_) {
        if (!shown(item)) continue;
        if (width > 0) width += spacing();
        width += item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
    }
    return QSize(width + horizontalMargins(*this), height + verticalMargins(*this));
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

// Fills lines from left to right. In an area 200 wide with a gap of 8, items of 90 and 80 end at
// 178; a third of 60 would end at 246 and starts a new line. With items 20 high the result is 20 +
// 8 + 20 = 48, plus margins.
int FlowLayout::arrange(const QRect& rect, bool apply) const {
    if (segmented_) return arrangeSegments(rect, apply);
    const QRect area = contentRect(*this, rect);
    const int gap = spacing();
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;
    bool lineEmpty = true;
    for (QLayoutItem* item : items_) {
        if (!shown(item)) continue;
        // An item wider than the area is cut to its width and may then grow taller through
        // itemHeight.
        const int width = std::min(item->sizeHint().width(), area.width());
        // QRect::right() is the last pixel inside, hence the + 1. The check for an empty line
        // keeps an item that fills the area from leaving a blank line above it.
        if (!lineEmpty && x + gap + width > area.right() + 1) {
            x = area.x();
            y += lineHeight + gap;
            lineHeight = 0;
            lineEmpty = true;
        }
        if (!lineEmpty) x += gap;
        const int height = itemHeight(item, width);
        if (apply) item->setGeometry(QRect(x, y, width, height));
        x += width;
        lineHeight = std::max(lineHeight, height);
        lineEmpty = false;
    }
    // y is the top of the last line, so its height is added without a gap after it.
    return y + lineHeight - area.y() + verticalMargins(*this);
}

// All segments share one row at equal widths, or all are stacked at full width; there is no mixed
// form. The widest segment decides, since each share must hold it.
int FlowLayout::arrangeSegments(const QRect& rect, bool apply) const {
    const QRect area = contentRect(*this, rect);
    QList<QLayoutItem*> segments;
    int widest = 0;
    for (QLayoutItem* item : items_) {
        if (!shown(item)) continue;
        segments.append(item);
        widest = std::max(widest, item->sizeHint().width());
    }
    if (segments.isEmpty()) return verticalMargins(*this);
    const int gap = spacing();
    const int count = int(segments.size());
    int height = 0;
    if (widest * count + gap * (count - 1) <= area.width()) {
        // One line; the rounding goes to the last segment.
        const int share = (area.width() - gap * (count - 1)) / count;
        int x = area.x();
        for (int i = 0; i < count; ++i) {
            const int width = i + 1 == count ? area.right() + 1 - x : share;
            height = std::max(height, itemHeight(segments[i], width));
            if (apply) segments[i]->setGeometry(QRect(x, area.y(), width, itemHeight(segments[i], width)));
            x += width + gap;
        }
    } else {
        int y = area.y();
        for (QLayoutItem* item : segments) {
            if (y > area.y()) y += gap;
            const int itemHeightHere = itemHeight(item, area.width());
            if (apply) item->setGeometry(QRect(area.x(), y, area.width(), itemHeightHere));
            y += itemHeightHere;
        }
        height = y - area.y();
    }
    return height + verticalMargins(*this);
}

// --- Caption and control

FieldRowLayout::FieldRowLayout(QLabel* label, QWidget* control, QWidget* parent)
    : QLayout(parent), label_(label), labelItem_(new QWidgetItem(label)), controlItem_(new QWidgetItem(control)) {
    setContentsMargins(0, 0, 0, 0);
    setSpacing(6);
    label->setWordWrap(true);
    // A QWidgetItem only refers to its widget. addChildWidget makes caption and control children
    // of the parent, so they appear inside it and are deleted with it.
    if (parent) {
        addChildWidget(label);
        addChildWidget(control);
    }
}

// An item given away by takeAt is null here, and deleting null does nothing.
FieldRowLayout::~FieldRowLayout() {
    delete labelItem_;
    delete controlItem_;
}

// Takes ownership as QLayout expects and deletes the item at once; the caller must not use it
// afterwards.
void FieldRowLayout::addItem(QLayoutItem* item) {
    // The row holds its caption and control only.
    delete item;
}

int FieldRowLayout::count() const {
    return int(labelItem_ != nullptr) + int(controlItem_ != nullptr);
}

// The index counts only the items still held: once the caption is taken, the control moves from 1
// to 0. Repeated takeAt(0) thus empties the row.
QLayoutItem* FieldRowLayout::itemAt(int index) const {
    QLayoutItem* items[] = {labelItem_, controlItem_};
    int seen = 0;
    for (QLayoutItem* item : items) {
        if (!item) continue;
        if (seen++ == index) return item;
    }
    return nullptr;
}

QLayoutItem* FieldRowLayout::takeAt(int index) {
    QLayoutItem* item = itemAt(index);
    if (item == labelItem_) {
        // label_ goes together with its item. labelLineWidth reads label_ unchecked and is called
        // only after shown(labelItem_) holds.
        labelItem_ = nullptr;
        label_ = nullptr;
    } else if (item == controlItem_) {
        controlItem_ = nullptr;
    }
    return item;
}

Qt::Orientations FieldRowLayout::expandingDirections() const {
    return Qt::Horizontal;
}

bool FieldRowLayout::hasHeightForWidth() const {
    return true;
}

int FieldRowLayout::heightForWidth(int width) const {
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FieldRowLayout::minimumSize() const {
    QSize size;
    if (shown(labelItem_)) size = size.expandedTo(labelItem_->minimumSize());
    if (shown(controlItem_)) size = size.expandedTo(controlItem_->minimumSize());
    return size + QSize(horizontalMargins(*this), verticalMargins(*this));
}

// Prefers caption and control side by side, with the same double spacing between them that
// fitsBeside and arrange use. Stacked, they are one spacing apart.
QSize FieldRowLayout::sizeHint() const {
    int width = 0;
    int height = 0;
    if (shown(labelItem_)) {
        width += labelLineWidth();
        height = labelItem_->sizeHint().height();
    }
    if (shown(controlItem_)) {
        if (width > 0) width += 2 * spacing();
        width += controlItem_->sizeHint().width();
        height = std::max(height, controlItem_->sizeHint().height());
    }
    return QSize(width + horizontalMargins(*this), height + verticalMargins(*this));
}

void FieldRowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

bool FieldRowLayout::fitsBeside(int width) const {
    if (!shown(labelItem_) || !shown(controlItem_)) return true;
    return labelLineWidth() + 2 * spacing() + controlItem_->sizeHint().width() <= width;
}

// The wrapped label's own size hint may be narrower than its text in one line, so the width is
// worked out from the font. The label's width limits still apply: a text of 60 with a minimum
// width of 92 counts as 92.
int FieldRowLayout::labelLineWidth() const {
    // The caption's text in one line, whatever its word wrap would make of it.
    const QMargins margins = label_->contentsMargins();
    // A negative indent is QLabel's automatic one and is counted as 0.
    const int indent = label_->indent() > 0 ? label_->indent() : 0;
    const int width = label_->fontMetrics().horizontalAdvance(label_->text()) + margins.left() + margins.right() +
                      indent + 2 * label_->margin() + 1;
    return std::clamp(width, label_->minimumWidth(), label_->maximumWidth());
}

// With a width of 300, a caption of 92, a spacing of 4 and a control hint of 150, the row needs 92
// + 8 + 150 = 250 and stays side by side. A filling control then gets 300 - 92 - 8 = 200;
// otherwise it keeps 150 and the caption gets 142. At a width of 240 the caption goes above.
int FieldRowLayout::arrange(const QRect& rect, bool apply) const {
    const QRect area = contentRect(*this, rect);
    const int width = area.width();
    const bool hasLabel = shown(labelItem_);
    const bool hasControl = shown(controlItem_);
    int height = 0;
    if (hasLabel && hasControl && fitsBeside(width)) {
        const int controlWidth = controlFills_ ? width - labelLineWidth() - 2 * spacing()
                                               : controlItem_->sizeHint().width();
        const int labelWidth = width - controlWidth - 2 * spacing();
        const int controlHeight = itemHeight(controlItem_, controlWidth);
        // The caption is centred on the control, or on the height it asks
        // for (the control's first line where the control grows below it).
        const int levelHeight = label_->minimumHeight() > 0 ? label_->minimumHeight() : controlHeight;
        const int labelHeight = std::max(itemHeight(labelItem_, labelWidth), levelHeight);
        height = std::max(controlHeight, labelHeight);
        if (apply) {
            labelItem_->setGeometry(QRect(area.x(), area.y(), labelWidth, labelHeight));
            // The control is placed from the right edge, so controls of different widths line up
            // there in rows of the same width.
            controlItem_->setGeometry(QRect(area.right() + 1 - controlWidth, area.y(), controlWidth, controlHeight));
        }
    } else {
        int y = area.y();
        if (hasLabel) {
            const int labelHeight = itemHeight(labelItem_, width);
            if (apply) labelItem_->setGeometry(QRect(area.x(), y, width, labelHeight));
            y += labelHeight;
        }
        if (hasControl) {
            if (hasLabel) y += spacing();
            // Stacked, a control whose policy lets it grow takes the full width; one with a fixed
            // or maximum policy keeps its hint, cut to the width available.
            const bool grows = controlItem_->widget() &&
                               (controlItem_->widget()->sizePolicy().horizontalPolicy() & QSizePolicy::GrowFlag);
            const int controlWidth = grows ? width : std::min(width, controlItem_->sizeHint().width());
            const int controlHeight = itemHeight(controlItem_, controlWidth);
            if (apply) controlItem_->setGeometry(QRect(area.x(), y, controlWidth, controlHeight));
            y += controlHeight;
        }
        height = y - area.y();
    }
    return height + verticalMargins(*this);
}

QWidget* makeFieldRow(QLabel* label, QWidget* control, QWidget* parent) {
    auto* row = new QWidget(parent);
    // The layout installs itself on the row, which then owns it, so the pointer need not be kept.
    new FieldRowLayout(label, control, row);
    return row;
}

}  // namespace veltrion
