#include "models/project_fixtures.h"
#include "pages/cable_edits.h"
#include "pages/main_page_controller.h"
#include "pages/main_page_panels.h"
#include "pages/main_page_preferences.h"
#include "pages/main_page_view.h"
#include "pages/marking_edits.h"
#include "pages/single_wire_edits.h"
#include "preferences/preference_test_stores.h"
#include "rendering/recording_paint_device.h"
#include "support/pictures.h"
#include "support/scoped_app_localizations.h"
#include "widgets/app_theme.h"
#include "widgets/cross_section_editor.h"
#include "widgets/length_editor.h"
#include "widgets/panels/drawing_panel.h"
#include "widgets/panels/editor_section.h"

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
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

namespace veltrion {
namespace {

using testing_support::deliverPendingEvents;
using testing_support::fixtureProject;
using testing_support::ScopedAppLocalizations;

// The page in the application's look (font, style sheet), as sizes depend on it.
class MainPageLayoutTest : public ::testing::Test {
protected:
    MainPageLayoutTest()
        : previousStyleSheet(qApp->styleSheet()),
          previousStyle(QApplication::style()->name()),
          previousPalette(QApplication::palette()),
          previousFont(QApplication::font()) {
        applyAppTheme(*qApp);
    }
    ~MainPageLayoutTest() override {
        qApp->setStyleSheet(previousStyleSheet);
        QApplication::setStyle(previousStyle);
        QApplication::setPalette(previousPalette);
        QApplication::setFont(previousFont);
    }

    QString previousStyleSheet;
    QString previousStyle;
    QPalette previousPalette;
    QFont previousFont;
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

// Every widget shown in the properties column, with where it runs past the
// viewport it is seen through.
QStringList horizontallyCutWidgets(const QWidget* region) {
    QStringList cut;
    for (const QWidget* widget : region->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(region) || widget->isWindow() || insideItemView(widget, region)) continue;
        const QWidget* viewport = clippingViewport(widget, region);
        const int left = widget->mapTo(viewport, QPoint(0, 0)).x();
        const int right = left + widget->width();
        if (left < 0 || right > viewport->width())
            cut << QStringLiteral("%1 spans %2..%3 of %4").arg(describe(widget)).arg(left).arg(right).arg(viewport->width());
    }
    return cut;
}

// Every shown widget in the properties column whose smallest width is more
// than it was given: a layout that asks for more than the column has.
QStringList squeezedWidgets(const QWidget* region) {
    QStringList squeezed;
    for (const QWidget* widget : region->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(region) || widget->isWindow() || insideItemView(widget, region)) continue;
        if (qobject_cast<const QAbstractScrollArea*>(widget) || widget->minimumSizeHint().width() <= widget->width())
            continue;
        // A widget's own fixed or minimum width is what it is given.
        if (widget->minimumWidth() > 0) continue;
        squeezed << QStringLiteral("%1 needs %2 in %3")
                        .arg(describe(widget))
                        .arg(widget->minimumSizeHint().width())
                        .arg(widget->width());
    }
    return squeezed;
}

// The page with a card in each list that has them (so that their rows are
// shown too) in a window at its usual size, the properties column at
// `columnWidth` once the stored preferences have come in; `body` runs with
// the window shown.
void withCardsShownAt(double columnWidth, const std::function<void(MainPageController&, MainPageView&)>& body) {
    MainPageController page;
    page.start();
    page.singleWireEdits().addSingleWire();
    page.cableEdits().addInternalElement();
    page.cableEdits().addHarnessCovering();
    page.markingEdits().addJacketMarking();
    MainPageView view(page);
    view.resize(1280, 800);
    view.show();
    deliverPendingEvents();
    page.preferences().setWorkspacePreferences(WorkspacePanelPreferences(
        WorkspacePanelPreferences::defaultNavigationWidth, false, columnWidth, false));
    deliverPendingEvents();
    body(page, view);
}

// At the window's usual size, with the properties column at its default
// width, and dragged to its smallest for the sections built to fit it there:
// the individual wires and the cable ends, whose termination and connector
// choices are the widest parts.
TEST_F(MainPageLayoutTest, EverySectionFitsItsPanelsWidthInBothLanguages) {
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("de")}) {
        for (const double columnWidth : {WorkspacePanelPreferences::defaultPropertiesWidth,
                                         WorkspacePanelPreferences::minPropertiesWidth}) {
            ScopedAppLocalizations localizations(language);
            withCardsShownAt(columnWidth, [&](MainPageController& page, MainPageView& view) {
                const std::vector<EditorSection> sections =
                    columnWidth == WorkspacePanelPreferences::defaultPropertiesWidth
                        ? availableEditorSections(true)
                        : std::vector{EditorSection::singleWires, EditorSection::sideA, EditorSection::sideB};
                for (const EditorSection section : sections) {
                    page.setSelectedSection(section);
                    deliverPendingEvents();
                    const PropertiesPanelRegion* region = view.panels().region();
                    ASSERT_NE(region, nullptr);
                    ASSERT_EQ(region->width(), int(columnWidth));
                    const auto expectNothingCut = [&](const char* state) {
                        const QStringList cut = horizontallyCutWidgets(region);
                        EXPECT_TRUE(cut.isEmpty()) << language.toStdString() << ", column " << columnWidth << ", section "
                                                   << enumName(section).toStdString() << state
                                                   << ": nothing may run off the panel, but\n"
                                                   << cut.join(u'\n').toStdString();
                        const QStringList squeezed = squeezedWidgets(region);
                        EXPECT_TRUE(squeezed.isEmpty()) << language.toStdString() << ", column " << columnWidth
                                                        << ", section " << enumName(section).toStdString() << state
                                                        << ": every part must fit the width it is given, but\n"
                                                        << squeezed.join(u'\n').toStdString();
                    };
                    expectNothingCut("");
                    if (section == EditorSection::singleWires) {
                        // The ends connected to a connector show its choice and buttons.
                        for (auto* segment : region->findChildren<QPushButton*>(
                                 QRegularExpression(QStringLiteral("-connection-connector$"))))
                            segment->click();
                        deliverPendingEvents();
                        expectNothingCut(" with connected ends");
                    }
                }
            });
        }
    }
}

// The width in which a line edit draws its text, as its paint event lays
// it out: the style's contents rectangle less the text margins (a unit
// inside the field) and the line edit's own margin of 2 on each side.
int lineEditTextWidth(const QLineEdit& field) {
    QStyleOptionFrame option;
    option.initFrom(&field);
    option.rect = field.rect();
    option.lineWidth = field.hasFrame() ? field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &field) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    const QRect contents = field.style()->subElementRect(QStyle::SE_LineEditContents, &option, &field);
    return contents.marginsRemoved(field.textMargins()).width() - 2 * 2;
}

int comboBoxTextWidth(const QComboBox& box) {
    QStyleOptionComboBox option;
    option.initFrom(&box);
    option.rect = box.rect();
    option.editable = box.isEditable();
    return box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box).width();
}

// The largest values a field takes, as typed, by what it holds: lengths of
// up to 100 m (the longest the issue reports cut: 12500 and 100000 mm,
// 137.8 in), cross-sections up to 1000 mm² or AWG 0 to 40, counts of four
// digits.
QStringList largestTexts(const QWidget& editor, LengthDisplaySystem lengths, WireGaugeDisplaySystem gauges) {
    if (qobject_cast<const QComboBox*>(&editor)) return {QStringLiteral("2000")};
    if (dynamic_cast<const CrossSectionEditor*>(&editor))
        return gauges == WireGaugeDisplaySystem::metric ? QStringList{QStringLiteral("999.99"), QStringLiteral("0.0001")}
                                                        : QStringList{QStringLiteral("40")};
    return lengths == LengthDisplaySystem::metric
               ? QStringList{QStringLiteral("100000"), QStringLiteral("12500"), QStringLiteral("99999.9")}
               : QStringList{QStringLiteral("3937.01"), QStringLiteral("137.8")};
}

TEST_F(MainPageLayoutTest, EveryNumberFieldShowsTheLargestValueItTakesAtTheSmallestWidth) {
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("de")}) {
        for (const bool metric : {true, false}) {
            const LengthDisplaySystem lengths = metric ? LengthDisplaySystem::metric : LengthDisplaySystem::imperial;
            const WireGaugeDisplaySystem gauges = metric ? WireGaugeDisplaySystem::metric : WireGaugeDisplaySystem::awg;
            ScopedAppLocalizations localizations(language);
            MainPageController page;
            page.start();
            page.setLengthDisplaySystem(lengths);
            page.setWireGaugeDisplaySystem(gauges);
            page.singleWireEdits().addSingleWire();
            page.cableEdits().addInternalElement();
            page.cableEdits().addHarnessCovering();
            page.markingEdits().addJacketMarking();
            MainPageView view(page);
            // The narrowest window whose properties column keeps its
            // smallest width of 300 beside the 76 of the navigation and the
            // 240 of the drawing.
            view.resize(76 + 8 + 300 + 8 + 240, 800);
            view.show();
            deliverPendingEvents();
            int measured = 0;
            for (const EditorSection section : availableEditorSections(true)) {
                page.setSelectedSection(section);
                deliverPendingEvents();
                const PropertiesPanelRegion* region = view.panels().region();
                ASSERT_NE(region, nullptr);
                ASSERT_EQ(region->width(), 300);
                const QString where = language + (metric ? QStringLiteral(" metric, ") : QStringLiteral(" imperial, ")) + enumName(section);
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
                            op.transform.mapRect(op.inkRect.isValid() ? op.inkRect : op.rect).translated(canvasAt);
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

// For looking at: every section at 1280 x 800 in both languages, with the
// properties column at its default width and at its smallest.
VELTRION_FIXTURE_PICTURE(MainPageLayoutTest, main_page_sections) {
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("de")}) {
        for (const double columnWidth : {WorkspacePanelPreferences::defaultPropertiesWidth,
                                         WorkspacePanelPreferences::minPropertiesWidth}) {
            ScopedAppLocalizations localizations(language);
            withCardsShownAt(columnWidth, [&](MainPageController& page, MainPageView& view) {
                for (const EditorSection section : availableEditorSections(true)) {
                    page.setSelectedSection(section);
                    deliverPendingEvents();
                    deliverPendingEvents();
                    EXPECT_TRUE(view.grab().save(folder.file(QStringLiteral("section_%1_%2_%3.png")
                                                                 .arg(language)
                                                                 .arg(int(columnWidth))
                                                                 .arg(enumName(section)))));
                }
            });
        }
    }
}

}  // namespace
}  // namespace veltrion
