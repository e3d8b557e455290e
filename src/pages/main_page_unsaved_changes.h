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
#include <variant>

namespace veltrion {

class CableProject;

// A part of the project that the small, frequent edits change alone (a
// wire's label, lengths and size; a wire end's termination; a cable ID;
// one of the project's texts; the document's metadata; the title block's
// visibility and size; the drawing's presentation). Each is written to the
// saved file as it is and in one place only, so two values of it that are
// equal as saved (reals bit for bit, texts as UTF-8) save the same.
struct ProjectField {
    enum class Kind { wire, wireEnd, cableId, text, documentMetadata, titleBlock, presentation };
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

    Kind kind = Kind::text;
    // The wire's or the run's ID.
    QString id;
    CableSide side = CableSide::a;
    // The wire end's position, or the text.
    std::size_t index = 0;

    friend bool operator<(const ProjectField& a, const ProjectField& b);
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
using ProjectFieldValue = std::variant<WireFieldValue, WireEndFieldValue, QString, DocumentMetadata,
                                       TitleBlockFieldValue, DrawingPresentationSettings>;

// The field's values in the project; none when the project lacks it.
std::optional<ProjectFieldValue> readProjectField(const CableProject& project, const ProjectField& field);
// Writes the values back; false when the project lacks the field.
bool writeProjectField(CableProject& project, const ProjectField& field, const ProjectFieldValue& value);
// Whether the two values save the same.
bool savesTheSame(const ProjectFieldValue& a, const ProjectFieldValue& b);
// Whether the file format can write the value (its reals are finite).
bool isWritable(const ProjectFieldValue& value);

// Tells whether the project has unsaved changes without writing the whole
// project after every edit. The project's saved form splits into the
// fields above and the rest; it equals the clean one exactly when every
// field saves as it did in the clean project and the rest is as clean.
//
// The fields' clean values are read once, when the clean project is known;
// a field edit then compares only the field it changed. The rest is judged
// only by comparing whole saved forms, which the page does after every
// other change (and the tracker is told the outcome); after a change that
// left fields and rest changed, the rest stays unknown until the fields are
// all clean again, when one whole comparison settles it.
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

    // The answer, when it is known without a whole comparison.
    std::optional<bool> hasChanges() const;

private:
    void collectDifferences(const CableProject& project);

    enum class Rest { clean, changed, unknown };

    bool comparable_ = false;
    std::map<ProjectField, ProjectFieldValue> clean_;
    std::set<ProjectField> differing_;
    Rest rest_ = Rest::unknown;
};

}  // namespace veltrion
