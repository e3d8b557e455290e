/*
 * Turns a design rule issue into a sentence in the user's language. designRuleDisplayMessage
 * creates a MessageBuilder for one call; its message() picks the wording by the issue's code and
 * fills in the issue's parameters, with lengths in the chosen unit system. Codes with inserted
 * values are tested first, then the table of fixed sentences. An unknown code, or a required
 * number that is absent, falls back to the message stored in the issue. Most wording is held here
 * as an English and German pair, while the engineering review sentences come from the catalogue.
 */
#include "document/design_rule_display_message.h"

#include "drc/design_rule_issue.h"
#include "l10n/app_localizations.h"
#include "l10n/catalogue_data.h"
#include "utils/length_display_formatter.h"

#include <QLocale>

#include <array>
#include <string_view>

namespace veltrion {
namespace {

using namespace Qt::StringLiterals;

// One finding about a jacket window: the name as it appears in the issue's parameter, and its
// wording as a fragment that fits into a list.
struct WindowIssueText {
    std::u16string_view name;
    std::u16string_view english;
    std::u16string_view german;
};

constexpr std::array<WindowIssueText, 8> kWindowIssueTexts{{
    {u"idBlank", u"window ID is missing", u"Fenster-ID fehlt"},
    {u"duplicateId", u"window IDs must be unique", u"Fenster-IDs müssen eindeutig sein"},
    {u"startOffsetNotFinite", u"start offset must be finite", u"Startversatz muss eine endliche Zahl sein"},
    {u"startOffsetNegative", u"start offset must not be negative", u"Startversatz darf nicht negativ sein"},
    {u"lengthNotFinite", u"window length must be finite", u"Fensterlänge muss eine endliche Zahl sein"},
    {u"lengthNotPositive", u"window length must be greater than zero",
     u"Fensterlänge muss größer als null sein"},
    {u"endOutsideJacketBody", u"window exceeds available jacket length",
     u"Fenster überschreitet die verfügbare Mantellänge"},
    {u"overlap", u"jacket windows must not overlap", u"Mantelfenster dürfen sich nicht überlappen"},
}};

// The codes whose message has no inserted values.
struct FixedMessage {
    // Compared with the whole issue code, case included.
    std::u16string_view code;
    std::u16string_view english;
    std::u16string_view german;
};

// Looked up after the codes handled in message(), so an entry for one of those would never be
// shown.
constexpr std::array<FixedMessage, 6> kFixedMessages{{
    {u"CONN_ASSIGNED_CAVITY_UNDESIGNATED", u"An assigned connector cavity has no designation.",
     u"Eine belegte Steckverbinderkavität hat keine Bezeichnung."},
    {u"SHIELD_DESTINATION_MISSING_CONNECTOR",
     u"The shield termination references a connector that is not installed on this cable end.",
     u"Der Schirmabschluss verweist auf einen Steckverbinder, der an diesem Kabelende nicht montiert ist."},
    {u"SHIELD_DESTINATION_MISSING_BACKSHELL",
     u"The shield termination references a backshell that is not installed on this cable end.",
     u"Der Schirmabschluss verweist auf eine Knickschutztülle, die an diesem Kabelende nicht montiert ist."},
    {u"GROUP_TWIST_LAY_INVALID", u"An active twisted group requires a finite positive lay length.",
     u"Eine aktive verdrillte Gruppe benötigt eine endliche positive Schlaglänge."},
    {u"MARK_EXACT_POSITION_INVALID", u"The exact jacket-marking position is outside the cable.",
     u"Die exakte Position der Mantelkennzeichnung liegt außerhalb des Kabels."},
    {u"MARK_REPEAT_CONFIGURATION_INVALID", u"The repeated jacket-marking configuration is invalid.",
     u"Die Konfiguration der wiederholten Mantelkennzeichnung ist ungültig."},
}};

// A required number is missing: the caller shows the issue's own message.
struct MissingNumber {};

// Lives for one message. The text helpers tolerate missing parameters, while number() and whatever
// builds on it give up with MissingNumber.
class MessageBuilder {
public:
    MessageBuilder(const DesignRuleIssue& issue, LengthDisplaySystem lengthSystem,
                   const AppLocalizations& localizations)
        : issue_(issue),
          lengthSystem_(lengthSystem),
          localizations_(localizations),
          english_(isEnglish(localizations)) {}

    QString message() const;

private:
    // Null when the issue has no such parameter; the helpers below test for that before reading
    // the value.
    const DesignRuleParameterValue* parameter(const QString& name) const {
        return issue_.parameters().find(name);
    }

    // False also when the parameter is missing or is not a bool, so an absent flag selects the
    // ordinary wording.
    bool flag(const QString& name) const {
        const auto* value = parameter(name);
        return value && std::holds_alternative<bool>(*value) && std::get<bool>(*value);
    }

    // Never fails: a missing parameter, or one of another type, gives an empty string. Numbers use
    // QString::number with its six significant digits and a point in any language, so 1234567
    // reads "1.23457e+06"; measured values go through length() or area() instead.
    QString text(const QString& name) const {
        const auto* value = parameter(name);
        if (!value) return {};
        if (const auto* string = std::get_if<QString>(value)) return *string;
        if (const auto* number = std::get_if<double>(value)) return QString::number(*number);
        if (const auto* boolean = std::get_if<bool>(value))
            return *boolean ? QStringLiteral("true") : QStringLiteral("false");
        return {};
    }

    double number(const QString& name) const {
        const auto* value = parameter(name);
        if (!value || !std::holds_alternative<double>(*value)) throw MissingNumber{};
        return std::get<double>(*value);
    }

    QString length(double millimetres) const { return formatLengthDisplay(lengthSystem_, millimetres); }

    // Writes six decimals in the catalogue's locale, then removes the zeros that say nothing: 0.5
    // goes from "0.500000" to "0.5", or "0,5" in German. The unit stays mm² whatever the length
    // system. Throws MissingNumber through number().
    QString area(const QString& name) const {
        const QLocale locale(localizations_.localeName());
        QString digits = locale.toString(number(name), 'f', 6);
        const QString point = locale.decimalPoint();
        // Only zeros after a decimal point may go; without this test a text such as "10" would
        // shrink to "1".
        if (digits.contains(point)) {
            while (digits.endsWith(u'0')) digits.chop(1);
            // A whole number has lost all its decimals by now: "2.000000" has become "2." and ends
            // as "2".
            if (digits.endsWith(point)) digits.chop(point.size());
        }
        return digits + u" mm²"_s;
    }

    // There are two languages only: a catalogue that is not English gets the German text.
    QString pick(const QString& english, const QString& german) const { return english_ ? english : german; }

    QString jacketWindows() const;
    QString engineeringReview() const;
    QString contactCrossSection() const;

    // The issue and the catalogue are held by reference and must outlive the builder, as they do
    // for the temporary in designRuleDisplayMessage.
    const DesignRuleIssue& issue_;
    LengthDisplaySystem lengthSystem_;
    const AppLocalizations& localizations_;
    bool english_;
};

// Translates the comma-separated names in the "issues" parameter one by one, keeping their order
// and any repeats: "idBlank,overlap" becomes "window ID is missing, jacket windows must not
// overlap".
QString MessageBuilder::jacketWindows() const {
    QStringList parts;
    for (const QString& part : text(QStringLiteral("issues")).split(u',', Qt::SkipEmptyParts)) {
        // A name that is not in the table is shown as it stands, so a new finding still reaches
        // the user.
        QString shown = part;
        for (const WindowIssueText& entry : kWindowIssueTexts) {
            if (QStringView(part) == staticText(entry.name)) {
                shown = staticText(english_ ? entry.english : entry.german);
                break;
            }
        }
        parts.push_back(shown);
    }
    const QString list = parts.join(u", ");
    return pick(u"CableRun jacket windows are invalid: "_s,
                u"Die Mantelfenster des Kabellaufs sind ungültig: "_s) +
           list + u'.';
}

// Chooses the explanation and an optional suffix here and leaves the sentence around them to the
// catalogue.
QString MessageBuilder::engineeringReview() const {
    // With the legacy flag set, a translated text replaces the issue's own explanation, which is
    // otherwise shown untranslated.
    const QString explanation =
        flag(QStringLiteral("legacyIndividualShield"))
            ? pick(u"historical individual-shield data could not be interpreted unambiguously."_s,
                   u"historische Einzelschirmdaten konnten nicht eindeutig interpretiert werden."_s)
            : text(QStringLiteral("explanation"));
    // Starts with a blank so that it can follow the explanation directly; it is empty when the
    // source still exists.
    const QString suffix = flag(QStringLiteral("sourceMissing"))
                               ? pick(u" The referenced source is no longer present."_s,
                                      u" Die referenzierte Quelle ist nicht mehr vorhanden."_s)
                               : QString();
    return flag(QStringLiteral("acknowledged"))
               ? localizations_.drcEngineeringReviewAcknowledged(explanation, suffix)
               : localizations_.drcEngineeringReviewRequired(explanation, suffix);
}

// Names the connector, cavity and conductor, then the limit that was missed. The two flags mark
// parts without a name of their own, which get a translated placeholder instead of the parameter's
// text.
QString MessageBuilder::contactCrossSection() const {
    const QString connector = flag(QStringLiteral("connectorUnnamed"))
                                  ? pick(u"unnamed connector"_s, u"unbenannter Steckverbinder"_s)
                                  : text(QStringLiteral("connector"));
    const QString cavity = flag(QStringLiteral("cavityUndesignated"))
                               ? pick(u"undesignated cavity"_s, u"unbezeichnete Kavität"_s)
                               : text(QStringLiteral("cavity"));
    const QString conductor = area(QStringLiteral("crossSectionMm2"));
    // An absent flag counts as false and leads to the maximum wording.
    if (flag(QStringLiteral("belowMinimum"))) {
        // Each branch reads only its own limit, so an issue without a maximum can still report a
        // conductor that is too thin.
        const QString minimum = area(QStringLiteral("minimumMm2"));
        return english_ ? u"Connector "_s + connector + u", cavity "_s + cavity + u": conductor "_s +
                              conductor + u" is below the contact minimum "_s + minimum + u'.'
                        : u"Steckverbinder "_s + connector + u", Kavität "_s + cavity +
                              u": Der Leiterquerschnitt "_s + conductor +
                              u" unterschreitet den Mindestquerschnitt des Kontakts von "_s + minimum + u'.';
    }
    const QString maximum = area(QStringLiteral("maximumMm2"));
    return english_
               ? u"Connector "_s + connector + u", cavity "_s + cavity + u": conductor "_s + conductor +
                     u" exceeds the contact maximum "_s + maximum + u'.'
               : u"Steckverbinder "_s + connector + u", Kavität "_s + cavity + u": Der Leiterquerschnitt "_s +
                     conductor + u" überschreitet den Höchstquerschnitt des Kontakts von "_s + maximum + u'.';
}

// Returns at the first matching code. Each branch builds complete sentences per language, since
// the word order differs and fragments could not be shared.
QString MessageBuilder::message() const {
    const QString& code = issue_.code();
    if (code == u"JACKET_WINDOWS_INVALID") return jacketWindows();
    // The zero goes through length() so that it carries the user's unit; no parameter is read, so
    // this wording cannot fall back.
    if (code == u"INDIVIDUAL_SHIELD_LENGTH_REQUIRED")
        return english_
                   ? u"Individual shield preparation length must be greater than "_s + length(0) + u'.'
                   : u"Die Vorbereitungslänge des Einzelschirms muss größer als "_s + length(0) + u" sein."_s;
    if (code == u"INDIVIDUAL_SHIELD_LENGTH_INVALID")
        return english_ ? u"Individual shield preparation length must be finite and greater than "_s +
                              length(0) + u'.'
                        : u"Die Vorbereitungslänge des Einzelschirms muss endlich und größer als "_s +
                              length(0) + u" sein."_s;
    if (code == u"SINGLE_WIRE_STRIP_EXCEEDS_LENGTH") {
        // Both lengths are fetched before any text is built: if either is missing, the exception
        // drops the whole sentence, not just the value.
        const QString total = length(number(QStringLiteral("stripTotalMm")));
        const QString raw = length(number(QStringLiteral("rawCutLengthMm")));
        return english_ ? u"Single-wire strip lengths total "_s + total + u" and exceed its "_s + raw +
                              u" raw cut length."_s
                        : u"Die Abisolierlängen der Einzelleitung betragen zusammen "_s + total +
                              u" und überschreiten ihre Rohzuschnittlänge von "_s + raw + u'.';
    }
    if (code == u"SINGLE_WIRE_STRIP_EQUALS_LENGTH") {
        const QString raw = length(number(QStringLiteral("rawCutLengthMm")));
        return english_
                   ? u"Single-wire strip lengths consume its complete "_s + raw + u" raw cut length."_s
                   : u"Die Abisolierlängen beanspruchen die gesamte Rohzuschnittlänge der Einzelleitung von "_s +
                         raw + u'.';
    }
    if (code == u"ENGINEERING_REVIEW_REQUIRED") return engineeringReview();
    if (code == u"SPLICE_CROSS_SIDE") {
        // Read as text, so a missing name leaves a gap in the sentence instead of causing the
        // fallback.
        const QString splice = text(QStringLiteral("splice"));
        return english_ ? u"Electrical splice "_s + splice +
                              u" contains connections from both Side A and Side B."_s
                        : u"Der elektrische Spleiß "_s + splice +
                              u" enthält Verbindungen von Seite A und Seite B."_s;
    }
    if (code == u"SPLICE_CONNECTOR_CONFLICT") {
        const QString cavity = text(QStringLiteral("cavity"));
        return english_ ? u"A splice endpoint is also assigned to connector cavity "_s + cavity + u'.'
                        : u"Ein Spleißendpunkt ist zugleich der Steckverbinderkavität "_s + cavity +
                              u" zugewiesen."_s;
    }
    if (code == u"CONN_DUPLICATE_CAVITY_DESIGNATION") {
        const QString designation = text(QStringLiteral("designation"));
        return english_ ? u"Connector cavity designation \""_s + designation + u"\" is used more than once."_s
                        : u"Die Steckverbinderkavität-Bezeichnung „"_s + designation +
                              u"“ wird mehrfach verwendet."_s;
    }
    if (code == u"CONTACT_CONDUCTOR_CROSS_SECTION_OUT_OF_RANGE") return contactCrossSection();
    for (const FixedMessage& fixed : kFixedMessages)
        if (code == staticText(fixed.code)) return staticText(english_ ? fixed.english : fixed.german);
    // A code without wording here keeps the issue's own message, in whatever language it was
    // written.
    return issue_.message();
}

}  // namespace

QString designRuleDisplayMessage(const DesignRuleIssue& issue, LengthDisplaySystem lengthSystem,
                                 const AppLocalizations& localizations) {
    // MissingNumber is caught here and nowhere else, so it cannot leave this function; other
    // exceptions pass through to the caller.
    try {
        return MessageBuilder(issue, lengthSystem, localizations).message();
    } catch (const MissingNumber&) {
        return issue.message();
    }
}

}  // namespace veltrion
