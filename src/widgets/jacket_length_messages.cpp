/*
 * Words the limits on raw cable length and jacket removal for the user and finds limits that can
 * be typed into a field. Whether a length fits is decided by the rule functions called here, such
 * as rawCableLengthFits. An exact limit is rounded to what a field shows, parsed back and put to
 * the same rule again, because rounding alone could name a value that the rule refuses. The
 * message functions combine that limit with heldParts, which lists what takes up the cable.
 */
#include "widgets/jacket_length_messages.h"

#include "models/cable.h"
#include "models/cable_end.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "models/jacket_length_rules.h"
#include "utils/length_display_formatter.h"
#include "utils/text.h"
#include "widgets/fixed_text.h"

#include <QStringList>

#include <cmath>

namespace veltrion {

namespace {

constexpr double millimetresPerInch = 25.4;

// The step of the last decimal a field shows for a length, in mm.
double shownStepMm(LengthDisplaySystem system, double lengthMm) {
    // In inches, 0.1 mm is about 0.0039 in, below 0.005, so its step is 0.0000254 mm; 10 mm gets
    // the normal step of 0.254 mm.
    if (system == LengthDisplaySystem::metric) return 1e-6;
    // Inches show two decimals, and six where two would read as zero.
    return std::abs(lengthMm) / millimetresPerInch < 0.005 ? 1e-6 * millimetresPerInch : 0.01 * millimetresPerInch;
}

// The value a field takes for the number it shows for the length.
std::optional<double> typedBack(LengthDisplaySystem system, double lengthMm) {
    // Formatting rounds, so the parsed value can lie on either side of lengthMm. The rules have to
    // be asked about this value, since it is what the user's entry becomes.
    const std::optional<QString> text = formatLengthNumber(system, lengthMm);
    if (!text) return std::nullopt;
    return parseLengthInputToMillimetres(*text, system);
}

// From the length on by whole steps (up or down), the first shown value
// that `accepts` takes; a few steps make up for the rounding of the limit.
template <typename Accepts>
std::optional<double> firstShownAccepted(LengthDisplaySystem system, double lengthMm, bool upwards,
                                         const Accepts& accepts) {
    // Infinity and NaN cannot be counted in steps, so there is no value to name.
    if (!std::isfinite(lengthMm)) return std::nullopt;
    const double step = shownStepMm(system, lengthMm);
    // A minimum of 100 mm shown in inches is about 393.7 steps of 0.254 mm. Upwards the search
    // starts at 394 (3.94 in, 100.076 mm), downwards at 393 (99.822 mm).
    const double steps = lengthMm / step;
    // Within a millionth of a step of a whole step counts as on it.
    double n = upwards ? std::ceil(steps - 1e-6) : std::floor(steps + 1e-6);
    // The search moves away from the limit in the given direction: upwards from 394 it tries 394
    // to 401. If none of the eight is accepted, the caller gets no value.
    for (int tries = 0; tries < 8; ++tries, n += upwards ? 1 : -1) {
        const std::optional<double> typed = typedBack(system, n * step);
        if (typed && accepts(*typed)) return typed;
    }
    return std::nullopt;
}

// The length with its unit, kept on one line.
QString shown(LengthDisplaySystem system, double lengthMm) {
    return formatLengthDisplay(system, lengthMm).replace(u' ', QChar(0x00A0));
}

// "the jacket removals (70 mm) and the jacket windows (ending at 1600 mm)"
// (the windows' end measured along the jacket body, as their cards show
// it): what the raw cable holds besides what is typed, the removal at
// `except` left out; empty when it holds nothing else.
QString heldParts(const CableRun& run, LengthDisplaySystem system, std::optional<CableSide> except) {
    QStringList parts;
    const double removals = enabledJacketRemovalsMm(run, except);
    if (removals > 0) {
        // With one end left out, the sum covers only the other end's removal, so the text names a
        // single one.
        if (except)
            parts << fixedText(QStringLiteral("the jacket removal at the other end (%1)"),
                               QStringLiteral("die Mantelentfernung am anderen Ende (%1)"))
                         .arg(shown(system, removals));
        else
            parts << fixedText(QStringLiteral("the jacket removals (%1)"), QStringLiteral("die Mantelentfernungen (%1)"))
                         .arg(shown(system, removals));
    }
    const double windows = jacketWindowsEndMm(run);
    if (windows > 0)
        parts << fixedText(QStringLiteral("the jacket windows (ending at %1)"),
                           QStringLiteral("die Mantelfenster (Endposition %1)"))
                     .arg(shown(system, windows));
    // A single part stands without the joining word, and no parts give an empty string, which
    // callers test with isEmpty.
    return parts.join(fixedText(QStringLiteral(" and "), QStringLiteral(" und ")));
}

}  // namespace

std::optional<double> shownMinimumRawCableLengthMm(const CableRun& run, LengthDisplaySystem system) {
    const double minimum = minimumRawCableLengthMm(run);
    // Written as a negation so that NaN ends here too. A minimum of zero means the cable holds
    // nothing that could set a limit.
    if (!(minimum > 0)) return std::nullopt;
    // Searches upwards, because a minimum rounded down would be too short for the cable's
    // contents.
    return firstShownAccepted(system, minimum, true,
                              [&](double lengthMm) { return rawCableLengthFits(run, lengthMm); });
}

std::optional<double> shownMaximumJacketRemovalMm(const CableRun& run, CableSide side, LengthDisplaySystem system) {
    const double maximum = maximumJacketRemovalMm(run, side);
    // A maximum of exactly zero still goes on to the search; a negative one or NaN gives no value,
    // which the messages word as having no room.
    if (!(maximum >= 0)) return std::nullopt;
    // Searches downwards, because a maximum rounded up would no longer fit.
    return firstShownAccepted(system, maximum, false,
                              [&](double lengthMm) { return jacketRemovalFits(run, side, lengthMm); });
}

std::optional<QString> rawCableLengthRuleError(const CableRun& run, LengthDisplaySystem system, double lengthMm) {
    // Zero, negative and NaN lengths get no message here, so an empty result does not prove that
    // the length is usable.
    if (!(lengthMm > 0) || rawCableLengthFits(run, lengthMm)) return std::nullopt;
    const std::optional<double> minimum = shownMinimumRawCableLengthMm(run, system);
    // If the search finds no value to type, the exact minimum is shown instead, so the sentence
    // still names a limit.
    const QString limit = shown(system, minimum.value_or(minimumRawCableLengthMm(run)));
    // Passing both texts to one arg call fills the places in a single pass, so nothing inserted is
    // itself searched for place markers. The numbers let each language order them freely.
    return fixedText(QStringLiteral("Enter a length of at least %1: the raw cable must hold %2."),
                     QStringLiteral("Geben Sie eine Länge von mindestens %1 ein: Das Rohkabel muss %2 aufnehmen."))
        .arg(limit, heldParts(run, system, std::nullopt));
}

std::optional<QString> jacketRemovalRuleError(const CableRun& run, CableSide side, LengthDisplaySystem system,
                                              double lengthMm) {
    // Unlike the raw cable length, a removal of zero is put to the rule; only negative and
    // non-finite values are passed over.
    if (!std::isfinite(lengthMm) || lengthMm < 0 || jacketRemovalFits(run, side, lengthMm)) return std::nullopt;
    const std::optional<double> maximum = shownMaximumJacketRemovalMm(run, side, system);
    const QString raw = shown(system, run.cable()->length);
    const QString others = heldParts(run, system, side);
    // This case comes first because the two sentences below dereference the maximum.
    if (!maximum)
        return fixedText(QStringLiteral("No jacket removal fits here: the raw cable (%1) must hold %2."),
                         QStringLiteral("Hier passt keine Mantelentfernung: Das Rohkabel (%1) muss %2 aufnehmen."))
            .arg(raw, others);
    // With nothing else in the cable there is no list to put into the sentence, so the shorter
    // reason is used.
    if (others.isEmpty())
        return fixedText(QStringLiteral("Enter a length of at most %1: the jacket removal must fit in the raw cable."),
                         QStringLiteral("Geben Sie eine Länge von höchstens %1 ein: Die Mantelentfernung muss in das "
                                        "Rohkabel passen."))
            .arg(shown(system, *maximum));
    return fixedText(QStringLiteral("Enter a length of at most %1: the raw cable (%2) must also hold %3."),
                     QStringLiteral("Geben Sie eine Länge von höchstens %1 ein: Das Rohkabel (%2) muss auch %3 "
                                    "aufnehmen."))
        .arg(shown(system, *maximum), raw, others);
}

QString jacketRemovalNotSwitchedOnText(const CableRun& run, CableSide side, LengthDisplaySystem system) {
    // The end must have a jacketExposure, as its stored length is read without a check.
    const QString length = shown(system, endOf(run, side)->jacketExposure->lengthMm());
    const QString raw = shown(system, run.cable()->length);
    const QString others = heldParts(run, system, side);
    if (others.isEmpty())
        return fixedText(QStringLiteral("The jacket removal of %1 was not switched on: it must fit in the raw cable (%2)."),
                         QStringLiteral("Die Mantelentfernung von %1 wurde nicht eingeschaltet: Sie muss in das "
                                        "Rohkabel (%2) passen."))
            .arg(length, raw);
    // Looked up only here, since the sentence above names no maximum. Without one the text says
    // that there is no room instead of giving a number.
    const std::optional<double> maximum = shownMaximumJacketRemovalMm(run, side, system);
    if (!maximum)
        return fixedText(QStringLiteral("The jacket removal of %1 was not switched on: the raw cable (%2) must also "
                                        "hold %3, which leaves no room."),
                         QStringLiteral("Die Mantelentfernung von %1 wurde nicht eingeschaltet: Das Rohkabel (%2) "
                                        "muss auch %3 aufnehmen; es bleibt kein Platz."))
            .arg(length, raw, others);
    return fixedText(QStringLiteral("The jacket removal of %1 was not switched on: the raw cable (%2) must also hold "
                                    "%3, which leaves at most %4."),
                     QStringLiteral("Die Mantelentfernung von %1 wurde nicht eingeschaltet: Das Rohkabel (%2) muss "
                                    "auch %3 aufnehmen; es bleiben höchstens %4."))
        .arg(length, raw, others, shown(system, *maximum));
}

std::optional<QString> jacketLengthsMismatchText(const CableProject& project, LengthDisplaySystem system) {
    // The local list shares ownership of the runs, which keeps the reference taken in the loop
    // valid.
    const std::vector<std::shared_ptr<CableRun>> runs = project.cableRuns();
    for (std::size_t index = 0; index < runs.size(); ++index) {
        const CableRun& run = *runs[index];
        // Only the first run that does not fit is reported; a later one shows up once this one
        // fits.
        if (jacketLengthsFit(run)) continue;
        const double length = run.cable()->length;
        // Without a minimum to name, the text asks for a length above zero instead and leaves out
        // the list of held parts.
        const std::optional<double> minimum = shownMinimumRawCableLengthMm(run, system);
        QString text;
        if (!minimum)
            text = fixedText(QStringLiteral("The raw cable cut length (%1) must be greater than %2."),
                             QStringLiteral("Die Zuschnittlänge des Rohkabels (%1) muss größer als %2 sein."))
                       .arg(shown(system, length), shown(system, 0));
        else
            text = fixedText(QStringLiteral("The raw cable cut length (%1) does not hold %2: it must be at least %3. "
                                            "Lengthen the cable, or shorten the jacket removals or the jacket windows."),
                             QStringLiteral("Die Zuschnittlänge des Rohkabels (%1) reicht nicht für %2: Sie muss "
                                            "mindestens %3 betragen. Verlängern Sie das Kabel oder kürzen Sie die "
                                            "Mantelentfernungen oder die Mantelfenster."))
                       .arg(shown(system, length), heldParts(run, system, std::nullopt), shown(system, *minimum));
        // The name is needed only to tell several cables apart.
        if (runs.size() < 2) return text;
        // An ID of nothing but spaces counts as empty. The second run, at index 1, is then called
        // "Cable 2".
        const QString cableId = trimmed(run.cable()->cableId);
        const QString name = cableId.isEmpty() ? fixedText(QStringLiteral("Cable %1"), QStringLiteral("Kabel %1"))
                                                     .arg(index + 1)
                                               : cableId;
        return name + QStringLiteral(": ") + text;
    }
    return std::nullopt;
}

}  // namespace veltrion
