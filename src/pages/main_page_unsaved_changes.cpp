/*
 * Tells whether a project would save differently from its clean state without comparing the whole
 * file after every edit. The project is cut into single fields, such as a wire's values or a note
 * text, and into sections, which are lists and objects written as bytes; readProjectField reads
 * either and savesTheSame compares two readings. UnsavedChangeTracker holds the clean reading of
 * each and the set of those that differ now. It has to be given a clean project first, by
 * adoptCleanProject or an equal wholeComparison; then fieldChanged and sectionsChanged keep the
 * set current. hasChanges has no answer when only a whole comparison can tell.
 */
#include "pages/main_page_unsaved_changes.h"

#include "models/purchased_part_association.h"
#include "models/cable.h"
#include "models/cable_end_marker.h"
#include "models/cable_jacket_marking.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "models/company_identity.h"
#include "models/connector.h"
#include "models/drawing_note.h"
#include "models/electrical_splice.h"
#include "models/harness_covering.h"
#include "models/heat_shrink.h"
#include "models/individual_wire_shield.h"
#include "models/jacket_window.h"
#include "models/shield_termination.h"
#include "models/single_wire.h"
#include "models/wire.h"
#include "models/wire_group.h"
#include "project_io/project_json_output.h"
#include "utils/same_bits.h"
#include "project_io/v3/project_file_mapper_v3.h"
#include "project_io/v3/purchased_part_association_v3.h"
#include "project_io/v6/project_file_mapper_v6.h"
#include "project_io/v7/project_file_mapper_v7.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <QHashFunctions>
#include <QSet>
#include <tuple>
#include <unordered_map>
#include <type_traits>

namespace veltrion {

namespace {

// Reals save as the shortest text that reads back to the same bits, so
// two reals save the same exactly when their bits are equal (0 and -0
// differ, as their texts do).
using veltrion::sameBits;

// Two empty values are the same, and an empty one differs from 0. The using declaration above is
// needed: without it this overload would hide the one for two reals, and the call in here would
// turn its reals into optionals and call itself without end.
bool sameBits(const std::optional<double>& a, const std::optional<double>& b) {
    return a.has_value() == b.has_value() && (!a || sameBits(*a, *b));
}

// Texts save as UTF-8, which maps every unpaired surrogate to the same
// replacement character.
bool sameText(const QString& a, const QString& b) {
    // The conversion runs only for texts that differ. Two texts that each hold one unpaired
    // surrogate, 0xD800 and 0xDC00, are unequal but count as the same here.
    return a == b || a.toUtf8() == b.toUtf8();
}

// A preparation length the file format writes: finite and not negative.
bool writableLength(const std::optional<double>& value) {
    // An empty length passes, as does 0; -0.5, infinity and NaN do not.
    return !value || (std::isfinite(*value) && *value >= 0);
}

// Returns null when no run has the ID, as for a field whose run was deleted; the callers test for
// it.
std::shared_ptr<CableRun> runWithId(const CableProject& project, const QString& runId) {
    for (const auto& run : project.cableRuns())
        if (run->id() == runId) return run;
    return nullptr;
}

// Searches every run, since a wire field names no run. The first match counts, so wire IDs have to
// be unique in the whole project. The pointer stays owned by the cable and must not be kept across
// an edit.
Wire* wireWithId(const CableProject& project, const QString& wireId) {
    for (const auto& run : project.cableRuns())
        for (const auto& wire : run->cable()->wires)
            if (wire->id() == wireId) return wire.get();
    return nullptr;
}

// A wire end is known by its run, side and position, not by an ID of its own. With four ends,
// index 4 gives null, which is how a field of a removed end is noticed.
WireEnd* wireEndAt(const CableProject& project, const ProjectField& field) {
    const std::shared_ptr<CableRun> run = runWithId(project, field.id);
    if (!run) return nullptr;
    const CableEnd& end = field.side == CableSide::a ? *run->sideA() : *run->sideB();
    return field.index < end.wireEnds.size() ? end.wireEnds[field.index].get() : nullptr;
}

// A template so that a const project gives a pointer to const text and a changeable one a pointer
// that can be written through, with one switch for reading and writing.
template <typename Project>
auto* projectText(Project& project, ProjectField::Text text) {
    switch (text) {
    case ProjectField::Text::generalNotes:
        return &project.generalNotes;
    case ProjectField::Text::manufacturingNotes:
        return &project.manufacturingNotes;
    case ProjectField::Text::testSpecification:
        return &project.testSpecification;
    }
    // Reached when the number cast from a field's index is none of the three texts. The cast gives
    // this return the same type as the others, which a deduced return type requires.
    return static_cast<decltype(&project.generalNotes)>(nullptr);
}

// The values are listed in the order of WireFieldValue's members. A wire's colour and shields are
// not among them: writeWiring holds those, so a change to them shows in the wiring section.
WireFieldValue wireValue(const Wire& wire) {
    return {wire.customLabel, wire.left,        wire.right, wire.coreLeft, wire.coreRight, wire.crossSectionMm2,
            wire.awg(),       wire.useAwg()};
}

// The termination is read without a test, so each wire end must have one. writeWireEnd writes the
// same five values for single wires; a value added to one belongs in the other too.
WireEndFieldValue wireEndValue(const WireEnd& end) {
    return {end.termination->type(), end.termination->insulated(), end.terminationLengthMm, end.stripLengthMm,
            end.tinningLengthMm};
}

// Writes a section's values as the file holds them into bytes of its own
// form: every value with its length or kind, so that two sections give the
// same bytes exactly when they save the same. Reals go in as their bits
// (they save as the shortest text that reads back to the same bits), texts
// by their UTF-8, enumerations as their values (each saves as a key of its
// own).
class SavedSectionWriter {
public:
    // NaN and infinity have no form in JSON, so they make the section unwritable. The bits still
    // go in, so that the bytes that follow keep their places.
    void put(double value) {
        if (!std::isfinite(value)) value_.writable = false;
        raw(std::bit_cast<std::uint64_t>(value));
    }
    // The flag comes first: an empty value is the one byte 0, while a held 0.0 is the byte 1 and
    // eight zero bytes, so the two never look alike.
    void put(const std::optional<double>& value) {
        put(value.has_value());
        if (value) put(*value);
    }
    void put(bool value) { value_.saved.push_back(value ? '\1' : '\0'); }
    // Widened with its sign, so that each number takes eight bytes: -1 becomes eight bytes of
    // 0xFF.
    void put(int value) { raw(static_cast<std::uint64_t>(static_cast<std::int64_t>(value))); }
    void put(std::size_t value) { raw(static_cast<std::uint64_t>(value)); }
    // A text as the UTF-16 of its saved UTF-8, which maps one to one: the
    // text itself unless it holds an unpaired surrogate.
    void put(const QString& text) {
        // The text read back from UTF-8 is valid, so this calls the function again just once.
        if (!text.isValidUtf16()) return put(QString::fromUtf8(text.toUtf8()));
        // The length keeps neighbouring texts apart: without it "ab" followed by "c" would give
        // the same bytes as "a" followed by "bc".
        put(static_cast<std::size_t>(text.size()));
        // constData, not utf16: that one copies a literal's text to end it.
        value_.saved.append(reinterpret_cast<const char*>(text.constData()),
                            static_cast<std::size_t>(text.size()) * sizeof(char16_t));
    }
    void put(const std::optional<QString>& text) {
        put(text.has_value());
        if (text) put(*text);
    }
    template <typename E>
        requires std::is_enum_v<E>
    void put(E value) {
        raw(static_cast<std::uint64_t>(static_cast<std::int64_t>(value)));
    }
    // The name and the ARGB values both go in, so a colour that keeps its name but changes its
    // values still counts as changed.
    void put(const WireColor& color) {
        put(color.name());
        put(color.colors().size());
        for (const ArgbColor argb : color.colors()) raw(argb);
    }
    void put(const std::vector<QString>& texts) {
        put(texts.size());
        for (const QString& text : texts) put(text);
    }
    // Puts the values one by one from left to right, each by the overload for its type. The order
    // in the call is the order of the bytes, so clean and current values must be written by the
    // same code.
    template <typename First, typename Second, typename... Rest>
    void put(const First& first, const Second& second, const Rest&... rest) {
        put(first);
        put(second, rest...);
    }
    // What another writer wrote, as it wrote it.
    void append(const SectionFieldValue& written) {
        value_.saved.insert(value_.saved.end(), written.saved.begin(), written.saved.end());
        value_.writable = value_.writable && written.writable;
    }
    // Bytes that are written as they are, with their length.
    void bytes(const QByteArray& data) {
        put(static_cast<std::size_t>(data.size()));
        value_.saved.append(data.constData(), static_cast<std::size_t>(data.size()));
    }
    // A preparation length: saved only when not negative.
    void preparation(const std::optional<double>& length) {
        if (length && *length < 0) value_.writable = false;
        put(length);
    }
    // For a part that has no saved form. It adds no bytes, and nothing in this class makes the
    // section writable again.
    void refuse() { value_.writable = false; }

    // Moves the value out, so the writer is done after this call.
    SectionFieldValue take() { return std::move(value_); }

private:
    // The bytes are in the machine's own order. That is enough to compare two values in memory,
    // but they are no format to store or exchange.
    void raw(std::uint64_t value) { value_.saved.append(reinterpret_cast<const char*>(&value), sizeof value); }

    SectionFieldValue value_;
};

// Used for single wires, whose ends are part of their section. The ends of a cable run are fields
// of their own and are read by wireEndValue.
void writeWireEnd(SavedSectionWriter& out, const WireEnd& end) {
    out.put(end.termination->type(), end.termination->insulated(), end.terminationLengthMm);
    out.preparation(end.stripLengthMm);
    out.preparation(end.tinningLengthMm);
}

// The cable's own values: all but its wires, groups and ID.
void writeCable(SavedSectionWriter& out, const Cable& cable) {
    out.put(cable.length, cable.shieldMode, cable.shieldLeftLength, cable.shieldRightLength, cable.wiresAreShielded,
            cable.showCableIdOnDrawing);
    const CableConstruction& construction = *cable.construction();
    out.put(construction.outerJacket->color, construction.overallShield->type, construction.innerJacket->enabled,
            construction.innerJacket->color);
    // Each list begins with its count, so that the end of one list cannot be taken for the start
    // of the next.
    out.put(construction.internalElements.size());
    for (const auto& element : construction.internalElements) out.put(element->id(), element->type, element->color);
    out.put(cable.jacketMarkings.size());
    for (const auto& marking : cable.jacketMarkings)
        out.put(marking->id(), marking->text, marking->position, marking->placementMode, marking->positionMm,
                marking->repeatStartMm, marking->repeatDistanceMm, marking->orientation);
    out.put(cable.harnessCoverings.size());
    for (const HarnessCovering& covering : cable.harnessCoverings)
        out.put(covering.id(), covering.type(), covering.startOffsetMm(), covering.lengthMm());
}

// The end's own values: all but its wire ends (fields, and their number in
// the wiring) and the connector, which the project's connectors hold.
void writeCableEnd(SavedSectionWriter& out, const CableEnd& end) {
    // The ID of the connector is also written by writeConnectors, so giving an end another
    // connector changes both sections.
    out.put(end.connectorId);
    out.put(end.heatShrinks.size());
    for (const HeatShrink& shrink : end.heatShrinks)
        out.put(shrink.id(), shrink.targetType(), shrink.wireIds(), shrink.lengthMm(), shrink.color(), shrink.label(),
                shrink.offsetFromCableBodyMm());
    out.put(end.identifications.size());
    for (const CableEndIdentification& identification : end.identifications)
        out.put(identification.id(), identification.text());
    out.put(end.markers.size());
    for (const CableEndMarker& marker : end.markers) out.put(marker.id(), marker.type(), marker.text(), marker.color());
    const std::vector<ShieldTermination> terminations = end.shieldTerminations();
    out.put(terminations.size());
    for (const ShieldTermination& termination : terminations)
        out.put(termination.id(), termination.target().targetKind(), termination.target().groupId(),
                termination.method(), termination.destination().destinationKind(),
                termination.destination().referencedId());
    out.put(end.jacketExposure->enabled, end.jacketExposure->lengthMm());
}

// The run's wires and groups as a list, without the wires' fields, and
// the number of wire ends at each end.
void writeWiring(SavedSectionWriter& out, const CableRun& run) {
    // The wires go in by their order, so moving a wire changes this section even when no wire's
    // own values changed.
    const Cable& cable = *run.cable();
    out.put(cable.wires.size());
    for (const auto& wire : cable.wires) {
        out.put(wire->id(), wire->color, wire->shieldMode, wire->shieldLeftLength, wire->shieldRightLength);
        const std::optional<IndividualWireShield>& shield = wire->individualShield;
        out.put(shield.has_value());
        if (shield)
            out.put(shield->material(), shield->sideA().mode(), shield->sideA().lengthMm(), shield->sideB().mode(),
                    shield->sideB().lengthMm());
    }
    out.put(cable.wireGroups.size());
    for (const auto& group : cable.wireGroups)
        out.put(group->id(), group->name, group->type, group->wireIds, group->shieldType, group->shieldLengthLeft,
                group->shieldLengthRight, group->drainWireId, group->construction->mode,
                group->construction->layLengthMm);
    // With these counts a removed or added wire end shows in this section, although its own field
    // then has no partner to be compared with.
    out.put(run.sideA()->wireEnds.size(), run.sideB()->wireEnds.size());
}

void writeJacketWindows(SavedSectionWriter& out, const CableRun& run) {
    const std::vector<JacketWindow> windows = run.jacketWindows();
    out.put(windows.size());
    for (const JacketWindow& window : windows) out.put(window.id(), window.startOffsetMm(), window.lengthMm());
}

// Text of a file model as the manifest holds it; none when the file format
// refuses it.
template <typename Model>
std::optional<QByteArray> savedText(const Model& model) {
    // Both the refusal of the model and a failure while writing end as an empty answer, which the
    // caller turns into an unwritable section.
    try {
        ProjectJsonTextWriter writer;
        model.writeJson(writer);
        return writer.take();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void writeCavities(SavedSectionWriter& out, const std::vector<ConnectorCavity>& cavities) {
    out.put(cavities.size());
    for (const ConnectorCavity& cavity : cavities) {
        out.put(cavity.id(), cavity.designation());
        const std::optional<ConductorEndpointReference>& endpoint = cavity.endpoint();
        out.put(endpoint.has_value());
        if (endpoint) out.put(endpoint->memberKind, endpoint->memberId, endpoint->conductorId, endpoint->side);
        out.put(cavity.contact().has_value());
        // A cavity without a contact ends with the flag 0, and the next cavity follows at once.
        if (!cavity.contact()) continue;
        const ContactSpecification& specification = cavity.contact()->specification();
        out.put(cavity.contact()->id(), specification.technicalDescription(), specification.technology(),
                specification.interfaceForm(), specification.minimumCrossSectionMm2(),
                specification.maximumCrossSectionMm2());
    }
}

// The connectors' cavities as the section writes them. The connectors
// section is written again after every edit of a connector, and a large
// connector holds thousands of cavities: the written form of the lists that
// the last section held is kept, as a list never changes and the
// connectors that keep their cavities share them. Each thread keeps its
// own.
class SavedCavities {
public:
    // Looks first among the lists of the section being written, then among those of the section
    // before, and writes the cavities only when neither has them. If three connectors share one
    // new list, it is written once and found twice. The reference stays good until sectionDone, so
    // the caller has to append it before that.
    const SectionFieldValue& of(const Connector& connector) {
        // The address is only the key: after a list is gone a new one may get the same address.
        // The weak pointer then locks to null, which is not the list asked for, and the stale text
        // is not used.
        const std::shared_ptr<const std::vector<ConnectorCavity>>& cavities = connector.sharedCavities();
        // While a list is held, no other list has its address.
        const auto holds = [&](const auto& kept) { return kept->second.cavities.lock() == cavities; };
        const auto kept = written_.find(cavities.get());
        if (kept != written_.end() && holds(kept)) return kept->second.saved;
        const auto earlier = lastSection_.find(cavities.get());
        Kept made;
        if (earlier != lastSection_.end() && holds(earlier)) {
            // Moved rather than copied, as the text may be long. The entry left behind holds no
            // list any more and cannot match again; later connectors find the list in written_.
            made = std::move(earlier->second);
        } else {
            SavedSectionWriter out;
            writeCavities(out, *cavities);
            made = Kept{cavities, out.take()};
        }
        // Replaces an entry of a list that is gone and had the same address; a plain insert would
        // keep the old text.
        return written_.insert_or_assign(cavities.get(), std::move(made)).first->second.saved;
    }
    // The lists written since the last call are kept, the others let go.
    void sectionDone() {
        // Has to follow the last connector of each section. A list that was not asked for in this
        // section is dropped here, so the store does not grow with each edit. The clear gives the
        // moved-from map a known state.
        lastSection_ = std::move(written_);
        written_.clear();
    }

private:
    struct Kept {
        // Not kept alive: a list no connector holds any more is not met
        // again.
        std::weak_ptr<const std::vector<ConnectorCavity>> cavities;
        SectionFieldValue saved;
    };
    // The first map holds the section written before, the second the one being written now.
    std::unordered_map<const std::vector<ConnectorCavity>*, Kept> lastSection_;
    std::unordered_map<const std::vector<ConnectorCavity>*, Kept> written_;
};

// The project's connectors, and the purchased-part associations, which name
// connector parts through the connectors.
void writeConnectors(SavedSectionWriter& out, const CableProject& project) {
    // The ends name their connectors; an edit of a connector may change
    // which end names it.
    for (const auto& run : project.cableRuns()) out.put(run->sideA()->connectorId, run->sideB()->connectorId);
    // Lives on between calls, which is what lets one section use the texts of the section before.
    thread_local SavedCavities savedCavities;
    const std::vector<Connector> connectors = project.connectors();
    out.put(connectors.size());
    for (const Connector& connector : connectors) {
        out.put(connector.id(), connector.reference(), connector.type().family(), connector.type().variant());
        out.append(savedCavities.of(connector));
        out.put(connector.backshell().has_value());
        if (connector.backshell()) out.put(connector.backshell()->id(), connector.backshell()->lengthMm());
        out.put(connector.boot().has_value());
        if (connector.boot()) out.put(connector.boot()->id(), connector.boot()->lengthMm());
    }
    savedCavities.sectionDone();
    const std::vector<std::shared_ptr<PurchasedPartAssociation>> associations = project.purchasedPartAssociations();
    out.put(associations.size());
    for (const auto& association : associations) {
        std::optional<QByteArray> text;
        // The conversion to the file model may throw before savedText is entered, so it needs a
        // catch of its own. The text then stays empty and the section is refused below.
        try {
            text = savedText(ProjectFileMapperV3::associationToV3(project, *association));
        } catch (const std::exception&) {
        }
        if (text)
            out.bytes(*text);
        else
            out.refuse();
        // Put beside the text, so that a changed name or value of a custom field shows whatever
        // the text itself holds.
        const std::vector<CustomPartField>& fields = association->assignment().customFields();
        out.put(fields.size());
        for (const CustomPartField& field : fields) out.put(field.name(), field.value());
    }
}

void writeElectricalSplices(SavedSectionWriter& out, const CableProject& project) {
    out.put(project.electricalSplices.size());
    for (const ElectricalSplice& splice : project.electricalSplices) {
        // The number of connections stands before them, so a connection moved from one splice to
        // the next changes the bytes.
        out.put(splice.id(), splice.reference(), splice.connections().size());
        for (const SpliceConnection& connection : splice.connections()) out.put(connection.wireId(), connection.side());
    }
}

// Single wires have no fields of their own kind, so each is written here with all its values, and
// an edit of one means writing the list again.
void writeSingleWires(SavedSectionWriter& out, const CableProject& project) {
    const auto& wires = project.singleWires();
    out.put(wires.size());
    for (const auto& wire : wires) {
        out.put(wire->id(), wire->customLabel(), wire->color(), wire->lengthMm(), wire->crossSectionMm2(),
                wire->useAwg(), wire->awg());
        writeWireEnd(out, *wire->sideA());
        writeWireEnd(out, *wire->sideB());
    }
}

void writeDrawingNotes(SavedSectionWriter& out, const CableProject& project) {
    const auto& notes = project.drawingNotes();
    out.put(notes.size());
    for (const DrawingNote& note : notes)
        out.put(note.id(), note.cableRunId(), note.text(), note.anchorPositionMm(), note.anchorTransverseOffsetMm(),
                note.textBoxOffsetXMm(), note.textBoxOffsetYMm());
}

void writeCompanyIdentity(SavedSectionWriter& out, const CableProject& project) {
    const CompanyIdentity& identity = project.companyIdentity;
    out.put(identity.companyName());
    const std::optional<CompanyLogo>& logo = identity.logo();
    out.put(logo.has_value());
    // The flag already says that there is no logo, so nothing more is needed.
    if (!logo) return;
    out.put(logo->format(), logo->pixelWidth(), logo->pixelHeight(), logo->originalFileName());
    // The image goes in whole, so another picture with the same size and file name still counts as
    // a change. The clean reading keeps a copy of these bytes.
    out.bytes(logo->bytes());
}

// Reads one section as bytes. Empty when the run it names is gone or when the kind is a single
// field, which readProjectField reads itself.
std::optional<ProjectFieldValue> readSection(const CableProject& project, const ProjectField& field) {
    SavedSectionWriter out;
    switch (field.kind) {
    case ProjectField::Kind::cable:
    case ProjectField::Kind::cableEnd:
    case ProjectField::Kind::wiring:
    case ProjectField::Kind::jacketWindows: {
        const std::shared_ptr<CableRun> run = runWithId(project, field.id);
        if (!run) return std::nullopt;
        if (field.kind == ProjectField::Kind::cable)
            writeCable(out, *run->cable());
        else if (field.kind == ProjectField::Kind::cableEnd)
            writeCableEnd(out, field.side == CableSide::a ? *run->sideA() : *run->sideB());
        else if (field.kind == ProjectField::Kind::wiring)
            writeWiring(out, *run);
        else
            writeJacketWindows(out, *run);
        break;
    }
    case ProjectField::Kind::connectors:
        writeConnectors(out, project);
        break;
    case ProjectField::Kind::electricalSplices:
        writeElectricalSplices(out, project);
        break;
    case ProjectField::Kind::singleWires:
        writeSingleWires(out, project);
        break;
    case ProjectField::Kind::drawingNotes:
        writeDrawingNotes(out, project);
        break;
    case ProjectField::Kind::companyIdentity:
        writeCompanyIdentity(out, project);
        break;
    default:
        return std::nullopt;
    }
    return out.take();
}

// Calls visit with every field the project holds and its value.
template <typename Visit>
void forEachField(const CableProject& project, Visit&& visit) {
    // The tracker's clean values and its full comparison both come from this one walk, so they
    // cover the same fields. A new kind of field has to be added here, or the tracker never knows
    // it.
    for (const auto& run : project.cableRuns()) {
        visit(ProjectField::cableId(run->id()), run->cable()->cableId);
        for (const auto& wire : run->cable()->wires) visit(ProjectField::wire(wire->id()), wireValue(*wire));
        for (const CableSide side : {CableSide::a, CableSide::b}) {
            const CableEnd& end = side == CableSide::a ? *run->sideA() : *run->sideB();
            for (std::size_t position = 0; position < end.wireEnds.size(); ++position)
                visit(ProjectField::wireEnd(run->id(), side, position), wireEndValue(*end.wireEnds[position]));
        }
    }
    // The pointer is followed without a test, as each of the three texts has its case in
    // projectText.
    for (const ProjectField::Text text : {ProjectField::Text::generalNotes, ProjectField::Text::manufacturingNotes,
                                          ProjectField::Text::testSpecification})
        visit(ProjectField::text(text), *projectText(project, text));
    visit(ProjectField::documentMetadata(), project.documentMetadata);
    visit(ProjectField::titleBlock(), TitleBlockFieldValue{project.showTitleBlock, project.titleBlockSize});
    visit(ProjectField::presentation(), project.drawingPresentation);
    // The five sections of the project as a whole come first, then five for each run: a project
    // with two runs has 5 + 2 * 5 = 15 sections.
    std::vector<ProjectField> sections{ProjectField::connectors(), ProjectField::electricalSplices(),
                                       ProjectField::singleWires(), ProjectField::drawingNotes(),
                                       ProjectField::companyIdentity()};
    for (const auto& run : project.cableRuns())
        for (ProjectField section : {ProjectField::cable(run->id()), ProjectField::cableEnd(run->id(), CableSide::a),
                                     ProjectField::cableEnd(run->id(), CableSide::b), ProjectField::wiring(run->id()),
                                     ProjectField::jacketWindows(run->id())})
            sections.push_back(std::move(section));
    // A section that cannot be read is passed over, so it gets no clean value and is not tracked.
    for (const ProjectField& section : sections)
        if (std::optional<ProjectFieldValue> value = readSection(project, section))
            visit(section, std::move(*value));
}

// Names the nine texts one by one, as they are compared by what they save. A text added to the
// metadata has to be added here too, or a change to it goes unseen.
bool sameMetadata(const DocumentMetadata& a, const DocumentMetadata& b) {
    return sameText(a.legalOwner, b.legalOwner) && sameText(a.documentNumber, b.documentNumber) &&
           sameText(a.title, b.title) && sameText(a.revision, b.revision) && sameText(a.drawnBy, b.drawnBy) &&
           sameText(a.approvedBy, b.approvedBy) && sameText(a.issueDate, b.issueDate) &&
           sameText(a.documentStatus, b.documentStatus) && sameText(a.documentType, b.documentType);
}

}  // namespace

// Orders by the same four members that equality uses, so two fields of which neither is less are
// also equal.
bool operator<(const ProjectField& a, const ProjectField& b) {
    return std::tie(a.kind, a.id, a.side, a.index) < std::tie(b.kind, b.id, b.side, b.index);
}

bool operator==(const ProjectField& a, const ProjectField& b) {
    // The numbers are compared before the ID, so most unequal fields are told apart without
    // comparing texts.
    return a.kind == b.kind && a.side == b.side && a.index == b.index && a.id == b.id;
}

std::size_t ProjectFieldHash::operator()(const ProjectField& field) const noexcept {
    // Takes the same four members as the equality, so equal fields have equal hashes. A member
    // added to one must be added to the other.
    return qHashMulti(0, static_cast<int>(field.kind), field.id, static_cast<int>(field.side), field.index);
}

// Reads the current value of a field or a section. An empty answer means that the project no
// longer holds it, such as a wire that was deleted.
std::optional<ProjectFieldValue> readProjectField(const CableProject& project, const ProjectField& field) {
    switch (field.kind) {
    case ProjectField::Kind::wire:
        if (const Wire* wire = wireWithId(project, field.id)) return wireValue(*wire);
        return std::nullopt;
    case ProjectField::Kind::wireEnd:
        if (const WireEnd* end = wireEndAt(project, field)) return wireEndValue(*end);
        return std::nullopt;
    case ProjectField::Kind::cableId:
        if (const std::shared_ptr<CableRun> run = runWithId(project, field.id)) return run->cable()->cableId;
        return std::nullopt;
    case ProjectField::Kind::text:
        // For a text field the index holds which text it is, not a position.
        if (const QString* text = projectText(project, static_cast<ProjectField::Text>(field.index)))
            return *text;
        return std::nullopt;
    case ProjectField::Kind::documentMetadata:
        return project.documentMetadata;
    case ProjectField::Kind::titleBlock:
        return TitleBlockFieldValue{project.showTitleBlock, project.titleBlockSize};
    case ProjectField::Kind::presentation:
        return project.drawingPresentation;
    default:
        return readSection(project, field);
    }
}

// Puts a value back into a field; false means that the field is gone or is a section, which can be
// read but not written back. The value has to be of the field's own kind, or std::get throws. It
// does so before anything is assigned.
bool writeProjectField(CableProject& project, const ProjectField& field, const ProjectFieldValue& value) {
    switch (field.kind) {
    case ProjectField::Kind::wire: {
        Wire* wire = wireWithId(project, field.id);
        if (!wire) return false;
        const auto& values = std::get<WireFieldValue>(value);
        wire->customLabel = values.label;
        wire->left = values.left;
        wire->right = values.right;
        wire->coreLeft = values.coreLeft;
        wire->coreRight = values.coreRight;
        wire->crossSectionMm2 = values.crossSectionMm2;
        // The gauge goes in unused first, so that the flag is checked
        // against the gauge it is set with.
        wire->setUseAwg(false);
        wire->setAwg(values.awg);
        wire->setUseAwg(values.useAwg);
        return true;
    }
    case ProjectField::Kind::wireEnd: {
        // The position decides which end is written, so a value read before wires were added or
        // removed may belong to another end now.
        WireEnd* end = wireEndAt(project, field);
        if (!end) return false;
        const auto& values = std::get<WireEndFieldValue>(value);
        end->termination->setType(values.type);
        end->termination->setInsulated(values.insulated);
        end->terminationLengthMm = values.terminationLengthMm;
        end->stripLengthMm = values.stripLengthMm;
        end->tinningLengthMm = values.tinningLengthMm;
        return true;
    }
    case ProjectField::Kind::cableId: {
        const std::shared_ptr<CableRun> run = runWithId(project, field.id);
        if (!run) return false;
        run->cable()->cableId = std::get<QString>(value);
        return true;
    }
    case ProjectField::Kind::text: {
        QString* text = projectText(project, static_cast<ProjectField::Text>(field.index));
        if (!text) return false;
        *text = std::get<QString>(value);
        return true;
    }
    case ProjectField::Kind::documentMetadata:
        project.documentMetadata = std::get<DocumentMetadata>(value);
        return true;
    case ProjectField::Kind::titleBlock: {
        const auto& titleBlock = std::get<TitleBlockFieldValue>(value);
        project.showTitleBlock = titleBlock.show;
        project.titleBlockSize = titleBlock.size;
        return true;
    }
    case ProjectField::Kind::presentation:
        project.drawingPresentation = std::get<DrawingPresentationSettings>(value);
        return true;
    default:
        return false;
    }
}

// Compares what the file would hold, not the values as such: 0 and -0 differ, while two texts with
// the same UTF-8 do not.
bool savesTheSame(const ProjectFieldValue& a, const ProjectFieldValue& b) {
    // Values of different kinds are never the same. This also makes sure that the std::get calls
    // below find the kind they ask for.
    if (a.index() != b.index()) return false;
    if (const auto* wire = std::get_if<WireFieldValue>(&a)) {
        const auto& other = std::get<WireFieldValue>(b);
        return sameText(wire->label, other.label) && sameBits(wire->left, other.left) &&
               sameBits(wire->right, other.right) && sameBits(wire->coreLeft, other.coreLeft) &&
               sameBits(wire->coreRight, other.coreRight) && sameBits(wire->crossSectionMm2, other.crossSectionMm2) &&
               wire->awg == other.awg && wire->useAwg == other.useAwg;
    }
    if (const auto* end = std::get_if<WireEndFieldValue>(&a)) {
        const auto& other = std::get<WireEndFieldValue>(b);
        return end->type == other.type && end->insulated == other.insulated &&
               sameBits(end->terminationLengthMm, other.terminationLengthMm) &&
               sameBits(end->stripLengthMm, other.stripLengthMm) && sameBits(end->tinningLengthMm, other.tinningLengthMm);
    }
    if (const auto* metadata = std::get_if<DocumentMetadata>(&a))
        return sameMetadata(*metadata, std::get<DocumentMetadata>(b));
    if (const auto* titleBlock = std::get_if<TitleBlockFieldValue>(&a)) {
        const auto& other = std::get<TitleBlockFieldValue>(b);
        return titleBlock->show == other.show && titleBlock->size == other.size;
    }
    if (const auto* presentation = std::get_if<DrawingPresentationSettings>(&a))
        return *presentation == std::get<DrawingPresentationSettings>(b);
    // Compares the bytes alone. Whether the section can be saved at all is a question for
    // isWritable, which sectionsChanged asks before it compares.
    if (const auto* section = std::get_if<SectionFieldValue>(&a))
        return section->saved == std::get<SectionFieldValue>(b).saved;
    // Only plain texts are left here. A kind of value added without a branch above would make
    // std::get throw.
    return sameText(std::get<QString>(a), std::get<QString>(b));
}

// Tells whether the numbers of a value can be saved. A strip length of -1 is refused, while a
// termination length of -1 passes, as that one must only be finite. Texts, metadata, title block
// and presentation are not looked at.
bool isWritable(const ProjectFieldValue& value) {
    if (const auto* wire = std::get_if<WireFieldValue>(&value))
        return std::isfinite(wire->left) && std::isfinite(wire->right) && std::isfinite(wire->coreLeft) &&
               std::isfinite(wire->coreRight) && std::isfinite(wire->crossSectionMm2);
    if (const auto* end = std::get_if<WireEndFieldValue>(&value))
        return std::isfinite(end->terminationLengthMm) && writableLength(end->stripLengthMm) &&
               writableLength(end->tinningLengthMm);
    if (const auto* section = std::get_if<SectionFieldValue>(&value)) return section->writable;
    return true;
}

// Runs those checks of the file format that the changed sections can affect. A change to the
// company identity alone needs neither and passes at once.
bool passesWriteChecks(const CableProject& project, const std::vector<ProjectField>& sections) {
    using Kind = ProjectField::Kind;
    const auto touches = [&](std::initializer_list<Kind> kinds) {
        return std::any_of(sections.begin(), sections.end(), [&](const ProjectField& section) {
            return std::find(kinds.begin(), kinds.end(), section.kind) != kinds.end();
        });
    };
    // The checks refuse a project by throwing, so the first refusal ends the test.
    try {
        // The splices against the first run's wires.
        if (touches({Kind::wiring, Kind::electricalSplices})) ProjectFileMapperV7::checkElectricalSplices(project);
        // The drawing notes against the first run and its raw length, the
        // jacket windows against the jacket's body.
        if (touches({Kind::cable, Kind::cableEnd, Kind::jacketWindows, Kind::drawingNotes}))
            ProjectFileMapperV6::checkWritable(project);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// --- Tracker.

void UnsavedChangeTracker::reset() {
    comparable_ = false;
    // These entries point into clean_, so they must go together with it; kept longer, they would
    // point to values that no longer exist.
    positioned_.clear();
    clean_.clear();
    differing_.clear();
    rest_ = Rest::unknown;
}

// Takes the project as the state that counts as unchanged, so it must be called with the project
// as it was saved or loaded, before further edits.
void UnsavedChangeTracker::adoptCleanProject(const CableProject& project) {
    reset();
    forEachField(project, [&](const ProjectField& field, ProjectFieldValue value) {
        clean_.emplace(field, std::move(value));
    });
    // Set only after every field was read, so that an error on the way leaves the tracker without
    // an answer instead of a wrong one.
    comparable_ = true;
    rest_ = Rest::clean;
}

// Takes in the result of comparing the project as a whole, where equal means that it saves the
// same as the clean one. This is the way back to an answer after hasChanges had none or a
// comparison failed.
void UnsavedChangeTracker::wholeComparison(const CableProject& project, bool equal) {
    if (equal) {
        // Saved the same, so every field holds its clean value: the fields
        // can be read from this project when they are not known yet.
        if (!comparable_ || clean_.empty()) adoptCleanProject(project);
        differing_.clear();
        rest_ = Rest::clean;
        return;
    }
    // Without clean values there is nothing to compare the fields with, so each question needs a
    // whole comparison until one finds the project equal.
    if (clean_.empty()) {
        comparable_ = false;
        return;
    }
    // The clean values outlive a failed comparison, so tracking can go on from here once the
    // differences are collected anew.
    comparable_ = true;
    collectDifferences(project);
    // With no field changed the difference lies in the rest; otherwise it
    // may lie in the fields alone.
    rest_ = differing_.empty() ? Rest::changed : Rest::unknown;
}

// Keeps the clean values and only stops the answers, so a later whole comparison can start the
// tracking again.
void UnsavedChangeTracker::wholeComparisonFailed() {
    comparable_ = false;
}

// False also for a field that the clean project did not hold, such as a wire added since;
// fieldChanged would pass over it without a word.
bool UnsavedChangeTracker::tracks(const ProjectField& field) const {
    return comparable_ && clean_.contains(field);
}

// Compares the value handed in and does not read the project, so it has to be the value that the
// project now holds.
void UnsavedChangeTracker::fieldChanged(const ProjectField& field, const ProjectFieldValue& value) {
    const auto clean = clean_.find(field);
    if (clean == clean_.end()) return;
    compareWithClean(*clean, value);
}

// An edit taken back leaves no trace: a label changed from "A" to "B" puts the field into the set,
// and changing it back to "A" takes it out.
void UnsavedChangeTracker::compareWithClean(const CleanEntry& clean, const ProjectFieldValue& value) {
    if (savesTheSame(value, clean.second))
        differing_.erase(clean.first);
    else
        differing_.insert(clean.first);
}

// Finds the clean entry of a field through the one remembered for its position, which saves the
// lookup while the order stays the same. After a wire is inserted at the front, the remembered
// entries name other wires; the comparison of the field notices this, and the right entry is
// looked up and remembered. Null when the clean project had no such field.
const UnsavedChangeTracker::CleanEntry* UnsavedChangeTracker::cleanAt(const CleanEntry*& positioned,
                                                                       const ProjectField& field) const {
    if (positioned && positioned->first == field) return positioned;
    const auto found = clean_.find(field);
    positioned = found == clean_.end() ? nullptr : &*found;
    return positioned;
}

// Reads the changed sections again and compares them with their clean bytes. On false a section
// was gone or could not be saved, and the sections after it were not compared, so the set is only
// partly current.
bool UnsavedChangeTracker::sectionsChanged(const CableProject& project, const std::vector<ProjectField>& sections) {
    for (const ProjectField& section : sections) {
        const std::optional<ProjectFieldValue> value = readProjectField(project, section);
        if (!value || !isWritable(*value)) return false;
        fieldChanged(section, *value);
        // Only the wiring section decides which wire and wire end fields exist, so the others are
        // done here.
        if (section.kind != ProjectField::Kind::wiring) continue;
        const std::shared_ptr<CableRun> run = runWithId(project, section.id);
        if (!run) continue;
        // A field that is gone no longer saves; the section shows that it
        // is gone.
        std::optional<QSet<QString>> wireIds;
        std::erase_if(differing_, [&](const ProjectField& field) {
            if (field.kind == ProjectField::Kind::wire) {
                // The IDs are collected only when a changed wire is met, and then once for all
                // fields. They come from all runs, because a wire field does not say which run it
                // belongs to.
                if (!wireIds) {
                    wireIds.emplace();
                    for (const auto& each : project.cableRuns())
                        for (const auto& wire : each->cable()->wires) wireIds->insert(wire->id());
                }
                return !wireIds->contains(field.id);
            }
            // Wire ends of other runs and all other kinds stay in the set, as this section says
            // nothing about them.
            if (field.kind != ProjectField::Kind::wireEnd || field.id != section.id) return false;
            const CableEnd& end = field.side == CableSide::a ? *run->sideA() : *run->sideB();
            // When a side went from five ends to four, the field with index 4 is dropped and those
            // with 0 to 3 stay.
            return field.index >= end.wireEnds.size();
        });
        PositionedCleanEntries& positioned = positioned_[run->id()];
        const auto& wires = run->cable()->wires;
        // New places start as null and are looked up on first use; places past the end are
        // dropped.
        positioned.wires.resize(wires.size());
        // Every wire is compared, not just a new one, since a change of the wiring may also have
        // changed or restored wire values. A wire unknown to the clean project is passed over; the
        // section itself differs by it.
        for (std::size_t position = 0; position < wires.size(); ++position) {
            const Wire& wire = *wires[position];
            if (const CleanEntry* clean = cleanAt(positioned.wires[position], ProjectField::wire(wire.id())))
                compareWithClean(*clean, wireValue(wire));
        }
        // Ends are compared by position: when the first one is removed, the former second is held
        // against the clean value of the first.
        for (const CableSide side : {CableSide::a, CableSide::b}) {
            const CableEnd& end = side == CableSide::a ? *run->sideA() : *run->sideB();
            std::vector<const CleanEntry*>& ends = side == CableSide::a ? positioned.endsA : positioned.endsB;
            ends.resize(end.wireEnds.size());
            for (std::size_t position = 0; position < end.wireEnds.size(); ++position)
                if (const CleanEntry* clean =
                        cleanAt(ends[position], ProjectField::wireEnd(run->id(), side, position)))
                    compareWithClean(*clean, wireEndValue(*end.wireEnds[position]));
        }
    }
    return true;
}

// True and false are certain; an empty answer asks for a whole comparison. Suppose one was unequal
// and found a changed label: the label explains it, but the rest stays unknown. Once the label is
// changed back, the set is empty and nothing here can tell whether something else still differs.
std::optional<bool> UnsavedChangeTracker::hasChanges() const {
    if (!comparable_) return std::nullopt;
    // One differing field is enough, whatever is known of the rest.
    if (!differing_.empty() || rest_ == Rest::changed) return true;
    if (rest_ == Rest::clean) return false;
    return std::nullopt;
}

// Builds the set anew from the whole project, which also drops fields that are gone. Fields
// without a clean value are passed over; an added wire, for example, shows through the wiring
// section of its run.
void UnsavedChangeTracker::collectDifferences(const CableProject& project) {
    differing_.clear();
    forEachField(project, [&](const ProjectField& field, const ProjectFieldValue& value) {
        const auto clean = clean_.find(field);
        if (clean != clean_.end() && !savesTheSame(value, clean->second)) differing_.insert(field);
    });
}

}  // namespace veltrion
