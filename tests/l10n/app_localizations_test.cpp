/*
 * Checks the German and English catalogues through their common base class. It covers the choice
 * by locale, plain texts, messages with inserted texts, lookups by key with a caller's fallback,
 * and forms that depend on a count. Two constant catalogues serve the text tests, and tables of
 * rows run the same operation on both. The keyed operations are first brought to one signature, so
 * that a row can name the operation it asks. A new keyed operation has to be added to that list to
 * be covered here.
 */
#include "l10n/app_localizations.h"

#include "l10n/app_localizations_de.h"
#include "l10n/app_localizations_en.h"
#include "support/error_matchers.h"
#include "support/utf8.h"

#include <gtest/gtest.h>

#include <functional>

namespace veltrion {
namespace {

using testing_support::raisesStateError;

// Built with their default names "de" and "en". They are constant, so the tests can share them in
// any order.
const AppLocalizationsDe de;
const AppLocalizationsEn en;

TEST(AppLocalizations, LooksUpTheCatalogueByLanguageIgnoringRegionAndScript) {
    for (const char* name : {"de", "de_DE", "de_AT", "de_CH", "de-Latn-DE"}) {
        // This loop passes names as text, including the hyphenated "de-Latn-DE" with its script
        // part. The English loop below passes QLocale objects, so both ways of asking are covered.
        const auto catalogue = lookupAppLocalizations(QString::fromLatin1(name));
        EXPECT_FALSE(isEnglish(*catalogue)) << name;
        // A dynamic_cast on a pointer gives null for another class, so a wrong catalogue fails the
        // expectation without throwing.
        EXPECT_NE(dynamic_cast<const AppLocalizationsDe*>(catalogue.get()), nullptr) << name;
        EXPECT_EQ(catalogue->localeName(), QStringLiteral("de")) << name;
    }
    for (const char* name : {"en", "en_US", "en_GB"}) {
        const auto catalogue = lookupAppLocalizations(QLocale(QString::fromLatin1(name)));
        EXPECT_TRUE(isEnglish(*catalogue)) << name;
        EXPECT_EQ(catalogue->localeName(), QStringLiteral("en")) << name;
    }
    // A new catalogue on every lookup.
    EXPECT_NE(lookupAppLocalizations(u"de"), lookupAppLocalizations(u"de"));
}

TEST(AppLocalizations, RejectsOtherLanguagesNamingTheLocale) {
    // The tests compare just the start of the message, up to the quoted locale name and the full
    // stop. Wording after that may change freely.
    const QString prefix = QStringLiteral("AppLocalizations.delegate failed to load unsupported locale ");
    try {
        lookupAppLocalizations(u"fr_FR");
        // Reached when the lookup returns without throwing. FAIL also leaves the test, so the
        // second case is then not tried. An exception of another type passes this catch and fails
        // the test in the framework.
        FAIL() << "raised nothing";
    } catch (const StateError& error) {
        EXPECT_TRUE(error.message().startsWith(prefix + QStringLiteral("\"fr_FR\". "))) << error.what();
    }
    try {
        // Only the language is given. QLocale adds the usual territory itself, so the message has
        // to name "he_IL" and not "he".
        lookupAppLocalizations(QLocale(QLocale::Hebrew));
        FAIL() << "raised nothing";
    } catch (const StateError& error) {
        EXPECT_TRUE(error.message().startsWith(prefix + QStringLiteral("\"he_IL\"."))) << error.what();
    }
}

TEST(AppLocalizations, DelegateSupportsGermanAndEnglishAndLoadsAtOnce) {
    const AppLocalizationsDelegate delegate;
    EXPECT_TRUE(delegate.isSupported(QLocale(u"de_CH")));
    EXPECT_TRUE(delegate.isSupported(QLocale(u"en_US")));
    EXPECT_FALSE(delegate.isSupported(QLocale(u"fr")));
    // The delegate refuses the C locale, although a context built from "C" answers in English. The
    // fallback to English therefore belongs to the context and not to the delegate.
    EXPECT_FALSE(delegate.isSupported(QLocale::c()));
    EXPECT_FALSE(isEnglish(*delegate.load(QLocale(u"de_AT"))));
    EXPECT_TRUE(isEnglish(*delegate.load(QLocale(u"en"))));
    EXPECT_FALSE(delegate.shouldReload(AppLocalizationsDelegate()));
    // ASSERT stops the test here if the size differs, so the two index reads below cannot run past
    // the end of a shorter list. The order counts too: German is first, English second.
    ASSERT_EQ(supportedAppLocales().size(), 2);
    EXPECT_EQ(appLanguageCode(supportedAppLocales()[0]), QStringLiteral("de"));
    EXPECT_EQ(appLanguageCode(supportedAppLocales()[1]), QStringLiteral("en"));
}

TEST(AppLocalizations, KindFollowsTheConcreteCatalogueNotTheLocaleName) {
    // The locale name cannot decide the kind, because a caller may pass any name to the
    // constructor. Code that needs the language of the texts has to ask isEnglish and not compare
    // localeName.
    EXPECT_TRUE(isEnglish(en));
    EXPECT_FALSE(isEnglish(de));
    // A German catalogue built with another name is still German.
    EXPECT_FALSE(isEnglish(AppLocalizationsDe(QStringLiteral("en"))));
    EXPECT_EQ(de.localeName(), QStringLiteral("de"));
    EXPECT_EQ(en.localeName(), QStringLiteral("en"));
}

TEST(AppLocalizations, PlainTextsInBothLanguages) {
    struct Row {
        // A pointer to a member of the base class, so one row can be called on both the English
        // and the German object.
        QString (AppLocalizations::*text)() const;
        const char* english;
        const char* german;
    };
    const Row rows[] = {
        {&AppLocalizations::actionSave, "Save", "Speichern"},
        {&AppLocalizations::actionCancel, "Cancel", "Abbrechen"},
        {&AppLocalizations::preferencesDialogTitle, "Preferences", "Einstellungen"},
        {&AppLocalizations::languageSectionTitle, "Language", "Sprache"},
        {&AppLocalizations::languageAutomatic, "Automatic", "Automatisch"},
        {&AppLocalizations::languageAutomaticDescription, "Use the operating system or browser language.",
         "Betriebssystem- oder Browsersprache verwenden."},
        {&AppLocalizations::languageGerman, "German", "Deutsch"},
        {&AppLocalizations::languageGermanDescription, "Use German.", "Deutsch verwenden."},
        {&AppLocalizations::languageEnglish, "English", "Englisch"},
        {&AppLocalizations::languageEnglishDescription, "Use English.", "Englisch verwenden."},
    };
    for (const Row& row : rows) {
        // The parentheses around the member access are needed, because a call binds tighter than
        // the .* operator.
        EXPECT_EQ((en.*row.text)(), u8(row.english));
        EXPECT_EQ((de.*row.text)(), u8(row.german));
    }
}

TEST(AppLocalizations, TwoTextMessagesAddNoSeparator) {
    // The second text follows the first directly, so a caller who wants a blank has to supply it:
    // "A" with " B" gives "A B", while "A" with "B" gives "AB". An empty second text leaves no
    // trailing blank.
    EXPECT_EQ(en.drcEngineeringReviewRequired(QStringLiteral("Check splice."), QString()),
              QStringLiteral("Engineering review required: Check splice."));
    EXPECT_EQ(de.drcEngineeringReviewRequired(QStringLiteral("A"), QStringLiteral(" B")),
              u8("Technische Prüfung erforderlich: A B"));
    EXPECT_EQ(en.drcEngineeringReviewAcknowledged(QStringLiteral("A"), QStringLiteral("B")),
              QStringLiteral("Acknowledged engineering review remains active: AB"));
    EXPECT_EQ(de.drcEngineeringReviewAcknowledged(QStringLiteral("A"), QString()),
              u8("Bestätigte technische Prüfung ist weiterhin aktiv: A"));
    // Bound to a catalogue as a function value.
    const std::function<QString(const QString&, const QString&)> message =
        [&](const QString& a, const QString& b) { return de.drcEngineeringReviewRequired(a, b); };
    EXPECT_EQ(message(QStringLiteral("x"), QString()), u8("Technische Prüfung erforderlich: x"));
}

// Every keyed operation, asked through one signature.
using Keyed = std::function<QString(const AppLocalizations&, QStringView, const QString&)>;

// Pairs each operation with its name as text. The rows of a later test find their operation by
// this name, so the spelling here and in the rows has to agree.
std::vector<std::pair<const char*, Keyed>> keyedOperations() {
    // Wraps a member function that takes a key and a fallback. The inner lambda captures the
    // member pointer by value, because it is called after this outer call and its parameter are
    // gone.
    auto plain = [](QString (AppLocalizations::*op)(QStringView, const QString&) const) -> Keyed {
        return [op](const AppLocalizations& l, QStringView key, const QString& fallback) {
            return (l.*op)(key, fallback);
        };
    };
    return {
        {"technicalUiText", plain(&AppLocalizations::technicalUiText)},
        {"technicalUiSectionText", plain(&AppLocalizations::technicalUiSectionText)},
        {"technicalUiDetailText", plain(&AppLocalizations::technicalUiDetailText)},
        {"technicalUiEnumText", plain(&AppLocalizations::technicalUiEnumText)},
        {"screenshotUiTerm", plain(&AppLocalizations::screenshotUiTerm)},
        {"screenshotUiTerm2", plain(&AppLocalizations::screenshotUiTerm2)},
        {"drawingText", plain(&AppLocalizations::drawingText)},
        {"generatedTechnicalEnum", plain(&AppLocalizations::generatedTechnicalEnum)},
        {"uiTerminationDescription", plain(&AppLocalizations::uiTerminationDescription)},
        {"generatedWiringProblem", plain(&AppLocalizations::generatedWiringProblem)},
        {"generatedPreparationTerm", plain(&AppLocalizations::generatedPreparationTerm)},
        {"generatedPreparationProblem",
         [](const AppLocalizations& l, QStringView key, const QString& fallback) {
             // This operation takes one more text between key and fallback. It is fixed to "0 mm"
             // here to fit the common signature, which is why the expected row reads "greater than
             // 0 mm".
             return l.generatedPreparationProblem(key, QStringLiteral("0 mm"), fallback);
         }},
        {"generatedManufacturingTerm", plain(&AppLocalizations::generatedManufacturingTerm)},
    };
}

// "other" is treated like a key that does not exist, and so is the empty key. A caller may
// therefore pass a key it is unsure of and still gets its own text back unchanged.
TEST(AppLocalizations, EveryKeyedOperationAnswersOtherAndUnknownKeysWithTheFallback) {
    const QString fallback = QStringLiteral("Caller's text");
    for (const auto& [name, operation] : keyedOperations()) {
        // The casts give both pointers the same type. Without them the braced list would mix two
        // classes and the loop would not compile.
        for (const AppLocalizations* catalogue : {static_cast<const AppLocalizations*>(&de),
                                                  static_cast<const AppLocalizations*>(&en)}) {
            EXPECT_EQ(operation(*catalogue, u"other", fallback), fallback) << name;
            EXPECT_EQ(operation(*catalogue, u"not_a_key", fallback), fallback) << name;
            EXPECT_EQ(operation(*catalogue, u"", fallback), fallback) << name;
        }
    }
}

TEST(AppLocalizations, KeyedOperationsAnswerTheirRows) {
    struct Row {
        const char* operation;
        const char* key;
        const char* english;  // nullptr: the English catalogue gives the fallback
        const char* german;
    };
    // The same key can have different texts in different operations. "cut_back" is
    // "Zurückgeschnitten" as a section text but "Zurückschneiden" as an enum text, and "metric_mm"
    // is "Metrisch (mm²)" in one and "Metrisch (mm)" in another. Each row therefore names its
    // operation as well as its key.
    const Row rows[] = {
        {"technicalUiText", "none", nullptr, "Kein"},
        {"technicalUiText", "metric_mm", nullptr, "Metrisch (mm²)"},
        {"technicalUiText", "individual_shield_present", nullptr, "Einzelschirm vorhanden"},
        {"technicalUiSectionText", "cut_back", nullptr, "Zurückgeschnitten"},
        {"technicalUiSectionText", "color_", nullptr, "Farbe:"},
        {"technicalUiSectionText", "splice", nullptr, "Spleiß"},
        {"technicalUiDetailText", "metric_mm", nullptr, "Metrisch (mm)"},
        {"technicalUiEnumText", "k_360_bond", nullptr, "360°-Kontaktierung"},
        {"technicalUiEnumText", "cut_back", nullptr, "Zurückschneiden"},
        {"screenshotUiTerm", "pin_terminal", nullptr, "Stiftkabelschuh"},
        {"screenshotUiTerm", "other_value", nullptr, "Sonstige"},
        {"screenshotUiTerm", "none", nullptr, "Kein Abschluss"},
        {"screenshotUiTerm", "not_available", nullptr, "Nicht verfügbar"},
        {"screenshotUiTerm2", "start_from_side_a", nullptr, "Start ab Seite A"},
        {"drawingText", "title_block_drawnBy", "DRAWN BY", "GEZEICHNET VON"},
        {"drawingText", "wire_group_custom", "Group", "Adergruppe"},
        {"drawingText", "schematic_not_to_scale", "Schematic – not to scale",
         "Schematische Darstellung – nicht maßstabsgetreu"},
        {"generatedTechnicalEnum", "greenYellow", "Green / Yellow", "Grün / Gelb"},
        {"generatedTechnicalEnum", "transparent", "Transparent", "Transparent"},
        {"uiTerminationDescription", "ringTerminalInsulated", "Generic schematic insulated ring terminal.",
         "Allgemeiner schematischer isolierter Ringkabelschuh."},
        {"generatedWiringProblem", "unavailableBackshell", "Unavailable backshell",
         "Nicht verfügbare Knickschutztülle"},
        {"generatedPreparationTerm", "reviewRequired", "Review required", "Prüfung erforderlich"},
        {"generatedPreparationProblem", "positiveStripLengthRequired", "Strip length must be greater than 0 mm.",
         "Die Abisolierlänge muss größer als 0 mm sein."},
        {"generatedPreparationProblem", "activeEngineeringReview", "An engineering review remains active.",
         "Eine technische Prüfung ist noch aktiv."},
        {"generatedManufacturingTerm", "strip", "Strip", "Abisolieren"},
        {"generatedManufacturingTerm", "source_wire_group", "Wire group", "Adergruppe"},
        {"generatedManufacturingTerm", "outer_jacket_exposure", "Outer jacket exposure",
         "Abmantelung des Außenmantels"},
        {"generatedManufacturingTerm", "reason_legacy_state",
         "uses a legacy state that does not define a physical operation",
         "verwendet einen Altdatenzustand ohne definierte physikalische Operation"},
    };
    const auto operations = keyedOperations();
    // No row expects this word as its text, so a missing entry cannot pass for a translation.
    const QString fallback = QStringLiteral("fallback");
    for (const Row& row : rows) {
        // Wrapping one side in QLatin1String compares the characters. Comparing the two char
        // pointers directly would compare addresses.
        const auto found = std::find_if(operations.begin(), operations.end(),
                                        [&](const auto& op) { return QLatin1String(op.first) == row.operation; });
        // Has to be an ASSERT, since the lines below dereference the iterator and a misspelt
        // operation name would leave it at the end.
        ASSERT_NE(found, operations.end()) << row.operation;
        const QString key = QString::fromLatin1(row.key);
        EXPECT_EQ(found->second(de, key, fallback), u8(row.german)) << row.operation << " " << row.key;
        // A null English text means that the English catalogue has no answer of its own, so the
        // caller's fallback is expected. The condition also keeps the null pointer away from u8.
        EXPECT_EQ(found->second(en, key, fallback), row.english ? u8(row.english) : fallback)
            << row.operation << " " << row.key;
    }
}

TEST(AppLocalizations, EnglishDrawingTextsWinOverTheCallersFallback) {
    // The caller offers "Custom" but gets "Group". For drawing texts the English catalogue has its
    // own wording, so the fallback does not show for a known key.
    EXPECT_EQ(en.drawingText(u"wire_group_custom", QStringLiteral("Custom")), QStringLiteral("Group"));
    // An insulated ferrule has no description of its own.
    EXPECT_EQ(de.uiTerminationDescription(u"ferruleInsulated", QStringLiteral("Own text.")),
              QStringLiteral("Own text."));
    // Keys are case-sensitive.
    EXPECT_EQ(de.generatedTechnicalEnum(u"Blue", QStringLiteral("Blue")), QStringLiteral("Blue"));
    EXPECT_EQ(de.generatedTechnicalEnum(u"blue", QStringLiteral("Blue")), QStringLiteral("Blau"));
}

TEST(AppLocalizations, CountSummariesChooseZeroOneAndOtherForms) {
    // Each count picks its own form: 3 and 1 give "3 cut items" and "1 conductor". Zero takes the
    // plural with the digit, as in "0 conductors". German "Leiter" reads the same for 1 and 2, so
    // the English rows show the choice more clearly.
    EXPECT_EQ(en.generatedCutSummary(3, 1), u8("3 cut items · 1 conductor"));
    EXPECT_EQ(de.generatedCutSummary(3, 1), u8("3 Zuschnitte · 1 Leiter"));
    EXPECT_EQ(en.generatedCutSummary(1, 0), u8("1 cut item · 0 conductors"));
    EXPECT_EQ(de.generatedCutSummary(0, 2), u8("0 Zuschnitte · 2 Leiter"));

    // Zero is not written the same way throughout the line. Conductors keep the digit, while
    // splices and shield connections switch to "no splices" or "keine Schirmverbindungen". So 0,
    // 0, 2 gives "0 conductors · no splices · 2 shield connections".
    EXPECT_EQ(en.generatedWiringSummary(0, 0, 2), u8("0 conductors · no splices · 2 shield connections"));
    EXPECT_EQ(de.generatedWiringSummary(0, 0, 2), u8("0 Leiter · keine Spleiße · 2 Schirmverbindungen"));
    EXPECT_EQ(en.generatedWiringSummary(1, 1, 0), u8("1 conductor · 1 splice · no shield connections"));
    EXPECT_EQ(de.generatedWiringSummary(12, 1, 1), u8("12 Leiter · 1 Spleiß · 1 Schirmverbindung"));
    EXPECT_EQ(de.generatedWiringSummary(2, 5, 0), u8("2 Leiter · 5 Spleiße · keine Schirmverbindungen"));
    // The separator is blank, middle dot (U+00B7), blank.
    EXPECT_TRUE(en.generatedCutSummary(2, 2).contains(QStringView(u" \u00B7 ")));
}

TEST(AppLocalizations, CableMaterialInsertsTextsUnchanged) {
    const QString size = u8("0.5 mm²");
    // Only the words around the inserted texts are translated, along with the choice between
    // "core" and "cores". "braid" stays "braid" in the German line, so a caller has to translate
    // colour and shield before passing them in.
    EXPECT_EQ(en.generatedCableMaterial(1, size, QStringLiteral("Grey"), QStringLiteral("braid")),
              u8("Cable, 1 core, 0.5 mm², Grey jacket, braid"));
    EXPECT_EQ(de.generatedCableMaterial(4, size, QStringLiteral("Grau"), QStringLiteral("braid")),
              u8("Kabel, 4 Adern, 0.5 mm², Mantel Grau, braid"));
    // A dash in place of the size is inserted like any other text, with its commas kept.
    EXPECT_EQ(de.generatedCableMaterial(1, u8("—"), QStringLiteral("Rot"), QStringLiteral("foil")),
              u8("Kabel, 1 Ader, —, Mantel Rot, foil"));
    // Zero cores takes the plural form, as the conductor counts do.
    EXPECT_TRUE(en.generatedCableMaterial(0, size, QStringLiteral("Grey"), QString())
                    .startsWith(QStringLiteral("Cable, 0 cores, ")));
}

TEST(AppLocalizations, PluralRulesOfBothLanguages) {
    for (const char* locale : {"de", "en"}) {
        const QString name = QString::fromLatin1(locale);
        // The third argument tells whether the message has a text of its own for zero. Without it,
        // 0 falls under other; with it, 0 becomes zero. It makes no difference for 1.
        EXPECT_EQ(pluralForm(name, 0), PluralForm::other);
        EXPECT_EQ(pluralForm(name, 0, true), PluralForm::zero);
        EXPECT_EQ(pluralForm(name, 1), PluralForm::one);
        EXPECT_EQ(pluralForm(name, 1, true), PluralForm::one);
        EXPECT_EQ(pluralForm(name, 2), PluralForm::other);
        // 11 and 21 end in 1 but still take the plural. A rule that looked at the last digit, as
        // some languages need, would be wrong for both languages here.
        EXPECT_EQ(pluralForm(name, 11), PluralForm::other);
        EXPECT_EQ(pluralForm(name, 21), PluralForm::other);
    }
    // The zero and one texts are complete phrases, while the last text is put after the number,
    // which is why it starts with a blank.
    EXPECT_EQ(pluralText(u"en", 0, u"No cavities configured.", u"1 cavity", u" cavities"),
              QStringLiteral("No cavities configured."));
    // An empty zero text means there is no special form, so 0 is written as a number with the
    // plural: "0 cavities".
    EXPECT_EQ(pluralText(u"en", 0, {}, u"1 cavity", u" cavities"), QStringLiteral("0 cavities"));
    EXPECT_EQ(pluralText(u"de", 101, u"keine", u"1 Steckerkammer", u" Steckerkammern"),
              QStringLiteral("101 Steckerkammern"));
}

}  // namespace
}  // namespace veltrion
