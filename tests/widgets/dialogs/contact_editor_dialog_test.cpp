/*
 * Checks the contact editor from the inside out: first the functions that turn numbers, enum
 * values and whole specifications into text, then the dialog state's parsing and range check with
 * no widget involved, and last the dialog itself, driven by simulated typing and clicks. The text
 * typed into the two cross-section fields goes through the same rules in both of the later stages:
 * blank means no value, a comma is a decimal separator, and the range is compared on submit. A
 * refused submit leaves the dialog open, an accepted one fills value().
 */
#include "widgets/dialogs/contact_editor_dialog.h"

#include "l10n/app_localizations.h"
#include "l10n/app_localizations_context.h"

#include "widgets/editor_test_support.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <limits>

namespace veltrion {
namespace {

using Catalogue = testing_support::ScopedCatalogue;

// Rounding happens at six decimals and trailing zeros are dropped: 1.2345678 becomes 1.234568,
// while 0.0000001 rounds to nothing and is written as plain 0. The value 1.5e-6 must come out as
// 0.000002, so a formatter that switches to exponents for small numbers would break this.
TEST(ContactEditorDialogTest, OptionalNumberWritesWholeValuesAsIntegersAndOthersWithSixDecimalsAtMost) {
    EXPECT_EQ(optionalNumber(std::nullopt), u"");
    EXPECT_EQ(optionalNumber(2.0), u"2");
    EXPECT_EQ(optionalNumber(0.5), u"0.5");
    EXPECT_EQ(optionalNumber(1.2345678), u"1.234568");
    EXPECT_EQ(optionalNumber(0.0000001), u"0");
    EXPECT_EQ(optionalNumber(1.5e-6), u"0.000002");
}

// The label functions take the catalogue as an argument, so both languages can be compared side by
// side without installing either of them.
TEST(ContactEditorDialogTest, LabelsInBothCatalogues) {
    const auto en = lookupAppLocalizations(u"en");
    const auto de = lookupAppLocalizations(u"de");
    EXPECT_EQ(contactTechnologyLabel(ContactTechnology::solderCup, *en), u"Solder cup");
    EXPECT_EQ(contactTechnologyLabel(ContactTechnology::other, *en), u"Other");
    EXPECT_EQ(contactTechnologyLabel(ContactTechnology::other, *de), u"Sonstige");
    EXPECT_EQ(contactTechnologyLabel(ContactTechnology::springClamp, *de), u"Federzugklemme");
    EXPECT_EQ(contactTechnologyLabel(ContactTechnology::unspecified, *de), u"Nicht angegeben");
    EXPECT_EQ(contactInterfaceFormLabel(ContactInterfaceForm::socket, *de), u"Buchse");
    EXPECT_EQ(contactInterfaceFormLabel(ContactInterfaceForm::pin, *en), u"Pin");
}

// The summary is a list of parts joined by " · ". Technology and interface form are present in
// each case, while the range and the description drop out together with their separator when they
// are missing.
TEST(ContactEditorDialogTest, SummaryJoinsLabelsRangeAndDescription) {
    const auto en = lookupAppLocalizations(u"en");
    struct Case {
        std::optional<double> minimum, maximum;
        QString description;
        const char16_t* expected;
    };
    // One missing bound turns the range into "≤" or "≥" with the bound that is left. The
    // description is not trimmed: " x " keeps its spaces, which is why two spaces follow the last
    // separator in the third case.
    const Case cases[] = {
        {0.5, 1.5, QStringLiteral("Gold plated"), u"Crimp · Pin · 0.5–1.5 mm² · Gold plated"},
        {std::nullopt, 2.5, {}, u"Crimp · Pin · ≤ 2.5 mm²"},
        {0.25, std::nullopt, QStringLiteral(" x "), u"Crimp · Pin · ≥ 0.25 mm² ·  x "},
        {std::nullopt, std::nullopt, {}, u"Crimp · Pin"},
    };
    for (const Case& c : cases) {
        // Designated initializers have to follow the declaration order of the fields, so
        // reordering those fields breaks this call.
        const ContactSpecification specification({.technicalDescription = c.description,
                                                  .technology = ContactTechnology::crimp,
                                                  .interfaceForm = ContactInterfaceForm::pin,
                                                  .minimumCrossSectionMm2 = c.minimum,
                                                  .maximumCrossSectionMm2 = c.maximum});
        EXPECT_EQ(contactSpecificationSummary(specification, *en), QString::fromUtf16(c.expected));
    }
    // With nothing set, the two labels still appear as "Unspecified", so the summary is not empty.
    EXPECT_EQ(contactSpecificationSummary(ContactSpecification(), *en), u"Unspecified · Unspecified");
}

// A result has three outcomes: a value, no value without an error for blank text, or no value with
// an error. Callers have to look at the error to tell blank from refused.
TEST(ContactEditorDialogTest, ParsingReadsCommasAndRefusesAnythingButAPositiveFiniteNumber) {
    const QString refused = QStringLiteral("Enter a value greater than zero, or leave blank.");
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // In " 1,5 " the outer spaces are ignored and the comma counts as a decimal point, giving 1.5.
    // Exponents are accepted too, so "1e-2" gives 0.01.
    const Case accepted[] = {{"", std::nullopt}, {"   ", std::nullopt}, {" 1,5 ", 1.5}, {"2", 2.0}, {"1e-2", 0.01}};
    for (const Case& c : accepted) {
        const auto parsed = ContactEditorDialogState::parseOptional(QString::fromLatin1(c.text));
        EXPECT_EQ(parsed.value, c.value) << c.text;
        EXPECT_FALSE(parsed.error) << c.text;
    }
    // The comma is not a thousands separator: read as a decimal point in "1,000.5" it leaves two
    // points, as in "1.0.0". "1e400" is well formed but exceeds the range of a double, and zero is
    // refused along with negative numbers.
    for (const char* text : {"1,000.5", "0", "-1", "abc", "Infinity", "NaN", "1e400", "1.0.0"}) {
        const auto parsed = ContactEditorDialogState::parseOptional(QString::fromLatin1(text));
        EXPECT_FALSE(parsed.value) << text;
        // An empty optional is unequal to any string, so this also fails when no error was set.
        EXPECT_EQ(parsed.error, refused) << text;
    }
}

// One state object runs through all the cases, so submit() also has to clear the errors of the
// previous run: the second case sets the maximum error and the third expects it gone.
TEST(ContactEditorDialogTest, SubmitComparesTheRangeOnlyWhenBothValuesAreGood) {
    ContactEditorDialogState state{ContactSpecification()};
    struct Case {
        const char* minimum;
        const char* maximum;
        bool minimumError, maximumError;
    };
    // Equal bounds are a valid range. In the reversed range 2 to 1 the maximum carries the error,
    // and with "x" as minimum there is nothing to compare, so the maximum 1 stays without one.
    const Case cases[] = {
        {"2", "2", false, false}, {"2", "1", false, true}, {"x", "1", true, false}, {"", "", false, false}};
    for (const Case& c : cases) {
        state.minimum = QString::fromLatin1(c.minimum);
        state.maximum = QString::fromLatin1(c.maximum);
        const auto result = state.submit();
        EXPECT_EQ(result.has_value(), !c.minimumError && !c.maximumError) << c.minimum << " " << c.maximum;
        EXPECT_EQ(state.minimumError.has_value(), c.minimumError);
        EXPECT_EQ(state.maximumError.has_value(), c.maximumError);
    }
    // The last case left the state without errors, so the reversed range is entered again to read
    // the message. It is kept on the state, which is why the return value is not needed here.
    state.minimum = QStringLiteral("2");
    state.maximum = QStringLiteral("1");
    state.submit();
    EXPECT_EQ(state.maximumError, QStringLiteral("Maximum must be greater than or equal to minimum."));
}

// The catalogue is declared before the dialog, so it is in place when the dialog is built and is
// destroyed after it.
TEST(ContactEditorDialogTest, TypedValuesAreCheckedOnSubmitAndReturnedAsTyped) {
    Catalogue english("en");
    ContactEditorDialog dialog(ContactSpecification(), true);
    EXPECT_EQ(dialog.windowTitle(), u"Add Contact");
    auto* save = dialog.findChild<QPushButton*>(QStringLiteral("save-contact-editor"));
    ASSERT_TRUE(save);
    EXPECT_EQ(save->text(), u"Add");
    // The spy tells a refused save from an accepted one: the count stays 0 after the first click
    // and reaches 1 after the second.
    QSignalSpy finished(&dialog, &QDialog::finished);
    dialog.open();

    auto* minimum = dialog.findChild<QLineEdit*>(QStringLiteral("contact-minimum-cross-section"));
    auto* maximum = dialog.findChild<QLineEdit*>(QStringLiteral("contact-maximum-cross-section"));
    QTest::keyClicks(minimum, QStringLiteral("2"));
    QTest::keyClicks(maximum, QStringLiteral("1"));
    // Typing alone shows no error.
    const auto errorTexts = [&] {
        // The text is read anew on each call. A label counts only while it is visible, which also
        // requires its parents to be shown, so the dialog has to be open by now.
        QStringList shown;
        for (QLabel* label : dialog.findChildren<QLabel*>())
            if (label->isVisible() && label->text().startsWith(u"Maximum must")) shown << label->text();
        return shown;
    };
    EXPECT_TRUE(errorTexts().isEmpty());
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(errorTexts(), QStringList{QStringLiteral("Maximum must be greater than or equal to minimum.")});
    EXPECT_EQ(finished.count(), 0);

    // Key clicks add to what is already in the field, so without clearing it the text would become
    // "12,5".
    maximum->clear();
    QTest::keyClicks(maximum, QStringLiteral("2,5"));
    QTest::keyClicks(dialog.findChild<QPlainTextEdit*>(QStringLiteral("contact-technical-description")),
                     QStringLiteral(" Gold "));
    auto* technology = dialog.findChild<QComboBox*>(QStringLiteral("contact-technology"));
    technology->setCurrentIndex(1);
    // Qt emits activated for a choice made by the user and not for setCurrentIndex(), so the test
    // emits it itself.
    Q_EMIT technology->activated(1);
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_EQ(finished.count(), 1);
    // Stops the test here if there is no value, because the lines below dereference it.
    ASSERT_TRUE(dialog.value());
    EXPECT_EQ(dialog.value()->technicalDescription(), u" Gold ");
    EXPECT_EQ(dialog.value()->technology(), ContactTechnology::crimp);
    EXPECT_EQ(dialog.value()->minimumCrossSectionMm2(), 2.0);
    EXPECT_EQ(dialog.value()->maximumCrossSectionMm2(), 2.5);
}

// The constructor's second argument picks the wording: false gives the edit title and "Speichern",
// where true gave "Add Contact" and "Add" above.
TEST(ContactEditorDialogTest, CancelAnswersNoneAndGermanTextsFollowTheCatalogue) {
    Catalogue german("de");
    const ContactSpecification start({.technology = ContactTechnology::idc, .minimumCrossSectionMm2 = 0.5});
    ContactEditorDialog dialog(start, false);
    EXPECT_EQ(dialog.windowTitle(), u"Kontakt bearbeiten");
    EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("save-contact-editor"))->text(), u"Speichern");
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("contact-minimum-cross-section"))->text(), u"0.5");
    // The index is the position in the technology list, so inserting an entry before idc changes
    // this number.
    EXPECT_EQ(dialog.findChild<QComboBox*>(QStringLiteral("contact-technology"))->currentIndex(), 3);
    dialog.open();
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cancel-contact-editor")), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.value());
}

}  // namespace
}  // namespace veltrion
