#pragma once

#include <QBoxLayout>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <vector>

namespace veltrion {

// The widgets of a list shown one per element ID in a box layout: brought
// in line with the IDs in order on every rebuild, updating the widgets that
// stay in place (so a field being typed in keeps its cursor and focus),
// creating the new ones and dropping the rest. A dropped widget is hidden
// at once and deleted later, because one of its own buttons may be what
// led to the rebuild.
template <typename Widget>
class KeyedWidgetList {
public:
    explicit KeyedWidgetList(QBoxLayout* layout) : layout_(layout) {}

    // For each ID in order: create (when new), then update with its position.
    void sync(const std::vector<QString>& ids, const std::function<Widget*(const QString&)>& create,
              const std::function<void(Widget&, int)>& update) {
        std::map<QString, Widget*> kept;
        for (const QString& id : ids) {
            const auto found = widgets_.find(id);
            if (found != widgets_.end()) kept.insert(*found);
        }
        for (const auto& [id, widget] : widgets_) {
            if (kept.contains(id)) continue;
            layout_->removeWidget(widget);
            widget->hide();
            widget->deleteLater();
        }
        widgets_ = std::move(kept);
        for (std::size_t index = 0; index < ids.size(); ++index) {
            Widget*& widget = widgets_[ids[index]];
            if (widget == nullptr) widget = create(ids[index]);
            update(*widget, int(index));
            // Most widgets stay where they were: look there before searching.
            QLayoutItem* item = layout_->itemAt(int(index));
            if (item == nullptr || item->widget() != widget) {
                layout_->removeWidget(widget);
                layout_->insertWidget(int(index), widget);
            }
            widget->show();
        }
    }

    Widget* find(const QString& id) const {
        const auto found = widgets_.find(id);
        return found == widgets_.end() ? nullptr : found->second;
    }

private:
    QBoxLayout* layout_;
    std::map<QString, Widget*> widgets_;
};

}  // namespace veltrion
