/*
 * Drives the colour pickers as both the model and the user would. New arguments stand for a model
 * change and must move the selection silently, while the box's activated signal stands for the
 * user's pick and must reach the callback if it names a palette colour. The other tests measure
 * whether names fit into a narrow box, sample pixels of the swatch icon and read the German texts,
 * for which they switch the application's catalogue for a while.
 */
#include "widgets/color_pickers.h"

#include "l10n/app_localizations.h"
#include "l10n/app_localizations_context.h"
#include "widgets/editor_test_support.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QSignalSpy>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QVBoxLayout>

#include <vector>

namespace veltrion {
namespace {

TEST(ColorPickersTest, OffersTheBasicColoursAndReportsOnlyTheUsersChoice) {
    std::vector<WireColor> chosen;
    // The callback appends to a local vector, so an empty vector later proves that nothing was
    // reported. The vector is declared first and so outlives the picker.
    CableColorPicker picker({.color = basicWireColor(u"Red"),
                             .onChanged = [&chosen](const WireColor& color) { chosen.push_back(color); }});
    WireColorComboBox* box = picker.comboBox();
    // The later steps rely on this order: palette entries fill indexes 0 to 10, and index 11 is
    // free for a colour from outside.
    ASSERT_EQ(box->count(), 11);
    EXPECT_EQ(box->itemText(0), u"White");
    EXPECT_EQ(box->itemText(10), u"Green / Yellow");
    EXPECT_EQ(box->currentText(), u"Red");

    // From the model: the index changes, nothing is reported.
    QSignalSpy indexChanges(box, &QComboBox::currentIndexChanged);
    picker.setArguments({.color = basicWireColor(u"Blue"),
                         .onChanged = [&chosen](const WireColor& color) { chosen.push_back(color); }});
    // The spy shows that the box really moved, so the empty list below means a silent change and
    // not a change that failed to happen.
    EXPECT_EQ(indexChanges.count(), 1);
    EXPECT_EQ(box->currentText(), u"Blue");
    EXPECT_TRUE(chosen.empty());

    // Outside the palette: shown as an entry of its own after the palette's
    // (never blank); picking it reports nothing.
    picker.setArguments({.color = WireColor(QStringLiteral("Teal"), {0xFF008080}),
                         .onChanged = [&chosen](const WireColor& color) { chosen.push_back(color); }});
    ASSERT_EQ(box->count(), 12);
    EXPECT_EQ(box->currentIndex(), 11);
    EXPECT_EQ(box->currentText(), u"Teal");
    EXPECT_FALSE(box->itemIcon(11).isNull());
    // The signal is emitted by hand in place of a click. Index 11 is the extra entry and has no
    // palette colour to report.
    Q_EMIT box->activated(11);
    EXPECT_TRUE(chosen.empty());
    // Another colour outside takes the same entry; a palette colour drops it.
    picker.setArguments({.color = WireColor(QStringLiteral("Orange"), {0xFFFFA500}),
                         .onChanged = [&chosen](const WireColor& color) { chosen.push_back(color); }});
    EXPECT_EQ(box->count(), 12);
    EXPECT_EQ(box->currentText(), u"Orange");
    // Going back to the palette must shrink the box to 11 entries, or the stale name would remain
    // on offer.
    picker.setArguments({.color = basicWireColor(u"Grey"),
                         .onChanged = [&chosen](const WireColor& color) { chosen.push_back(color); }});
    EXPECT_EQ(box->count(), 11);
    EXPECT_EQ(box->currentText(), u"Grey");
    // Puts the extra entry back, so that the picks below start from a box holding 12 entries and
    // the shown colour is one from outside.
    picker.setArguments({.color = WireColor(QStringLiteral("Teal"), {0xFF008080}),
                         .onChanged = [&chosen](const WireColor& color) { chosen.push_back(color); }});
    EXPECT_TRUE(chosen.empty());

    // Palette indexes must still match their colours while the extra entry is present: index 8 is
    // Black.
    Q_EMIT box->activated(8);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], basicWireColor(u"Black"));
    // An index of -1 means no entry and must not be used to look up a colour.
    Q_EMIT box->activated(-1);
    EXPECT_EQ(chosen.size(), 1u);
}

// Squeezed into a narrow column, the dropdown keeps room for every colour
// name beside its swatch ("Green / Y…" would read as another colour).
TEST(ColorPickersTest, TheDropdownShowsEveryColourNameWhole) {
    // The names differ in length between the languages, so both are measured.
    for (const char* language : {"en", "de"}) {
        SCOPED_TRACE(language);
        testing_support::ScopedCatalogue catalogue(language);
        QWidget column;
        auto* layout = new QVBoxLayout(&column);
        auto* box = new WireColorComboBox(basicWireColors(), &column);
        layout->addWidget(box);
        // The column is made narrow on purpose. It has to be shown and its events handled before
        // measuring, because the layout gives the box its width only then.
        column.resize(90, 60);
        column.show();
        QCoreApplication::processEvents();
        for (int i = 0; i < box->count(); ++i) {
            box->setCurrentIndex(i);
            // Describes the box to the style by hand, with the current text and icon, to ask how
            // much room is left for them once the frame and the arrow are taken off.
            QStyleOptionComboBox option;
            option.initFrom(box);
            option.currentText = box->currentText();
            option.currentIcon = box->itemIcon(i);
            option.iconSize = box->iconSize();
            const QRect field =
                box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
            // The room needed is the swatch, a gap of 4 pixels and the full text width. A narrower
            // field would cut the name short.
            const int needed = box->iconSize().width() + 4 + box->fontMetrics().horizontalAdvance(box->currentText());
            EXPECT_GE(field.width(), needed) << box->currentText().toStdString();
        }
    }
}

TEST(ColorPickersTest, SwatchHasABlackBorderAndAGradientForTwoColours) {
    // The size is asserted first because the pixel positions below assume a 24 by 24 image: x = 0
    // lies on the border and (12, 12) in the middle.
    const QImage one = wireColorSwatch(basicWireColor(u"Red")).pixmap(24, 24).toImage();
    ASSERT_EQ(one.size(), QSize(24, 24));
    EXPECT_EQ(one.pixelColor(0, 12), QColor(Qt::black));
    EXPECT_EQ(one.pixelColor(12, 12), QColor(0xFF, 0, 0));
    const QImage two = wireColorSwatch(basicWireColor(u"Green / Yellow")).pixmap(24, 24).toImage();
    EXPECT_EQ(two.pixelColor(23, 5), QColor(Qt::black));
    // Both green and yellow have a strong green part, so the red part tells them apart: it is low
    // near the left edge and high near the right one.
    EXPECT_GT(two.pixelColor(2, 12).green(), 100);
    EXPECT_LT(two.pixelColor(2, 12).red(), 40);
    EXPECT_GT(two.pixelColor(21, 12).red(), 200);
}

TEST(ColorPickersTest, CaptionsAndGermanNames) {
    // The catalogue is set for the whole application. The texts are copied out while German is
    // active and the setting is cleared before the checks, so that later tests don't inherit it.
    AppLocalizationsContext::setApplicationLocalizations(lookupAppLocalizations(QLocale(QLocale::German)));
    CableColorPicker cablePicker({.color = basicWireColor(u"Grey")});
    WireColorPicker wirePicker({.color = basicWireColor(u"Grey"), .label = QStringLiteral("Color")});
    const QString greenYellow = wirePicker.comboBox()->itemText(10);
    const QString cableCaption = cablePicker.findChild<QLabel*>()->text();
    AppLocalizationsContext::setApplicationLocalizations(nullptr);
    EXPECT_EQ(greenYellow, u"Grün / Gelb");
    EXPECT_EQ(cableCaption, u"Kabelfarbe");

    // A list passed in replaces the basic colours, and the selection index counts within that
    // list.
    WireColorPicker custom({.color = basicWireColor(u"Red"),
                            .colors = std::vector<WireColor>{basicWireColor(u"Red"), basicWireColor(u"Blue")}});
    EXPECT_EQ(custom.comboBox()->count(), 2);
    EXPECT_EQ(custom.comboBox()->currentIndex(), 0);
}

}  // namespace
}  // namespace veltrion
