#pragma once

#include "widgets/layout/app_icons.h"
#include "widgets/panels/editor_section.h"

#include <QAbstractButton>
#include <QFont>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <vector>

class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace veltrion {

class AppLocalizations;

// The sidebar label of a section in the catalogue's language.
QString editorSectionLabel(const AppLocalizations& localizations, EditorSection section);

// The icon of a section's sidebar entry.
AppIconRole editorSectionIcon(EditorSection section);

// The three forms of a sidebar entry.
enum class SidebarEntryForm {
    // The icon alone, the label as tooltip; 44 high.
    collapsed,
    // The icon over a small label, on one line or two; 58 high.
    compact,
    // The icon followed by the label, cut with an ellipsis; 44 high.
    normal,
};

// One entry of the sidebar. Its text is the label; it carries no key.
class SidebarDestination final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int iconSize = 22;

    SidebarDestination(EditorSection section, QWidget* parent = nullptr);

    EditorSection section() const { return section_; }
    SidebarEntryForm form() const { return form_; }
    bool selected() const { return selected_; }
    void setForm(SidebarEntryForm form);
    void setSelected(bool selected);
    void setLabel(const QString& label);

    QSize sizeHint() const override;

    // How a compact entry sets its label in the width: one line, or two
    // broken at a space or between syllables of a long word (the first
    // line then ends in a hyphen), in the largest of the pixel sizes 11, 10
    // and 9 that fits; scale below 1 only where not even that fits.
    struct CompactLabel {
        QStringList lines;
        int pixelSize = 0;
        double scale = 1;
    };
    static CompactLabel compactLabel(const QString& text, QFont font, double width);
    // The width a compact entry of this width gives its label.
    static double compactLabelWidth(int entryWidth);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    EditorSection section_;
    SidebarEntryForm form_ = SidebarEntryForm::normal;
    bool selected_ = false;
};

// What the sidebar shows; it keeps no state of its own.
struct AppSidebarFields {
    EditorSection selectedSection = EditorSection::cable;
    // The offered sections; entries follow the order of EditorSection.
    std::vector<EditorSection> sections{};
    std::function<void(EditorSection)> onSectionSelected{};
    // The column's width in logical pixels.
    double width = 76;
    bool collapsed = false;
    std::function<void()> onToggleCollapsed{};
};

// The navigation column ("navigation-panel"): one entry per offered
// section, the selected one highlighted, a thin rule on its right edge and
// a collapse toggle in its bottom right corner. Updated in place.
class AppSidebar final : public QWidget {
    Q_OBJECT

public:
    static constexpr double compactWidthBelow = 140;
    static constexpr int entrySpacing = 8;

    explicit AppSidebar(QWidget* parent = nullptr);

    void setFields(AppSidebarFields fields);
    const AppSidebarFields& fields() const { return fields_; }
    // Only the width changes (on every layout of the workspace).
    void setColumnWidth(double width);

    // The shown entries, in their order.
    std::vector<SidebarDestination*> visibleEntries() const;
    QToolButton& collapseToggle() const { return *toggle_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyFields();
    // Every entry in the form of the width and collapsed state.
    void applyForm();
    SidebarEntryForm entryForm() const;

    AppSidebarFields fields_;
    QScrollArea* scrollArea_;
    std::vector<SidebarDestination*> entries_;
    QToolButton* toggle_;
};

}  // namespace veltrion
