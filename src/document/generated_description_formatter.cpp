/*
 * Writes the readable text of a parts-list line or cut item. bomItem and cutItem each switch on
 * the item's category, look up what the item's source reference names in the project, and join a
 * fixed phrase with the localized colour, size or length. A case that cannot finish leaves the
 * switch with break and so reaches the stored description at the end of the method. The helpers in
 * the unnamed namespace signal a failed lookup by null or an empty optional, which each caller
 * tests before using the result.
 */
#include "document/generated_description_formatter.h"

#include "bom/bom_item.h"
#include "cut_list/cut_item.h"
#include "l10n/app_localizations.h"
#include "l10n/color_name_localization.h"
#include "l10n/technical_text.h"
#include "models/cable.h"
#include "models/cable_end.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "models/harness_covering.h"
#include "models/heat_shrink.h"
#include "models/single_wire.h"
#include "models/wire.h"
#include "models/wire_termination.h"
#include "utils/length_display_formatter.h"
#include "utils/wire_gauge_conversion.h"
#include "utils/wire_gauge_display_formatter.h"

namespace veltrion {
namespace {

using namespace Qt::StringLiterals;

// A fixed phrase in the formatter's language.
QString phrase(bool english, const char16_t* englishText, const char16_t* germanText) {
    // fromUtf16 gets no length and reads up to the terminating zero, so both texts must be
    // zero-terminated, as u"" literals are.
    return QString::fromUtf16(english ? englishText : germanText);
}

QString sizeText(WireGaugeDisplaySystem system, int awg, bool useAwg, double crossSectionMm2) {
    // The size shown comes from the effective cross-section worked out from all three wire values,
    // not from the stored square millimetres alone.
    return formatWireGaugeDisplay(system, effectiveCrossSectionMm2(awg, useAwg, crossSectionMm2), awg,
                                  useAwg);
}

QString shieldText(OverallShieldType type, bool english) {
    switch (type) {
    case OverallShieldType::none: return phrase(english, u"no overall shield", u"ohne Gesamtschirm");
    case OverallShieldType::braid: return phrase(english, u"braid shield", u"Geflechtschirm");
    case OverallShieldType::foil: return phrase(english, u"foil shield", u"Folienschirm");
    case OverallShieldType::foilAndBraid:
        return phrase(english, u"foil + braid shield", u"Folien- und Geflechtschirm");
    }
    // Reached only by a value outside the four enumerators; the shield text is then a null string.
    return {};
}

// Searches one end of one cable run and returns the first heat shrink with the id. Null stands for
// every kind of miss: no run id or side in the source, an unknown run, a run without that end, or
// no matching id.
const HeatShrink* findHeatShrink(const CableProject& project, const std::optional<QString>& runId,
                                 const std::optional<CableSide>& side, const QString& heatShrinkId) {
    if (!runId || !side) return nullptr;
    const auto run = project.findCableRun(*runId);
    if (!run) return nullptr;
    const auto& end = *side == CableSide::a ? run->sideA() : run->sideB();
    if (!end) return nullptr;
    for (const HeatShrink& heatShrink : end->heatShrinks)
        if (heatShrink.id() == heatShrinkId) return &heatShrink;
    return nullptr;
}

// "ringTerminal" reads "ring Terminal" before the catalogue sees it.
QString splitCamelCase(const QString& name) {
    QString result;
    result.reserve(name.size() + 4);
    for (qsizetype i = 0; i < name.size(); ++i) {
        result += name[i];
        // A space goes in only where a lower-case letter meets a capital, so a run of capitals
        // stays whole: "someABCName" gets its space after "e" and none between "C" and "N", giving
        // "some ABCName".
        if (name[i].isLower() && i + 1 < name.size() && name[i + 1].isUpper()) result += u' ';
    }
    return result;
}

// Under the locale name "en" the whole text is lowered before its first letter is raised, so "ring
// Terminal" becomes "Ring terminal". Any other catalogue keeps its inner capitals, which German
// nouns need, and only the first letter is raised.
QString terminationText(const AppLocalizations& localizations, TerminationType type) {
    QString text = generatedEnumText(localizations, splitCamelCase(enumName(type)));
    if (isEnglish(localizations) && localizations.localeName() == u"en") text = text.toLower();
    // Indexing an empty string is out of range, hence the test.
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return text;
}

// Reads the first fingerprint value as a number. An empty list or a first value of another type
// gives nullopt, so callers need no type check of their own.
std::optional<double> fingerprintNumber(const BomItem& item) {
    const auto& values = item.fingerprint().values();
    if (values.empty() || !values.front().isNumber()) return std::nullopt;
    return values.front().numberValue();
}

}  // namespace

QString generatedEnumText(const AppLocalizations& localizations, const QString& text) {
    if (isEnglish(localizations)) return text;
    const QString key = technicalTextKey(text);
    const QString section = localizations.technicalUiSectionText(key, text);
    // The text doubles as the lookup's fallback, so getting it back unchanged counts as a miss and
    // the enum texts are tried next. A section entry that equals the English label is treated the
    // same way.
    if (section != text) return section;
    return localizations.technicalUiEnumText(key, text);
}

QString GeneratedDescriptionFormatter::bomItem(const BomItem& item, const CableProject& project,
                                               WireGaugeDisplaySystem gaugeSystem,
                                               LengthDisplaySystem lengthSystem) const {
    const AppLocalizations& texts = *localizations_;
    const bool english = isEnglish(texts);
    // Needs an item with at least one source. Only the first one is read, so further sources of a
    // merged line do not affect its text.
    const MaterialRequirementSource& source = item.sources().front();
    switch (item.category()) {
    case BomItemCategory::cable: {
        const auto run = project.findCableRun(source.objectId());
        if (!run || !run->cable()) break;
        const Cable& cable = *run->cable();
        QString size;
        // One size is shown only if all wires display alike. The formatted texts are compared, not
        // the stored values, so wires that differ only below the displayed precision still count
        // as equal. With "0.5", "0.5" and "0.75" the third wire clears the size and ends the loop.
        for (std::size_t i = 0; i < cable.wires.size(); ++i) {
            const Wire& wire = *cable.wires[i];
            const QString text = sizeText(gaugeSystem, wire.awg(), wire.useAwg(), wire.crossSectionMm2);
            if (i == 0) {
                size = text;
            } else if (text != size) {
                size.clear();
                break;
            }
        }
        // The dash covers both mixed sizes and a cable without wires.
        if (size.isEmpty()) size = QStringLiteral("—");
        const auto& construction = *cable.construction();
        return texts.generatedCableMaterial(static_cast<int>(cable.wires.size()), size,
                                            localizedWireColorName(texts, construction.outerJacket->color),
                                            shieldText(construction.overallShield->type, english));
    }
    case BomItemCategory::singleWire: {
        const auto wire = project.findSingleWire(source.objectId());
        if (!wire) break;
        return phrase(english, u"Single wire, ", u"Einzelleitung, ") +
               sizeText(gaugeSystem, wire->awg(), wire->useAwg(), wire->crossSectionMm2()) + u", "_s +
               localizedWireColorName(texts, wire->color());
    }
    case BomItemCategory::connector: {
        const auto connector = project.connectorById(source.objectId());
        if (!connector) break;
        // The type's name as the window shows it: the connector types'
        // German names are in the screens' catalogues.
        return phrase(english, u"Connector, ", u"Steckverbinder, ") + technicalText(texts, connector->type().label());
    }
    case BomItemCategory::contact: break;
    case BomItemCategory::backshell:
    case BomItemCategory::boot: {
        // The length comes from the item's fingerprint, not from the project, so this text does
        // not depend on the object still being there. This is the one place where the length
        // system matters.
        const auto length = fingerprintNumber(item);
        if (!length) break;
        const QString prefix = item.category() == BomItemCategory::backshell
                                   ? phrase(english, u"Backshell, ", u"Knickschutztülle, ")
                                   : phrase(english, u"Connector boot, ", u"Steckverbinderschutztülle, ");
        return prefix + formatLengthDisplay(lengthSystem, *length);
    }
    case BomItemCategory::heatShrink: {
        const HeatShrink* heatShrink =
            findHeatShrink(project, source.cableRunId(), source.side(), source.objectId());
        if (!heatShrink) break;
        return phrase(english, u"Heat shrink, ", u"Schrumpfschlauch, ") +
               localizedHeatShrinkColorName(texts, heatShrink->color());
    }
    case BomItemCategory::harnessCovering: {
        if (!source.cableRunId()) break;
        const auto run = project.findCableRun(*source.cableRunId());
        if (!run || !run->cable()) break;
        // A covering is known by its id within the run's cable, and its type then picks the
        // phrase.
        for (const HarnessCovering& covering : run->cable()->harnessCoverings) {
            if (covering.id() != source.objectId()) continue;
            if (covering.type() == HarnessCoveringType::braidedSleeve)
                return phrase(english, u"Braided sleeve", u"Geflechtschlauch");
            if (covering.type() == HarnessCoveringType::conduit)
                return phrase(english, u"Conduit", u"Schutzrohr");
            // Leaves only the loop: the id was found but its type has no phrase, so the break
            // after the loop leads on to the stored description.
            break;
        }
        break;
    }
    case BomItemCategory::terminal: {
        // The fingerprint is read by position: the type's name first, then an optional insulation
        // flag. The value types are checked before the accessors are called. "ringTerminal" with
        // true reads "Ring terminal, insulated" under the locale "en"; without a second value it
        // reads "uninsulated".
        const auto& values = item.fingerprint().values();
        if (values.empty() || values[0].type() != FingerprintValueType::text) break;
        const auto type = enumFromName<TerminationType>(values[0].textValue());
        if (!type) break;
        bool insulated = false;
        if (values.size() > 1) {
            if (values[1].type() != FingerprintValueType::boolean) break;
            insulated = values[1].boolValue();
        }
        return terminationText(texts, *type) + u", "_s +
               (insulated ? phrase(english, u"insulated", u"isoliert")
                          : phrase(english, u"uninsulated", u"nicht isoliert"));
    }
    }
    return item.description();
}

// Takes no display systems because these texts carry neither wire size nor length. Cable, sleeve
// and conduit are settled by the category alone; wire and heat shrink need the project for their
// colour.
QString GeneratedDescriptionFormatter::cutItem(const CutItem& item, const CableProject& project) const {
    const AppLocalizations& texts = *localizations_;
    const bool english = isEnglish(texts);
    const CutSourceReference& source = item.source();
    switch (item.category()) {
    case CutItemCategory::cable:
        return phrase(english, u"Cable, raw cut length", u"Kabel, Rohzuschnittlänge");
    case CutItemCategory::singleWire: {
        const auto wire = project.findSingleWire(source.objectId());
        if (!wire) break;
        // Unlike the parts-list text of the same wire, this one leaves out the gauge.
        return phrase(english, u"Single wire, ", u"Einzelleitung, ") +
               localizedWireColorName(texts, wire->color());
    }
    case CutItemCategory::heatShrink: {
        const HeatShrink* heatShrink =
            findHeatShrink(project, source.cableRunId(), source.side(), source.objectId());
        if (!heatShrink) break;
        return phrase(english, u"Heat shrink, ", u"Schrumpfschlauch, ") +
               localizedHeatShrinkColorName(texts, heatShrink->color());
    }
    case CutItemCategory::braidedSleeve: return phrase(english, u"Braided sleeve", u"Geflechtschlauch");
    case CutItemCategory::conduit: return phrase(english, u"Conduit", u"Schutzrohr");
    }
    return item.description();
}

}  // namespace veltrion
