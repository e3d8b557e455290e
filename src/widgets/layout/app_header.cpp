/*
 * Builds the bar at the top of the window: logo, product name and project title on the left,
 * menus, member count, export buttons and the draw button on the right. Two inputs drive it
 * independently: setFields brings texts, busy states and callbacks and leads to applyFields, while
 * a resize leads through applyWidth to applyForms, which switches parts between wide and compact
 * forms. Both paths end in applyProductName and applyIcons, since name and icons depend on both.
 * Clicks and menu entries go through run, which picks the callback from the current fields.
 */
#include "widgets/layout/app_header.h"

#include "export/export_dialog_parts.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_context.h"
#include "l10n/technical_text.h"
#include "widgets/app_theme.h"
#include "widgets/fixed_text.h"
#include "widgets/layout/app_icons.h"

#include <QAction>
#include <QCursor>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace veltrion {

namespace {

constexpr int logoSize = 34;
// The style sheets below round the buttons by 20px, half of this height, which gives them fully
// round ends. Change both together.
constexpr int buttonHeight = 40;
constexpr int headerIconSize = 20;
constexpr int busyDiameter = 18;
constexpr int productNamePixelSize = 20;
constexpr int horizontalPadding = 16;
constexpr int partSpacing = 8;
constexpr QRgb chipBackground = 0xFFF4F6F8;

QString menuEntryText(const QString& label, const QString& shortcut) {
    // The text after the tab shows right-aligned as the entry's shortcut;
    // no shortcut is registered (the page's shortcut handler owns them).
    return shortcut.isEmpty() ? label : label + QLatin1Char('\t') + shortcut;
}

// With InstantPopup a press opens the menu, and the button has no action of its own. The button
// does not take ownership of the menu, which stays a child of the header. Text and style follow in
// applyFields and applyForms.
QToolButton* menuButton(const QString& key, QMenu* menu, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(key);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setFixedHeight(buttonHeight);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The menu buttons read as text buttons; the drop-down arrow goes away when
// the menus are compact.
void styleMenuButton(QToolButton& button, bool arrow) {
    // Records the form in use, so that applyFields can see whether the button needs a new style
    // sheet at all.
    button.setProperty("menuArrow", arrow);
    // The number fills %1 first, and the four strings then take %2 to %5. The wider padding of 22
    // makes room for the arrow, which stands 8px from the right edge.
    button.setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 20px; padding: 0 %1px; color: %2; "
                                        "font-weight: 600; }"
                                        "QToolButton:hover { background: %3; }"
                                        "QToolButton:disabled { color: %4; }"
                                        "QToolButton::menu-indicator { %5 }")
                             .arg(arrow ? 22 : 12)
                             .arg(schemeColor(appLightColorScheme.primary).name(),
                                  schemeColor(appLightColorScheme.surfaceContainerHigh).name(),
                                  schemeColor(appLightColorScheme.outline).name(),
                                  arrow ? QStringLiteral("subcontrol-position: right center; right: 8px;")
                                        : QStringLiteral("image: none; width: 0px;")));
}

// Gives the button only its key, icon size and cursor; its text, style and icon depend on the
// fields and the width and are applied later.
QToolButton* headerButton(const QString& key, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(key);
    button->setIconSize(QSize(headerIconSize, headerIconSize));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Outlined; the square icon buttons of the compact form have no padding.
void styleExportButton(QToolButton& button, bool compact) {
    // The five colours fill %1 to %5 in one call, and the padding must come after them: arg
    // replaces the lowest marker left, so a padding given first would land in the border colour.
    button.setStyleSheet(QStringLiteral("QToolButton { border: 1px solid %1; border-radius: 20px; color: %2; "
                                        "padding: 0 %6px; font-weight: 600; background: transparent; }"
                                        "QToolButton:hover { background: %3; }"
                                        "QToolButton:disabled { color: %4; border-color: %5; }")
                             .arg(schemeColor(appLightColorScheme.outline).name(),
                                  schemeColor(appLightColorScheme.primary).name(),
                                  schemeColor(appLightColorScheme.surfaceContainerHigh).name(),
                                  schemeColor(appLightColorScheme.outline).name(),
                                  schemeColor(appLightColorScheme.outlineVariant).name())
                             .arg(compact ? 0 : 14));
}

// A transparent icon of the button's icon size: the label keeps its place
// while the progress indicator stands where the icon was.
QIcon blankIcon() {
    QPixmap pixmap(headerIconSize, headerIconSize);
    pixmap.fill(Qt::transparent);
    return QIcon(pixmap);
}

// The program's icon, rounded; a plain rounded tile when none is set.
QPixmap brandLogo(qreal ratio) {
    // The pixmap is sized in device pixels, while the painter works in logical units once the
    // ratio is set. At a ratio of 2 it has 68 by 68 pixels and is still drawn as 34 by 34.
    QPixmap result(QSize(logoSize, logoSize) * ratio);
    result.setDevicePixelRatio(ratio);
    // A new pixmap has undefined content, and the corners outside the clip are never painted, so
    // they must be made transparent here.
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, logoSize, logoSize), 8, 8);
    painter.setClipPath(clip);
    const QIcon icon = QGuiApplication::windowIcon();
    if (icon.isNull())
        painter.fillRect(QRectF(0, 0, logoSize, logoSize), schemeColor(appLightColorScheme.primary));
    else
        icon.paint(&painter, QRect(0, 0, logoSize, logoSize));
    return result;
}

}  // namespace

// Without a cable run only the individual wires are named, even when there are none, and wireCount
// is ignored. With a run, the cores stand alone if there are no individual wires; otherwise both
// appear, as in "4 cores · 2 individual wires".
QString projectMemberCountLabel(int wireCount, bool hasCableRun, const AppLocalizations& localizations,
                                int singleWireCount) {
    const bool english = isEnglish(localizations);
    const QString& locale = localizations.localeName();
    const QString wires =
        english ? pluralText(locale, singleWireCount, u"0 individual wires", u"1 individual wire", u" individual wires")
                : pluralText(locale, singleWireCount, u"0 Einzelleitungen", u"1 Einzelleitung", u" Einzelleitungen");
    if (!hasCableRun) return wires;
    const QString cores = english ? pluralText(locale, wireCount, u"0 cores", u"1 core", u" cores")
                                  : pluralText(locale, wireCount, u"0 Adern", u"1 Ader", u" Adern");
    if (singleWireCount == 0) return cores;
    return cores + QStringLiteral(" · ") + wires;
}

ProjectTitle::ProjectTitle(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("project-title"));
    // The title is typed by the user. As plain text, a name such as "<b>A</b>" shows as written
    // instead of being read as markup.
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setStyleSheet(QStringLiteral("color: %1;").arg(schemeColor(appLightColorScheme.onSurfaceVariant).name()));
}

void ProjectTitle::setTitle(const QString& title, bool dirty) {
    const QString name = title.isEmpty() ? fixedText(QStringLiteral("Untitled"), QStringLiteral("Unbenannt")) : title;
    const QString mark = dirty ? QStringLiteral(" *") : QString();
    // Set before the early return below: after a change of language the tooltip differs even when
    // name and mark are the same.
    setToolTip(dirty ? fixedText(QStringLiteral("Unsaved changes"), QStringLiteral("Ungespeicherte Änderungen"))
                     : fixedText(QStringLiteral("Current project"), QStringLiteral("Aktuelles Projekt")));
    if (name == name_ && mark == mark_) return;
    name_ = name;
    mark_ = mark;
    fullText_ = name + mark;
    // The size hint follows fullText_, so the layout has to ask again. The text is also cut right
    // away, because no resize event comes if the width stays as it is.
    updateGeometry();
    elide();
}

// Measures the full text, not the one shown. Otherwise a title that was cut once would ask only
// for its cut width and never grow back when there is room.
QSize ProjectTitle::sizeHint() const {
    const QMargins margins = contentsMargins();
    // Rounded up: the elision measures in fractions and must not cut a
    // title that has its full width.
    const int textWidth = static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(fullText_)));
    return {textWidth + margins.left() + margins.right() + 2 * margin(), QLabel::sizeHint().height()};
}

// A minimum width of 0 lets the layout squeeze the title as far as it needs to; elide then fits
// the text to what is left.
QSize ProjectTitle::minimumSizeHint() const { return {0, QLabel::sizeHint().height()}; }

void ProjectTitle::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void ProjectTitle::elide() {
    // Only the name is cut: the unsaved mark after it stays whole, so a
    // changed project never reads as saved in a narrow header.
    const QFontMetricsF metrics(font());
    const double available = contentsRect().width() - 2 * margin();
    QString shown = fullText_;
    if (metrics.horizontalAdvance(fullText_) > available) {
        // The mark's width is set aside first: with 100 available and a mark 10 wide, the name
        // gets 90. In a space narrower than the mark the name gets 0, not a negative width.
        const double forName = std::max(0.0, available - metrics.horizontalAdvance(mark_));
        shown = metrics.elidedText(name_, Qt::ElideRight, forName) + mark_;
    }
    // Setting a label's text asks for a new layout, which can resize this label and lead back
    // here. Skipping an equal text ends that round.
    if (shown != text()) setText(shown);
}

AppHeader::AppHeader(QWidget* parent)
    : QWidget(parent),
      brand_(new QWidget(this)),
      brandLayout_(new QHBoxLayout(brand_)),
      logo_(new QLabel(brand_)),
      brandText_(new QWidget(brand_)),
      productName_(new QLabel(brandText_)),
      title_(new ProjectTitle(brandText_)),
      fileMenu_(new QMenu(this)),
      settingsMenu_(new QMenu(this)),
      helpMenu_(new QMenu(this)),
      memberChip_(new QLabel(this)),
      exportPng_(headerButton(QStringLiteral("export-png"), this)),
      exportTable_(headerButton(QStringLiteral("export-table"), this)),
      exportPdf_(headerButton(QStringLiteral("export-pdf"), this)),
      drawButton_(headerButton(QStringLiteral("toggle-drawing"), this)) {
    setObjectName(QStringLiteral("app-header"));
    setFixedHeight(barHeight);
    // The contents do not count for the width: the header takes what the window gives it, and
    // applyWidth fits the parts to that.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);

    brandLayout_->setContentsMargins(0, 0, 0, 0);
    brandLayout_->setSpacing(12);
    logo_->setObjectName(QStringLiteral("app-brand-logo"));
    logo_->setFixedSize(logoSize, logoSize);
    logo_->setPixmap(brandLogo(devicePixelRatioF()));
    productName_->setObjectName(QStringLiteral("product-name"));
    productName_->setTextFormat(Qt::PlainText);
    productName_->setStyleSheet(
        QStringLiteral("color: %1;").arg(schemeColor(appLightColorScheme.onSurface).name()));
    brandLayout_->addWidget(logo_);
    brandLayout_->addWidget(brandText_);

    fileButton_ = menuButton(QStringLiteral("project-actions"), fileMenu_, this);
    fileBusy_ = new BusyIndicator(busyDiameter, fileButton_);
    fileBusy_->hide();
    // Centred in the button whatever its width.
    auto* fileBusyLayout = new QHBoxLayout(fileButton_);
    fileBusyLayout->setContentsMargins(0, 0, 0, 0);
    fileBusyLayout->addWidget(fileBusy_, 0, Qt::AlignCenter);
    fileMenu_->setObjectName(QStringLiteral("project-actions-menu"));
    fileMenu_->setMinimumWidth(fileMenuMinWidth);
    fileMenu_->setMaximumWidth(fileMenuMaxWidth);
    // Listed in the order of FileAction, the same order as fileActions_ and the entries in
    // applyFields; the three are matched by index alone. Pointers to members are stored instead of
    // the functions, because the fields are replaced after the entries are connected.
    const std::array<std::function<void()> AppHeaderFields::*, 7> fileCallbacks{
        &AppHeaderFields::onNewProject, &AppHeaderFields::onOpenProject,  &AppHeaderFields::onSaveProject,
        &AppHeaderFields::onSaveProjectAs, &AppHeaderFields::onExportPng, &AppHeaderFields::onExportPdf,
        &AppHeaderFields::onExportExcel};
    for (std::size_t index = 0; index < fileActions_.size(); ++index) {
        // Divides the project entries from the exports, of which PNG is the first.
        if (index == static_cast<std::size_t>(FileAction::exportPng)) fileMenu_->addSeparator();
        QAction* action = fileMenu_->addAction(QString());
        const auto callback = fileCallbacks.at(index);
        connect(action, &QAction::triggered, this, [this, callback] { run(callback); });
        fileActions_.at(index) = action;
    }

    settingsButton_ = menuButton(QStringLiteral("settings-menu"), settingsMenu_, this);
    preferencesAction_ = settingsMenu_->addAction(QString());
    connect(preferencesAction_, &QAction::triggered, this, [this] { run(&AppHeaderFields::onOpenPreferences); });
    helpButton_ = menuButton(QStringLiteral("help-menu"), helpMenu_, this);
    // The text is the same in both languages, so it is set once here and not in applyFields.
    infoAction_ = helpMenu_->addAction(QStringLiteral("Info"));
    connect(infoAction_, &QAction::triggered, this, [this] { run(&AppHeaderFields::onOpenInfo); });
    // Once a menu is gone (and whatever it opened is up), its button shows
    // the pointer where it really is.
    for (QMenu* menu : {fileMenu_, settingsMenu_, helpMenu_})
        connect(menu, &QMenu::aboutToHide, this, [this] { QTimer::singleShot(0, this, &AppHeader::releaseStaleHover); });

    memberChip_->setObjectName(QStringLiteral("member-count"));
    memberChip_->setTextFormat(Qt::PlainText);
    memberChip_->setFixedHeight(32);
    memberChip_->setStyleSheet(QStringLiteral("QLabel { background: %1; border: 1px solid %2; border-radius: 16px; "
                                              "padding: 0 12px; color: %3; }")
                                   .arg(schemeColor(chipBackground).name(), schemeColor(ruleColor).name(),
                                        schemeColor(appLightColorScheme.onSurfaceVariant).name()));

    exportPngBusy_ = new BusyIndicator(busyDiameter, exportPng_);
    exportPdfBusy_ = new BusyIndicator(busyDiameter, exportPdf_);
    exportPngBusy_->hide();
    exportPdfBusy_->hide();
    connect(exportPng_, &QToolButton::clicked, this, [this] { run(&AppHeaderFields::onExportPng); });
    connect(exportTable_, &QToolButton::clicked, this, [this] { run(&AppHeaderFields::onExportExcel); });
    connect(exportPdf_, &QToolButton::clicked, this, [this] { run(&AppHeaderFields::onExportPdf); });

    // A filled button.
    drawButton_->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 20px; padding: 0 18px; "
                                              "background: %1; color: %2; font-weight: 600; }"
                                              "QToolButton:hover { background: %3; }"
                                              "QToolButton:disabled { background: %4; color: %5; }")
                                   .arg(schemeColor(appLightColorScheme.primary).name(),
                                        schemeColor(appLightColorScheme.onPrimary).name(),
                                        schemeColor(appLightColorScheme.onPrimaryContainer).name(),
                                        schemeColor(appLightColorScheme.surfaceContainerHighest).name(),
                                        schemeColor(appLightColorScheme.outline).name()));
    connect(drawButton_, &QToolButton::clicked, this, [this] { run(&AppHeaderFields::onToggleDrawing); });

    auto* layout = new QHBoxLayout(this);
    // The bottom margin of 1 keeps the parts off the rule that paintEvent draws in the last row.
    layout->setContentsMargins(horizontalPadding, 0, horizontalPadding, 1);
    layout->setSpacing(partSpacing);
    layout->addWidget(brand_);
    layout->addStretch(1);
    for (QWidget* part : std::initializer_list<QWidget*>{fileButton_, settingsButton_, helpButton_, memberChip_,
                                                         exportPng_, exportTable_, exportPdf_, drawButton_})
        layout->addWidget(part);

    // The forms come first: they create the layout of the brand texts and record the arrow state
    // that applyFields compares with.
    applyWidth(width());
    applyFields();
}

// Replaces all fields at once; nothing is kept from the old ones, so a callback left empty
// switches its control off.
void AppHeader::setFields(AppHeaderFields fields) {
    fields_ = std::move(fields);
    applyFields();
}

// Looks the callback up at the moment of the click, so connections made once in the constructor
// reach the current fields. An empty callback does nothing.
void AppHeader::run(std::function<void()> AppHeaderFields::*callback) const {
    // A copy: the callback may lead to new fields before it returns.
    if (const std::function<void()> function = fields_.*callback) function();
}

// Qt marks a widget as under the mouse by enter and leave events, and the leave can fail to arrive
// when a menu or dialog takes the mouse. This clears marks that no longer hold, so that the hover
// background goes away; it does not set any.
void AppHeader::releaseStaleHover() {
    const QPoint cursor = QCursor::pos();
    for (QToolButton* button : {fileButton_, settingsButton_, helpButton_, exportPng_, exportTable_, exportPdf_,
                                drawButton_}) {
        if (!button->testAttribute(Qt::WA_UnderMouse)) continue;
        if (button->isVisible() && button->rect().contains(button->mapFromGlobal(cursor))) continue;
        button->setAttribute(Qt::WA_UnderMouse, false);
        button->update();
    }
}

bool AppHeader::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::ApplicationWindowIconChange:
        logo_->setPixmap(brandLogo(devicePixelRatioF()));
        break;
    case QEvent::WindowActivate:
    case QEvent::ActivationChange:
        // Back from a dialog or another window.
        releaseStaleHover();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

// Asks isHidden and not isVisible, which would also be false while the header itself is not on
// screen.
bool AppHeader::fileBusyIndicatorShown() const { return !fileBusy_->isHidden(); }

bool AppHeader::exportBusyIndicatorShown(const QToolButton& button) const {
    if (&button == exportPng_) return !exportPngBusy_->isHidden();
    if (&button == exportPdf_) return !exportPdfBusy_->isHidden();
    // The table button has no indicator, as any other button passed in.
    return false;
}

// At exactly this width the export buttons still have their wide form, since applyWidth makes them
// compact only below it.
QSize AppHeader::sizeHint() const { return {compactExportsBelow, barHeight}; }

void AppHeader::applyFields() {
    const AppHeaderFields& f = fields_;
    title_->setTitle(f.projectTitle, f.isDirty);

    const QString fileLabel = fixedText(QStringLiteral("File"), QStringLiteral("Datei"));
    fileButton_->setToolTip(fileLabel);
    fileButton_->setText(f.fileActionInProgress ? QString() : fileLabel);
    fileBusy_->setVisible(f.fileActionInProgress);
    // The indicator stands for the whole label, arrow included.
    const bool fileArrow = !compactMenus_ && !f.fileActionInProgress;
    // The restyling is skipped while the arrow state is unchanged, because this runs for every new
    // set of fields.
    if (fileButton_->property("menuArrow").toBool() != fileArrow) styleMenuButton(*fileButton_, fileArrow);
    // An export also locks the whole button. The menu's export entries need no check of their own
    // for it, unlike the export buttons beside it.
    fileButton_->setEnabled(!f.fileActionInProgress && !f.exportInProgress);

    struct Entry {
        const char16_t* english;
        const char16_t* german;
        const char16_t* shortcut;
        bool enabled;
    };
    // Must stay in the order of fileActions_, as text and state are assigned by index. Saving
    // additionally needs unsaved changes; the other entries need only their callback.
    const std::array<Entry, 7> entries{{
        {u"New Project", u"Neues Projekt", u"Ctrl+N", bool(f.onNewProject)},
        {u"Open Project", u"Projekt öffnen", u"Ctrl+O", bool(f.onOpenProject)},
        {u"Save Project", u"Projekt speichern", u"Ctrl+S", f.onSaveProject && f.isDirty},
        {u"Save Project As", u"Projekt speichern unter", u"Ctrl+Shift+S", bool(f.onSaveProjectAs)},
        {u"Export PNG…", u"PNG exportieren…", u"", bool(f.onExportPng)},
        {u"Export PDF…", u"PDF exportieren…", u"", bool(f.onExportPdf)},
        {u"Export Excel…", u"Excel exportieren…", u"", bool(f.onExportExcel)},
    }};
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const Entry& entry = entries.at(index);
        const QString text =
            menuEntryText(fixedText(QString::fromUtf16(entry.english), QString::fromUtf16(entry.german)),
                          QString::fromUtf16(entry.shortcut));
        QAction* action = fileActions_.at(index);
        if (action->text() != text) action->setText(text);
        action->setEnabled(entry.enabled);
    }

    const QString settingsLabel = fixedText(QStringLiteral("Settings"), QStringLiteral("Einstellungen"));
    settingsButton_->setText(settingsLabel);
    settingsButton_->setToolTip(settingsLabel);
    preferencesAction_->setText(fixedText(QStringLiteral("Preferences"), QStringLiteral("Einstellungen")));
    preferencesAction_->setEnabled(bool(f.onOpenPreferences));
    const QString helpLabel = fixedText(QStringLiteral("Help"), QStringLiteral("Hilfe"));
    helpButton_->setText(helpLabel);
    helpButton_->setToolTip(helpLabel);
    infoAction_->setEnabled(bool(f.onOpenInfo));

    memberChip_->setText(f.memberCountLabel);

    // The accessible name and the tooltip carry the label when the compact form shows just the
    // icon. One running export disables all three buttons.
    const auto applyExport = [&](QToolButton* button, const QString& label, bool present) {
        button->setText(label);
        button->setToolTip(label);
        button->setAccessibleName(label);
        button->setEnabled(present && !f.exportInProgress);
    };
    applyExport(exportPng_, fixedText(QStringLiteral("Export PNG"), QStringLiteral("PNG exportieren")),
                bool(f.onExportPng));
    applyExport(exportTable_, fixedText(QStringLiteral("Export Table"), QStringLiteral("Tabelle exportieren")),
                bool(f.onExportExcel));
    applyExport(exportPdf_, fixedText(QStringLiteral("Export PDF"), QStringLiteral("PDF exportieren")),
                bool(f.onExportPdf));

    drawButton_->setText(f.drawingShown ? fixedText(QStringLiteral("Clear"), QStringLiteral("Leeren"))
                                        : fixedText(QStringLiteral("Draw"), QStringLiteral("Zeichnen")));
    drawButton_->setEnabled(bool(f.onToggleDrawing));
    applyProductName();
    applyIcons();
}

void AppHeader::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyWidth(event->size().width());
}

// The three limits are tested separately, and the forms are rebuilt only when one of them is
// crossed, not on every resize step. formsApplied_ lets the first call through even if the flags
// already have the right values.
void AppHeader::applyWidth(int width) {
    const bool menus = width < compactMenusBelow;
    const bool brand = width < compactBrandBelow;
    const bool exports = width < compactExportsBelow;
    if (formsApplied_ && menus == compactMenus_ && brand == compactBrand_ && exports == compactExports_) return;
    compactMenus_ = menus;
    compactBrand_ = brand;
    compactExports_ = exports;
    formsApplied_ = true;
    applyForms();
}

void AppHeader::applyForms() {
    // Brand: icon, name and title in a row when wide; a column 120 wide
    // with the name scaled down to fit over the title when compact. The
    // widgets stay; only their layout is replaced.
    logo_->setVisible(!compactBrand_);
    // A widget takes no new layout while it still has one, so the old one is deleted first. On the
    // first run there is none, and deleting null does nothing.
    delete brandText_->layout();
    QBoxLayout* textLayout = compactBrand_ ? static_cast<QBoxLayout*>(new QVBoxLayout(brandText_))
                                           : static_cast<QBoxLayout*>(new QHBoxLayout(brandText_));
    textLayout->setContentsMargins(0, 0, 0, 0);
    textLayout->setSpacing(compactBrand_ ? 0 : 12);
    // This stretch and the one after the title centre the two lines vertically in the compact
    // column.
    if (compactBrand_) textLayout->addStretch(1);
    textLayout->addWidget(productName_);
    textLayout->addWidget(title_);
    if (compactBrand_) textLayout->addStretch(1);
    if (compactBrand_) {
        brandText_->setFixedWidth(compactBrandWidth);
        title_->setMaximumWidth(compactBrandWidth);
    } else {
        // setFixedWidth of the compact form sets both minimum and maximum, so both must be undone
        // here, or the texts would stay narrow in a wide header.
        brandText_->setMinimumWidth(0);
        brandText_->setMaximumWidth(QWIDGETSIZE_MAX);
        title_->setMaximumWidth(wideTitleMaxWidth);
    }
    applyProductName();

    styleMenuButton(*fileButton_, !compactMenus_ && !fields_.fileActionInProgress);
    styleMenuButton(*settingsButton_, !compactMenus_);
    styleMenuButton(*helpButton_, !compactMenus_);

    memberChip_->setVisible(!compactExports_);

    // Both branches set minimum and maximum size, so each fully replaces what the other left
    // behind when the form changes back and forth.
    const auto formExport = [&](QToolButton* button, int wideMinimum) {
        styleExportButton(*button, compactExports_);
        if (compactExports_) {
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
            button->setFixedSize(buttonHeight, buttonHeight);
        } else {
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            button->setMinimumSize(wideMinimum, buttonHeight);
            button->setMaximumSize(QWIDGETSIZE_MAX, buttonHeight);
        }
    };
    formExport(exportPng_, 124);
    formExport(exportTable_, 132);
    formExport(exportPdf_, 124);
    drawButton_->setToolButtonStyle(compactBrand_ ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextBesideIcon);
    drawButton_->setMinimumSize(compactBrand_ ? 0 : 104, buttonHeight);
    drawButton_->setMaximumHeight(buttonHeight);
    // The form is not part of iconState_, so the icons would be taken as current after a change of
    // form. Clearing the flag forces them to be set again.
    iconsApplied_ = false;
    applyIcons();
}

void AppHeader::applyProductName() {
    const QString name = technicalText(*AppLocalizationsContext::application().l10n(), QStringLiteral("Veltrion"));
    QFont nameFont = productName_->font();
    nameFont.setBold(true);
    // Starts from the full size on every call, so that repeated calls in the compact form do not
    // shrink the name further and further.
    nameFont.setPixelSize(productNamePixelSize);
    if (compactBrand_) {
        const int advance = QFontMetrics(nameFont).horizontalAdvance(name);
        // Scales the size by the share that fits: a name 150 wide in a column of 120 goes from 20
        // to 16 pixels. The multiplication comes first because 120 / 150 would be 0 in whole
        // numbers; the lower bound of 1 keeps the pixel size valid.
        if (advance > compactBrandWidth)
            nameFont.setPixelSize(std::max(1, productNamePixelSize * compactBrandWidth / advance));
    }
    if (productName_->text() != name) productName_->setText(name);
    if (productName_->font() != nameFont) productName_->setFont(nameFont);
}

void AppHeader::applyIcons() {
    // Icons change with the export's busy state, the drawing and the form.
    const std::pair<bool, bool> state{fields_.exportInProgress, fields_.drawingShown};
    // Nothing is redrawn while the busy state and the drawing state are those of the last run,
    // unless applyForms has cleared the flag.
    if (iconsApplied_ && state == iconState_) return;
    iconsApplied_ = true;
    iconState_ = state;
    const QColor iconColor = schemeColor(appLightColorScheme.primary);
    const auto iconOf = [&](QToolButton* button, AppIconRole role, BusyIndicator* busy) {
        // The indicator needs the wide form, where the label still names the button. In the
        // compact form the icon stays, as it is all the button shows.
        const bool showBusy = busy && fields_.exportInProgress && !compactExports_;
        button->setIcon(showBusy ? blankIcon() : appIcon(role, iconColor));
        if (busy) {
            busy->setVisible(showBusy);
            // The 15 is the 1px border plus the 14px padding of the wide export style, the left
            // edge of the icon. Vertically, (40 - 18) / 2 puts it 11 from the top. A change of the
            // padding must be followed here.
            busy->move(15, (buttonHeight - busyDiameter) / 2);
        }
    };
    iconOf(exportPng_, AppIconRole::download, exportPngBusy_);
    iconOf(exportTable_, AppIconRole::table, nullptr);
    iconOf(exportPdf_, AppIconRole::pdfFile, exportPdfBusy_);
    // The compact draw button shows text only, so its icon is taken away rather than left set but
    // unseen.
    if (compactBrand_)
        drawButton_->setIcon(QIcon());
    else
        drawButton_->setIcon(appIcon(fields_.drawingShown ? AppIconRole::close : AppIconRole::playArrow,
                                     schemeColor(appLightColorScheme.onPrimary)));
}

void AppHeader::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), schemeColor(appLightColorScheme.surfaceContainerLowest));
    // The rule fills the lowest row of pixels, over the background painted just before.
    painter.fillRect(QRect(0, height() - 1, width(), 1), schemeColor(ruleColor));
}

}  // namespace veltrion
