#include "pages/main_page_unsaved_changes.h"

#include "models/cable.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "models/wire.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <tuple>

namespace veltrion {

namespace {

// Reals save as the shortest text that reads back to the same bits, so
// two reals save the same exactly when their bits are equal (0 and -0
// differ, as their texts do).
bool sameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

bool sameBits(const std::optional<double>& a, const std::optional<double>& b) {
    return a.has_value() == b.has_value() && (!a || sameBits(*a, *b));
}

// Texts save as UTF-8, which maps every unpaired surrogate to the same
// replacement character.
bool sameText(const QString& a, const QString& b) {
    return a == b || a.toUtf8() == b.toUtf8();
}

// A preparation length the file format writes: finite and not negative.
bool writableLength(const std::optional<double>& value) {
    return !value || (std::isfinite(*value) && *value >= 0);
}

std::shared_ptr<CableRun> runWithId(const CableProject& project, const QString& runId) {
    for (const auto& run : project.cableRuns())
        if (run->id() == runId) return run;
    return nullptr;
}

Wire* wireWithId(const CableProject& project, const QString& wireId) {
    for (const auto& run : project.cableRuns())
        for (const auto& wire : run->cable()->wires)
            if (wire->id() == wireId) return wire.get();
    return nullptr;
}

WireEnd* wireEndAt(const CableProject& project, const ProjectField& field) {
    const std::shared_ptr<CableRun> run = runWithId(project, field.id);
    if (!run) return nullptr;
    const CableEnd& end = field.side == CableSide::a ? *run->sideA() : *run->sideB();
    return field.index < end.wireEnds.size() ? end.wireEnds[field.index].get() : nullptr;
}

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
    return static_cast<decltype(&project.generalNotes)>(nullptr);
}

WireFieldValue wireValue(const Wire& wire) {
    return {wire.customLabel, wire.left,        wire.right, wire.coreLeft, wire.coreRight, wire.crossSectionMm2,
            wire.awg(),       wire.useAwg()};
}

WireEndFieldValue wireEndValue(const WireEnd& end) {
    return {end.termination->type(), end.termination->insulated(), end.terminationLengthMm, end.stripLengthMm,
            end.tinningLengthMm};
}

// Calls visit with every field the project holds and its value.
template <typename Visit>
void forEachField(const CableProject& project, Visit&& visit) {
    for (const auto& run : project.cableRuns()) {
        visit(ProjectField::cableId(run->id()), run->cable()->cableId);
        for (const auto& wire : run->cable()->wires) visit(ProjectField::wire(wire->id()), wireValue(*wire));
        for (const CableSide side : {CableSide::a, CableSide::b}) {
            const CableEnd& end = side == CableSide::a ? *run->sideA() : *run->sideB();
            for (std::size_t position = 0; position < end.wireEnds.size(); ++position)
                visit(ProjectField::wireEnd(run->id(), side, position), wireEndValue(*end.wireEnds[position]));
        }
    }
    for (const ProjectField::Text text : {ProjectField::Text::generalNotes, ProjectField::Text::manufacturingNotes,
                                          ProjectField::Text::testSpecification})
        visit(ProjectField::text(text), *projectText(project, text));
    visit(ProjectField::documentMetadata(), project.documentMetadata);
    visit(ProjectField::titleBlock(), TitleBlockFieldValue{project.showTitleBlock, project.titleBlockSize});
    visit(ProjectField::presentation(), project.drawingPresentation);
}

bool sameMetadata(const DocumentMetadata& a, const DocumentMetadata& b) {
    return sameText(a.legalOwner, b.legalOwner) && sameText(a.documentNumber, b.documentNumber) &&
           sameText(a.title, b.title) && sameText(a.revision, b.revision) && sameText(a.drawnBy, b.drawnBy) &&
           sameText(a.approvedBy, b.approvedBy) && sameText(a.issueDate, b.issueDate) &&
           sameText(a.documentStatus, b.documentStatus) && sameText(a.documentType, b.documentType);
}

}  // namespace

bool operator<(const ProjectField& a, const ProjectField& b) {
    return std::tie(a.kind, a.id, a.side, a.index) < std::tie(b.kind, b.id, b.side, b.index);
}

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
        if (const QString* text = projectText(project, static_cast<ProjectField::Text>(field.index)))
            return *text;
        return std::nullopt;
    case ProjectField::Kind::documentMetadata:
        return project.documentMetadata;
    case ProjectField::Kind::titleBlock:
        return TitleBlockFieldValue{project.showTitleBlock, project.titleBlockSize};
    case ProjectField::Kind::presentation:
        return project.drawingPresentation;
    }
    return std::nullopt;
}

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
    }
    return false;
}

bool savesTheSame(const ProjectFieldValue& a, const ProjectFieldValue& b) {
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
    return sameText(std::get<QString>(a), std::get<QString>(b));
}

bool isWritable(const ProjectFieldValue& value) {
    if (const auto* wire = std::get_if<WireFieldValue>(&value))
        return std::isfinite(wire->left) && std::isfinite(wire->right) && std::isfinite(wire->coreLeft) &&
               std::isfinite(wire->coreRight) && std::isfinite(wire->crossSectionMm2);
    if (const auto* end = std::get_if<WireEndFieldValue>(&value))
        return std::isfinite(end->terminationLengthMm) && writableLength(end->stripLengthMm) &&
               writableLength(end->tinningLengthMm);
    return true;
}

// --- Tracker.

void UnsavedChangeTracker::reset() {
    comparable_ = false;
    clean_.clear();
    differing_.clear();
    rest_ = Rest::unknown;
}

void UnsavedChangeTracker::adoptCleanProject(const CableProject& project) {
    reset();
    forEachField(project, [&](const ProjectField& field, ProjectFieldValue value) {
        clean_.emplace(field, std::move(value));
    });
    comparable_ = true;
    rest_ = Rest::clean;
}

void UnsavedChangeTracker::wholeComparison(const CableProject& project, bool equal) {
    if (equal) {
        // Saved the same, so every field holds its clean value: the fields
        // can be read from this project when they are not known yet.
        if (!comparable_ || clean_.empty()) adoptCleanProject(project);
        differing_.clear();
        rest_ = Rest::clean;
        return;
    }
    if (clean_.empty()) {
        comparable_ = false;
        return;
    }
    comparable_ = true;
    collectDifferences(project);
    // With no field changed the difference lies in the rest; otherwise it
    // may lie in the fields alone.
    rest_ = differing_.empty() ? Rest::changed : Rest::unknown;
}

void UnsavedChangeTracker::wholeComparisonFailed() {
    comparable_ = false;
}

bool UnsavedChangeTracker::tracks(const ProjectField& field) const {
    return comparable_ && clean_.contains(field);
}

void UnsavedChangeTracker::fieldChanged(const ProjectField& field, const ProjectFieldValue& value) {
    const auto clean = clean_.find(field);
    if (clean == clean_.end()) return;
    if (savesTheSame(value, clean->second))
        differing_.erase(field);
    else
        differing_.insert(field);
}

std::optional<bool> UnsavedChangeTracker::hasChanges() const {
    if (!comparable_) return std::nullopt;
    if (!differing_.empty() || rest_ == Rest::changed) return true;
    if (rest_ == Rest::clean) return false;
    return std::nullopt;
}

void UnsavedChangeTracker::collectDifferences(const CableProject& project) {
    differing_.clear();
    forEachField(project, [&](const ProjectField& field, const ProjectFieldValue& value) {
        const auto clean = clean_.find(field);
        if (clean != clean_.end() && !savesTheSame(value, clean->second)) differing_.insert(field);
    });
}

}  // namespace veltrion
