/*
 * Turns end preparations and individual shields into display text. Fixed words and messages are
 * looked up through AppLocalizations, mostly under the enumerator's name and with an English
 * fallback, so renaming an enumerator also changes its translation key. preparationStatusText puts
 * the status in front of the list from preparationProblemDescriptions, while
 * individualShieldPreparationText joins the material, mode and length texts.
 */
#include "cut_list/conductor_preparation_format.h"

#include "l10n/app_localizations.h"
#include "utils/length_display_formatter.h"

#include <cmath>

namespace veltrion {

namespace {

// fromUtf16 gets no size here, so the fallback must end in a zero character, as a u"" literal
// does.
QString term(const AppLocalizations& texts, const QString& key, const char16_t* fallback) {
    return texts.generatedPreparationTerm(key, QString::fromUtf16(fallback));
}

QString statusFallback(ConductorPreparationStatus status) {
    // A status without a case falls through to the empty text below, so a new enumerator needs its
    // own line here.
    switch (status) {
    case ConductorPreparationStatus::ready: return QStringLiteral("Ready");
    case ConductorPreparationStatus::blocked: return QStringLiteral("Blocked");
    case ConductorPreparationStatus::reviewRequired: return QStringLiteral("Review required");
    }
    return QString();
}

// The English text of a preparation finding; minimum is the smallest
// allowed length with its unit.
QString preparationIssueFallback(ConductorPreparationIssue issue, const QString& minimum) {
    using Issue = ConductorPreparationIssue;
    // Only the two "greater than" messages use minimum; with "0 mm" the first reads "Strip length
    // must be greater than 0 mm."
    switch (issue) {
    case Issue::stripLengthNotFinite: return QStringLiteral("Strip length must be finite.");
    case Issue::stripLengthNegative: return QStringLiteral("Strip length cannot be negative.");
    case Issue::tinningLengthNotFinite: return QStringLiteral("Tinning length must be finite.");
    case Issue::tinningLengthNegative: return QStringLiteral("Tinning length cannot be negative.");
    case Issue::positiveStripLengthRequired:
        return QStringLiteral("Strip length must be greater than ") + minimum + u'.';
    case Issue::positiveTinningLengthRequired:
        return QStringLiteral("Tinning length must be greater than ") + minimum + u'.';
    case Issue::tinningExceedsStripLength:
        return QStringLiteral("Tinning length cannot exceed strip length.");
    }
    return QString();
}

QString shieldIssueFallback(IndividualWireShieldValidationIssue issue, const QString& minimum) {
    using Issue = IndividualWireShieldValidationIssue;
    // As with the end's own findings, a value without a case gives an empty fallback.
    switch (issue) {
    case Issue::lengthMissing: return QStringLiteral("Shield preparation length is required.");
    case Issue::lengthNotFinite: return QStringLiteral("Shield preparation length must be finite.");
    case Issue::lengthNegative: return QStringLiteral("Shield preparation length cannot be negative.");
    case Issue::positiveLengthRequired:
        return QStringLiteral("Shield preparation length must be greater than ") + minimum + u'.';
    }
    return QString();
}

}  // namespace

QString individualShieldModeText(IndividualWireShieldMode mode, const AppLocalizations& texts) {
    // The table is indexed by the enumerator's value, so its order must follow the declaration of
    // IndividualWireShieldMode. at() throws std::out_of_range for a value of 3 or more, which a
    // new mode without an entry would cause.
    static constexpr std::array<const char16_t*, 3> fallbacks{u"Normal", u"Exposed", u"Pulled back"};
    return term(texts, enumName(mode), fallbacks.at(static_cast<std::size_t>(mode)));
}

QString individualShieldMaterialText(IndividualWireShieldMaterial material, const AppLocalizations& texts) {
    // The order must follow IndividualWireShieldMaterial. CableCrossSectionShieldMaterial starts
    // with foil instead, so its values do not fit this table.
    static constexpr std::array<const char16_t*, 3> fallbacks{u"Braid", u"Foil", u"Foil + Braid"};
    return term(texts, enumName(material), fallbacks.at(static_cast<std::size_t>(material)));
}

QString preparationLengthText(const std::optional<double>& lengthMm, LengthDisplaySystem system,
                              const AppLocalizations& texts) {
    // No length and an unusable one read differently: none gives "Not specified", NaN or infinity
    // gives "Invalid" and never reaches the formatter. A negative length is finite and is
    // formatted like the others.
    if (!lengthMm) return term(texts, QStringLiteral("notSpecified"), u"Not specified");
    if (!std::isfinite(*lengthMm)) return term(texts, QStringLiteral("invalid"), u"Invalid");
    return formatLengthDisplay(system, *lengthMm);
}

QStringList preparationProblemDescriptions(const EndPreparation& end, LengthDisplaySystem system,
                                           const AppLocalizations& texts) {
    // The limit is zero, formatted in the chosen display system so that messages carry the same
    // unit as the lengths beside them.
    const QString minimum = formatLengthDisplay(system, 0);
    QStringList problems;
    const auto addProblem = [&](const QString& key, const QString& fallback) {
        const QString text = texts.generatedPreparationProblem(key, minimum, fallback);
        // Duplicates are judged by the final text, not by the key, so two findings with the same
        // wording appear once, at the place of the first.
        if (!problems.contains(text)) problems << text;
    };
    // The order of the three passes is the order in the shown text: the end's own findings, then
    // those of its shield, then the release blockers.
    for (ConductorPreparationIssue issue : end.validationIssues())
        addProblem(enumName(issue), preparationIssueFallback(issue, minimum));
    if (const auto& shield = end.individualShield())
        for (IndividualWireShieldValidationIssue issue : shield->issues())
            addProblem(enumName(issue), shieldIssueFallback(issue, minimum));
    using Blocker = ConductorPreparationReleaseBlocker;
    for (Blocker blocker : end.releaseBlockers()) {
        if (blocker == Blocker::endpointMissing)
            addProblem(enumName(blocker), QStringLiteral("Conductor endpoint is missing."));
        else if (blocker == Blocker::activeEngineeringReview)
            addProblem(enumName(blocker), QStringLiteral("An engineering review remains active."));
        // invalidPreparation: its causes are listed already.
    }
    return problems;
}

QString preparationStatusText(const EndPreparation& end, LengthDisplaySystem system,
                              const AppLocalizations& texts) {
    const QString status = texts.generatedPreparationTerm(enumName(end.status()), statusFallback(end.status()));
    const QStringList problems = preparationProblemDescriptions(end, system, texts);
    if (problems.isEmpty()) return status;
    // With the English texts, a blocked end with a negative strip length reads "Blocked: Strip
    // length cannot be negative."
    return status + QStringLiteral(": ") + problems.join(u' ');
}

QString individualShieldPreparationText(const std::optional<IndividualShieldPreparation>& shield,
                                        LengthDisplaySystem system, const AppLocalizations& texts) {
    // An empty result means no individual shield; a shield in normal mode still gives text, such
    // as "Braid / Normal".
    if (!shield) return QString();
    QStringList parts{individualShieldMaterialText(shield->material(), texts),
                      individualShieldModeText(shield->mode(), texts)};
    // In normal mode a stored length is not shown. In the other modes the third part is present
    // even without a length, as in "Foil / Exposed / Not specified".
    if (shield->mode() != IndividualWireShieldMode::normal)
        parts << preparationLengthText(shield->lengthMm(), system, texts);
    return parts.join(QStringLiteral(" / "));
}

}  // namespace veltrion
