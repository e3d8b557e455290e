#pragma once

#include "utils/enum_info.h"
#include "utils/ordered_map.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace veltrion {

class StableIdAllocator;

struct DrawingNoteOptions {
    std::optional<QString> id = {};
    QString text = {};
    double anchorPositionMm = 0;
    double anchorTransverseOffsetMm = 0;
    double textBoxOffsetXMm = 40;
    double textBoxOffsetYMm = -20;
};

// An absent member keeps the current value.
struct DrawingNoteCopyOptions {
    std::optional<QString> cableRunId = {};
    std::optional<QString> text = {};
    std::optional<double> anchorPositionMm = {};
    std::optional<double> anchorTransverseOffsetMm = {};
    std::optional<double> textBoxOffsetXMm = {};
    std::optional<double> textBoxOffsetYMm = {};
};

// A free text on the production drawing of the primary cable run: an anchor
// on the cable and a text box at an offset from it, all in millimetres
// (transverse and Y offsets positive downwards). The constructor checks
// nothing so that an editor can hold a half-finished note;
// validateDrawingNotes reports what is wrong.
class DrawingNote {
public:
    explicit DrawingNote(QString cableRunId, DrawingNoteOptions options = {});

    static StableIdAllocator& ids();

    const QString& id() const { return id_; }
    const QString& cableRunId() const { return cableRunId_; }
    const QString& text() const { return text_; }
    double anchorPositionMm() const { return anchorPositionMm_; }
    double anchorTransverseOffsetMm() const { return anchorTransverseOffsetMm_; }
    double textBoxOffsetXMm() const { return textBoxOffsetXMm_; }
    double textBoxOffsetYMm() const { return textBoxOffsetYMm_; }

    // A new note with the same ID.
    DrawingNote copyWith(const DrawingNoteCopyOptions& changes = {}) const;

    // The same object, or equal texts and numerically equal positions (a
    // not-a-number position makes a note unequal to every other note).
    friend bool operator==(const DrawingNote& a, const DrawingNote& b);

private:
    QString id_;
    QString cableRunId_;
    QString text_;
    double anchorPositionMm_;
    double anchorTransverseOffsetMm_;
    double textBoxOffsetXMm_;
    double textBoxOffsetYMm_;
};

std::size_t hashValue(const DrawingNote& note);

enum class DrawingNoteValidationIssue {
    idBlank,
    duplicateId,
    textBlank,
    cableRunIdBlank,
    cableRunIsNotPrimary,
    rawCableLengthNotFinite,
    rawCableLengthNegative,
    anchorPositionNotFinite,
    anchorTransverseOffsetNotFinite,
    textBoxOffsetXNotFinite,
    textBoxOffsetYNotFinite,
};

template <>
struct EnumInfo<DrawingNoteValidationIssue> {
    static constexpr std::string_view typeName = "DrawingNoteValidationIssue";
    static constexpr std::array<std::string_view, 11> names{
        "idBlank",
        "duplicateId",
        "textBlank",
        "cableRunIdBlank",
        "cableRunIsNotPrimary",
        "rawCableLengthNotFinite",
        "rawCableLengthNegative",
        "anchorPositionNotFinite",
        "anchorTransverseOffsetNotFinite",
        "textBoxOffsetXNotFinite",
        "textBoxOffsetYNotFinite",
    };
};

// The issues of a note list, in the order they were first found.
class DrawingNoteValidation {
public:
    explicit DrawingNoteValidation(InsertionOrderedSet<DrawingNoteValidationIssue> issues = {})
        : issues_(std::move(issues)) {}

    const InsertionOrderedSet<DrawingNoteValidationIssue>& issues() const { return issues_; }
    bool isValid() const { return issues_.empty(); }

    friend bool operator==(const DrawingNoteValidation&, const DrawingNoteValidation&) = default;

private:
    InsertionOrderedSet<DrawingNoteValidationIssue> issues_;
};

// Checks the notes of a project against its primary cable run: pass the
// primary run's ID (empty without one) and its raw cut length in mm (not a
// number without one). The raw length is only tested when there are notes.
DrawingNoteValidation validateDrawingNotes(const std::vector<DrawingNote>& notes,
                                           const QString& primaryCableRunId,
                                           double rawCableLengthMm);

}  // namespace veltrion

template <>
struct std::hash<veltrion::DrawingNote> {
    std::size_t operator()(const veltrion::DrawingNote& note) const {
        return veltrion::hashValue(note);
    }
};
