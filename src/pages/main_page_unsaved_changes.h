#pragma once

#include "models/cable_end.h"
#include "models/document_metadata.h"
#include "models/drawing_presentation_settings.h"
#include "models/title_block_size.h"
#include "models/wire_termination.h"

#include <QString>

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace veltrion {

class CableProject;

// A part of the project that an edit of the page changes alone. The
// fields (a wire's label, lengths and size; a wire end's termination; a
// cable ID; one of the project's texts; the document's metadata; the title
// block's visibility and size; the drawing's presentation) are the small,
// frequent edits; the sections hold the rest of what the page edits, each
// without the fields inside it: a cable's own values, a cable end's own
// values, a run's wiring (its wires and groups as a list, the wire ends as
// many as there are), a run's jacket windows, the project's connectors
// with the purchased-part associations that name them, its splices, its
// individual wires, its drawing notes and its company identity. Each is
// written to the saved file in its own places only, so two values of it
// that are equal as saved (reals bit for bit, texts as UTF-8) save the
// same.
struct ProjectField {
    enum class Kind {
        wire,
        wireEnd,
        cableId,
        text,
        documentMetadata,
        titleBlock,
        presentation,
        cable,
        cableEnd,
        wiring,
        jacketWindows,
        connectors,
        electricalSplices,
        singleWires,
        drawingNotes,
        companyIdentity,
    };
    enum class Text { generalNotes, manufacturingNotes, testSpecification };

    static ProjectField wire(const QString& wireId) { return {Kind::wire, wireId}; }
    // The wire end at the position of the run's end.
    static ProjectField wireEnd(const QString& runId, CableSide side, std::size_t position) {
        return {Kind::wireEnd, runId, side, position};
    }
    static ProjectField cableId(const QString& runId) { return {Kind::cableId, runId}; }
    static ProjectField text(Text text) { return {Kind::text, {}, CableSide::a, static_cast<std::size_t>(text)}; }
    static ProjectField documentMetadata() { return {Kind::documentMetadata, {}}; }
    static ProjectField titleBlock() { return {Kind::titleBlock, {}}; }
    static ProjectField presentation() { return {Kind::presentation, {}}; }

    // Sections of a run.
    static ProjectField cable(const QString& runId) { return {Kind::cable, runId}; }
    static ProjectField cableEnd(const QString& runId, CableSide side) { return {Kind::cableEnd, runId, side}; }
    static ProjectField wiring(const QString& runId) { return {Kind::wiring, runId}; }
    static ProjectField jacketWindows(const QString& runId) { return {Kind::jacketWindows, runId}; }
    // Sections of the project.
    static ProjectField connectors() { return {Kind::connectors, {}}; }
    static ProjectField electricalSplices() { return {Kind::electricalSplices, {}}; }
    static ProjectField singleWires() { return {Kind::singleWires, {}}; }
    static ProjectField drawingNotes() { return {Kind::drawingNotes, {}}; }
    static ProjectField companyIdentity() { return {Kind::companyIdentity, {}}; }

    // Whether the part is a section: its values are only compared, never
    // written back.
    bool isSection() const { return kind >= Kind::cable; }

    Kind kind = Kind::text;
    // The wire's or the run's ID.
    QString id;
    CableSide side = CableSide::a;
    // The wire end's position, or the text.
    std::size_t index = 0;

    friend bool operator<(const ProjectField& a, const ProjectField& b);
    friend bool operator==(const ProjectField& a, const ProjectField& b);
};

struct ProjectFieldHash {
    std::size_t operator()(const ProjectField& field) const noexcept;
};

// The saved values of one field.
struct WireFieldValue {
    QString label;
    double left = 0;
    double right = 0;
    double coreLeft = 0;
    double coreRight = 0;
    double crossSectionMm2 = 0;
    int awg = 0;
    bool useAwg = false;
};
struct WireEndFieldValue {
    TerminationType type{};
    bool insulated = false;
    double terminationLengthMm = 0;
    std::optional<double> stripLengthMm;
    std::optional<double> tinningLengthMm;
};
struct TitleBlockFieldValue {
    bool show = false;
    TitleBlockSize size{};
};
// A section's values as saved, in a form of its own: equal bytes exactly
// when the section saves the same.
struct SectionFieldValue {
    std::string saved;
    // Every real finite and every preparation length not negative.
    bool writable = true;
};
using ProjectFieldValue = std::variant<WireFieldValue, WireEndFieldValue, QString, DocumentMetadata,
                                       TitleBlockFieldValue, DrawingPresentationSettings, SectionFieldValue>;

// The field's values in the project; none when the project lacks it.
std::optional<ProjectFieldValue> readProjectField(const CableProject& project, const ProjectField& field);
// Writes the values back; false when the project lacks the field, and for
// every section.
bool writeProjectField(CableProject& project, const ProjectField& field, const ProjectFieldValue& value);
// Whether the two values save the same.
bool savesTheSame(const ProjectFieldValue& a, const ProjectFieldValue& b);
// Whether the file format can write the value (its reals are finite).
bool isWritable(const ProjectFieldValue& value);
// Whether the checks that the file format makes of the whole project
// before it writes (splices against the wires, drawing notes and jacket
// windows against the runs) pass, as far as the sections can change their
// outcome; the sections' values do not show them.
bool passesWriteChecks(const CableProject& project, const std::vector<ProjectField>& sections);

// Tells whether the project has unsaved changes without writing the whole
// project after every edit. The project's saved form splits into the
// fields and sections above and the rest; it equals the clean one exactly
// when every field and section saves as it did in the clean project and
// the rest is as clean.
//
// The clean values are read once, when the clean project is known; an
// edit then compares only the fields and sections it changed. The rest
// (what the page changes only by adding or removing a cable, and whatever
// changes outside the page's edits) is judged only by comparing whole
// saved forms, which the page does after every other change (and the
// tracker is told the outcome); after a change that left parts and rest
// changed, the rest stays unknown until the parts are all clean again,
// when one whole comparison settles it.
class UnsavedChangeTracker {
public:
    // Forgets everything: no field can be tracked until the next clean
    // project is known.
    void reset();
    // The project is the clean one.
    void adoptCleanProject(const CableProject& project);
    // A whole comparison of the project with the clean one: equal or not.
    // After equal the project is the clean one for the fields, too.
    void wholeComparison(const CableProject& project, bool equal);
    // A whole comparison could not be made: nothing is tracked until one is.
    void wholeComparisonFailed();

    // Whether an edit of the field alone can be judged here.
    bool tracks(const ProjectField& field) const;
    // The field now holds the value.
    void fieldChanged(const ProjectField& field, const ProjectFieldValue& value);
    // The project's sections changed (and the fields inside them): each is
    // read again and compared; a wiring section also reads again the fields
    // of its wires and wire ends and forgets those that are gone, whose
    // absence the section shows. False, leaving the rest unjudged, when a
    // section is gone or the file format cannot write its values.
    bool sectionsChanged(const CableProject& project, const std::vector<ProjectField>& sections);

    // The answer, when it is known without a whole comparison.
    std::optional<bool> hasChanges() const;

private:
    using CleanValues = std::unordered_map<ProjectField, ProjectFieldValue, ProjectFieldHash>;
    using CleanEntry = CleanValues::value_type;

    void collectDifferences(const CableProject& project);
    // Compares the value with the clean one of its field.
    void compareWithClean(const CleanEntry& clean, const ProjectFieldValue& value);
    // The clean entry of a run's field at a position, from `positioned`
    // when it still names the field, else looked up (and kept there).
    const CleanEntry* cleanAt(const CleanEntry*& positioned, const ProjectField& field) const;

    enum class Rest { clean, changed, unknown };

    bool comparable_ = false;
    // Hashed: an edit of the wiring looks up every wire and wire end.
    CleanValues clean_;
    // Each run's clean wire and wire-end entries by position, as its last
    // wiring check found them: the next check finds nearly all of them
    // where they were, without hashing their keys. Entries of clean_ stay
    // where they are until it is cleared, which clears these too.
    struct PositionedCleanEntries {
        std::vector<const CleanEntry*> wires;
        std::vector<const CleanEntry*> endsA;
        std::vector<const CleanEntry*> endsB;
    };
    std::map<QString, PositionedCleanEntries> positioned_;
    std::set<ProjectField> differing_;
    Rest rest_ = Rest::unknown;
};

}  // namespace veltrion
