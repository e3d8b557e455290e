#pragma once

#include <QLabel>
#include <QRgb>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <utility>

class QHBoxLayout;
class QMenu;
class QAction;
class QToolButton;
class QVBoxLayout;

namespace veltrion {

class AppLocalizations;
class BusyIndicator;

// The entries of the header's menus, in their order.
enum class FileAction { newProject, open, save, saveAs, exportPng, exportPdf, exportExcel };
enum class SettingsAction { preferences };
enum class HelpAction { info };

// The count of a project's members for the header: the cores of the first
// cable run and the individual wires, each with an explicit zero form, in
// the catalogue's language. Without a cable run only the individual wires;
// with one the cores, followed by " · " and the individual wires when there
// are any.
QString projectMemberCountLabel(int wireCount, bool hasCableRun, const AppLocalizations& localizations,
                                int singleWireCount);

// The project title with the unsaved mark: " *" follows a dirty title and
// the tooltip tells whether there are unsaved changes. An empty title reads
// "Untitled". One line, cut with an ellipsis.
class ProjectTitle final : public QLabel {
    Q_OBJECT

public:
    explicit ProjectTitle(QWidget* parent = nullptr);

    void setTitle(const QString& title, bool dirty);
    const QString& fullText() const { return fullText_; }

    // The whole title's size; the shown text is cut to the width given.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();

    QString name_;
    // " *" while the project has unsaved changes, else empty.
    QString mark_;
    QString fullText_;
};

// What the header shows; it keeps no state of its own. A missing callback
// disables its control.
struct AppHeaderFields {
    QString projectTitle{};
    bool isDirty = false;
    bool drawingShown = false;
    QString memberCountLabel{};
    std::function<void()> onToggleDrawing{};
    std::function<void()> onExportPng{};
    std::function<void()> onExportPdf{};
    std::function<void()> onExportExcel{};
    bool exportInProgress = false;
    std::function<void()> onNewProject{};
    std::function<void()> onOpenProject{};
    std::function<void()> onSaveProject{};
    std::function<void()> onSaveProjectAs{};
    bool fileActionInProgress = false;
    std::function<void()> onOpenPreferences{};
    std::function<void()> onOpenInfo{};
};

// The bar across the top of the main page: brand and project title, the
// File, Settings and Help menus, the member count, the three export buttons
// and Draw / Clear. One widget for the page's life: every update hands it
// new fields, so an open menu stays open. Its layout follows its own width
// at three breakpoints.
class AppHeader final : public QWidget {
    Q_OBJECT

public:
    static constexpr int barHeight = 64;
    static constexpr QRgb ruleColor = 0xFFDDE2E7;
    static constexpr int compactMenusBelow = 1100;
    static constexpr int compactBrandBelow = 1700;
    static constexpr int compactExportsBelow = 2100;
    static constexpr int compactBrandWidth = 120;
    static constexpr int wideTitleMaxWidth = 170;
    static constexpr int fileMenuMinWidth = 320;
    static constexpr int fileMenuMaxWidth = 400;

    explicit AppHeader(QWidget* parent = nullptr);

    void setFields(AppHeaderFields fields);
    const AppHeaderFields& fields() const { return fields_; }

    bool compactMenus() const { return compactMenus_; }
    bool compactBrand() const { return compactBrand_; }
    bool compactExports() const { return compactExports_; }

    ProjectTitle& projectTitle() const { return *title_; }
    QToolButton& fileMenuButton() const { return *fileButton_; }
    QMenu& fileMenu() const { return *fileMenu_; }
    QAction& fileAction(FileAction action) const { return *fileActions_.at(static_cast<std::size_t>(action)); }
    QAction& settingsAction(SettingsAction) const { return *preferencesAction_; }
    QAction& helpAction(HelpAction) const { return *infoAction_; }
    // Whether the File button shows the progress indicator in place of its label.
    bool fileBusyIndicatorShown() const;
    // Whether the export button ("export-png" or "export-pdf") shows the
    // progress indicator in place of its icon.
    bool exportBusyIndicatorShown(const QToolButton& button) const;

    QSize sizeHint() const override;

    // Drops the hover look of every button the pointer is no longer over:
    // a menu or dialog that had the pointer meanwhile leaves a button
    // believing it is still under it.
    void releaseStaleHover();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Texts, enabled states and busy indicators from the fields.
    void applyFields();
    // Breakpoints from the width; re-forms the parts only when one changed.
    void applyWidth(int width);
    void applyForms();
    void applyProductName();
    void applyIcons();
    void run(std::function<void()> AppHeaderFields::*callback) const;

    AppHeaderFields fields_;
    bool compactMenus_ = false;
    bool compactBrand_ = false;
    bool compactExports_ = false;
    bool formsApplied_ = false;
    bool iconsApplied_ = false;
    std::pair<bool, bool> iconState_{};

    QWidget* brand_;
    QHBoxLayout* brandLayout_;
    QLabel* logo_;
    QWidget* brandText_;
    QLabel* productName_;
    ProjectTitle* title_;
    QToolButton* fileButton_;
    BusyIndicator* fileBusy_;
    QMenu* fileMenu_;
    std::array<QAction*, 7> fileActions_{};
    QToolButton* settingsButton_;
    QMenu* settingsMenu_;
    QAction* preferencesAction_;
    QToolButton* helpButton_;
    QMenu* helpMenu_;
    QAction* infoAction_;
    QLabel* memberChip_;
    QToolButton* exportPng_;
    QToolButton* exportTable_;
    QToolButton* exportPdf_;
    BusyIndicator* exportPngBusy_;
    BusyIndicator* exportPdfBusy_;
    QToolButton* drawButton_;
};

}  // namespace veltrion
