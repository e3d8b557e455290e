#include "models/cable.h"
#include "models/cable_run.h"
#include "models/drawing_note.h"
#include "models/electrical_splice.h"
#include "models/heat_shrink.h"
#include "models/jacket_window.h"
#include "models/project_fixtures.h"
#include "models/wire.h"
#include "models/wire_group.h"
#include "pages/cable_edits.h"
#include "pages/cable_end_edits.h"
#include "pages/drawing_note_edits.h"
#include "pages/heat_shrink_edits.h"
#include "pages/main_page_controller.h"
#include "pages/main_page_panels.h"
#include "pages/main_page_preferences.h"
#include "pages/main_page_view.h"
#include "pages/marking_edits.h"
#include "pages/single_wire_edits.h"
#include "pages/splice_edits.h"
#include "pages/wire_edits.h"
#include "preferences/preference_test_stores.h"
#include "rendering/recording_paint_device.h"
#include "support/pictures.h"
#include "support/scoped_app_localizations.h"
#include "support/scoped_app_theme.h"
#include "widgets/app_theme.h"
#include "widgets/cross_section_editor.h"
#include "widgets/editor_test_support.h"
#include "widgets/length_editor.h"
#include "widgets/panels/drawing_panel.h"
#include "widgets/panels/editor_section.h"
#include "widgets/wheel_needs_focus.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QPainter>
#include <QToolButton>
#include <QLineEdit>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTest>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <typeinfo>
#include <vector>

namespace veltrion {
namespace {

using testing_support::deliverPendingEvents;
using testing_support::fixtureProject;
using testing_support::ScopedAppLocalizations;

// The page in the application's look (font, style sheet), as sizes depend on it.
class MainPageLayoutTest : public ::testing::Test {
protected:
    testing_support::ScopedAppTheme theme;
};

// The viewport the widget is shown through: that of the nearest scroll
// area around it, else the panel's region.
const QWidget* clippingViewport(const QWidget* widget, const QWidget* region) {
    for (const QWidget* ancestor = widget->parentWidget(); ancestor && ancestor != region;
         ancestor = ancestor->parentWidget()) {
        const auto* area = qobject_cast<const QAbstractScrollArea*>(ancestor->parentWidget());
        if (area && area->viewport() == ancestor) return ancestor;
    }
    return region;
}

bool insideItemView(const QWidget* widget, const QWidget* region) {
    for (const QWidget* ancestor = widget->parentWidget(); ancestor && ancestor != region;
         ancestor = ancestor->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(ancestor)) return true;
    return false;
}

QString describe(const QWidget* widget) {
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(widget)) text = label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) text = button->text();
    return QStringLiteral("%1 '%2' \"%3\"")
        .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(), text.left(60));
}

// The width in which a line edit draws its text, as its paint event lays
// it out: the style's contents rectangle less the text margins (a unit
// inside the field) and the line edit's own margin of 2 on each side.
int lineEditTextWidth(const QLineEdit& field) {
    const QStyleOptionFrame option = lineEditFrameOption(field);
    const QRect contents = field.style()->subElementRect(QStyle::SE_LineEditContents, &option, &field);
    return contents.marginsRemoved(field.textMargins()).width() - 2 * 2;
}

// Where a dropdown draws its entry's text: the style's edit field less
// the unit on either side that the style keeps free.
QRect comboBoxTextRect(const QComboBox& box) {
    QStyleOptionComboBox option;
    option.initFrom(&box);
    option.rect = box.rect();
    option.editable = box.isEditable();
    return box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box);
}

int comboBoxTextWidth(const QComboBox& box) {
    return comboBoxTextRect(box).width();
}

// Every widget shown in the properties column, with where it runs past the
// viewport it is seen through; of a widget and what it holds, only the
// innermost that runs past (the part that asks for the width) is named.
QStringList horizontallyCutWidgets(const QWidget* region) {
    std::vector<const QWidget*> runningPast;
    for (const QWidget* widget : region->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(region) || widget->isWindow() || insideItemView(widget, region)) continue;
        const QWidget* viewport = clippingViewport(widget, region);
        const int left = widget->mapTo(viewport, QPoint(0, 0)).x();
        if (left < 0 || left + widget->width() > viewport->width()) runningPast.push_back(widget);
    }
    QStringList cut;
    for (const QWidget* widget : runningPast) {
        const bool holdsAnother = std::any_of(runningPast.begin(), runningPast.end(), [widget](const QWidget* other) {
            return other != widget && widget->isAncestorOf(other);
        });
        if (holdsAnother) continue;
        const QWidget* viewport = clippingViewport(widget, region);
        const int left = widget->mapTo(viewport, QPoint(0, 0)).x();
        cut << QStringLiteral("%1 spans %2..%3 of %4")
                   .arg(describe(widget))
                   .arg(left)
                   .arg(left + widget->width())
                   .arg(viewport->width());
    }
    return cut;
}

// The width a widget cannot do with less of: its own minimum width where
// it has one (what it is given), else the smallest its content takes.
int neededWidth(const QWidget* widget) {
    return widget->minimumWidth() > 0 ? widget->minimumWidth() : widget->minimumSizeHint().width();
}

// Every shown widget in the properties column that needs more width than
// it gets in the column. Where a part asks for more, its scroll area makes
// the content wider than the column, so the content is laid out once at
// the width it is seen in (and put back after), and every part measured
// there. Of a widget and what it holds, only the innermost is named: the
// part that asks for the width.
QStringList widgetsNeedingMoreThanTheyGet(QWidget* region) {
    // The content's layout is set to the narrower width itself: the content
    // widget keeps the minimum width its layout asked for.
    std::vector<QWidget*> widened;
    for (const QAbstractScrollArea* area : region->findChildren<QAbstractScrollArea*>()) {
        if (!area->isVisibleTo(region)) continue;
        for (QWidget* content : area->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!content->isVisibleTo(region) || !content->layout() || content->width() <= area->viewport()->width())
                continue;
            widened.push_back(content);
            content->layout()->setGeometry(QRect(0, 0, area->viewport()->width(), content->height()));
        }
    }
    std::vector<const QWidget*> needy;
    for (const QWidget* widget : region->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(region) || widget->isWindow() || insideItemView(widget, region)) continue;
        if (qobject_cast<const QAbstractScrollArea*>(widget)) continue;
        if (neededWidth(widget) > widget->width()) needy.push_back(widget);
    }
    QStringList squeezed;
    for (const QWidget* widget : needy) {
        const bool holdsAnother = std::any_of(needy.begin(), needy.end(), [widget](const QWidget* other) {
            return other != widget && widget->isAncestorOf(other);
        });
        if (!holdsAnother)
            squeezed << QStringLiteral("%1 needs %2, gets %3")
                            .arg(describe(widget))
                            .arg(neededWidth(widget))
                            .arg(widget->width());
    }
    for (auto it = widened.rbegin(); it != widened.rend(); ++it) (*it)->layout()->setGeometry((*it)->rect());
    return squeezed;
}

// Whether the dropdown shows the text whole in its field as drawn, beside
// the entry's icon: in one line, or wrapped where the dropdown wraps its
// entries (within the field's height too).
bool comboBoxShowsWhole(const QComboBox& box, const QString& text, bool withIcon) {
    QRect field = comboBoxTextRect(box).adjusted(1, 0, -1, 0);
    if (withIcon) field.setLeft(field.left() + box.iconSize().width() + 4);
    const QFontMetrics metrics(box.font());
    if (!box.hasHeightForWidth()) return metrics.horizontalAdvance(text) <= field.width();
    const QRect wrapped = metrics.boundingRect(QRect(0, 0, field.width(), 1 << 20), Qt::TextWordWrap, text);
    return wrapped.width() <= field.width() && wrapped.height() <= field.height();
}

// Every shown field in the properties column whose text, as rendered at its
// width, is cut: a dropdown that cannot show its current or its longest
// entry, a line edit that cannot show its text or its placeholder.
QStringList fieldsCuttingTheirText(const QWidget* region) {
    QStringList cut;
    for (const QComboBox* box : region->findChildren<QComboBox*>()) {
        if (!box->isVisibleTo(region) || box->isEditable()) continue;
        int longest = -1;
        for (int i = 0; i < box->count(); ++i)
            if (longest < 0 || box->fontMetrics().horizontalAdvance(box->itemText(i)) >
                                   box->fontMetrics().horizontalAdvance(box->itemText(longest)))
                longest = i;
        for (const int index : {box->currentIndex(), longest}) {
            if (index < 0) continue;
            const QString text = box->itemText(index);
            if (!comboBoxShowsWhole(*box, text, !box->itemIcon(index).isNull()))
                cut << QStringLiteral("%1 cuts \"%2\" in %3").arg(describe(box), text).arg(box->width());
        }
    }
    for (const QLineEdit* field : region->findChildren<QLineEdit*>()) {
        if (!field->isVisibleTo(region) || qobject_cast<const QComboBox*>(field->parentWidget())) continue;
        const QFontMetrics metrics(field->font());
        for (const QString& text : {field->text(), field->placeholderText()})
            if (metrics.horizontalAdvance(text) > lineEditTextWidth(*field))
                cut << QStringLiteral("%1 cuts \"%2\" in %3").arg(describe(field), text).arg(field->width());
    }
    return cut;
}

// Every shown text in the properties column set in a smaller size than
// reads well: fitting by shrinking the text is no fit.
QStringList illegibleTexts(const QWidget* region) {
    constexpr int smallestLegiblePixels = 11;
    QStringList small;
    for (const QWidget* widget : region->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(region) || widget->isWindow()) continue;
        const bool holdsText = qobject_cast<const QLabel*>(widget) || qobject_cast<const QAbstractButton*>(widget) ||
                               qobject_cast<const QComboBox*>(widget) || qobject_cast<const QLineEdit*>(widget);
        if (holdsText && widget->fontInfo().pixelSize() < smallestLegiblePixels)
            small << QStringLiteral("%1 at %2 px").arg(describe(widget)).arg(widget->fontInfo().pixelSize());
    }
    return small;
}

// One card of every kind the sections show, so that each is laid out with
// its fields: an individual wire, an internal element, a harness covering,
// a jacket window and marking, an end identification, end marker and heat
// shrink on either side, a splice, a wire group and a drawing note; and the
// fields that options show: custom wire labels, shields on both ends and
// on the wires, an inner jacket, a connector at side A and the jacket
// exposure of either end.
void addACardOfEveryKind(MainPageController& page) {
    page.wireEdits().setWireLabelMode(WireLabelMode::custom);
    page.wireEdits().setWiresAreShielded(true);
    page.cableEdits().setShieldMode(ShieldMode::both);
    page.cableEdits().setInnerJacketEnabled(true);
    page.cableEndEdits().setConnector(CableSide::a, testing_support::fixtureConnector(QStringLiteral("XA"), 3));
    page.singleWireEdits().addSingleWire();
    page.cableEdits().addInternalElement();
    page.cableEdits().addHarnessCovering();
    page.cableEdits().addJacketWindow(JacketWindow(20, 30));
    page.markingEdits().addJacketMarking();
    for (const CableSide side : {CableSide::a, CableSide::b}) {
        page.cableEndEdits().addEndIdentification(side);
        page.cableEndEdits().addEndMarker(side);
        page.cableEndEdits().setJacketExposureEnabled(side, true);
        page.heatShrinkEdits().addHeatShrink(side, HeatShrink());
    }
    const std::shared_ptr<CableRun> run = page.project().primaryCableRun();
    const std::vector<std::shared_ptr<Wire>>& wires = run->cable()->wires;
    page.spliceEdits().addElectricalSplice(ElectricalSplice(
        {SpliceConnection(CableSide::a, wires[0]->id()), SpliceConnection(CableSide::a, wires[1]->id())},
        QStringLiteral("SP1")));
    page.wireEdits().createWireGroup(WireGroupType::pair, QStringLiteral("P1"), {wires[0]->id(), wires[1]->id()},
                                     GroupShieldType::foil, 20, 20, std::nullopt,
                                     WireGroupConstruction(WireGroupConstructionMode::twisted, 25));
    page.drawingNoteEdits().addDrawingNote(DrawingNote(run->id(), {.text = QStringLiteral("Check the braid")}));
}

// The page with a card of every kind (or, without `cards`, as a new
// project opens, with the lists' empty notes) in a window at its usual
// size, the properties column at `columnWidth` once the stored preferences
// have come in; `body` runs with the window shown.
void withCardsShownAt(double columnWidth, const std::function<void(MainPageController&, MainPageView&)>& body,
                      bool cards = true) {
    MainPageController page;
    page.start();
    if (cards) addACardOfEveryKind(page);
    MainPageView view(page);
    view.resize(1280, 800);
    view.show();
    deliverPendingEvents();
    page.preferences().setWorkspacePreferences(WorkspacePanelPreferences(
        WorkspacePanelPreferences::defaultNavigationWidth, false, columnWidth, false));
    deliverPendingEvents();
    body(page, view);
}

// Clicks every shown button of the region whose key matches, as a user
// opening what they hide.
void clickEvery(const QWidget* region, const QString& keyPattern) {
    for (QAbstractButton* button : region->findChildren<QAbstractButton*>(QRegularExpression(keyPattern)))
        if (button->isVisibleTo(region)) button->click();
    deliverPendingEvents();
}

// Every section as a new project opens and with a card of every kind, at
// the window's usual size with the properties column at its default width
// and dragged to its smallest, in each language, and again with what its
// cards fold away opened: no part runs off the column or gets less width
// than it needs, no field cuts its text and no text is shrunk to fit.
class MainPageLayoutInLanguageTest : public MainPageLayoutTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(MainPageLayoutInLanguageTest, EverySectionFitsItsPanelsWidth) {
    const QString language = QString::fromLatin1(GetParam());
    const auto expectColumnFits = [](QWidget* region, const std::string& where) {
        const QStringList cut = horizontallyCutWidgets(region);
        EXPECT_TRUE(cut.isEmpty()) << where << ": nothing may run off the panel, but\n" << cut.join(u'\n').toStdString();
        const QStringList squeezed = widgetsNeedingMoreThanTheyGet(region);
        EXPECT_TRUE(squeezed.isEmpty()) << where << ": every part must fit the width it is given, but\n"
                                        << squeezed.join(u'\n').toStdString();
        const QStringList fields = fieldsCuttingTheirText(region);
        EXPECT_TRUE(fields.isEmpty()) << where << ": every field must show its text whole, but\n"
                                      << fields.join(u'\n').toStdString();
        const QStringList small = illegibleTexts(region);
        EXPECT_TRUE(small.isEmpty()) << where << ": no text may be shrunk to fit, but\n"
                                     << small.join(u'\n').toStdString();
    };
    // What the sections' cards fold away: the connector choice of an
    // individual wire's connected ends, a heat shrink's fields, the marking
    // of side B.
    const std::map<EditorSection, QString> folded{
        {EditorSection::singleWires, QStringLiteral("-connection-connector$")},
        {EditorSection::heatShrink, QStringLiteral("^heat-shrink-expansion-")},
        {EditorSection::marking, QStringLiteral("^marking-side-b-toggle$")},
    };
    for (const double columnWidth : {WorkspacePanelPreferences::defaultPropertiesWidth,
                                     WorkspacePanelPreferences::minPropertiesWidth}) {
        for (const bool cards : {false, true}) {
            ScopedAppLocalizations localizations(language);
            const auto checkEverySection = [&](MainPageController& page, MainPageView& view) {
                for (const EditorSection section : availableEditorSections(true)) {
                    page.setSelectedSection(section);
                    deliverPendingEvents();
                    PropertiesPanelRegion* region = view.panels().region();
                    ASSERT_NE(region, nullptr);
                    ASSERT_EQ(region->width(), int(columnWidth));
                    const std::string where = language.toStdString() + ", column " + std::to_string(int(columnWidth)) +
                                              (cards ? ", every card" : ", new project") + ", section " +
                                              enumName(section).toStdString();
                    expectColumnFits(region, where);
                    if (const auto opens = folded.find(section); opens != folded.end()) {
                        clickEvery(region, opens->second);
                        expectColumnFits(region, where + ", opened");
                    }
                }
            };
            withCardsShownAt(columnWidth, checkEverySection, cards);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, MainPageLayoutInLanguageTest, ::testing::Values("en", "de"));

// The longest texts a field shows for the values it takes, by what it
// holds: lengths of up to 100 m with every decimal the field shows (six in
// millimetres; two in inches, six below a hundredth of an inch), and the
// lengths the issue saw cut (1480.125, 12500.25, 99999.99 and a cable of
// 123 km, which files may hold); cross-sections up to 1000 mm² or AWG 0 to
// 40; counts of four digits.
QStringList largestTexts(const QWidget& editor, LengthDisplaySystem lengths, WireGaugeDisplaySystem gauges) {
    if (qobject_cast<const QComboBox*>(&editor)) return {QStringLiteral("2000")};
    if (dynamic_cast<const CrossSectionEditor*>(&editor))
        return gauges == WireGaugeDisplaySystem::metric ? QStringList{QStringLiteral("999.99"), QStringLiteral("0.0001")}
                                                        : QStringList{QStringLiteral("40")};
    return lengths == LengthDisplaySystem::metric
               ? QStringList{QStringLiteral("100000"), QStringLiteral("99999.999999"), QStringLiteral("1480.125"),
                             QStringLiteral("12500.25"), QStringLiteral("99999.99"), QStringLiteral("123456789")}
               : QStringList{QStringLiteral("3937.01"), QStringLiteral("137.8"), QStringLiteral("0.003937")};
}

// Every length, cross-section and count field of every section shows each
// of those texts whole, measured where the field draws its text, with the
// properties column at its smallest (in the narrowest window that keeps
// it) and at its largest, in millimetres and inches, in both languages.
TEST_F(MainPageLayoutTest, EveryNumberFieldShowsEveryValueItTakesWholeAtTheColumnsWidths) {
    struct Width {
        int window;
        double column;
    };
    // The narrowest window whose properties column keeps its smallest width
    // of 300 beside the 76 of the navigation and the 240 of the drawing;
    // the usual window with the column dragged to its largest.
    const Width widths[] = {{76 + 8 + 300 + 8 + 240, WorkspacePanelPreferences::minPropertiesWidth},
                            {1280, WorkspacePanelPreferences::maxPropertiesWidth}};
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("de")}) {
        for (const bool metric : {true, false}) {
            for (const Width& width : widths) {
                const LengthDisplaySystem lengths = metric ? LengthDisplaySystem::metric : LengthDisplaySystem::imperial;
                const WireGaugeDisplaySystem gauges = metric ? WireGaugeDisplaySystem::metric : WireGaugeDisplaySystem::awg;
                ScopedAppLocalizations localizations(language);
                MainPageController page;
                page.start();
                page.setLengthDisplaySystem(lengths);
                page.setWireGaugeDisplaySystem(gauges);
                addACardOfEveryKind(page);
                MainPageView view(page);
                view.resize(width.window, 800);
                view.show();
                deliverPendingEvents();
                page.preferences().setWorkspacePreferences(WorkspacePanelPreferences(
                    WorkspacePanelPreferences::defaultNavigationWidth, false, width.column, false));
                deliverPendingEvents();
                int measured = 0;
                for (const EditorSection section : availableEditorSections(true)) {
                    page.setSelectedSection(section);
                    deliverPendingEvents();
                    const PropertiesPanelRegion* region = view.panels().region();
                    ASSERT_NE(region, nullptr);
                    ASSERT_EQ(region->width(), int(width.column));
                    const QString where = language + (metric ? QStringLiteral(" metric, ") : QStringLiteral(" imperial, ")) +
                                          QString::number(width.column) + QStringLiteral(", ") + enumName(section);
                    std::vector<std::pair<const QWidget*, int>> fields;
                    // The editors are no QObjects of their own kind: told apart by
                    // their C++ type.
                    for (const QWidget* widget : region->findChildren<QWidget*>()) {
                        if (!widget->isVisibleTo(region)) continue;
                        if (const auto* length = dynamic_cast<const LengthEditorBase*>(widget))
                            fields.emplace_back(widget, lineEditTextWidth(*length->field()));
                        else if (const auto* size = dynamic_cast<const CrossSectionEditor*>(widget))
                            fields.emplace_back(widget, lineEditTextWidth(*size->field()));
                    }
                    if (auto* count = region->findChild<QComboBox*>(QStringLiteral("wire-count")); count && count->isVisibleTo(region))
                        fields.emplace_back(count, comboBoxTextWidth(*count));
                    for (const auto& [editor, textWidth] : fields) {
                        ++measured;
                        const QWidget* field = qobject_cast<const QComboBox*>(editor) ? editor : editor->findChild<QLineEdit*>();
                        const QFontMetricsF metrics(field->font());
                        for (const QString& text : largestTexts(*editor, lengths, gauges))
                            EXPECT_GE(textWidth, std::ceil(metrics.horizontalAdvance(text)))
                                << where.toStdString() << ": " << field->objectName().toStdString() << " cuts "
                                << text.toStdString();
                    }
                }
                // Every section with fields was seen: cable, ends, wires, single
                // wires, heat shrinks, markings, splices.
                EXPECT_GE(measured, 15) << language.toStdString();
            }
        }
    }
}

// The raw cable's cut length as the user types it: each length reads whole
// in the field after Enter and after leaving the field, in the narrowest
// column; a length of kilometres, which a file may hold, is still taken.
TEST_F(MainPageLayoutTest, TheCutLengthReadsWholeAfterEnterAndAfterLeavingTheField) {
    MainPageController page;
    page.start();
    MainPageView view(page);
    view.resize(76 + 8 + 300 + 8 + 240, 800);
    view.show();
    QApplication::setActiveWindow(&view);
    deliverPendingEvents();
    page.setSelectedSection(EditorSection::cable);
    deliverPendingEvents();
    const auto field = [&] { return view.panels().region()->findChild<QLineEdit*>(QStringLiteral("raw-cable-length")); };
    ASSERT_NE(field(), nullptr);
    for (const bool leave : {false, true}) {
        for (const QString& text : {QStringLiteral("1480.125"), QStringLiteral("12500.25"), QStringLiteral("99999.99"),
                                    QStringLiteral("123456789"), QStringLiteral("0.000125"), QStringLiteral("123456789.125")}) {
            const std::string what = text.toStdString() + (leave ? " and leaving" : " and Enter");
            testing_support::typeInto(field(), text, !leave);
            if (leave) view.setFocus(Qt::TabFocusReason);
            deliverPendingEvents();
            EXPECT_DOUBLE_EQ(page.project().primaryCableRun()->cable()->length, text.toDouble()) << what;
            QLineEdit* shown = field();
            EXPECT_EQ(shown->text(), text) << what;
            EXPECT_GE(lineEditTextWidth(*shown), std::ceil(QFontMetricsF(shown->font()).horizontalAdvance(text))) << what;
        }
    }
}

// The units note stands under the drawing, not over it: neither the
// cross-section's caption nor any other text of the drawing or its sheet
// lies under the note, at the usual window size and at the smallest one,
// with the properties column open or collapsed, in both languages.
TEST_F(MainPageLayoutTest, TheUnitsNoteCoversNoTextOfTheDrawing) {
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("de")}) {
        ScopedAppLocalizations localizations(language);
        MainPageController page;
        page.start();
        page.update([&] {
            page.replaceProject(fixtureProject({.connectorA = true, .singleWireCount = 1}), true, true);
            page.establishCleanBaseline();
        });
        MainPageView view(page);
        view.show();
        DrawingPanel& panel = view.drawingPanel();
        const auto settle = [&] {
            deliverPendingEvents();
            while (panel.drawingPending()) {
                QEventLoop loop;
                QObject::connect(&panel, &DrawingPanel::drawingReady, &loop, &QEventLoop::quit);
                loop.exec();
            }
            deliverPendingEvents();
        };
        for (const QSize size : {QSize(1280, 800), QSize(76 + 8 + 300 + 8 + 240, 800), QSize(1280, 560)}) {
            const int width = size.width();
            for (const bool collapsed : {false, true}) {
                for (const char* mode : {"drawing-view-mode-crossSection", "drawing-view-mode-longitudinal"}) {
                    const std::string where = language.toStdString() + " " + std::to_string(width) + "x" + std::to_string(size.height()) +
                                              (collapsed ? " collapsed " : " open ") + mode;
                    view.resize(size);
                    if (page.workspacePreferences().propertiesCollapsed() != collapsed)
                        page.preferences().togglePropertiesCollapsed();
                    auto* button = panel.findChild<QToolButton*>(QString::fromLatin1(mode));
                    ASSERT_NE(button, nullptr);
                    if (!button->isChecked()) QTest::mouseClick(button, Qt::LeftButton);
                    settle();
                    const auto* note = panel.findChild<QLabel*>(QStringLiteral("preview-units-note"));
                    ASSERT_TRUE(note && note->isVisible()) << where;
                    // The note's glyphs where the label shows them.
                    const QFontMetricsF metrics(note->font());
                    const QRectF glyphs = QRectF(metrics.boundingRect(note->contentsRect(), int(note->alignment()),
                                                                      note->text()))
                                              .translated(note->pos());
                    RecordingPaintDevice device(panel.canvas().size());
                    {
                        QPainter painter(&device);
                        panel.paintCanvas(painter);
                    }
                    const QPointF canvasAt = panel.canvas().mapTo(note->parentWidget(), QPoint(0, 0));
                    int texts = 0;
                    for (const RecordedOperation& op : device.operations()) {
                        if (op.kind != RecordedOperation::Kind::text || op.text.trimmed().isEmpty()) continue;
                        ++texts;
                        const QRectF box =
                            op.transform().mapRect(op.inkRect.isValid() ? op.inkRect : op.rect).translated(canvasAt);
                        EXPECT_FALSE(box.intersects(glyphs))
                            << where << ": \"" << op.text.toStdString() << "\" lies under the units note";
                    }
                    EXPECT_GT(texts, 3) << where;
                    // Nor do the view's controls cover the note.
                    const auto* controls = panel.findChild<QWidget*>(QStringLiteral("viewer-controls-overlay"));
                    ASSERT_NE(controls, nullptr);
                    EXPECT_FALSE(controls->geometry().intersects(note->geometry())) << where;
                }
            }
        }
    }
}

// Turns the wheel by notches (positive: away from the user) over the point
// of the top-level widget, delivered as the window system delivers a
// turn: to the window, which hands it to the widget under the point and
// on to that widget's parents while none accepts it.
void turnWheelAt(QWidget& top, QPoint point, int notches) {
    QWheelEvent wheel(QPointF(point), QPointF(top.mapToGlobal(point)), QPoint(), QPoint(0, 120 * notches),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    QApplication::instance()->notify(top.windowHandle(), &wheel);
    deliverPendingEvents();
}

// How far every scroll area around the widget has scrolled.
int scrolledAround(const QWidget* widget) {
    int scrolled = 0;
    for (const QWidget* ancestor = widget->parentWidget(); ancestor; ancestor = ancestor->parentWidget())
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(ancestor))
            scrolled += area->verticalScrollBar()->value();
    return scrolled;
}

// The outermost scroll area around the widget: the column's own.
QScrollArea* columnScrollArea(QWidget* widget) {
    QScrollArea* column = nullptr;
    for (QWidget* ancestor = widget->parentWidget(); ancestor; ancestor = ancestor->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(ancestor)) column = area;
    return column;
}

// Scrolls every scroll area around the widget, the innermost first, so
// that the widget is in view.
void scrollIntoView(QWidget* widget) {
    for (QWidget* ancestor = widget->parentWidget(); ancestor; ancestor = ancestor->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(ancestor)) area->ensureWidgetVisible(widget, 0, 0);
    deliverPendingEvents();
}

// The C++ type of a control: the dropdowns of our own carry no meta-object
// of their own.
QString controlKind(const QWidget& control) {
    return QString::fromLatin1(typeid(control).name());
}

// The column's controls that the wheel would step, in the section shown.
std::vector<QWidget*> wheelSteppedControls(QWidget* region) {
    std::vector<QWidget*> controls;
    for (QWidget* widget : region->findChildren<QWidget*>())
        if (wheelChangesValue(*widget) && widget->isVisibleTo(region) && widget->isEnabled())
            controls.push_back(widget);
    return controls;
}

// Scrolling the properties column with the wheel never edits: over every
// dropdown of every section (each kind, with a card of every kind shown),
// in both languages, a wheel turn without the focus leaves the value and
// the project as they are and scrolls the column instead. Once the user
// has given a dropdown the focus, the wheel steps its value.
TEST_F(MainPageLayoutTest, TheWheelScrollsTheColumnAndStepsOnlyAFocusedControl) {
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("de")}) {
        ScopedAppLocalizations localizations(language);
        const auto wheelOverEverySection = [&](MainPageController& page, MainPageView& view) {
            QApplication::setActiveWindow(&view);
            // What the sections' cards fold away is opened first.
            const std::map<EditorSection, QString> folded{
                {EditorSection::singleWires, QStringLiteral("-connection-connector$")},
                {EditorSection::heatShrink, QStringLiteral("^heat-shrink-expansion-")},
                {EditorSection::marking, QStringLiteral("^marking-side-b-toggle$")},
            };
            std::set<QString> kindsSeen;
            for (const EditorSection section : availableEditorSections(true)) {
                page.setSelectedSection(section);
                deliverPendingEvents();
                QWidget* region = view.panels().region();
                ASSERT_NE(region, nullptr);
                if (const auto opens = folded.find(section); opens != folded.end()) clickEvery(region, opens->second);
                const std::string where = language.toStdString() + ", " + enumName(section).toStdString();
                const std::vector<QWidget*> controls = wheelSteppedControls(region);
                for (QWidget* control : controls) {
                    const auto* box = qobject_cast<const QComboBox*>(control);
                    ASSERT_NE(box, nullptr) << where << ": a control of a kind the test does not read";
                    const std::string what = where + ", " + describe(control).toStdString();
                    kindsSeen.insert(controlKind(*control));
                    QScrollArea* column = columnScrollArea(control);
                    ASSERT_NE(column, nullptr) << what;
                    // Twice: rows placed as the column scrolls may move it.
                    scrollIntoView(control);
                    scrollIntoView(control);
                    const QRect seen = control->visibleRegion().boundingRect();
                    ASSERT_FALSE(seen.isEmpty()) << what << " is not in view";
                    const QPoint point = control->mapTo(&view, seen.center());
                    const QWidget* under = view.childAt(point);
                    ASSERT_TRUE(under == control || control->isAncestorOf(under))
                        << what << " is covered by " << (under ? describe(under).toStdString() : "nothing") << " at "
                        << point.x() << "," << point.y() << " visible region "
                        << control->visibleRegion().boundingRect().width() << "x"
                        << control->visibleRegion().boundingRect().height();
                    // Towards where the column can still go.
                    const QScrollBar* bar = column->verticalScrollBar();
                    const int notches = bar->value() > bar->minimum() ? 1 : -1;
                    const bool canScroll = bar->maximum() > bar->minimum();
                    const int index = box->currentIndex();
                    const int scrolled = scrolledAround(control);
                    QSignalSpy edits(&page, &MainPageController::changed);
                    turnWheelAt(view, point, notches);
                    EXPECT_EQ(box->currentIndex(), index) << what;
                    EXPECT_EQ(edits.count(), 0) << what << ": the project changed";
                    EXPECT_FALSE(control->hasFocus()) << what;
                    if (canScroll) {
                        EXPECT_NE(scrolledAround(control), scrolled) << what << ": the column did not scroll";
                    }
                }
            }
            // Plain and colour dropdowns.
            EXPECT_GE(kindsSeen.size(), 2u) << language.toStdString();
            // With the focus (tabbed into), the wheel steps the value: one
            // dropdown of each kind, in the section that shows it first. A
            // step may rebuild the section: its controls are looked up anew.
            std::set<QString> kindsStepped;
            for (const EditorSection section : availableEditorSections(true)) {
                page.setSelectedSection(section);
                deliverPendingEvents();
                for (;;) {
                    QComboBox* box = nullptr;
                    for (QWidget* control : wheelSteppedControls(view.panels().region())) {
                        auto* candidate = qobject_cast<QComboBox*>(control);
                        if (candidate && candidate->count() >= 2 &&
                            !kindsStepped.count(controlKind(*control))) {
                            box = candidate;
                            break;
                        }
                    }
                    if (!box) break;
                    kindsStepped.insert(controlKind(*box));
                    const std::string what =
                        language.toStdString() + ", " + enumName(section).toStdString() + ", " + describe(box).toStdString();
                    scrollIntoView(box);
                    scrollIntoView(box);
                    box->setFocus(Qt::TabFocusReason);
                    ASSERT_TRUE(box->hasFocus()) << what;
                    const int index = box->currentIndex();
                    QSignalSpy stepped(box, &QComboBox::activated);
                    turnWheelAt(view, box->mapTo(&view, box->visibleRegion().boundingRect().center()), index > 0 ? 1 : -1);
                    ASSERT_EQ(stepped.count(), 1) << what;
                    EXPECT_EQ(stepped.front().front().toInt(), index > 0 ? index - 1 : index + 1) << what;
                    view.setFocus(Qt::OtherFocusReason);
                    deliverPendingEvents();
                }
            }
            EXPECT_EQ(kindsStepped, kindsSeen) << language.toStdString();
        };
        withCardsShownAt(WorkspacePanelPreferences::defaultPropertiesWidth, wheelOverEverySection);
    }
}


// For looking at: every section at 1280 x 800 in both languages, with the
// properties column at its default width and at its smallest, with a card
// of every kind and (named "_new") as a new project opens.
VELTRION_FIXTURE_PICTURE(MainPageLayoutTest, main_page_sections) {
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("de")}) {
        for (const double columnWidth : {WorkspacePanelPreferences::defaultPropertiesWidth,
                                         WorkspacePanelPreferences::minPropertiesWidth}) {
            for (const bool cards : {true, false}) {
                ScopedAppLocalizations localizations(language);
                const auto grabEverySection = [&](MainPageController& page, MainPageView& view) {
                    for (const EditorSection section : availableEditorSections(true)) {
                        page.setSelectedSection(section);
                        deliverPendingEvents();
                        deliverPendingEvents();
                        EXPECT_TRUE(view.grab().save(folder.file(QStringLiteral("section_%1_%2_%3%4.png")
                                                                     .arg(language)
                                                                     .arg(int(columnWidth))
                                                                     .arg(enumName(section))
                                                                     .arg(cards ? QString() : QStringLiteral("_new")))));
                    }
                };
                withCardsShownAt(columnWidth, grabEverySection, cards);
            }
        }
    }
}

}  // namespace
}  // namespace veltrion
