/*
 * Carries engineering reviews and conductor preparations between the stored format-5 objects and a
 * CableProject, and leaves the rest of the project to the format-4 and format-3 mappers. Reading
 * builds the project from the base first and then edits it in place, because a preparation can
 * only be set on a wire end that already exists. Writing walks the finished model and stores an
 * entry only for conductor ends that have a length. Older files take a third path: a lower mapper
 * builds the project, then the legacy analyzer registers its reviews on it.
 */
#include "project_io/v5/project_file_mapper_v5.h"

#include "models/cable.h"
#include "models/cable_end.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "models/legacy_review_analyzers.h"
#include "models/single_wire.h"
#include "models/wire.h"
#include "project_io/project_file_exception.h"
#include "project_io/project_value_codecs.h"
#include "project_io/v3/project_file_mapper_v3.h"
#include "project_io/v4/project_file_mapper_v4.h"
#include "utils/errors.h"

#include <cmath>
#include <unordered_set>
#include <utility>

namespace veltrion {

namespace {

// Counts the endpoint members that are set, so a partial group is refused: a kind and an ID
// without conductor and side give 2, which is neither 0 nor 4. Only a full group becomes an
// endpoint, so the dereferences below never meet an empty optional. The separate `side` member is
// outside the count and may be set with or without an endpoint.
EngineeringReview reviewFromFile(const EngineeringReviewV5& stored) {
    const int endpointMembers = int(stored.endpointMemberKind().has_value()) +
                                int(stored.endpointMemberId().has_value()) +
                                int(stored.endpointConductorId().has_value()) +
                                int(stored.endpointSide().has_value());
    if (endpointMembers != 0 && endpointMembers != 4)
        invalidValue(QStringLiteral("Qualified endpoint fields must be all present."), engineeringReviewsV5ErrorPath(),
                     {.value = stored.id().toStdString()});
    std::optional<ConductorEndpointReference> endpoint;
    if (endpointMembers == 4)
        endpoint = ConductorEndpointReference{.memberKind = *stored.endpointMemberKind(),
                                              .memberId = *stored.endpointMemberId(),
                                              .conductorId = *stored.endpointConductorId(),
                                              .side = *stored.endpointSide()};
    // Parts that do not fit together show up as an ArgumentError from the model's own classes. It
    // is caught here and not left to restoreExtensions, because only here is the ID of the failing
    // review at hand for the report.
    try {
        EngineeringReviewSource source =
            EngineeringReviewSource::fromParts(stored.sourceKind(), stored.sourceObjectId(), stored.sourceOwnerId());
        return EngineeringReview(stored.code(), std::move(source), stored.explanation(), stored.status(),
                                 {.endpoint = std::move(endpoint), .side = stored.side(), .id = stored.id()});
    } catch (const ArgumentError& error) {
        invalidValue(QStringLiteral("Invalid engineering review: ") + error.message(),
                     engineeringReviewsV5ErrorPath(), {.value = stored.id().toStdString()});
    }
}

ArgumentError unresolvedEndpoint(const ConductorEndpointReference& endpoint) {
    return ArgumentError(QStringLiteral("endpoint"), QStringLiteral("Does not resolve."),
                         ErrorValue::raw(endpoint.toString()));
}

// Used for single wires and cable cores alike. The two termination options stay unset because a
// stored preparation knows only the strip and tinning lengths.
WireEndCopyOptions preparationLengths(const ConductorPreparationV5& preparation) {
    // An absent stored length clears the length: the file is the whole truth
    // about a conductor end's preparation.
    return {.termination = nullptr,
            .terminationLengthMm = std::nullopt,
            .stripLengthMm = preparation.stripLengthMm(),
            .tinningLengthMm = preparation.tinningLengthMm()};
}

// A single wire is its own conductor, so both IDs of the endpoint must be equal: member w1 with
// conductor w2 is refused even when w1 exists. The end is not edited where it is; a changed copy
// of the end goes into a changed copy of the wire, which the project then takes under the same ID.
void restoreSingleWirePreparation(CableProject& project, const ConductorPreparationV5& preparation) {
    const ConductorEndpointReference& endpoint = preparation.endpoint();
    const std::shared_ptr<SingleWire> wire = project.findSingleWire(endpoint.memberId);
    if (!wire || endpoint.conductorId != endpoint.memberId) throw unresolvedEndpoint(endpoint);
    const bool sideA = endpoint.side == CableSide::a;
    const std::shared_ptr<const WireEnd>& old = sideA ? wire->sideA() : wire->sideB();
    std::shared_ptr<const WireEnd> prepared = old->copyWith(preparationLengths(preparation));
    // Only the named side is put into the options. Preparations for both ends arrive as two calls,
    // and the second looks the wire up again by ID, so it starts from the wire the project holds
    // by then.
    SingleWireCopyOptions changes;
    (sideA ? changes.sideA : changes.sideB) = std::move(prepared);
    project.updateSingleWire(wire->id(), wire->copyWith(changes));
}

// Wires and wire ends are matched by position: the index of the wire in the cable selects the
// entry in the end's list. For cable wires w1, w2, w3 and an endpoint naming w3 the position is 2;
// if that end holds only two wire ends, 2 >= 2 and the endpoint does not resolve.
void restoreCableCorePreparation(CableProject& project, const ConductorPreparationV5& preparation) {
    const ConductorEndpointReference& endpoint = preparation.endpoint();
    const std::shared_ptr<CableRun> run = project.findCableRun(endpoint.memberId);
    if (!run) throw unresolvedEndpoint(endpoint);
    const std::vector<std::shared_ptr<Wire>>& wires = run->cable()->wires;
    std::size_t position = 0;
    while (position < wires.size() && wires[position]->id() != endpoint.conductorId) ++position;
    const std::shared_ptr<CableEnd>& end = endpoint.side == CableSide::a ? run->sideA() : run->sideB();
    // An unknown conductor ID leaves the position at wires.size(). That needs its own test, since
    // the end's list is a separate one and its length alone would not prove that the wire was
    // found.
    if (position == wires.size() || position >= end->wireEnds.size()) throw unresolvedEndpoint(endpoint);
    // Replaces one slot in the list of the existing cable end, so no update call on the project
    // follows, unlike for a single wire.
    end->wireEnds[position] = end->wireEnds[position]->copyWith(preparationLengths(preparation));
}

// Each endpoint may be prepared once, since a second entry would silently replace the lengths of
// the first. The test runs before the entry is applied, but entries ahead of it have already
// changed the project. Any member kind other than singleWire is handled as a cable core.
void restorePreparations(CableProject& project, const std::vector<ConductorPreparationV5>& preparations) {
    std::unordered_set<ConductorEndpointReference> seen;
    for (const ConductorPreparationV5& preparation : preparations) {
        const ConductorEndpointReference& endpoint = preparation.endpoint();
        if (!seen.insert(endpoint).second)
            throw ArgumentError(QStringLiteral("conductorPreparations"), QStringLiteral("Duplicate qualified endpoint."),
                                ErrorValue::raw(endpoint.toString()));
        if (endpoint.memberKind == ProjectMemberKind::singleWire)
            restoreSingleWirePreparation(project, preparation);
        else
            restoreCableCorePreparation(project, preparation);
    }
}

// The reverse of reviewFromFile. The four endpoint members are filled together or not at all,
// which satisfies the count of 0 or 4 demanded there.
EngineeringReviewV5 reviewToFile(const EngineeringReview& review) {
    const std::optional<ConductorEndpointReference>& endpoint = review.endpoint();
    EngineeringReviewV5Options options{.sourceOwnerId = review.source().ownerId(),
                                       .endpointMemberKind = std::nullopt,
                                       .endpointMemberId = std::nullopt,
                                       .endpointConductorId = std::nullopt,
                                       .endpointSide = std::nullopt,
                                       .side = review.side()};
    if (endpoint) {
        options.endpointMemberKind = endpoint->memberKind;
        options.endpointMemberId = endpoint->memberId;
        options.endpointConductorId = endpoint->conductorId;
        options.endpointSide = endpoint->side;
    }
    return EngineeringReviewV5(review.id(), review.source().kind(), review.source().objectId(), review.code(),
                               review.status(), review.explanation(), std::move(options));
}

// Keeps values out of the file that the reader of preparations would refuse; JSON has no notation
// for NaN or infinity anyway. An absent length and 0 both pass.
void requireWritableLength(const std::optional<double>& length, const QString& name) {
    if (length && !(std::isfinite(*length) && *length >= 0))
        throw ArgumentError(name, QStringLiteral("Must be finite and nonnegative."), *length);
}

// Tests whether a length is set, not its value, so a stored 0 stays distinct from no length. Strip
// length 5 without tinning gives one entry (5, none); an end with neither gives no entry.
void collectPreparation(std::vector<ConductorPreparationV5>& preparations, const WireEnd& end,
                        const ConductorEndpointReference& endpoint) {
    if (!end.stripLengthMm && !end.tinningLengthMm) return;
    requireWritableLength(end.stripLengthMm, QStringLiteral("stripLengthMm"));
    requireWritableLength(end.tinningLengthMm, QStringLiteral("tinningLengthMm"));
    preparations.emplace_back(endpoint, end.stripLengthMm, end.tinningLengthMm);
}

}  // namespace

std::unique_ptr<CableProject> ProjectFileMapperV5::fromFile(const ProjectFileBundleV5& bundle) {
    const ProjectFileV5& file = bundle.file();
    // Wraps the base in a format-4 bundle with this file's writer version and assets, so that the
    // format-4 mapper can read it like a file of its own.
    const ProjectFileBundleV4 lower(ProjectFileV4(file.project().base(), {.writerVersion = file.writerVersion()}),
                                    bundle.assets());
    std::unique_ptr<CableProject> project = ProjectFileMapperV4::fromFile(lower);
    // If this throws, the unique_ptr destroys the partly changed project and the caller never sees
    // it.
    restoreExtensions(*project, file.project().extensions());
    return project;
}

ProjectFileBundleV5 ProjectFileMapperV5::toFile(const CableProject& project) {
    ProjectAssetMap assets;
    // Has to run before the bundle is built, because it fills the asset map that the bundle takes.
    ProjectV5 file = toProject(project, assets);
    return ProjectFileBundleV5(ProjectFileV5(std::move(file)), assets);
}

ProjectV5 ProjectFileMapperV5::toProject(const CableProject& project, ProjectAssetMap& assets) {
    // Only this step is given the asset map; reviews and preparations add no assets.
    ProjectV4 lower = ProjectFileMapperV4::toProject(project, assets);
    return ProjectV5(std::move(lower), collectExtensions(project));
}

namespace {

// Files before format 5 hold no preparations and no reviews, so every
// review registered here is new to the project.
std::unique_ptr<CableProject> withLegacyPreparationReviews(std::unique_ptr<CableProject> project) {
    LegacyPreparationReviewAnalyzer::registerReviews(*project);
    return project;
}

}  // namespace

std::unique_ptr<CableProject> ProjectFileMapperV5::migrateV4(const ProjectFileBundleV4& bundle) {
    return withLegacyPreparationReviews(ProjectFileMapperV4::fromFile(bundle));
}

std::unique_ptr<CableProject> ProjectFileMapperV5::migrateV3(const ProjectFileBundleV3& bundle) {
    // The argument `true` asks for the check of the material sources.
    return withLegacyPreparationReviews(ProjectFileMapperV3::fromFile(bundle, true));
}

// Formats 2 and 1 do not pass through the format-4 mapper; the format-3 mapper migrates them
// straight to the model.
std::unique_ptr<CableProject> ProjectFileMapperV5::migrateV2(const ProjectFileBundleV2& bundle) {
    return withLegacyPreparationReviews(ProjectFileMapperV3::migrateV2(bundle));
}

std::unique_ptr<CableProject> ProjectFileMapperV5::migrateV1(const ProjectFileBundleV1& bundle) {
    return withLegacyPreparationReviews(ProjectFileMapperV3::migrateV1(bundle));
}

void ProjectFileMapperV5::restoreExtensions(CableProject& project, const ProjectExtensionsV5& extensions) {
    try {
        // All reviews are converted before the project is touched, so one bad review leaves the
        // project's own reviews as they were. Preparations have no such stage and are applied one
        // by one.
        std::vector<EngineeringReview> reviews;
        reviews.reserve(extensions.engineeringReviews().size());
        for (const EngineeringReviewV5& stored : extensions.engineeringReviews())
            reviews.push_back(reviewFromFile(stored));
        project.restoreEngineeringReviews(reviews);
        restorePreparations(project, extensions.conductorPreparations());
    } catch (const ProjectFileException&) {
        // Passed on as it is, so that an error which already names its place in the file is not
        // wrapped again under the broader extensions path.
        throw;
    } catch (const std::exception& error) {
        // The plain ArgumentErrors for unresolved and duplicate endpoints get their file path
        // here.
        invalidValue(QStringLiteral("V5 project extensions are invalid: ") + errorText(error),
                     projectExtensionsV5ErrorPath());
    }
}

// Takes wire IDs from the run's cable and lengths from its ends, joined by position just as
// restoreCableCorePreparation joins them on reading.
ProjectExtensionsV5 ProjectFileMapperV5::collectExtensions(const CableProject& project) {
    std::vector<EngineeringReviewV5> reviews;
    for (const EngineeringReview& review : project.engineeringReviews()) reviews.push_back(reviewToFile(review));

    std::vector<ConductorPreparationV5> preparations;
    for (const std::shared_ptr<CableRun>& run : project.cableRuns()) {
        const std::vector<std::shared_ptr<Wire>>& wires = run->cable()->wires;
        for (std::size_t position = 0; position < wires.size(); ++position) {
            // With two wires, every length set and only one wire end on side B, the entries are w1
            // A, w1 B, w2 A.
            for (const CableSide side : {CableSide::a, CableSide::b}) {
                const CableEnd& end = side == CableSide::a ? *run->sideA() : *run->sideB();
                // An end of a further run may hold fewer wire ends than its
                // cable has wires; a conductor end that is not there has no
                // preparation to write.
                if (position >= end.wireEnds.size()) continue;
                collectPreparation(preparations, *end.wireEnds[position],
                                   ConductorEndpointReference::cableCore(run->id(), wires[position]->id(), side));
            }
        }
    }
    for (const std::shared_ptr<SingleWire>& wire : project.singleWires()) {
        collectPreparation(preparations, *wire->sideA(), ConductorEndpointReference::singleWire(wire->id(), CableSide::a));
        collectPreparation(preparations, *wire->sideB(), ConductorEndpointReference::singleWire(wire->id(), CableSide::b));
    }
    return ProjectExtensionsV5(std::move(reviews), std::move(preparations));
}

}  // namespace veltrion
