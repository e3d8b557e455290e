#include "pages/main_page_controller.h"
#include "pages/main_page_panels.h"
#include "pages/main_page_view.h"
#include "preferences/preference_test_stores.h"
#include "support/scoped_app_localizations.h"
#include "widgets/app_theme.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>

#include <memory>

namespace veltrion {
namespace {

using testing_support::deliverPendingEvents;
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

TEST_F(MainPageLayoutTest, EverySectionFitsItsPanelsWidthInBothLanguages) {
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("de")}) {
        ScopedAppLocalizations localizations(language);
        MainPageController page;
        page.start();
        // Cards in the lists that have them, so that their rows are measured too.
        page.edits().addSingleWire();
        page.edits().addInternalElement();
        page.edits().addHarnessCovering();
        page.edits().addJacketMarking();
        MainPageView view(page);
        view.resize(1280, 800);
        view.show();
        deliverPendingEvents();
        for (const EditorSection section : availableEditorSections(true)) {
            page.setSelectedSection(section);
            deliverPendingEvents();
            const PropertiesPanelRegion* region = view.panels().region();
            ASSERT_NE(region, nullptr);
            EXPECT_EQ(region->width(), 360);
            const auto expectNothingCut = [&](const char* state) {
                const QStringList cut = horizontallyCutWidgets(region);
                EXPECT_TRUE(cut.isEmpty()) << language.toStdString() << ", section " << enumName(section).toStdString()
                                           << state << ": nothing may run off the panel, but\n"
                                           << cut.join(u'\n').toStdString();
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
    }
}

}  // namespace
}  // namespace veltrion
