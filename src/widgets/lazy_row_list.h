#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <vector>

class QScrollArea;

namespace veltrion {

// Where the rows of a scrolling list of equal rows stand: the list's scroll
// area, the widget inside it that holds the rows (as tall as all rows
// together), and which rows are worth having as widgets: those in view and
// a viewful either side, so that a list of thousands opens as fast as one
// of ten. Tells its owner whenever that range may have changed (scrolled,
// resized, shown).
class LazyRowPlacement final : public QObject {
public:
    // The area gets a widget of its own for the rows; pitch is the distance
    // from one row's top to the next, height a row's own height.
    LazyRowPlacement(QScrollArea& area, int pitch, int height);

    QWidget& rows() const { return *rows_; }
    int pitch() const { return pitch_; }
    int rowHeight() const { return height_; }
    // The rows' count sets the rows widget's height.
    void setCount(int count);
    // Another pitch and row height: the rows widget takes its new height
    // and the owner is told, to place its rows anew.
    void setRowGeometry(int pitch, int height);
    int count() const { return count_; }
    // The rows worth having: [first, last).
    std::pair<int, int> wantedRange() const;
    // Scrolls the area so that the row is in view.
    void ensureVisible(int index);
    // Called whenever the wanted range may have changed.
    void setOnViewChanged(std::function<void()> onViewChanged) { onViewChanged_ = std::move(onViewChanged); }
    // Puts a row widget at its place.
    void place(QWidget& row, int index) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void viewChanged();

    QScrollArea& area_;
    QWidget* rows_;
    int pitch_;
    int height_;
    int count_ = 0;
    std::function<void()> onViewChanged_;
};

// The rows of such a list, one widget per element ID as with
// KeyedWidgetList, but made only for the rows worth having (see
// LazyRowPlacement) and for the row holding the keyboard focus. A row that
// stays is updated in place, so that a field being typed in keeps its
// cursor and focus; rows scrolled into view are made then and updated with
// the same update. A dropped widget is hidden at once and deleted later,
// because one of its own buttons may be what led to the change.
template <typename Row>
class LazyKeyedRowList {
public:
    using Create = std::function<Row*(const QString& id, QWidget* parent)>;
    using Update = std::function<void(Row&, int index)>;

    // create and update are kept and used whenever rows come into view;
    // update reads the owner's current values.
    LazyKeyedRowList(QScrollArea& area, int pitch, int height, Create create, Update update)
        : placement_(area, pitch, height), create_(std::move(create)), update_(std::move(update)) {
        placement_.setOnViewChanged([this] { realize(false); });
    }

    LazyRowPlacement& placement() { return placement_; }
    int count() const { return int(ids_.size()); }
    const std::vector<QString>& ids() const { return ids_; }

    // New IDs in order: the rows kept are updated, the rows now worth
    // having made.
    void sync(std::vector<QString> ids) {
        ids_ = std::move(ids);
        indexes_.clear();
        indexes_.reserve(qsizetype(ids_.size()));
        for (std::size_t index = 0; index < ids_.size(); ++index) indexes_.insert(ids_[index], int(index));
        placement_.setCount(int(ids_.size()));
        realize(true);
    }

    // The row of the ID where it is made.
    Row* find(const QString& id) const {
        const auto found = rows_.find(id);
        return found == rows_.end() ? nullptr : found->second;
    }
    // The row of the index, scrolled into view and made.
    Row* reveal(int index) {
        if (index < 0 || index >= count()) return nullptr;
        placement_.ensureVisible(index);
        realize(false);
        return find(ids_[std::size_t(index)]);
    }
    // Every row made, in no particular order.
    std::vector<Row*> madeRows() const {
        std::vector<Row*> made;
        made.reserve(rows_.size());
        for (const auto& [id, row] : rows_) made.push_back(row);
        return made;
    }

private:
    // Makes the rows worth having, drops the others (not the one with the
    // focus, while its ID stays), and places them; with updateKept every
    // row is updated, else only the new ones.
    void realize(bool updateKept) {
        const auto [first, last] = placement_.wantedRange();
        // The window's focus, whether or not the window is active.
        QWidget* focus = placement_.rows().window()->focusWidget();
        std::map<QString, Row*> kept;
        for (const auto& [id, row] : rows_) {
            const auto index = indexes_.constFind(id);
            const bool wanted = index != indexes_.constEnd() &&
                                ((*index >= first && *index < last) ||
                                 (focus != nullptr && row->isAncestorOf(focus)));
            if (wanted) {
                kept.emplace(id, row);
                continue;
            }
            row->hide();
            row->deleteLater();
        }
        const auto present = [&](Row& row, int index) {
            update_(row, index);
            placement_.place(row, index);
            row.show();
        };
        for (auto& [id, row] : kept) {
            const int index = indexes_.value(id);
            if (updateKept || index < first || index >= last)
                present(*row, index);
            else
                placement_.place(*row, index);
        }
        for (int index = first; index < last; ++index) {
            const QString& id = ids_[std::size_t(index)];
            if (kept.contains(id)) continue;
            Row* row = create_(id, &placement_.rows());
            kept.emplace(id, row);
            present(*row, index);
        }
        rows_ = std::move(kept);
    }

    LazyRowPlacement placement_;
    Create create_;
    Update update_;
    std::vector<QString> ids_;
    QHash<QString, int> indexes_;
    std::map<QString, Row*> rows_;
};

}  // namespace veltrion
