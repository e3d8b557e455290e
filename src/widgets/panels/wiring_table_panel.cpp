/*
 * Turns a project's generated wiring result into the rows of a scrolling card list: a summary, the
 * conductors, the splices, the shield connections and the references left unresolved.
 * WiringTablePanel::buildRows runs the generator once, then makes one row per entry. Conductor,
 * splice and shield cards are built by callbacks that share ownership of the result, while the
 * summary, the headings and the unresolved rows are built at once. A map from conductor reference
 * to display label, filled before any splice or shield row is made, lets those cards name the
 * conductors they touch. The label functions above the class do the wording in English or German
 * and fall back to a stated text where a name or target is absent.
 */
#include "widgets/fixed_text.h"
#include "widgets/panels/wiring_table_panel.h"

#include "widgets/app_theme.h"

#include "l10n/app_localizations.h"
#include "l10n/app_localizations_context.h"
#include "l10n/color_name_localization.h"
#include "l10n/technical_text.h"
#include "models/cable_project.h"
#include "utils/text.h"
#include "utils/wire_gauge_display_formatter.h"
#include "widgets/panels/cut_list_panel.h"
#include "wiring_table/wiring_table_generator.h"
#include "wiring_table/wiring_termination_label.h"

namespace veltrion {

namespace {

// The shared wording for a splice without a label, a shield conductor that cannot be found and an
// absent overall shield, so that these cases read alike on every card.
QString unresolvedText(const AppLocalizations& localizations) {
    return fixedText(localizations, QStringLiteral("Unresolved"), QStringLiteral("Nicht aufgelöst"));
}

// Gives the English term only; the shield card passes it through technicalText before showing it.
QString contactMethodName(ShieldContactMethod method) {
    switch (method) {
    case ShieldContactMethod::cutBack:
        return QStringLiteral("Cut back");
    case ShieldContactMethod::conductor:
        return QStringLiteral("Conductor");
    case ShieldContactMethod::circumferential:
        return QStringLiteral("Circumferential");
    }
    // Reached only by a value outside the enumerators listed above. The switch has no default, so
    // a compiler can warn when a new enumerator is left without a name.
    return {};
}

// The lines of one end of a conductor card.
void appendEndpointLines(std::vector<CardLine>& lines, const QString& englishLabel, const QString& termination,
                         const WiringEndpoint& endpoint, const AppLocalizations& texts) {
    // The label is translated once and then used both as the start of the two heading texts and as
    // the separate label field of the first line.
    const QString label = technicalText(texts, englishLabel);
    // Word order differs by language: English appends a separate word, as in "From termination: ",
    // while German joins the noun to the label with a hyphen.
    const bool english = isEnglish(texts);
    lines.push_back({.text = label + (english ? QStringLiteral(" termination: ") : QStringLiteral("-Abschluss: ")) +
                             technicalText(texts, termination),
                     .style = CardTextStyle::body,
                     .label = label,
                     .labelWidth = 44});
    lines.push_back({.text = label + (english ? QStringLiteral(" connection") : QStringLiteral("-Verbindung")),
                     .style = CardTextStyle::smallMuted,
                     .labelWidth = 44});
    // Only the destinations after the first get a "+ " prefix. An end with two destinations
    // therefore gives five lines: the termination, the connection heading, the first destination,
    // "+ " with the second, and the closing note.
    bool first = true;
    for (const WiringEndpointDestination& destination : endpoint.destinations()) {
        const QString text = wiringEndpointDestinationLabel(destination, texts);
        lines.push_back({.text = first ? text : QStringLiteral("+ ") + text, .style = CardTextStyle::body, .labelWidth = 44});
        first = false;
    }
    // The note appears from two destinations on; an end with one destination or none gets no note.
    if (endpoint.destinations().size() >= 2) {
        lines.push_back({.text = technicalText(texts, QStringLiteral("Multiple destinations")),
                         .style = CardTextStyle::smallMuted,
                         .labelWidth = 44});
    }
}

}  // namespace

QString wiringSummaryLabel(int conductorCount, int spliceCount, int shieldConnectionCount,
                           const AppLocalizations& localizations) {
    return localizations.generatedWiringSummary(conductorCount, spliceCount, shieldConnectionCount);
}

// Passes the cross-section, the AWG value and the useAwg flag together, so the choice of what to
// print stays with the formatter and the display system.
QString wiringSizeLabel(const WiringConductorSize& size, WireGaugeDisplaySystem system) {
    return formatWireGaugeDisplay(system, size.effectiveCrossSectionMm2, size.awg, size.useAwg);
}

// A null localizations pointer means English. Side a gives "A" and any other value gives "B".
QString sideLabel(CableSide side, const AppLocalizations* localizations) {
    const QString letter = side == CableSide::a ? QStringLiteral("A") : QStringLiteral("B");
    if (localizations != nullptr && !isEnglish(*localizations)) return QStringLiteral("Seite ") + letter;
    return QStringLiteral("Side ") + letter;
}

// A usable reference wins and is returned trimmed, in any language. Otherwise the name is made
// from the side: side b gives "Side B connector" in English and "Steckverbinder Seite B" in
// German.
QString connectorName(const std::optional<QString>& reference, std::optional<CableSide> side,
                      const AppLocalizations* localizations) {
    if (const std::optional<QString> name = nonblank(reference)) return *name;
    // With neither a reference nor a side the name falls back to side A, so the result is never
    // empty.
    const CableSide resolved = side.value_or(CableSide::a);
    if (localizations != nullptr && !isEnglish(*localizations)) {
        return QStringLiteral("Steckverbinder ") + sideLabel(resolved, localizations);
    }
    return sideLabel(resolved) + QStringLiteral(" connector");
}

// Treats absent, empty and whitespace-only text alike, so callers need one check for all three.
// Text that remains comes back trimmed: "  J1 " becomes "J1", and three spaces become nullopt.
std::optional<QString> nonblank(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    return trimmed;
}

QString wiringEndpointDestinationLabel(const WiringEndpointDestination& destination,
                                       const AppLocalizations& localizations) {
    switch (destination.kind()) {
    case WiringEndpointDestinationKind::free:
        return fixedText(localizations, QStringLiteral("Free end"), QStringLiteral("Freies Ende"));
    case WiringEndpointDestinationKind::connectorCavity:
        // The connector reads in English in both languages here: the
        // destination is a cavity address, not a sentence.
        return connectorName(destination.connectorReference(), destination.side()) + QStringLiteral(" / ") +
               nonblank(destination.cavityDesignation())
                   .value_or(fixedText(localizations, QStringLiteral("Undesignated cavity"),
                                  QStringLiteral("Unbezeichnete Kavität")));
    case WiringEndpointDestinationKind::electricalSplice:
        // The splice's own display label is shown as it stands, without translation; only a splice
        // that has none gets the unresolved text.
        if (destination.spliceDisplayLabel()) return *destination.spliceDisplayLabel();
        return unresolvedText(localizations);
    }
    return {};
}

QString spliceMemberLabel(const WiringSpliceMember& member, const ConductorLabelMap& labels,
                          const AppLocalizations& localizations) {
    // Starts from the unresolved wording and replaces it only when the lookup succeeds. A missing
    // endpoint, an ID that is refused and a conductor absent from the map thus all end in the same
    // text, still followed by the side, as in "Unresolved member · Side B".
    QString text = fixedText(localizations, QStringLiteral("Unresolved member"), QStringLiteral("Nicht aufgelöstes Mitglied"));
    if (member.endpoint) {
        const ConductorEndpointReference& endpoint = *member.endpoint;
        try {
            // The key must be built the same way as the conductor rows' own references or the
            // lookup misses: a core of a cable run needs the run's member ID and the conductor ID,
            // a single wire only the conductor ID.
            const WiringConductorReference reference =
                endpoint.memberKind == ProjectMemberKind::cableRun
                    ? WiringConductorReference::cableCore(endpoint.memberId, endpoint.conductorId)
                    : WiringConductorReference::singleWire(endpoint.conductorId);
            if (const auto found = labels.find(reference); found != labels.end()) text = found->second;
        } catch (const std::exception&) {
            // A blank ID names no conductor of the table: the member stays unresolved.
        }
    }
    return text + QStringLiteral(" · ") + sideLabel(member.side, &localizations);
}

// A group shield reads as unresolved in two cases: the target shield is not present, or it is
// present but has no display name.
QString shieldTargetLabel(const WiringShieldConnection& connection, const AppLocalizations& localizations) {
    if (connection.targetKind() == ShieldTargetKind::group) {
        const QString group = QStringLiteral("Group shield · ");
        if (!connection.targetShieldPresent()) return group + QStringLiteral("Unresolved target");
        return group + connection.groupDisplayName().value_or(QStringLiteral("Unresolved target"));
    }
    const QString overall = QStringLiteral("Overall shield");
    if (connection.targetShieldPresent()) return overall;
    // Reached only when the overall shield is absent, so the name is always followed by the
    // unresolved text: "Overall shield · Unresolved" in English.
    const QString name = isEnglish(localizations) ? overall : localizations.technicalUiEnumText(u"overall_shield", overall);
    return name + QStringLiteral(" · ") + unresolvedText(localizations);
}

// The side is that of the shield connection. It matters only for the shell and backshell cases,
// where it names the connector if the destination carries no reference.
QString shieldDestinationLabel(const WiringShieldDestination& destination, const ConductorLabelMap& labels,
                               CableSide side, const AppLocalizations& localizations) {
    switch (destination.kind()) {
    case WiringShieldDestinationKind::free:
        return QStringLiteral("Free");
    case WiringShieldDestinationKind::conductor:
        // Two checks lead to the same fallback: the destination may name no conductor, or name one
        // that the table has no row for.
        if (destination.conductor()) {
            if (const auto found = labels.find(*destination.conductor()); found != labels.end()) return found->second;
        }
        return unresolvedText(localizations);
    case WiringShieldDestinationKind::connectorShell:
        // Each suffix brings its own separator, a space in English and a comma in German: "J1
        // connector shell" against "J1, Steckverbindergehäuse".
        return connectorName(destination.connectorReference(), side, &localizations) +
               fixedText(localizations, QStringLiteral(" connector shell"), QStringLiteral(", Steckverbindergehäuse"));
    case WiringShieldDestinationKind::backshell:
        return connectorName(destination.connectorReference(), side, &localizations) +
               fixedText(localizations, QStringLiteral(" backshell"), QStringLiteral(", Knickschutztülle"));
    case WiringShieldDestinationKind::unresolved:
        return unresolvedText(localizations);
    }
    return {};
}

// The "en" locale shows the description that the reference carries. Every other locale gets the
// German prefix and the referenced ID alone, without the rest of the description.
QString localizedUnresolved(const WiringUnresolvedReference& reference, const AppLocalizations& localizations) {
    if (localizations.localeName() == QLatin1StringView("en")) return reference.description();
    return QStringLiteral("Nicht aufgelöst: ") + reference.referencedId();
}

// Hands the base class fixed names and texts only. The content comes from buildRows, which reads
// config_ at the time it runs.
WiringTablePanel::WiringTablePanel(QWidget* parent)
    : ConfiguredCardPanel(QStringLiteral("wiring-table-panel"), QStringLiteral("wiring-table-scroll"),
                          CardPanelTexts{.title = QStringLiteral("Wiring"),
                                         .subtitle = QStringLiteral("Electrical connections"),
                                         .failure = {QStringLiteral("The wiring table could not be generated."),
                                                     QStringLiteral("Die Verdrahtungstabelle konnte nicht erstellt werden."),
                                                     QStringLiteral("while generating the wiring table")}},
                          parent) {}

// Order matters here: the result is generated first, then the label map is filled from all
// conductors, and only then are rows added, since splice and shield cards look their conductors up
// in that map. Without a project the list is empty, with not even a summary row.
std::vector<LazyCardRow> WiringTablePanel::buildRows() {
    if (config_.project == nullptr) return {};
    // Held as a shared pointer because the card callbacks copy it, which keeps the texts object
    // alive for as long as a row may still need it.
    const std::shared_ptr<const AppLocalizations> l10n = AppLocalizationsContext::application().l10n();
    const AppLocalizations& texts = *l10n;
    // One immutable result serves all the callbacks. Each holds a share of it, so the references
    // they take into it stay valid after this function returns.
    const auto shared = std::make_shared<const WiringTableResult>(WiringTableGenerator::generate(*config_.project));
    const WiringTableResult& result = *shared;

    auto labelMap = std::make_shared<ConductorLabelMap>();
    ConductorLabelMap& labels = *labelMap;
    labels.reserve(result.conductors().size());
    // try_emplace keeps the first label if two rows have the same conductor reference; a later one
    // does not overwrite it.
    for (const WiringConductorRow& row : result.conductors()) labels.try_emplace(row.conductor(), row.displayLabel());
    // Copied into a local so that the callbacks capture the value and not the panel. A card shows
    // the gauge system that was set when its rows were built.
    const WireGaugeDisplaySystem gaugeSystem = config_.gaugeSystem;

    std::vector<LazyCardRow> rows;
    // The 6 covers the rows that are not entries: the summary, the four section headings and the
    // placeholder for an empty conductor list. It is an upper limit, as some of these are left
    // out.
    rows.reserve(result.conductors().size() + result.spliceNodes().size() + result.shieldConnections().size() +
                 result.unresolvedReferences().size() + 6);
    rows.push_back(LazyCardRow::of(CardRow{.key = QStringLiteral("wiring-summary"),
                           .kind = CardRowKind::summary,
                           .lines = {CardLine{.text = wiringSummaryLabel(static_cast<int>(result.conductors().size()),
                                                                         static_cast<int>(result.spliceNodes().size()),
                                                                         static_cast<int>(result.shieldConnections().size()),
                                                                         texts),
                                              .style = CardTextStyle::semiBold,
                                              .key = QStringLiteral("wiring-summary-label")}},
                           .icon = CardIcon{.role = AppIconRole::tree}}));

    rows.push_back(LazyCardRow::of(sectionRow(QStringLiteral("wiring-section-connections"), technicalText(texts, QStringLiteral("CONNECTIONS")))));
    // The connections heading is always shown, so an empty table gets a placeholder beneath it.
    // The other sections drop their heading instead when they have no entries.
    if (result.conductors().empty()) {
        rows.push_back(LazyCardRow::of(CardRow{.key = QStringLiteral("wiring-connections-empty"),
                                               .lines = {CardLine{.text = QStringLiteral("No conductors available"),
                                                                  .style = CardTextStyle::muted}}}));
    }
    for (std::size_t index = 0; index < result.conductors().size(); ++index) {
        // The key is made now, outside the callback, and used for both the lazy row and the card
        // it yields, so the two must stay equal. The prefix keeps conductor keys apart from those
        // of the other sections.
        const QString key = QStringLiteral("wiring-conductor-") + result.conductors()[index].conductor().stableKey();
        // Captures an index and shared pointers, not a reference to the row or to the local names
        // texts and result, which end with this function. The callback therefore declares its own
        // texts from l10n.
        rows.push_back(lazyRow(key, {}, [shared, index, key, l10n, gaugeSystem] {
        const AppLocalizations& texts = *l10n;
        const WiringConductorRow& conductor = shared->conductors()[index];
        CardRow row{.key = key};
        row.lines.push_back({.text = localizedCoreLabel(texts, conductor.displayLabel()), .style = CardTextStyle::title});
        row.lines.push_back({.text = localizedWireColorName(texts, conductor.color()) + QStringLiteral(" · ") +
                                     wiringSizeLabel(conductor.size(), gaugeSystem),
                             .style = CardTextStyle::muted});
        // Side A is shown as "From" and side B as "To"; the preparation and the endpoint passed in
        // one call must belong to the same side.
        appendEndpointLines(row.lines, QStringLiteral("From"), wiringTerminationLabel(conductor.sideAPreparation()),
                            conductor.sideA(), texts);
        appendEndpointLines(row.lines, QStringLiteral("To"), wiringTerminationLabel(conductor.sideBPreparation()),
                            conductor.sideB(), texts);
        return row;
        }));
    }

    if (!result.spliceNodes().empty()) {
        rows.push_back(LazyCardRow::of(sectionRow(QStringLiteral("wiring-section-splices"), technicalText(texts, QStringLiteral("SPLICES")))));
    }
    for (std::size_t index = 0; index < result.spliceNodes().size(); ++index) {
        const QString key = QStringLiteral("wiring-splice-") + result.spliceNodes()[index].spliceId();
        // Captures labelMap besides the result, because the members are turned into names only
        // when the card is built.
        rows.push_back(lazyRow(key, {}, [shared, labelMap, index, key, l10n] {
        const AppLocalizations& texts = *l10n;
        const ConductorLabelMap& labels = *labelMap;
        const WiringSpliceNode& node = shared->spliceNodes()[index];
        CardRow row{.key = key};
        row.lines.push_back({.text = node.displayLabel(), .style = CardTextStyle::title});
        // Counts every member, including those whose conductor cannot be resolved, so the number
        // agrees with the member lines that follow.
        const int count = static_cast<int>(node.members().size());
        row.lines.push_back({.text = isEnglish(texts)
                                         ? pluralText(texts.localeName(), count, {}, u"1 connection", u" connections")
                                         : pluralText(texts.localeName(), count, {}, u"1 Verbindung", u" Verbindungen"),
                             .style = CardTextStyle::muted});
        for (const WiringSpliceMember& member : node.members()) {
            row.lines.push_back({.text = spliceMemberLabel(member, labels, texts), .style = CardTextStyle::body});
        }
        return row;
        }));
    }

    if (!result.shieldConnections().empty()) {
        rows.push_back(LazyCardRow::of(sectionRow(QStringLiteral("wiring-section-shields"),
                                  technicalText(texts, QStringLiteral("SHIELD CONNECTIONS")))));
    }
    for (std::size_t index = 0; index < result.shieldConnections().size(); ++index) {
        const QString key = QStringLiteral("wiring-shield-") + result.shieldConnections()[index].terminationId();
        rows.push_back(lazyRow(key, {}, [shared, labelMap, index, key, l10n] {
        const AppLocalizations& texts = *l10n;
        const ConductorLabelMap& labels = *labelMap;
        const WiringShieldConnection& connection = shared->shieldConnections()[index];
        CardRow row{.key = key};
        row.lines.push_back({.text = shieldTargetLabel(connection, texts) + QStringLiteral(" · ") +
                                     sideLabel(connection.side(), &texts),
                             .style = CardTextStyle::title});
        // Reads as contact method, arrow, destination: in English a cut back shield with a free
        // end gives "Cut back → Free".
        row.lines.push_back({.text = technicalText(texts, contactMethodName(connection.contactMethod())) +
                                     QStringLiteral(" → ") +
                                     shieldDestinationLabel(connection.destination(), labels, connection.side(), texts),
                             .style = CardTextStyle::body});
        return row;
        }));
    }

    if (!result.unresolvedReferences().empty()) {
        rows.push_back(LazyCardRow::of(sectionRow(QStringLiteral("wiring-section-unresolved"),
                                  technicalText(texts, QStringLiteral("UNRESOLVED CONNECTIONS")))));
    }
    // These rows are built at once, as each needs only a single line of text. Nothing is captured,
    // so the loop reference can be used directly.
    for (const WiringUnresolvedReference& reference : result.unresolvedReferences()) {
        rows.push_back(LazyCardRow::of(CardRow{.key = QStringLiteral("wiring-unresolved-") + reference.stableKey(),
                                               .lines = {CardLine{.text = localizedUnresolved(reference, texts),
                                                                  .style = CardTextStyle::error}},
                                               .icon = CardIcon{.role = AppIconRole::linkOff,
                                                                .color = appLightColorScheme.error}}));
    }
    return rows;
}

}  // namespace veltrion
