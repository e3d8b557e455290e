/*
 * Checks the wording for how a conductor end is prepared: the status line, the list of problems,
 * and the shield and length texts. Each test fills an EndPreparation or a shield value by hand and
 * passes it with a unit system and a text catalogue to the formatting functions. English and
 * German are compared on the same data, so wording may differ but order and selection may not. One
 * test swaps in a catalogue of its own to provoke equal texts.
 */
#include "cut_list/conductor_preparation_format.h"

#include "l10n/app_localizations.h"

#include <gtest/gtest.h>

#include <limits>

namespace veltrion {
namespace {

using Issue = ConductorPreparationIssue;
using ShieldIssue = IndividualWireShieldValidationIssue;
using Blocker = ConductorPreparationReleaseBlocker;
using Status = ConductorPreparationStatus;
using Mode = IndividualWireShieldMode;
using Material = IndividualWireShieldMaterial;

// Both catalogues are created once at namespace scope and only read by the tests, which
// dereference them for each call.
const auto english = lookupAppLocalizations(u"en");
const auto german = lookupAppLocalizations(u"de");
constexpr auto metric = LengthDisplaySystem::metric;
constexpr auto imperial = LengthDisplaySystem::imperial;

// An empty length means that none was given, which is different from zero. The issues are set by
// the caller and need not agree with the length.
IndividualShieldPreparation shield(Material material, Mode mode, std::optional<double> length,
                                   InsertionOrderedSet<ShieldIssue> issues = {}) {
    return IndividualShieldPreparation(material, mode, length, std::move(issues));
}

TEST(ConductorPreparationFormat, StatusTextsWithTheirProblems) {
    // Empty options describe an end that is ready, and its status text is the bare word without
    // colon or problems.
    const EndPreparation ready({});
    EXPECT_EQ(preparationStatusText(ready, metric, *english), QStringLiteral("Ready"));
    EXPECT_EQ(preparationStatusText(ready, metric, *german), QStringLiteral("Bereit"));

    // The status word is followed by a colon and the problem sentences, joined by spaces. Two
    // issues give two sentences; the invalidPreparation blocker adds no third.
    const EndPreparation tinned({.status = Status::blocked,
                                 .releaseBlockers = {Blocker::invalidPreparation},
                                 .validationIssues = {Issue::positiveStripLengthRequired,
                                                      Issue::positiveTinningLengthRequired}});
    EXPECT_EQ(preparationStatusText(tinned, metric, *english),
              QStringLiteral("Blocked: Strip length must be greater than 0 mm. "
                             "Tinning length must be greater than 0 mm."));
    // The unit system is independent of the language: the same data with imperial units reads "0
    // in" within a German sentence.
    EXPECT_EQ(preparationStatusText(tinned, imperial, *german),
              QStringLiteral("Gesperrt: Die Abisolierlänge muss größer als 0 in sein. "
                             "Die Verzinnungslänge muss größer als 0 in sein."));

    // With no validation issues the blocker itself supplies the sentence after the colon.
    const EndPreparation reviewed({.status = Status::reviewRequired,
                                   .releaseBlockers = {Blocker::activeEngineeringReview}});
    EXPECT_EQ(preparationStatusText(reviewed, metric, *english),
              QStringLiteral("Review required: An engineering review remains active."));
    EXPECT_EQ(preparationStatusText(reviewed, metric, *german),
              QStringLiteral("Prüfung erforderlich: Eine technische Prüfung ist noch aktiv."));

    const EndPreparation missing({.status = Status::blocked, .releaseBlockers = {Blocker::endpointMissing}});
    EXPECT_EQ(preparationStatusText(missing, metric, *german), QStringLiteral("Gesperrt: Der Leiterendpunkt fehlt."));
}

TEST(ConductorPreparationFormat, ProblemsInOrderEachOnce) {
    // The output order is fixed by the formatter, not by the options: validation issues first,
    // then shield issues, then blockers. The review blocker is therefore listed last, although the
    // options name it first.
    const EndPreparation end({.status = Status::reviewRequired,
                              .releaseBlockers = {Blocker::activeEngineeringReview, Blocker::invalidPreparation},
                              .validationIssues = {Issue::stripLengthNotFinite, Issue::tinningExceedsStripLength},
                              .individualShield = shield(Material::braid, Mode::exposed, -1.0,
                                                         {ShieldIssue::lengthNegative})});
    EXPECT_EQ(preparationProblemDescriptions(end, metric, *english),
              (QStringList{"Strip length must be finite.", "Tinning length cannot exceed strip length.",
                           "Shield preparation length cannot be negative.",
                           "An engineering review remains active."}));
    // Same end and same order as in English, which shows that the order does not depend on the
    // catalogue.
    EXPECT_EQ(preparationProblemDescriptions(end, metric, *german),
              (QStringList{"Die Abisolierlänge muss endlich sein.",
                           "Die Verzinnungslänge darf die Abisolierlänge nicht überschreiten.",
                           "Die Schirmvorbereitungslänge darf nicht negativ sein.",
                           "Eine technische Prüfung ist noch aktiv."}));

    // Every finding has a text; only invalidPreparation adds none of its own.
    const EndPreparation all({.releaseBlockers = {Blocker::invalidPreparation},
                              .validationIssues = {Issue::stripLengthNegative, Issue::tinningLengthNotFinite,
                                                   Issue::tinningLengthNegative},
                              .individualShield = shield(Material::foil, Mode::pulledBack, std::nullopt,
                                                         {ShieldIssue::lengthMissing, ShieldIssue::lengthNotFinite,
                                                          ShieldIssue::positiveLengthRequired})});
    // The texts come from the recorded issues and not from a fresh look at the length. The shield
    // here has no length at all, yet "is required", "must be finite" and "must be greater than 0
    // in" are all listed. No status was set either, so the list does not wait for a blocked
    // status.
    EXPECT_EQ(preparationProblemDescriptions(all, imperial, *english),
              (QStringList{"Strip length cannot be negative.", "Tinning length must be finite.",
                           "Tinning length cannot be negative.", "Shield preparation length is required.",
                           "Shield preparation length must be finite.",
                           "Shield preparation length must be greater than 0 in."}));
}

// A catalogue whose texts repeat: the list keeps the first of equal texts.
class RepeatingCatalogue : public AppLocalizations {
public:
    // The language code and the default CatalogueLanguage merely satisfy the base constructor; the
    // test looks at problem texts alone.
    RepeatingCatalogue() : AppLocalizations(QStringLiteral("en"), CatalogueLanguage{}) {}
    // Ignores its arguments, so different problems end in identical text.
    QString generatedPreparationProblem(QStringView, const QString&, const QString&) const override {
        return QStringLiteral("Check the lengths.");
    }
// Generates an override that returns an empty string for a text without parameters. Any text
// function that is pure virtual in the base needs an override in this class, or the test below
// could not create an object of it. The macro is undefined again after its last use.
#define VELTRION_EMPTY(name) \
    QString name() const override { return {}; }
    VELTRION_EMPTY(actionSave)
    VELTRION_EMPTY(actionCancel)
    VELTRION_EMPTY(preferencesDialogTitle)
    VELTRION_EMPTY(languageSectionTitle)
    VELTRION_EMPTY(languageAutomatic)
    VELTRION_EMPTY(languageAutomaticDescription)
    VELTRION_EMPTY(languageGerman)
    VELTRION_EMPTY(languageGermanDescription)
    VELTRION_EMPTY(languageEnglish)
    VELTRION_EMPTY(languageEnglishDescription)
#undef VELTRION_EMPTY
    QString drcEngineeringReviewRequired(const QString&, const QString&) const override { return {}; }
    // The texts with parameters are written out because the macro covers only functions without
    // any.
    QString drcEngineeringReviewAcknowledged(const QString&, const QString&) const override { return {}; }
    QString generatedCutSummary(int, int) const override { return {}; }
    QString generatedWiringSummary(int, int, int) const override { return {}; }
    QString generatedCableMaterial(int, const QString&, const QString&, const QString&) const override { return {}; }
};

TEST(ConductorPreparationFormat, RepeatedTextsAreListedOnce) {
    // Two issues and one blocker give the same sentence, so three findings shrink to one entry.
    // Duplicates are judged by the finished text, not by the kind of finding.
    const EndPreparation end({.releaseBlockers = {Blocker::activeEngineeringReview},
                              .validationIssues = {Issue::stripLengthNegative, Issue::tinningLengthNegative}});
    EXPECT_EQ(preparationProblemDescriptions(end, metric, RepeatingCatalogue()), QStringList{"Check the lengths."});
}

TEST(ConductorPreparationFormat, ShieldAndLengthTexts) {
    // NaN stands for a length that is present but unusable, as opposed to one that is absent.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each row holds the input and both expected texts. No shield gives an empty text, and normal
    // mode leaves the length out even though 5.0 is set. Other modes append it: absent reads "Not
    // specified", NaN reads "Invalid", and a negative value is printed as it is. Lengths are held
    // in millimetres, so 25.4 becomes "1 in" in imperial units. German output keeps the decimal
    // point, as "-2.5 mm" shows.
    const struct {
        std::optional<IndividualShieldPreparation> shield;
        LengthDisplaySystem system;
        const char* en;
        const char* de;
    } cases[] = {
        {std::nullopt, metric, "", ""},
        {shield(Material::foilAndBraid, Mode::normal, 5.0), metric, "Foil + Braid / Normal", "Folie + Geflecht / Normal"},
        {shield(Material::braid, Mode::pulledBack, 12.0), metric, "Braid / Pulled back / 12 mm",
         "Geflecht / Zurückgezogen / 12 mm"},
        {shield(Material::foil, Mode::exposed, std::nullopt), metric, "Foil / Exposed / Not specified",
         "Folie / Freigelegt / Nicht angegeben"},
        {shield(Material::foil, Mode::exposed, nan), metric, "Foil / Exposed / Invalid", "Folie / Freigelegt / Ungültig"},
        {shield(Material::braid, Mode::exposed, -2.5), metric, "Braid / Exposed / -2.5 mm",
         "Geflecht / Freigelegt / -2.5 mm"},
        {shield(Material::braid, Mode::exposed, 25.4), imperial, "Braid / Exposed / 1 in", "Geflecht / Freigelegt / 1 in"},
    };
    for (const auto& c : cases) {
        // The expected texts are plain char strings, so they are decoded as UTF-8; the umlauts in
        // the German column depend on it.
        EXPECT_EQ(individualShieldPreparationText(c.shield, c.system, *english), QString::fromUtf8(c.en));
        EXPECT_EQ(individualShieldPreparationText(c.shield, c.system, *german), QString::fromUtf8(c.de));
    }
    // The length and shield parts are also checked on their own, since callers can ask for them
    // without the combined text.
    EXPECT_EQ(preparationLengthText(std::nullopt, metric, *english), QStringLiteral("Not specified"));
    EXPECT_EQ(preparationLengthText(0.5, metric, *english), QStringLiteral("0.5 mm"));
    EXPECT_EQ(individualShieldModeText(Mode::pulledBack, *english), QStringLiteral("Pulled back"));
    EXPECT_EQ(individualShieldMaterialText(Material::foilAndBraid, *german), QStringLiteral("Folie + Geflecht"));
}

}  // namespace
}  // namespace veltrion
