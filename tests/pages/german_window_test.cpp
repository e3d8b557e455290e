// The German window is whole and German at the narrowest column and at the
// default one: the wire-group card's summary, a colour name stored in a file
// (a format-1 "Green/Yellow" with values of its own) and the connector's
// cavity count.

#include "models/cable.h"
#include "models/cable_project.h"
#include "models/project_fixtures.h"
#include "models/wire.h"
#include "models/wire_group.h"
#include "pages/cable_end_edits.h"
#include "pages/main_page_controller.h"
#include "pages/main_page_panels.h"
#include "pages/main_page_preferences.h"
#include "pages/main_page_view.h"
#include "pages/wire_edits.h"
#include "preferences/workspace_panel_preferences.h"
#include "preferences/preference_test_stores.h"
#include "support/scoped_app_localizations.h"
#include "support/scoped_app_theme.h"
#include "widgets/app_theme.h"
#include "widgets/panels/editor_section.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QStyle>

namespace veltrion {
namespace {

using testing_support::deliverPendingEvents;

// What of the label's text its box does not hold: the text's lines as laid
// out at the label's font, against the label's width and height.
QString cutOf(const QLabel& label) {
    const QFontMetrics metrics(label.font());
    const QStringList lines = label.text().split(u'\n');
    int width = 0;
    for (const QString& line : lines) width = std::max(width, metrics.horizontalAdvance(line));
    const int height = metrics.lineSpacing() * int(lines.size());
    const QRect room = label.contentsRect();
    if (width <= room.width() && height <= room.height() + metrics.leading()) return {};
    return QStringLiteral("\"%1\" needs %2x%3 in %4x%5")
        .arg(label.text())
        .arg(width)
        .arg(height)
        .arg(room.width())
        .arg(room.height());
}

// The shown label below the widget whose text, lines joined, is the text.
const QLabel* labelShowing(const QWidget& root, const QString& text) {
    for (const QLabel* label : root.findChildren<QLabel*>()) {
        if (!label->isVisibleTo(&root)) continue;
        QString shown = label->text();
        shown.replace(u'\n', u' ');
        if (shown == text) return label;
    }
    return nullptr;
}

// Scrolls every scroll area around the widget so that it is in view.
void scrollIntoView(QWidget& widget) {
    for (QWidget* around = widget.parentWidget(); around; around = around->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(around)) area->ensureWidgetVisible(&widget, 0, 0);
    deliverPendingEvents();
}

class GermanWindowTest : public ::testing::TestWithParam<double> {
protected:
    GermanWindowTest() {
        page.start();
        page.wireEdits().setWireLabelMode(WireLabelMode::custom);
        page.wireEdits().setWireLabel(1, QStringLiteral("PE"));
        page.wireEdits().setWireLabel(2, QStringLiteral("Drain"));
        page.updateDrawing([](CableProject& project) {
            // As a format-1 file stores it: a name the palettes know, with
            // colour values of its own.
            project.cable()->wires[1]->color = WireColor(QStringLiteral("Green/Yellow"), {0xFF00FF00, 0xFFFFFF00});
        });
        const auto& wires = page.project().cable()->wires;
        page.wireEdits().createWireGroup(WireGroupType::pair, QString(), {wires[0]->id(), wires[1]->id()},
                                         GroupShieldType::foil, 20, 20, wires[2]->id(),
                                         WireGroupConstruction(WireGroupConstructionMode::none, 25));
        page.cableEndEdits().setConnector(CableSide::a, testing_support::fixtureConnector(QStringLiteral("XA"), 500));
        view = std::make_unique<MainPageView>(page);
        view->resize(1280, 800);
        view->show();
        deliverPendingEvents();
        page.preferences().setWorkspacePreferences(WorkspacePanelPreferences(
            WorkspacePanelPreferences::defaultNavigationWidth, false, GetParam(), false));
        deliverPendingEvents();
    }
    ~GermanWindowTest() override {
        view.reset();
    }

    // The label of the section showing the text, in view; a failure when
    // there is none.
    const QLabel* shown(EditorSection section, const QString& text) {
        page.setSelectedSection(section);
        deliverPendingEvents();
        const QLabel* label = labelShowing(*view->panels().region(), text);
        if (!label) {
            ADD_FAILURE() << "no label shows \"" << text.toStdString() << "\"";
            return nullptr;
        }
        scrollIntoView(*const_cast<QLabel*>(label));
        return label;
    }

    testing_support::ScopedAppTheme theme;
    testing_support::ScopedAppLocalizations german{u"de"};
    MainPageController page;
    std::unique_ptr<MainPageView> view;
};

TEST_P(GermanWindowTest, TheWireGroupSummaryIsWhole) {
    const QLabel* summary = shown(EditorSection::wires, QStringLiteral("Aderpaar · 1, PE · Foil · Drain: Drain"));
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(cutOf(*summary), QString()) << "column " << GetParam();
    // Its row holds it too.
    const QWidget* row = summary->parentWidget();
    EXPECT_TRUE(row->rect().contains(summary->geometry())) << "column " << GetParam();
}

TEST_P(GermanWindowTest, AStoredColourNameIsGermanAndWholeInTheWireList) {
    const QLabel* name = shown(EditorSection::wires, QStringLiteral("Grün / Gelb"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(cutOf(*name), QString()) << "column " << GetParam();
    // And its row, with the wire's size, holds the name.
    const QWidget* row = name->parentWidget()->parentWidget();
    EXPECT_TRUE(row->rect().contains(name->geometry().translated(name->parentWidget()->pos())))
        << "column " << GetParam();
    EXPECT_EQ(labelShowing(*view->panels().region(), QStringLiteral("Green/Yellow")), nullptr);
}

TEST_P(GermanWindowTest, TheCavityCountIsGerman) {
    const QLabel* count = shown(EditorSection::sideA, QStringLiteral("500 Steckerkammern"));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(cutOf(*count), QString());
}

INSTANTIATE_TEST_SUITE_P(NarrowestAndDefaultColumn, GermanWindowTest,
                         ::testing::Values(WorkspacePanelPreferences::minPropertiesWidth,
                                           WorkspacePanelPreferences::defaultPropertiesWidth));

}  // namespace
}  // namespace veltrion
