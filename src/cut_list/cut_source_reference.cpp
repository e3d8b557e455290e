/*
 * Builds references to the project objects behind cut pieces and turns them into a text key or a
 * material source. The named constructors fill in just the parts their kind needs, and
 * materialRequirementSource relies on that when it reads the optional ones.
 */
#include "cut_list/cut_source_reference.h"

#include "utils/errors.h"
#include "utils/hashing.h"
#include "utils/text.h"

#include <QStringList>

namespace veltrion {

namespace {

void requireNotBlank(const QString& text, const char16_t* name) {
    if (isBlank(text))
        throw ArgumentError(QString::fromUtf16(name), QStringLiteral("Must not be blank."), text);
}

// Returns a reference into the optional, valid only as long as that optional lives. The StateError
// names the missing part.
template <typename T>
const T& required(const std::optional<T>& value, const char* what) {
    if (!value) throw StateError(QStringLiteral("Cut source reference has no %1.").arg(QLatin1String(what)));
    return *value;
}

}  // namespace

CutSourceReference CutSourceReference::cableRun(const QString& cableRunId) {
    requireNotBlank(cableRunId, u"cableRunId");
    // The run is both the object and its own run, so run R1 has the key "cableRun|R1||R1".
    return {CutSourceKind::cableRun, cableRunId, cableRunId, std::nullopt};
}

CutSourceReference CutSourceReference::singleWire(const QString& singleWireId) {
    requireNotBlank(singleWireId, u"singleWireId");
    return {CutSourceKind::singleWire, singleWireId, std::nullopt, std::nullopt};
}

CutSourceReference CutSourceReference::heatShrink(const QString& cableRunId,
                                                  const QString& heatShrinkId, CableSide side) {
    // The object ID is checked before the run ID, so if both are blank the error names
    // heatShrinkId.
    requireNotBlank(heatShrinkId, u"heatShrinkId");
    requireNotBlank(cableRunId, u"cableRunId");
    return {CutSourceKind::heatShrink, heatShrinkId, cableRunId, side};
}

CutSourceReference CutSourceReference::harnessCovering(const QString& cableRunId,
                                                       const QString& coveringId) {
    requireNotBlank(coveringId, u"coveringId");
    requireNotBlank(cableRunId, u"cableRunId");
    return {CutSourceKind::harnessCovering, coveringId, cableRunId, std::nullopt};
}

// Always four parts: an absent one leaves its separators in place, so the object ID stays last.
QString CutSourceReference::stableKey() const {
    return QStringList{enumName(kind_), cableRunId_.value_or(QString()),
                       side_ ? enumName(*side_) : QString(), objectId_}
        .join(u'|');
}

// Needs the run ID for a heat shrink or covering, and the side for a heat shrink only.
MaterialRequirementSource CutSourceReference::materialRequirementSource() const {
    switch (kind_) {
    case CutSourceKind::cableRun:
        return MaterialRequirementSource::cableRun(objectId_);
    case CutSourceKind::singleWire:
        return MaterialRequirementSource::singleWire(objectId_);
    case CutSourceKind::heatShrink:
        return MaterialRequirementSource::heatShrink(required(cableRunId_, "cable run ID"), objectId_,
                                                     required(side_, "side"));
    case CutSourceKind::harnessCovering:
        return MaterialRequirementSource::harnessCovering(required(cableRunId_, "cable run ID"),
                                                          objectId_);
    }
    // Reached only when the kind holds a value outside the enum; each named kind returns above.
    throw StateError(QStringLiteral("Unknown cut source kind."));
}

std::size_t hashValue(const CutSourceReference& reference) {
    return hashFields(static_cast<int>(reference.kind()), reference.objectId(), reference.cableRunId(),
                      reference.side());
}

}  // namespace veltrion
