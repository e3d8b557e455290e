/*
 * Builds and paints a navigation column from one fixed table of sections. The column creates an
 * entry for each table row once; after that, entries are only relabelled, reselected, reshaped,
 * shown or hidden. State comes in by two paths: setFields replaces all of it and runs applyFields,
 * while setColumnWidth changes the width alone and runs applyForm. Clicks travel the other way,
 * through callbacks looked up in fields_ at the moment of the click. An entry paints itself in one
 * of three forms, and the compact one first asks compactLabel how to break and size its text.
 */
#include "widgets/layout/app_sidebar.h"

#include "l10n/app_localizations.h"
#include "l10n/app_localizations_context.h"
#include "rendering/drawing_paint.h"
#include "widgets/app_theme.h"
#include "widgets/fixed_text.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

namespace veltrion {

namespace {

// Ties a section to its icon and its two labels. The labels point to string literals, which live
// as long as the program, so nothing has to own them.
struct SectionEntry {
    EditorSection section;
    AppIconRole icon;
    const char16_t* english;
    const char16_t* german;
};

// Every section in the sidebar's order (the order of EditorSection).
constexpr std::array<SectionEntry, 17> sectionEntries{{
    {EditorSection::cable, AppIconRole::cable, u"Cable", u"Kabel"},
    {EditorSection::wires, AppIconRole::scaleWithMarks, u"Wires", u"Adern"},
    {EditorSection::singleWires, AppIconRole::straightLine, u"Individual Wires", u"Einzelleitungen"},
    {EditorSection::sideA, AppIconRole::doubleArrowLeft, u"Cable End A", u"Kabelende A"},
    {EditorSection::sideB, AppIconRole::doubleArrowRight, u"Cable End B", u"Kabelende B"},
    {EditorSection::heatShrink, AppIconRole::layers, u"Heat Shrink", u"Schrumpfschlauch"},
    {EditorSection::splices, AppIconRole::hub, u"Splices", u"Spleiße"},
    {EditorSection::marking, AppIconRole::tag, u"Marking", u"Kennzeichnung"},
    {EditorSection::document, AppIconRole::document, u"Title Block", u"Schriftfeld"},
    {EditorSection::partsList, AppIconRole::inventoryBox, u"Parts List", u"Stückliste"},
    {EditorSection::cutList, AppIconRole::scissors, u"Cut List", u"Zuschnittliste"},
    {EditorSection::wiring, AppIconRole::tree, u"Wiring", u"Verdrahtung"},
    {EditorSection::generalNotes, AppIconRole::linesOfText, u"General Notes", u"Allgemeine Hinweise"},
    {EditorSection::drawingNotes, AppIconRole::speechBubble, u"Drawing Notes", u"Zeichnungshinweise"},
    {EditorSection::manufacturing, AppIconRole::productionMachine, u"Manufacturing", u"Fertigungshinweise"},
    {EditorSection::testSpecification, AppIconRole::laboratoryFlask, u"Test Specification",
     u"Testspezifikationen"},
    {EditorSection::designCheck, AppIconRole::checkedList, u"Design Check", u"Konstruktionsprüfung"},
}};

// The enum value serves as the row index, so a new section needs its row at the matching position
// in the table; two swapped rows would swap the icons and labels of their sections. A value beyond
// the table makes at() throw std::out_of_range rather than read past the end.
const SectionEntry& entryOf(EditorSection section) { return sectionEntries.at(static_cast<std::size_t>(section)); }

// The syllables of the long words among the labels, where a compact entry
// may break them.
constexpr std::array<std::u16string_view, 20> hyphenatedWords{
    u"Kon|struk|ti|ons|prü|fung", u"Schrumpf|schlauch", u"Zeich|nungs|hin|wei|se", u"Fer|ti|gungs|hin|wei|se",
    u"Test|spe|zi|fi|ka|tio|nen", u"Ein|zel|lei|tun|gen", u"Kenn|zeich|nung", u"Zu|schnitt|lis|te",
    u"Schrift|feld", u"Stück|lis|te", u"Ver|drah|tung", u"All|ge|mei|ne", u"Ka|bel|en|de", u"Hin|wei|se",
    u"Man|u|fac|tur|ing", u"Spec|i|fi|ca|tion", u"In|di|vid|u|al", u"Draw|ing", u"Gen|er|al", u"Wir|ing"};

// The ways to set the text on two lines: at a space, or (withSyllables)
// also between two syllables of a word, the first line ending in a hyphen.
std::vector<std::pair<QString, QString>> twoLineSplits(const QString& text, bool withSyllables) {
    std::vector<std::pair<QString, QString>> splits;
    // The space itself is dropped: "Cable End A" gives "Cable" / "End A" and "Cable End" / "A".
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == u' ') splits.emplace_back(text.left(i), text.mid(i + 1));
    if (!withSyllables) return splits;
    // The search is case-sensitive and takes the first occurrence: "Hinweise" is found in
    // "Allgemeine Hinweise" but not inside "Zeichnungshinweise", which therefore has its own item
    // in the list.
    for (const std::u16string_view word : hyphenatedWords) {
        const QString syllables = QString::fromUtf16(word.data(), qsizetype(word.size()));
        QString plain = syllables;
        plain.remove(u'|');
        const qsizetype start = text.indexOf(plain);
        if (start < 0) continue;
        // Counts letters without the bars, so it is a position in the plain word. In "Kabelende A"
        // the bars fall at 2, 5 and 7, which gives "Ka-" / "belende A", "Kabel-" / "ende A" and
        // "Kabelen-" / "de A".
        qsizetype offset = 0;
        for (const QChar c : syllables) {
            if (c == u'|')
                splits.emplace_back(text.left(start + offset) + u'-', text.mid(start + offset));
            else
                ++offset;
        }
    }
    return splits;
}

constexpr int collapsedEntryHeight = 44;
// The compact offsets in paintEvent depend on this height: above two lines the icon ends at 5 + 22
// = 27 and the text starts at 29, which leaves 29 pixels for both lines.
constexpr int compactEntryHeight = 58;
constexpr int normalEntryHeight = 44;

}  // namespace

QString editorSectionLabel(const AppLocalizations& localizations, EditorSection section) {
    // German is the fallback for any catalogue that isEnglish does not accept.
    const SectionEntry& entry = entryOf(section);
    return QString::fromUtf16(isEnglish(localizations) ? entry.english : entry.german);
}

AppIconRole editorSectionIcon(EditorSection section) { return entryOf(section).icon; }

// --- One entry.

SidebarDestination::SidebarDestination(EditorSection section, QWidget* parent)
    : QAbstractButton(parent), section_(section) {
    setCursor(Qt::PointingHandCursor);
    // Clicking does not take the focus, so the focus highlight in paintEvent appears only for an
    // entry reached by other means, such as the Tab key.
    setFocusPolicy(Qt::TabFocus);
    // Repainted as the pointer enters and leaves.
    setAttribute(Qt::WA_Hover);
    // The layout may stretch an entry to the column's width but not change its height, which
    // setForm controls. The 60 in sizeHint is only a preferred width.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(normalEntryHeight);
}

void SidebarDestination::setForm(SidebarEntryForm form) {
    if (form == form_) return;
    form_ = form;
    setFixedHeight(form == SidebarEntryForm::compact ? compactEntryHeight
                   : form == SidebarEntryForm::collapsed ? collapsedEntryHeight
                                                         : normalEntryHeight);
    // The other two forms show the label themselves. During applyFields, text() can still be the
    // previous label here; setLabel runs afterwards and renews the tooltip.
    setToolTip(form == SidebarEntryForm::collapsed ? text() : QString());
    // Collapsed and normal entries are equally high, so a change between them causes no resize and
    // has to ask for its repaint.
    update();
}

void SidebarDestination::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    update();
}

void SidebarDestination::setLabel(const QString& label) {
    if (label == text()) return;
    // setText also schedules the repaint, so no update() follows.
    setText(label);
    setAccessibleName(label);
    if (form_ == SidebarEntryForm::collapsed) setToolTip(label);
}

QSize SidebarDestination::sizeHint() const { return {60, height()}; }

// An entry 76 wide leaves 60 for its label. At 17 or less the floor of 1 applies, which keeps the
// scale computed in compactLabel above zero.
double SidebarDestination::compactLabelWidth(int entryWidth) {
    // The highlight is inset by 4 on each side, the label by 4 more.
    return std::max(1.0, entryWidth - 16.0);
}

SidebarDestination::CompactLabel SidebarDestination::compactLabel(const QString& text, QFont font, double width) {
    // Changes the size in this function's own copy of the font. Each measurement sets the size
    // first, so the order of the calls does not matter.
    const auto widthAt = [&](int pixelSize, const QString& line) {
        font.setPixelSize(pixelSize);
        return QFontMetricsF(font).horizontalAdvance(line);
    };
    // The split whose wider line is narrowest at this size; a split at a
    // space wins over one inside a word wherever it fits.
    const auto bestSplit = [&](int pixelSize) -> std::optional<std::pair<QStringList, double>> {
        std::optional<std::pair<QStringList, double>> best;
        // The first pass offers only splits at spaces and ends the search if its best one fits.
        // Otherwise the second pass offers those again together with the syllable splits, and the
        // narrowest of all wins; on a tie the earlier find stays. The result is empty for a text
        // with neither a space nor a listed word.
        for (const bool withSyllables : {false, true}) {
            for (const auto& [first, second] : twoLineSplits(text, withSyllables)) {
                const double wider = std::max(widthAt(pixelSize, first), widthAt(pixelSize, second));
                if (!best || wider < best->second) best = std::pair(QStringList{first, second}, wider);
            }
            if (best && best->second <= width) break;
        }
        return best;
    };
    // One line is tried before two at each size; two lines stand only at
    // 10 and 9, as two lines of 11 leave the icon no room above them.
    for (const int pixelSize : {11, 10, 9}) {
        if (widthAt(pixelSize, text) <= width) return {{text}, pixelSize, 1};
        if (pixelSize == 11) continue;
        if (const auto split = bestSplit(pixelSize); split && split->second <= width)
            return {split->first, pixelSize, 1};
    }
    // Reached only when nothing fits at 9, so the wider line exceeds the width and the scale drops
    // below 1: a line of 75 in a width of 60 gives 0.8. A text that cannot be split stays on one
    // line. An empty text has already returned above for any positive width, so the division never
    // meets a zero.
    const auto split = bestSplit(9);
    const double wider = split ? split->second : widthAt(9, text);
    return {split ? split->first : QStringList{text}, 9, std::min(1.0, width / wider)};
}

void SidebarDestination::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(4, 0, -4, 0);
    // Selection outranks hover and focus, so a selected entry looks the same under the pointer.
    if (selected_) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(schemeColor(appLightColorScheme.secondaryContainer));
        painter.drawRoundedRect(area, 12, 12);
    } else if (underMouse() || hasFocus()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(schemeColor(appLightColorScheme.surfaceContainerHigh));
        painter.drawRoundedRect(area, 12, 12);
    }
    const QColor foreground = schemeColor(selected_ ? appLightColorScheme.onSecondaryContainer
                                                    : appLightColorScheme.onSurfaceVariant);
    const QIcon icon = appIcon(editorSectionIcon(section_), foreground);
    QFont font = this->font();
    // Set before any measuring, so that wrapping and eliding use the widths that are really drawn.
    // A selected entry may therefore break its label differently from the same entry unselected.
    font.setBold(selected_);
    painter.setFont(font);
    painter.setPen(foreground);

    switch (form_) {
    case SidebarEntryForm::collapsed: {
        const QRect iconRect(static_cast<int>(area.center().x() - iconSize / 2.0),
                             static_cast<int>(area.center().y() - iconSize / 2.0), iconSize, iconSize);
        icon.paint(&painter, iconRect);
        break;
    }
    case SidebarEntryForm::compact: {
        // A long label wraps onto a second line in a legible size rather
        // than shrinking on one; the icon moves up to make room for it.
        const CompactLabel label = compactLabel(text(), font, compactLabelWidth(width()));
        const bool twoLines = label.lines.size() > 1;
        const int iconTop = twoLines ? 5 : 8;
        const QRect iconRect(static_cast<int>(area.center().x() - iconSize / 2.0), iconTop, iconSize, iconSize);
        icon.paint(&painter, iconRect);
        font.setPixelSize(label.pixelSize);
        painter.setFont(font);
        const QFontMetricsF metrics(font);
        const double lineHeight = metrics.height();
        double y = iconTop + iconSize + (twoLines ? 2 : 4);
        for (const QString& line : label.lines) {
            const double lineWidth = metrics.horizontalAdvance(line);
            const PainterStateScope state(painter);
            // The origin moves to the middle of the line and the text is drawn around it, so
            // scaling shrinks the line towards its centre and keeps it under the icon. Each line
            // needs a fresh painter state, or the second would be placed relative to the first.
            painter.translate(area.center().x(), y + lineHeight / 2.0);
            painter.scale(label.scale, label.scale);
            painter.drawText(QRectF(-lineWidth / 2.0, -lineHeight / 2.0, lineWidth, lineHeight),
                             Qt::AlignCenter | Qt::TextSingleLine, line);
            y += lineHeight * label.scale;
        }
        break;
    }
    case SidebarEntryForm::normal: {
        // In an entry 200 wide the icon starts at 4 + 12 = 16 and the label at 16 + 22 + 12 = 50;
        // the label ends at 196 - 8 = 188 and so gets 138 pixels. The lower bound of 0 avoids a
        // negative width in a very narrow entry.
        const int iconLeft = static_cast<int>(area.left()) + 12;
        icon.paint(&painter, QRect(iconLeft, (height() - iconSize) / 2, iconSize, iconSize));
        const QRectF labelRect(iconLeft + iconSize + 12, 0, std::max(0.0, area.right() - 8 - (iconLeft + iconSize + 12)),
                               height());
        const QString shown =
            QFontMetricsF(font).elidedText(text(), Qt::ElideRight, labelRect.width(), Qt::TextSingleLine);
        painter.drawText(labelRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown);
        break;
    }
    }
}

// --- The column.

AppSidebar::AppSidebar(QWidget* parent)
    : QWidget(parent), scrollArea_(new QScrollArea(this)), toggle_(new QToolButton(this)) {
    setObjectName(QStringLiteral("navigation-panel"));
    auto* layout = new QVBoxLayout(this);
    // The right margin of 1 keeps the child widgets off the pixel column where paintEvent draws
    // the rule.
    layout->setContentsMargins(0, 8, 1, 4);
    layout->setSpacing(4);

    scrollArea_->setFrameShape(QFrame::NoFrame);
    scrollArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A thin bar, so that a narrow column keeps its room for the entries.
    scrollArea_->verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical { width: 4px; background: transparent; margin: 0; }"
                       "QScrollBar::handle:vertical { background: %1; border-radius: 2px; min-height: 24px; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                       "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
            .arg(QColor::fromRgba(appLightColorScheme.outlineVariant).name()));
    // Lets the entries follow the width of the viewport; the horizontal scroll bar is off, so
    // there would be no way to reach a part that sticks out.
    scrollArea_->setWidgetResizable(true);
    // The column's own surface behind the entries.
    QPalette surface = palette();
    surface.setColor(QPalette::Window, schemeColor(appLightColorScheme.surface));
    surface.setColor(QPalette::Base, schemeColor(appLightColorScheme.surface));
    setPalette(surface);
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("navigation-entries"));
    scrollArea_->setStyleSheet(QStringLiteral("QScrollArea, #navigation-entries { background: transparent; }"));
    scrollArea_->viewport()->setAutoFillBackground(false);
    auto* entries = new QVBoxLayout(column);
    entries->setContentsMargins(0, 0, 0, 0);
    entries->setSpacing(entrySpacing);
    for (const SectionEntry& entry : sectionEntries) {
        // The column widget owns the entry; entries_ only points to it, in table order.
        auto* destination = new SidebarDestination(entry.section, column);
        connect(destination, &QAbstractButton::clicked, this, [this, section = entry.section] {
            // A copy: the callback may hand the sidebar new fields.
            if (const std::function<void(EditorSection)> select = fields_.onSectionSelected) select(section);
        });
        entries->addWidget(destination);
        entries_.push_back(destination);
    }
    // Takes up the spare height, so that the entries stay together at the top.
    entries->addStretch(1);
    scrollArea_->setWidget(column);
    layout->addWidget(scrollArea_, 1);

    toggle_->setObjectName(QStringLiteral("navigation-collapse-toggle"));
    toggle_->setAutoRaise(true);
    toggle_->setIconSize(QSize(18, 18));
    connect(toggle_, &QToolButton::clicked, this, [this] {
        if (const std::function<void()> toggle = fields_.onToggleCollapsed) toggle();
    });
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 0, 4, 0);
    bottom->addStretch(1);
    bottom->addWidget(toggle_);
    layout->addLayout(bottom);
    // Has to come last, as it uses the entries, the scroll area's widget and the toggle. The
    // default fields offer no sections, so all entries are hidden until setFields names some.
    applyFields();
}

void AppSidebar::setFields(AppSidebarFields fields) {
    fields_ = std::move(fields);
    applyFields();
}

void AppSidebar::setColumnWidth(double width) {
    if (width == fields_.width) return;
    fields_.width = width;
    // Labels, selection and visibility do not depend on the width, so only the form is checked
    // again.
    applyForm();
}

void AppSidebar::applyForm() {
    const SidebarEntryForm form = entryForm();
    // The first entry can stand for all, because forms are only changed together in the loop
    // below. Most width changes stay on one side of compactWidthBelow and end here.
    if (!entries_.empty() && entries_.front()->form() == form) return;
    for (SidebarDestination* entry : entries_) entry->setForm(form);
    // The entries are placed for their new heights before the next paint.
    if (QLayout* entries = scrollArea_->widget()->layout()) entries->activate();
}

SidebarEntryForm AppSidebar::entryForm() const {
    // The collapsed state wins whatever the width. Otherwise 139 gives compact, while exactly 140
    // already gives normal.
    if (fields_.collapsed) return SidebarEntryForm::collapsed;
    return fields_.width < compactWidthBelow ? SidebarEntryForm::compact : SidebarEntryForm::normal;
}

void AppSidebar::applyFields() {
    // Fetched anew on each call, so setFields after a change of language also relabels the
    // entries.
    const AppLocalizations& localizations = *AppLocalizationsContext::application().l10n();
    applyForm();
    for (SidebarDestination* entry : entries_) {
        const EditorSection section = entry->section();
        entry->setLabel(editorSectionLabel(localizations, section));
        entry->setSelected(section == fields_.selectedSection);
        // Only membership counts: the order of fields_.sections and any duplicates in it have no
        // effect on the column.
        entry->setVisible(std::find(fields_.sections.begin(), fields_.sections.end(), section) !=
                          fields_.sections.end());
    }
    const bool collapsed = fields_.collapsed;
    toggle_->setIcon(appIcon(collapsed ? AppIconRole::chevronRight : AppIconRole::chevronLeft,
                             schemeColor(appLightColorScheme.onSurfaceVariant)));
    const QString tip = collapsed ? fixedText(QStringLiteral("Expand navigation"), QStringLiteral("Navigation einblenden"))
                                  : fixedText(QStringLiteral("Collapse navigation"),
                                              QStringLiteral("Navigation ausblenden"));
    toggle_->setToolTip(tip);
    toggle_->setAccessibleName(tip);
}

// Asks isHidden rather than isVisible, since isVisible is also false for every entry while the
// sidebar itself is not on screen.
std::vector<SidebarDestination*> AppSidebar::visibleEntries() const {
    std::vector<SidebarDestination*> shown;
    for (SidebarDestination* entry : entries_)
        if (!entry->isHidden()) shown.push_back(entry);
    return shown;
}

void AppSidebar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), schemeColor(appLightColorScheme.surface));
    painter.fillRect(QRect(width() - 1, 0, 1, height()), schemeColor(appDividerColor));
}

}  // namespace veltrion
