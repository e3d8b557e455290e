/*
 * Turns an engineering snapshot into sections of titled tables whose cells are finished strings.
 * build() calls one function for each section the settings include, in the order parts list, cut
 * list, wiring, design check. These functions write headings in English but fill the cells in the
 * export language; localized() then translates the headings. BuildContext carries the shared
 * inputs, and one ConductorLabels index serves both the cut list and the wiring tables. The text
 * functions at the end each word a single cell.
 */
#include "document/professional_table_document.h"

#include "cut_list/conductor_preparation_format.h"
#include "document/design_rule_display_message.h"
#include "document/generated_description_formatter.h"
#include "l10n/app_localizations.h"
#include "l10n/color_name_localization.h"
#include "models/cable.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "models/single_wire.h"
#include "models/wire.h"
#include "utils/length_display_formatter.h"
#include "utils/text.h"
#include "utils/wire_gauge_display_formatter.h"
#include "wiring_table/wiring_termination_label.h"

#include <QSet>

#include <cmath>

namespace veltrion {
namespace {

using namespace Qt::StringLiterals;
using Section = ProfessionalDocumentSection;

// A length that cannot be formatted gives an empty cell rather than an error.
QString lengthNumber(LengthDisplaySystem system, double millimetres) {
    return formatLengthNumber(system, millimetres).value_or(QString());
}

// Separate from the number because the tables have a unit column. Both calls must get the same
// system, or number and unit disagree.
QString lengthUnit(LengthDisplaySystem system) {
    return system == LengthDisplaySystem::imperial ? u"in"_s : u"mm"_s;
}

// Rounds to whole pieces, halves away from zero: 2.4 gives 2 and 2.5 gives 3.
QString pieceNumber(double value) { return QString::number(std::llround(value)); }

// The key under which a conductor is indexed: owner and conductor ID.
QString conductorKey(bool singleWire, const QString& ownerId, const QString& conductorId) {
    // The prefix keeps a single wire and a cable run apart even when they share an ID. Wire W2 in
    // run R1 gives c|R1|W2; single wire W5 gives s|W5|W5, because its callers pass the ID twice.
    return (singleWire ? u"s|"_s : u"c|"_s) + ownerId + u'|' + conductorId;
}

// Shows the generated labels of conductors in the export language and keeps
// the labels users gave them. The conductors with a custom label are
// indexed once, so a table of many conductors reads the project once.
class ConductorLabels {
public:
    ConductorLabels(const CableProject& project, const ExportTextCatalog& texts)
        : coreWord_(texts.drawing().text(u"core", u"Core"_s)),
          singleWireWord_(texts.label(u"Individual Wire"_s)) {
        // Holds each key met so far, labelled or not. If the first wire with an ID has no custom
        // label, a later one with the same ID and a label is therefore ignored.
        QSet<QString> seen;
        for (const auto& run : project.cableRuns()) {
            if (!run->cable()) continue;
            for (const auto& wire : run->cable()->wires) {
                // Of wires sharing an ID the first one counts.
                const QString key = conductorKey(false, run->id(), wire->id());
                if (seen.contains(key)) continue;
                seen.insert(key);
                // A blank label counts as none, so the generated name is still translated.
                if (!isBlank(wire->customLabel)) customLabelled_.insert(key);
            }
        }
        for (const auto& wire : project.singleWires()) {
            // The ID fills both parts of the key. Both overloads of of() do the same for single
            // wires; a change to one side alone would make lookups miss and custom labels be
            // reworded.
            const QString key = conductorKey(true, wire->id(), wire->id());
            if (seen.contains(key)) continue;
            seen.insert(key);
            if (!isBlank(wire->customLabel())) customLabelled_.insert(key);
        }
    }

    // For a single wire the endpoint's conductorId is passed over and memberId used twice, as in
    // the constructor.
    QString of(const ConductorEndpointReference& endpoint, const QString& displayLabel) const {
        const bool single = endpoint.memberKind == ProjectMemberKind::singleWire;
        return label(
            conductorKey(single, endpoint.memberId, single ? endpoint.memberId : endpoint.conductorId),
            displayLabel);
    }

    // The wiring table's counterpart of the overload above. It forms the same key, so a custom
    // label is respected in both tables.
    QString of(const WiringConductorReference& conductor, const QString& displayLabel) const {
        const bool single = conductor.kind() == WiringConductorKind::singleWire;
        return label(
            conductorKey(single, conductor.ownerId(), single ? conductor.ownerId() : conductor.conductorId()),
            displayLabel);
    }

private:
    QString label(const QString& key, const QString& displayLabel) const {
        // Tested first, so a label the user typed as "Core 3" stays as it is even though it looks
        // generated.
        if (customLabelled_.contains(key)) return displayLabel;
        // Only the exact generated pattern is reworded: if the core word is Ader, "Core 3" becomes
        // "Ader 3", while "Core 3a" falls through and is returned unchanged.
        if (const auto digits = numberAfter(displayLabel, u"Core ")) return coreWord_ + u' ' + *digits;
        if (const auto digits = numberAfter(displayLabel, u"Single wire "))
            return singleWireWord_ + u' ' + *digits;
        return displayLabel;
    }

    static std::optional<QString> numberAfter(const QString& label, QStringView prefix) {
        // A bare prefix has to be refused here, because an empty rest would pass the digit loop
        // below.
        if (!label.startsWith(prefix) || label.size() == prefix.size()) return std::nullopt;
        const QString digits = label.mid(prefix.size());
        for (const QChar c : digits)
            if (c < u'0' || c > u'9') return std::nullopt;
        // Returned as text and not as a number, so "Core 007" keeps its zeros.
        return digits;
    }

    QString coreWord_;
    QString singleWireWord_;
    // Keys made by conductorKey(). Only membership counts, as the label text itself arrives
    // through displayLabel.
    QSet<QString> customLabelled_;
};

// Bundles what the section functions need for one build() call. Apart from the two display systems
// it holds references, so it must not outlive the arguments of that call. build() fills it by
// position, which makes the member order significant.
struct BuildContext {
    LengthDisplaySystem lengthSystem;
    WireGaugeDisplaySystem gaugeSystem;
    const CableProject& project;
    const EngineeringExportSnapshot& snapshot;
    const ExportTextCatalog& texts;
    const AppLocalizations& localizations;
};

// Starts a table without rows. Cells are matched to columns by position alone, so the rows added
// later must follow the column order given here.
TableDocumentTable table(const QString& title, std::vector<TableDocumentColumn> columns) {
    return TableDocumentTable{.title = title, .columns = std::move(columns), .rows = {}};
}

// Fills two tables in one pass over the bill of materials: a row per item, and a row per custom
// field of the part assigned to it. The item position links the two.
TableDocumentSection partsListSection(const BuildContext& context) {
    const ExportTextCatalog& texts = context.texts;
    const GeneratedDescriptionFormatter formatter(context.localizations);
    TableDocumentTable parts = table(u"PARTS LIST"_s, {{u"Item"_s, 0.45},
                                                       {u"Category"_s, 1.5},
                                                       {u"Technical description"_s, 1.5},
                                                       {u"Product / Type"_s, 0.9},
                                                       {u"Manufacturer"_s, 0.95},
                                                       {u"Manufacturer Part No."_s, 1.55},
                                                       {u"Internal / ERP No."_s, 1.05},
                                                       {u"Quantity"_s, 0.75},
                                                       {u"Unit"_s, 0.65},
                                                       {u"Review"_s, 1.0}});
    TableDocumentTable customFields =
        table(u"CUSTOM FIELDS"_s, {{u"Item"_s, 0.65}, {u"Custom Field"_s, 1.45}, {u"Value"_s, 3.9}});
    const auto& items = context.snapshot.bomItems();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const BomItem& item = items[i];
        // Counts from 1 in snapshot order. If the third item has two custom fields, the parts
        // table gets one row headed 3 and the custom field table two.
        const QString position = QString::number(i + 1);
        // Decides both the quantity format and the unit, which keeps the two cells consistent. A
        // quantity in any other unit is taken as millimetres and shown in the chosen length
        // system.
        const bool pieces = item.quantity().unit() == BomUnit::piece;
        // May be unset. The four product cells then stay empty and the item adds no custom field
        // rows.
        const auto& assignment = item.assignment();
        parts.rows.push_back({{
            position,
            enumLabel(item.category(), texts),
            formatter.bomItem(item, context.project, context.gaugeSystem, context.lengthSystem),
            assignment ? assignment->productName() : QString(),
            assignment ? assignment->manufacturer() : QString(),
            assignment ? assignment->manufacturerPartNumber() : QString(),
            assignment ? assignment->internalPartNumber() : QString(),
            pieces ? pieceNumber(item.quantity().value())
                   : lengthNumber(context.lengthSystem, item.quantity().value()),
            pieces ? texts.label(u"pcs"_s) : lengthUnit(context.lengthSystem),
            item.needsReview() ? texts.label(u"Needs review"_s) : QString(),
        }});
        if (assignment)
            for (const CustomPartField& field : assignment->customFields())
                customFields.rows.push_back({{position, field.name(), field.value()}});
    }
    TableDocumentSection section{.section = Section::partsList, .title = u"Parts List"_s, .tables = {}};
    // Added even without rows; isEmpty() looks at the rows, so build() still drops the section
    // when there are no items.
    section.tables.push_back(std::move(parts));
    if (!customFields.rows.empty()) section.tables.push_back(std::move(customFields));
    return section;
}

// Adds up to two tables and skips one whose list is empty, so no heading stands without rows. If
// both lists are empty the section has no tables and build() leaves it out.
TableDocumentSection cutListSection(const BuildContext& context, const ConductorLabels& labels) {
    const ExportTextCatalog& texts = context.texts;
    const CutListResult& cutList = context.snapshot.cutList();
    TableDocumentSection section{.section = Section::cutList, .title = u"Cut List"_s, .tables = {}};
    if (!cutList.items().empty()) {
        const GeneratedDescriptionFormatter formatter(context.localizations);
        TableDocumentTable cuts = table(u"RAW MATERIAL CUTS"_s, {{u"Category"_s, 1.2},
                                                                 {u"Reference"_s, 1.25},
                                                                 {u"Description / Material"_s, 2.6},
                                                                 {u"Cut length"_s, 1.0},
                                                                 {u"Unit"_s, 0.85}});
        // A cut without an instance label is identified by the object ID of its source, so the
        // reference cell does not depend on the label.
        for (const CutItem& item : cutList.items())
            cuts.rows.push_back({{
                enumLabel(item.category(), texts),
                item.instanceLabel().value_or(item.source().objectId()),
                formatter.cutItem(item, context.project),
                lengthNumber(context.lengthSystem, item.length().millimetres()),
                lengthUnit(context.lengthSystem),
            }});
        section.tables.push_back(std::move(cuts));
    }
    if (!cutList.preparations().empty()) {
        TableDocumentTable preparations = table(u"CONDUCTOR PREPARATION"_s, {{u"Conductor"_s, 1.05},
                                                                             {u"Side"_s, 0.55},
                                                                             {u"Connection"_s, 1.3},
                                                                             {u"Termination"_s, 1.15},
                                                                             {u"Strip"_s, 0.8},
                                                                             {u"Tin"_s, 0.8},
                                                                             {u"Individual shield"_s, 1.4},
                                                                             {u"Release"_s, 1.05}});
        // Adds the row for one end of a conductor. It writes to preparations by reference, so its
        // calls must come before that table is moved into the section.
        const auto addRow = [&](const ConductorPreparation& preparation, const EndPreparation& end) {
            // Either sign is enough: the tinned termination type, or a stored tinning length on
            // another type. A tinned end without a length still goes through
            // preparationLengthText, while an end with neither leaves the cell empty.
            const bool tinned = end.terminationType() == TerminationType::tinned || end.tinningLengthMm();
            preparations.rows.push_back({{
                labels.of(preparation.endpointA(), preparation.displayLabel()),
                cableSideLetter(end.side()),
                preparationConnectionText(end, texts),
                enumLabel(end.terminationType(), texts),
                preparationLengthText(end.stripLengthMm(), context.lengthSystem, context.localizations),
                tinned ? preparationLengthText(end.tinningLengthMm(), context.lengthSystem,
                                               context.localizations)
                       : QString(),
                individualShieldPreparationText(end.individualShield(), context.lengthSystem,
                                                context.localizations),
                preparationReleaseText(end, context.lengthSystem, texts),
            }});
        };
        // Two passes group the rows by side: two preparations P1 and P2 with both ends give P1 A,
        // P2 A, P1 B, P2 B. An end that is not set adds no row, so a conductor may appear once,
        // twice or not at all.
        for (const ConductorPreparation& preparation : cutList.preparations())
            if (preparation.sideA()) addRow(preparation, *preparation.sideA());
        for (const ConductorPreparation& preparation : cutList.preparations())
            if (preparation.sideB()) addRow(preparation, *preparation.sideB());
        section.tables.push_back(std::move(preparations));
    }
    return section;
}

// Builds up to four tables, each only when the wiring result has entries for it. Their order here
// is their order in the document, and the rows keep the order of the snapshot.
TableDocumentSection wiringSection(const BuildContext& context, const ConductorLabels& labels) {
    const ExportTextCatalog& texts = context.texts;
    const WiringTableResult& wiring = context.snapshot.wiringTable();
    TableDocumentSection section{.section = Section::wiring, .title = u"Wiring"_s, .tables = {}};
    if (!wiring.conductors().empty()) {
        TableDocumentTable conductors = table(u"CONDUCTORS"_s, {{u"Conductor"_s, 1.15},
                                                                {u"Color"_s, 0.8},
                                                                {u"Size"_s, 0.95},
                                                                {u"Side A termination"_s, 1.25},
                                                                {u"Side A connection"_s, 1.8},
                                                                {u"Side B termination"_s, 1.25},
                                                                {u"Side B connection"_s, 1.8}});
        // The termination cells need texts.label() because wiringTerminationLabel returns a label
        // yet to be translated; conductorDestinationsText already returns text in the export
        // language.
        for (const WiringConductorRow& row : wiring.conductors()) {
            const WiringConductorSize& size = row.size();
            conductors.rows.push_back({{
                labels.of(row.conductor(), row.displayLabel()),
                localizedWireColorName(context.localizations, row.color()),
                formatWireGaugeExportDisplay(context.gaugeSystem, size.effectiveCrossSectionMm2, size.awg,
                                             size.useAwg),
                texts.label(wiringTerminationLabel(row.sideAPreparation())),
                conductorDestinationsText(row.sideA(), texts),
                texts.label(wiringTerminationLabel(row.sideBPreparation())),
                conductorDestinationsText(row.sideB(), texts),
            }});
        }
        section.tables.push_back(std::move(conductors));
    }
    if (!wiring.spliceNodes().empty()) {
        TableDocumentTable splices =
            table(u"SPLICE NODES"_s, {{u"Reference"_s, 1.25}, {u"Splice"_s, 1.55}, {u"Members"_s, 3.7}});
        for (const WiringSpliceNode& node : wiring.spliceNodes()) {
            // Collects the members of one node, so a splice takes a single row however many wires
            // meet in it.
            QStringList members;
            for (const WiringSpliceMember& member : node.members())
                members.push_back(spliceMemberText(member, texts));
            splices.rows.push_back({{node.reference(), node.displayLabel(), members.join(u", ")}});
        }
        section.tables.push_back(std::move(splices));
    }
    if (!wiring.shieldConnections().empty()) {
        TableDocumentTable shields = table(u"SHIELD CONNECTIONS"_s, {{u"Run"_s, 1.05},
                                                                     {u"Side"_s, 0.55},
                                                                     {u"Target"_s, 1.35},
                                                                     {u"Contact"_s, 1.15},
                                                                     {u"Destination"_s, 2.4}});
        for (const WiringShieldConnection& connection : wiring.shieldConnections()) {
            // Both conditions are needed: the name applies only to group targets, and testing that
            // it is set guards the dereference below. A group without a name shows the translated
            // target kind, like the other targets.
            const bool namedGroup =
                connection.targetKind() == ShieldTargetKind::group && connection.groupDisplayName();
            shields.rows.push_back({{
                connection.cableRunId(),
                cableSideLetter(connection.side()),
                namedGroup ? *connection.groupDisplayName() : enumLabel(connection.targetKind(), texts),
                enumLabel(connection.contactMethod(), texts),
                shieldDestinationText(connection.destination(), texts),
            }});
        }
        section.tables.push_back(std::move(shields));
    }
    if (!wiring.unresolvedReferences().empty()) {
        TableDocumentTable unresolved = table(u"UNRESOLVED REFERENCES"_s, {{u"Kind"_s, 1.15},
                                                                           {u"Source"_s, 1.25},
                                                                           {u"Stored reference"_s, 1.55},
                                                                           {u"Description"_s, 3.05}});
        // The two IDs are shown as stored so that they can be matched with the project; only kind
        // and description are translated.
        for (const WiringUnresolvedReference& reference : wiring.unresolvedReferences())
            unresolved.rows.push_back({{
                enumLabel(reference.kind(), texts),
                reference.sourceId(),
                reference.referencedId(),
                texts.wiringDescription(reference.description()),
            }});
        section.tables.push_back(std::move(unresolved));
    }
    return section;
}

// Gives the English catalogue key, not the text to display; designCheckSection passes it on to
// texts.label(). A value outside the enum gives an empty string.
QString severityLabel(DesignRuleSeverity severity) {
    switch (severity) {
    case DesignRuleSeverity::error: return u"Error"_s;
    case DesignRuleSeverity::warning: return u"Warning"_s;
    case DesignRuleSeverity::info: return u"Info"_s;
    }
    return {};
}

TableDocumentSection designCheckSection(const BuildContext& context) {
    const ExportTextCatalog& texts = context.texts;
    const bool german = texts.isGerman();
    TableDocumentTable issues =
        table(u"DESIGN CHECK"_s, {{u"Severity"_s, 0.8}, {u"Code"_s, 1.8}, {u"Message"_s, 4.4}});
    // German messages are composed anew by designRuleDisplayMessage, which also receives the
    // length system. In other languages the message stored in the issue is used as it stands.
    for (const DesignRuleIssue& issue : context.snapshot.designRuleIssues())
        issues.rows.push_back({{
            texts.label(severityLabel(issue.severity())),
            issue.code(),
            german ? designRuleDisplayMessage(issue, context.lengthSystem, context.localizations)
                   : issue.message(),
        }});
    TableDocumentSection section{.section = Section::designCheck, .title = u"Design Check"_s, .tables = {}};
    // States the empty result in words, so a check without findings differs visibly from a section
    // that was not requested. The test must come before the table is moved into the section.
    if (issues.rows.empty()) section.emptyState = u"No design-rule issues detected."_s;
    section.tables.push_back(std::move(issues));
    return section;
}

// Replaces the English headings in place and should run once per section, because the lookups
// expect the English text. Cells are left alone, since the section functions have already
// translated them. The section title is looked up by the enum value, so the English title set
// earlier is overwritten.
TableDocumentSection localized(TableDocumentSection section, const ExportTextCatalog& texts) {
    section.title = texts.section(section.section);
    if (section.emptyState) section.emptyState = texts.label(*section.emptyState);
    for (TableDocumentTable& table : section.tables) {
        table.title = texts.label(table.title);
        for (TableDocumentColumn& column : table.columns) column.title = texts.label(column.title);
    }
    return section;
}

}  // namespace

// An empty-state text counts as content, and so does a single row in any table. Headings alone do
// not: a parts table without rows leaves its section empty.
bool TableDocumentSection::isEmpty() const {
    if (emptyState) return false;
    for (const TableDocumentTable& table : tables)
        if (!table.rows.empty()) return false;
    return true;
}

// Returns the requested sections in the order of the checks below. The result is an empty vector
// when nothing was requested or when the requested sections had nothing to show.
std::vector<TableDocumentSection> ProfessionalTableDocumentBuilder::build(
    LengthDisplaySystem lengthSystem, const CableProject& project,
    const ProfessionalDocumentExportSettings& settings, const EngineeringExportSnapshot& snapshot,
    const ExportTextCatalog& texts, WireGaugeDisplaySystem gaugeSystem) {
    // Dereferences texts.localizations(), so the catalogue must have its localizations set
    // whichever sections are requested.
    const BuildContext context{lengthSystem, gaugeSystem, project, snapshot, texts, *texts.localizations()};
    // Created on first use and then shared by cut list and wiring. Indexing walks through the
    // cable runs and single wires of the project, which a document with neither section can spare.
    std::optional<ConductorLabels> labels;
    const auto conductorLabels = [&]() -> const ConductorLabels& {
        if (!labels) labels.emplace(project, texts);
        return *labels;
    };
    std::vector<TableDocumentSection> sections;
    const auto addUnlessEmpty = [&](TableDocumentSection section) {
        // The test comes before localized(), so a dropped section is not translated. It must also
        // come before the move, which takes the section's contents.
        if (!section.isEmpty()) sections.push_back(localized(std::move(section), texts));
    };
    if (settings.includePartsList) addUnlessEmpty(partsListSection(context));
    if (settings.includeCutList) addUnlessEmpty(cutListSection(context, conductorLabels()));
    if (settings.includeWiring) addUnlessEmpty(wiringSection(context, conductorLabels()));
    // Needs no emptiness test, because this section has either rows or an empty-state text. It
    // thus appears whenever it is requested.
    if (settings.includeDesignCheck) sections.push_back(localized(designCheckSection(context), texts));
    return sections;
}

// Produces the snapshot that build() takes. Pass both the same project: conductors in the snapshot
// are looked up by ID in an index made from the project, and one that is not found counts as
// having no custom label.
std::shared_ptr<const EngineeringExportSnapshot> ProfessionalTableDocumentBuilder::buildSnapshot(
    const CableProject& project, const DrawingTextCatalog& texts) {
    return EngineeringExportSnapshotBuilder::buildWithTexts(project, texts);
}

// Words a single wire destination. A connector is named by its reference, else by its type's
// label, else by the translated word Connector: reference X1 with cavity 4 gives "X1 / 4".
QString conductorDestinationText(const WiringEndpointDestination& destination,
                                 const ExportTextCatalog& texts) {
    switch (destination.kind()) {
    case WiringEndpointDestinationKind::free: return texts.label(u"Free"_s);
    case WiringEndpointDestinationKind::connectorCavity: {
        QString connector = destination.connectorReference().value_or(QString());
        if (connector.isEmpty() && destination.connectorType())
            connector = destination.connectorType()->label();
        if (connector.isEmpty()) connector = texts.label(u"Connector"_s);
        return connector + u" / "_s + destination.cavityDesignation().value_or(QString());
    }
    case WiringEndpointDestinationKind::electricalSplice: {
        // Prefers the display label, then the reference, then the translated word Splice. An empty
        // string is treated like a missing value at each step.
        const QString label = destination.spliceDisplayLabel().value_or(QString());
        if (!label.isEmpty()) return label;
        const QString reference = destination.spliceReference().value_or(QString());
        return reference.isEmpty() ? texts.label(u"Splice"_s) : reference;
    }
    }
    return {};
}

QString spliceMemberText(const WiringSpliceMember& member, const ExportTextCatalog& texts) {
    QString text = member.wireId + u" ("_s + cableSideLetter(member.side) + u')';
    // A member without an endpoint stays in the list but is marked: wire W1 with side letter A
    // reads "W1 (A) — unresolved", the last word translated.
    if (!member.endpoint) text += u" — "_s + texts.label(u"unresolved"_s);
    return text;
}

QString shieldDestinationText(const WiringShieldDestination& destination, const ExportTextCatalog& texts) {
    const QString reference = destination.connectorReference().value_or(QString());
    switch (destination.kind()) {
    case WiringShieldDestinationKind::free: return texts.label(u"Free"_s);
    case WiringShieldDestinationKind::conductor:
        // Falls back to the stored ID when there is no conductor object, and to an empty cell when
        // that is missing too.
        if (destination.conductor()) return destination.conductor()->stableKey();
        return destination.referencedId().value_or(QString());
    case WiringShieldDestinationKind::connectorShell: {
        QString connector = reference;
        // Same order of names as for a wire's connector: reference, type label, general word.
        if (connector.isEmpty() && destination.connectorType())
            connector = destination.connectorType()->label();
        if (connector.isEmpty()) connector = texts.label(u"Connector"_s);
        return connector + u' ' + texts.label(u"shell"_s);
    }
    case WiringShieldDestinationKind::backshell:
        // The connector type is not consulted here, so a missing reference leads straight to the
        // general word. The catalogue word is lower-cased because it follows a name, as in "X1
        // backshell".
        return (reference.isEmpty() ? texts.label(u"Connector"_s) : reference) + u' ' +
               texts.label(u"Backshell"_s).toLower();
    case WiringShieldDestinationKind::unresolved:
        return texts.unresolved(texts.wiringDescription(destination.label().value_or(QString())));
    }
    return {};
}

QString preparationReleaseText(const EndPreparation& end, LengthDisplaySystem lengthSystem,
                               const ExportTextCatalog& texts) {
    QString status;
    switch (end.status()) {
    case ConductorPreparationStatus::ready: status = texts.label(u"Ready"_s); break;
    case ConductorPreparationStatus::blocked: status = texts.label(u"Blocked"_s); break;
    case ConductorPreparationStatus::reviewRequired: status = texts.label(u"Review required"_s); break;
    }
    // Problems are appended whatever the status is, so even a ready end can carry remarks. They
    // are joined with spaces after one colon, and without any the status stands alone.
    const QStringList problems = preparationProblemDescriptions(end, lengthSystem, *texts.localizations());
    return problems.isEmpty() ? status : status + u": "_s + problems.join(u' ');
}

// Joins the destinations of one wire end in their stored order. No destinations give an empty
// cell, which differs from "Free", the text for a destination of kind free.
QString conductorDestinationsText(const WiringEndpoint& end, const ExportTextCatalog& texts) {
    QStringList parts;
    for (const WiringEndpointDestination& destination : end.destinations())
        parts.push_back(conductorDestinationText(destination, texts));
    return parts.join(u", ");
}

QString preparationConnectionText(const EndPreparation& end, const ExportTextCatalog& texts) {
    // Each connection kind other than connector is shown as a free end, whatever reference or
    // cavity the end holds.
    if (end.connectionKind() != ConductorConnectionKind::connector) return texts.label(u"Free end"_s);
    QString connector = end.connectorReference().value_or(QString());
    if (connector.isEmpty()) connector = texts.label(u"Connector"_s);
    // The question mark replaces only a designation that is not set; one set to an empty string
    // leaves the place after the slash blank.
    return connector + u" / "_s + end.cavityDesignation().value_or(u"?"_s);
}

}  // namespace veltrion
