/*
 * Checks how designRuleDisplayMessage turns the code and named parameters of a design rule issue
 * into a sentence in English or German. The cases are tables of issues with their two expected
 * texts, which expectMessages runs through both language catalogues under one length system. The
 * helper issue() gives its issues the same stored message, so that text in an output means the
 * function fell back to it. The last test formats areas through a small lambda and looks for the
 * number alone.
 */
#include "document/design_rule_display_message.h"

#include "drc/design_rule_issue.h"
#include "l10n/app_localizations_de.h"
#include "l10n/app_localizations_en.h"

#include <gtest/gtest.h>

namespace veltrion {
namespace {

using namespace Qt::StringLiterals;

// The default message matches no catalogue text on purpose: a case that expects "English message."
// proves the fallback, and the others prove that the stored message was replaced. Severity and
// location are the same for all issues made here, so differences between the texts come from the
// code, the parameters, the catalogue or the length system.
DesignRuleIssue issue(const QString& code, DesignRuleParameters parameters = {},
                      const QString& message = u"English message."_s) {
    return DesignRuleIssue(code, DesignRuleSeverity::error, message, {DesignRuleLocation::cableRun(u"R1"_s)},
                           std::move(parameters));
}

// Holds one issue with its complete expected sentence in each language, so wording, punctuation
// and spacing are compared exactly.
struct MessageCase {
    DesignRuleIssue issue;
    QString english;
    QString german;
};

// Applies one length system to the whole table, so metric and imperial cases need separate calls.
void expectMessages(const std::vector<MessageCase>& cases,
                    LengthDisplaySystem system = LengthDisplaySystem::metric) {
    const AppLocalizationsEn english;
    const AppLocalizationsDe german;
    for (const MessageCase& entry : cases) {
        // EXPECT lets the loop carry on after a mismatch, so one run reports the other failing
        // cases too. The issue code is printed to identify the case; codes that appear twice in a
        // table are told apart by the expected text.
        EXPECT_EQ(designRuleDisplayMessage(entry.issue, system, english), entry.english)
            << entry.issue.code().toStdString();
        EXPECT_EQ(designRuleDisplayMessage(entry.issue, system, german), entry.german)
            << entry.issue.code().toStdString();
    }
}

// Parameters choose the wording as well as filling it in. For ENGINEERING_REVIEW_REQUIRED,
// acknowledged changes the opening and sourceMissing appends a sentence. For the contact cross
// section, belowMinimum picks between the minimum and maximum texts, and the unnamed and
// undesignated flags put a translated placeholder where the connector or cavity name would stand.
TEST(DesignRuleDisplayMessageTest, EveryCodeInBothLanguages) {
    // The jacket window case splits "overlap,,duplicateId,strange" at the commas: the empty part
    // is dropped, the two known names are translated, and the unknown "strange" is shown as it is
    // in both languages. Lengths and areas are formatted differently: German keeps the point in
    // 12.5 mm but writes 0,5 mm². Areas are rounded to six decimals, so 1.2345678 becomes
    // 1.234568, or 1,234568 in German.
    expectMessages({
        {issue(u"JACKET_WINDOWS_INVALID"_s, {{u"issues"_s, u"overlap,,duplicateId,strange"_s}}),
         u"CableRun jacket windows are invalid: jacket windows must not overlap, window IDs must be unique, strange."_s,
         u"Die Mantelfenster des Kabellaufs sind ungültig: Mantelfenster dürfen sich nicht überlappen, "
         u"Fenster-IDs müssen eindeutig sein, strange."_s},
        {issue(u"INDIVIDUAL_SHIELD_LENGTH_REQUIRED"_s),
         u"Individual shield preparation length must be greater than 0 mm."_s,
         u"Die Vorbereitungslänge des Einzelschirms muss größer als 0 mm sein."_s},
        {issue(u"INDIVIDUAL_SHIELD_LENGTH_INVALID"_s),
         u"Individual shield preparation length must be finite and greater than 0 mm."_s,
         u"Die Vorbereitungslänge des Einzelschirms muss endlich und größer als 0 mm sein."_s},
        {issue(u"SINGLE_WIRE_STRIP_EXCEEDS_LENGTH"_s,
               {{u"stripTotalMm"_s, 12.5}, {u"rawCutLengthMm"_s, 10.0}}),
         u"Single-wire strip lengths total 12.5 mm and exceed its 10 mm raw cut length."_s,
         u"Die Abisolierlängen der Einzelleitung betragen zusammen 12.5 mm und überschreiten ihre "
         u"Rohzuschnittlänge von 10 mm."_s},
        {issue(u"SINGLE_WIRE_STRIP_EQUALS_LENGTH"_s, {{u"rawCutLengthMm"_s, 10.0}}),
         u"Single-wire strip lengths consume its complete 10 mm raw cut length."_s,
         u"Die Abisolierlängen beanspruchen die gesamte Rohzuschnittlänge der Einzelleitung von 10 mm."_s},
        {issue(u"ENGINEERING_REVIEW_REQUIRED"_s, {{u"explanation"_s, u"check it."_s}}),
         u"Engineering review required: check it."_s, u"Technische Prüfung erforderlich: check it."_s},
        {issue(u"ENGINEERING_REVIEW_REQUIRED"_s,
               {{u"acknowledged"_s, true}, {u"sourceMissing"_s, true}, {u"explanation"_s, u"x."_s}}),
         u"Acknowledged engineering review remains active: x. The referenced source is no longer present."_s,
         u"Bestätigte technische Prüfung ist weiterhin aktiv: x. Die referenzierte Quelle ist nicht mehr vorhanden."_s},
        {issue(u"SPLICE_CROSS_SIDE"_s, {{u"splice"_s, u"K1"_s}}),
         u"Electrical splice K1 contains connections from both Side A and Side B."_s,
         u"Der elektrische Spleiß K1 enthält Verbindungen von Seite A und Seite B."_s},
        {issue(u"SPLICE_CONNECTOR_CONFLICT"_s, {{u"cavity"_s, u"X1/3"_s}}),
         u"A splice endpoint is also assigned to connector cavity X1/3."_s,
         u"Ein Spleißendpunkt ist zugleich der Steckverbinderkavität X1/3 zugewiesen."_s},
        {issue(u"CONN_ASSIGNED_CAVITY_UNDESIGNATED"_s), u"An assigned connector cavity has no designation."_s,
         u"Eine belegte Steckverbinderkavität hat keine Bezeichnung."_s},
        {issue(u"CONN_DUPLICATE_CAVITY_DESIGNATION"_s, {{u"designation"_s, u"4"_s}}),
         u"Connector cavity designation \"4\" is used more than once."_s,
         u"Die Steckverbinderkavität-Bezeichnung „4“ wird mehrfach verwendet."_s},
        {issue(u"CONTACT_CONDUCTOR_CROSS_SECTION_OUT_OF_RANGE"_s, {{u"connector"_s, u"X1"_s},
                                                                   {u"cavity"_s, u"2"_s},
                                                                   {u"crossSectionMm2"_s, 0.5},
                                                                   {u"belowMinimum"_s, true},
                                                                   {u"minimumMm2"_s, 1.0}}),
         u"Connector X1, cavity 2: conductor 0.5 mm² is below the contact minimum 1 mm²."_s,
         u"Steckverbinder X1, Kavität 2: Der Leiterquerschnitt 0,5 mm² unterschreitet den Mindestquerschnitt "
         u"des Kontakts von 1 mm²."_s},
        {issue(u"CONTACT_CONDUCTOR_CROSS_SECTION_OUT_OF_RANGE"_s, {{u"connectorUnnamed"_s, true},
                                                                   {u"cavityUndesignated"_s, true},
                                                                   {u"crossSectionMm2"_s, 2.5},
                                                                   {u"belowMinimum"_s, false},
                                                                   {u"maximumMm2"_s, 1.2345678}}),
         u"Connector unnamed connector, cavity undesignated cavity: conductor 2.5 mm² exceeds the contact "
         u"maximum 1.234568 mm²."_s,
         u"Steckverbinder unbenannter Steckverbinder, Kavität unbezeichnete Kavität: Der Leiterquerschnitt "
         u"2,5 mm² überschreitet den Höchstquerschnitt des Kontakts von 1,234568 mm²."_s},
        {issue(u"SHIELD_DESTINATION_MISSING_CONNECTOR"_s),
         u"The shield termination references a connector that is not installed on this cable end."_s,
         u"Der Schirmabschluss verweist auf einen Steckverbinder, der an diesem Kabelende nicht montiert ist."_s},
        {issue(u"SHIELD_DESTINATION_MISSING_BACKSHELL"_s),
         u"The shield termination references a backshell that is not installed on this cable end."_s,
         u"Der Schirmabschluss verweist auf eine Knickschutztülle, die an diesem Kabelende nicht montiert ist."_s},
        {issue(u"GROUP_TWIST_LAY_INVALID"_s),
         u"An active twisted group requires a finite positive lay length."_s,
         u"Eine aktive verdrillte Gruppe benötigt eine endliche positive Schlaglänge."_s},
        {issue(u"MARK_EXACT_POSITION_INVALID"_s),
         u"The exact jacket-marking position is outside the cable."_s,
         u"Die exakte Position der Mantelkennzeichnung liegt außerhalb des Kabels."_s},
        {issue(u"MARK_REPEAT_CONFIGURATION_INVALID"_s),
         u"The repeated jacket-marking configuration is invalid."_s,
         u"Die Konfiguration der wiederholten Mantelkennzeichnung ist ungültig."_s},
    });
}

// Covers parameters that are missing or of the wrong type. A missing text leaves a gap in the
// sentence, visible as the double space after "splice", but a missing number makes the whole
// sentence fall back to the stored message.
TEST(DesignRuleDisplayMessageTest, ParametersLengthsAndFallbacks) {
    // In the first case acknowledged holds the text "true" and not a boolean, so the opening stays
    // "Engineering review required". In the last case the raw cut length is the text "10", which
    // does not count as a number. The stored message is then shown unchanged, so German users see
    // the English text as well.
    expectMessages({
        // The legacy flag wins over the stored explanation; a flag must be true itself.
        {issue(u"ENGINEERING_REVIEW_REQUIRED"_s, {{u"legacyIndividualShield"_s, true},
                                                  {u"explanation"_s, u"ignored"_s},
                                                  {u"acknowledged"_s, u"true"_s}}),
         u"Engineering review required: historical individual-shield data could not be interpreted unambiguously."_s,
         u"Technische Prüfung erforderlich: historische Einzelschirmdaten konnten nicht eindeutig "
         u"interpretiert "
         u"werden."_s},
        // Missing texts read as empty; a missing issue list is an empty list.
        {issue(u"SPLICE_CROSS_SIDE"_s),
         u"Electrical splice  contains connections from both Side A and Side B."_s,
         u"Der elektrische Spleiß  enthält Verbindungen von Seite A und Seite B."_s},
        {issue(u"JACKET_WINDOWS_INVALID"_s), u"CableRun jacket windows are invalid: ."_s,
         u"Die Mantelfenster des Kabellaufs sind ungültig: ."_s},
        {issue(u"ENGINEERING_REVIEW_REQUIRED"_s), u"Engineering review required: "_s,
         u"Technische Prüfung erforderlich: "_s},
        // Unknown codes, and known ones without their required numbers, keep the stored message.
        {issue(u"SOMETHING_NEW"_s), u"English message."_s, u"English message."_s},
        {issue(u"SINGLE_WIRE_STRIP_EQUALS_LENGTH"_s, {{u"rawCutLengthMm"_s, u"10"_s}}), u"English message."_s,
         u"English message."_s},
    });
    // Under the imperial system 50.8 mm is shown as 50.8 / 25.4 = 2 in. The limit of 0 keeps its
    // value and changes its unit, so the unit in that sentence must come from the length system
    // and not be fixed in the catalogue text.
    expectMessages(
        {{issue(u"INDIVIDUAL_SHIELD_LENGTH_REQUIRED"_s),
          u"Individual shield preparation length must be greater than 0 in."_s,
          u"Die Vorbereitungslänge des Einzelschirms muss größer als 0 in sein."_s},
         {issue(u"SINGLE_WIRE_STRIP_EQUALS_LENGTH"_s, {{u"rawCutLengthMm"_s, 50.8}}),
          u"Single-wire strip lengths consume its complete 2 in raw cut length."_s,
          u"Die Abisolierlängen beanspruchen die gesamte Rohzuschnittlänge der Einzelleitung von 2 in."_s}},
        LengthDisplaySystem::imperial);
}

// Areas follow the language of the catalogue passed in, so the same value can be written
// differently by the two catalogues within one process.
TEST(DesignRuleDisplayMessageTest, AreasUseTheCataloguesNumberFormat) {
    const AppLocalizationsDe german;
    const AppLocalizationsEn english;
    // Builds a complete message around one area. belowMinimum is left out, and the sentence is
    // still produced without falling back. The values 1.0 and 0.75 do not exceed the maximum of
    // 1.0 and are formatted all the same: the function words the issue it is given and does not
    // repeat the design rule check.
    const auto message = [](double area, const AppLocalizations& texts) {
        return designRuleDisplayMessage(
            issue(u"CONTACT_CONDUCTOR_CROSS_SECTION_OUT_OF_RANGE"_s, {{u"connector"_s, u"X"_s},
                                                                      {u"cavity"_s, u"1"_s},
                                                                      {u"crossSectionMm2"_s, area},
                                                                      {u"maximumMm2"_s, 1.0}}),
            LengthDisplaySystem::metric, texts);
    };
    // Whole numbers carry no decimals: 1.0 is written as 1, with no trailing separator or zeros.
    EXPECT_TRUE(message(1.0, german).contains(u"Leiterquerschnitt 1 mm²"));
    EXPECT_TRUE(message(0.75, german).contains(u"Leiterquerschnitt 0,75 mm²"));
    // German groups thousands with a point and separates decimals with a comma, so 1234.5 becomes
    // 1.234,5.
    EXPECT_TRUE(message(1234.5, german).contains(u"Leiterquerschnitt 1.234,5 mm²"));
    // 0.0000004 is less than half of the sixth decimal place, so it rounds to a plain 0 and does
    // not appear in exponent form.
    EXPECT_TRUE(message(0.0000004, english).contains(u"conductor 0 mm²"));
    // Dropping trailing zeros must stop at the decimal separator; otherwise 10 would shrink to 1.
    EXPECT_TRUE(message(10.0, english).contains(u"conductor 10 mm²"));
}

}  // namespace
}  // namespace veltrion
