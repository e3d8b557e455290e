#pragma once

#include "models/company_identity.h"
#include "models/document_metadata.h"
#include "models/drawing_presentation_settings.h"
#include "models/professional_sheet_format.h"
#include "models/title_block_size.h"
#include "models/purchased_part_association.h"
#include "models/conductor_endpoint_reference.h"
#include "models/connector.h"
#include "models/drawing_note.h"
#include "models/electrical_splice.h"
#include "models/engineering_review.h"
#include "models/id_lookup.h"
#include "utils/enum_info.h"
#include "utils/ordered_map.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

namespace veltrion {

class Cable;
class CableEnd;
class CableRun;
class ShieldTermination;
class SingleWire;
class Wire;
struct ProjectConductorLookup;

// Whether the connector or backshell that a shield termination points at is
// present at its cable end.
enum class ShieldTerminationResolution { resolved, missingConnector, missingBackshell };

template <>
struct EnumInfo<ShieldTerminationResolution> {
    static constexpr std::string_view typeName = "ShieldTerminationResolution";
    static constexpr std::array<std::string_view, 3> names{"resolved", "missingConnector",
                                                           "missingBackshell"};
};

struct CableProjectOptions {
    std::vector<std::shared_ptr<SingleWire>> singleWires{};
    std::vector<Connector> connectors{};
    std::vector<ElectricalSplice> electricalSplices{};
    // A repeated source key keeps the last association at the first one's place.
    std::vector<std::shared_ptr<PurchasedPartAssociation>> purchasedPartAssociations{};
    QString generalNotes{};
    QString manufacturingNotes{};
    QString testSpecification{};
    DocumentMetadata documentMetadata{};
    CompanyIdentity companyIdentity = CompanyIdentity(QString());
    ProfessionalSheetFormat professionalSheetFormat = ProfessionalSheetFormat::a3Landscape;
    bool showTitleBlock = false;
    TitleBlockSize titleBlockSize = TitleBlockSize::medium;
    DrawingPresentationSettings drawingPresentation{};
};

struct ValidateConnectorEndpointsOptions {
    // Read and added to; null: the endpoints of all project connectors
    // except those with replacingConnectorId.
    QSet<ConductorEndpointReference>* occupiedEndpoints = nullptr;
    std::optional<QString> replacingConnectorId{};
    // Resolves endpoints; null: a lookup of the project's conductors made
    // for this call.
    const ProjectConductorLookup* conductors = nullptr;
};

// A contact to put into a cavity of a project connector.
struct ContactInstallation {
    QString cavityId;
    ConnectorContact contact;
};

struct UpdateProjectConnectorOptions {
    // Drops the parts-list assignments of contacts that the replacement no
    // longer holds.
    bool pruneRemovedContactAssignments = true;
};

struct RegisterEngineeringReviewOptions {
    std::optional<ConductorEndpointReference> endpoint{};
    std::optional<CableSide> side{};
};

// The cable end that names a project connector.
struct ConnectorCableEndAssociation {
    std::shared_ptr<CableRun> cableRun;
    CableSide side = CableSide::a;
};

// Where an endpoint or a contact sits: the cavity and the connector holding it.
struct ConnectorCavityLocation {
    ConnectorCavity cavity;
    Connector connector;
};

// The conductor that an endpoint names: a single wire or a cable core.
using ProjectConductor = std::variant<std::shared_ptr<SingleWire>, std::shared_ptr<Wire>>;

// Everything a user designs: cable runs, single wires, project connectors,
// splices, drawing notes, purchased-part associations, engineering reviews
// and the document values. The first cable run is the primary run: the
// drawing, the splices, the drawing notes and the shield-termination checks
// concern it alone; further runs are kept, validated and removable.
//
// Compared by identity and never copied or moved: the cable ends it binds
// call back into it, so it lives at one address, held by the unique_ptr
// that fromCableRuns returns. The main page changes it in place.
// The parts of a project that synchronizeCableEnds changed.
struct CableEndsSynchronization {
    // Wire ends added or removed at an end of the primary run.
    bool wireEnds = false;
    // Members, groups or drain wires of the primary cable's groups.
    bool wireGroups = false;
    // Heat shrinks or shield terminations at side A, at side B.
    bool endA = false;
    bool endB = false;
    // Connector cavities' endpoints or purchased-part associations.
    bool connectors = false;
    bool electricalSplices = false;
};

class CableProject {
public:
    // Adopts the connectors that cable ends still carry, checks the whole
    // project, binds every cable end's connector to it and synchronises the
    // primary run. A refused project leaves the given runs as they were.
    static std::unique_ptr<CableProject> fromCableRuns(
        std::vector<std::shared_ptr<CableRun>> cableRuns, CableProjectOptions options = {});

    CableProject(const CableProject&) = delete;
    CableProject& operator=(const CableProject&) = delete;
    CableProject(CableProject&&) = delete;
    CableProject& operator=(CableProject&&) = delete;
    ~CableProject();

    // Document values, assigned by the main page without checks.
    QString generalNotes;
    QString manufacturingNotes;
    QString testSpecification;
    DocumentMetadata documentMetadata;
    CompanyIdentity companyIdentity;
    bool showTitleBlock;
    TitleBlockSize titleBlockSize;
    DrawingPresentationSettings drawingPresentation;
    // Read and edited directly by the main page; the project does not check
    // the list after such edits (see the issue sets below).
    std::vector<ElectricalSplice> electricalSplices;

    ProfessionalSheetFormat professionalSheetFormat() const { return professionalSheetFormat_; }

    // --- The primary run; each raises "CableProject contains no CableRun."
    // when there is no run, except primaryCableRunOrNull.
    std::shared_ptr<CableRun> primaryCableRun() const;
    std::shared_ptr<CableRun> primaryCableRunOrNull() const;
    std::shared_ptr<Cable> cable() const;
    std::shared_ptr<CableEnd> sideA() const;
    std::shared_ptr<CableEnd> sideB() const;
    std::shared_ptr<CableEnd> endFor(CableSide side) const;

    // --- Read-only views: new lists; later changes do not show in them.
    std::vector<std::shared_ptr<CableRun>> cableRuns() const { return cableRuns_; }
    std::vector<std::shared_ptr<SingleWire>> singleWires() const { return singleWires_; }
    std::vector<Connector> connectors() const { return connectors_; }
    // Sorted by ID, code unit by code unit.
    std::vector<DrawingNote> drawingNotes() const;
    // Sorted by ID, code unit by code unit.
    std::vector<EngineeringReview> engineeringReviews() const;
    // In map order.
    std::vector<std::shared_ptr<PurchasedPartAssociation>> purchasedPartAssociations() const;

    // --- Member queries.
    std::shared_ptr<CableRun> findCableRun(const QString& id) const;
    std::shared_ptr<SingleWire> findSingleWire(const QString& id) const;
    std::shared_ptr<Wire> findCableCore(const QString& cableRunId, const QString& wireId) const;
    std::shared_ptr<SingleWire> resolveSingleWireEndpoint(
        const ConductorEndpointReference& endpoint) const;
    std::shared_ptr<Wire> resolveCableCoreEndpoint(const ConductorEndpointReference& endpoint) const;
    std::optional<ProjectConductor> resolveConductorEndpoint(
        const ConductorEndpointReference& endpoint) const;
    std::shared_ptr<PurchasedPartAssociation> purchasedPartAssociationFor(
        const MaterialRequirementSource& source) const;
    DrawingNoteValidation drawingNoteValidation() const;
    ShieldTerminationResolution shieldTerminationResolution(
        CableSide side, const ShieldTermination& termination) const;

    // --- Splice issue sets, in walking order (splices in list order, their
    // connections in order), each connection once. None of them stops an edit.
    // Connections that occur more than once across all splices.
    InsertionOrderedSet<SpliceConnection> duplicateElectricalSpliceEndpoints() const;
    // Connections whose wire is not a wire of the primary run's cable (all of
    // them without a cable run).
    InsertionOrderedSet<SpliceConnection> unknownElectricalSpliceConnections() const;
    // Connections whose wire end a cavity of the connector at the same end
    // of the primary run already holds.
    InsertionOrderedSet<SpliceConnection> connectorElectricalSpliceConflicts() const;

    // --- Splice list edits of the main page, without checks.
    void addElectricalSplice(const ElectricalSplice& splice);
    // Replaces the first splice with this ID; an unknown ID changes nothing.
    void updateElectricalSplice(const QString& spliceId, const ElectricalSplice& splice);
    // Removes every splice with this ID.
    void removeElectricalSplice(const QString& spliceId);

    // Brings the primary run's ends, heat shrinks, terminal associations,
    // connector endpoints, splices, wire groups and shield terminations back
    // into agreement with its wires. The main page calls it after every change
    // of the primary cable's wires, groups or overall shield type. What it
    // left alone keeps its values: the answer tells which parts it wrote.
    CableEndsSynchronization synchronizeCableEnds();

    // --- Project connectors: lookups.
    std::optional<Connector> connectorById(const QString& connectorId) const;
    std::optional<Connector> connectorForCableEnd(const CableEnd& end) const;
    std::optional<ConnectorCableEndAssociation> cableEndAssociationForConnector(
        const QString& connectorId) const;
    std::optional<ConnectorCavityLocation> cavityContainingEndpoint(
        const ConductorEndpointReference& endpoint) const;
    std::optional<ConnectorCavityLocation> cavityContainingContact(const QString& connectorId,
                                                                   const QString& contactId) const;
    std::optional<ConnectorContact> contactById(const QString& connectorId,
                                                const QString& contactId) const;
    std::optional<ConnectorContact> resolveContactMaterialSource(
        const MaterialRequirementSource& source) const;

    // --- Project connectors: checks. Each raises or changes nothing.
    // Nonblank connector ID, nonblank cavity and contact IDs unique within
    // the connector.
    static void validateConnectorIdentity(const Connector& connector);
    void requireValidEndpoint(const ConductorEndpointReference& endpoint,
                              const ProjectConductorLookup* conductors = nullptr) const;
    void validateConnectorEndpoints(const Connector& connector,
                                    ValidateConnectorEndpointsOptions options = {}) const;
    void validateConnectorGraph() const;

    // --- Project connectors: edits. Every check runs before anything changes.
    void addProjectConnector(const Connector& connector);
    void updateProjectConnector(const QString& connectorId, const Connector& replacement,
                                UpdateProjectConnectorOptions options = {});
    // Also clears the cable ends naming it and drops the parts-list
    // assignments of the connector, its contacts, backshell and boot.
    void removeProjectConnector(const QString& connectorId);
    void associateConnectorWithCableEnd(const QString& cableRunId, const QString& connectorId,
                                        CableSide side);
    void reassignEndpointToConnectorCavity(const QString& connectorId, const QString& cavityId,
                                           const ConductorEndpointReference& endpoint);
    void disconnectEndpoint(const ConductorEndpointReference& endpoint);
    void installContact(const QString& connectorId, const QString& cavityId,
                        const ConnectorContact& contact);
    // installContact for several contacts of one connector, in order: the
    // same checks and errors, with one replacement of the connector at the
    // end. Nothing changes when any check fails. A file reader that fills
    // many connectors uses a ProjectContactInstaller instead.
    void installContacts(const QString& connectorId, const std::vector<ContactInstallation>& installations);

    // --- Members. A refused addCableRun leaves the project and the run as
    // they were.
    void addCableRun(const std::shared_ptr<CableRun>& run);
    void removeCableRun(const QString& runId);
    void addSingleWire(const std::shared_ptr<SingleWire>& wire);
    // An unknown ID changes nothing and raises nothing.
    void updateSingleWire(const QString& wireId, const std::shared_ptr<SingleWire>& replacement);
    void removeSingleWire(const QString& wireId);
    // Appends without any check.
    void addDrawingNote(const DrawingNote& note);
    void updateDrawingNote(const QString& noteId, const DrawingNote& replacement);
    // Removes every note with this ID; an unknown ID changes nothing.
    void removeDrawingNote(const QString& noteId);
    // An empty assignment removes the source's entry; any other replaces it
    // (keeping its place) or goes last.
    void storePurchasedPartAssignment(const MaterialRequirementSource& source,
                                      const PurchasedPartAssignment& assignment,
                                      const MaterialRequirementFingerprint& fingerprint);

    // --- Engineering reviews.
    // A review already stored under the derived ID keeps its status and
    // only takes the new explanation. Returns what is stored now.
    EngineeringReview registerEngineeringReview(const QString& code, const QString& explanation,
                                                const EngineeringReviewSource& source,
                                                RegisterEngineeringReviewOptions options = {});
    // Replaces all reviews at once; a repeated ID changes nothing.
    void restoreEngineeringReviews(const std::vector<EngineeringReview>& reviews);
    EngineeringReview acknowledgeEngineeringReview(const QString& reviewId);
    EngineeringReview resolveEngineeringReview(const QString& reviewId);
    // Whether the member that the source names still exists.
    bool engineeringReviewSourceExists(const EngineeringReviewSource& source) const;

private:
    class EndBinding;
    friend class ProjectContactInstaller;

    // What adoption changed, so that a refused run or project can be put back.
    struct SavedEndConnector {
        std::shared_ptr<CableEnd> end;
        std::optional<QString> connectorId;
        std::optional<Connector> carriedConnector;
    };
    struct AdoptionUndo {
        std::size_t connectorCount = 0;
        std::vector<SavedEndConnector> ends;
    };
    // What replacing a cable end's connector may change.
    struct ConnectorStoreSnapshot {
        std::vector<Connector> connectors;
        InsertionOrderedMap<QString, std::shared_ptr<PurchasedPartAssociation>> associations;
        std::vector<std::pair<CableEnd*, std::optional<QString>>> endConnectorIds;
    };

    explicit CableProject(CableProjectOptions& options);

    // The member checks of construction that come before the connector graph.
    void validateMembers() const;

    // Positions in connectors_ and cableRuns_, or nothing, found through
    // connectorPositions_ and cableRunPositions_.
    std::optional<std::size_t> connectorIndex(const QString& connectorId) const;
    std::optional<std::size_t> cableRunIndex(const QString& runId) const;

    // Adopts the connector carried by one end (recording how to undo it).
    void adoptConnectorSeed(const CableRun& run, CableSide side, AdoptionUndo& undo);
    void undoAdoption(const AdoptionUndo& undo);
    void bindCableRun(const CableRun& run);
    // What assigning a connector to a bound cable end does; all or nothing.
    void replaceCableEndConnector(CableEnd& end, const QString& cableRunId, CableSide side,
                                  const std::optional<Connector>& connector);
    ConnectorStoreSnapshot snapshotConnectorStore(CableEnd& extraEnd) const;
    void restoreConnectorStore(const ConnectorStoreSnapshot& snapshot);

    // Both answer whether they changed anything.
    bool clearEndpointsWhere(
        const std::function<bool(const ConductorEndpointReference&)>& predicate);
    bool removeAssociationsWhere(
        const std::function<bool(const MaterialRequirementSource&)>& predicate);
    bool isProjectConnectorSource(const MaterialRequirementSource& source) const;
    bool passesShieldStructure(const CableRun& primary, const IdSet& wireIds,
                               const ShieldTermination& termination) const;

    std::vector<std::shared_ptr<CableRun>> cableRuns_;
    std::vector<DrawingNote> drawingNotes_;
    ProfessionalSheetFormat professionalSheetFormat_;
    std::vector<std::shared_ptr<SingleWire>> singleWires_;
    std::vector<Connector> connectors_;
    InsertionOrderedMap<QString, std::shared_ptr<PurchasedPartAssociation>>
        purchasedPartAssociations_;
    InsertionOrderedMap<QString, EngineeringReview> engineeringReviews_;
    // One per cable end ever bound; the ends hold them weakly, so an end
    // that outlives the project reads nothing instead of a freed project.
    std::vector<std::shared_ptr<EndBinding>> endBindings_;
    // The first position of each ID in connectors_, singleWires_ and
    // cableRuns_, built when first asked for, so that the lookups of a large
    // project (a file that opens makes one for every parts-list source and
    // every stored preparation) take constant time. Replacing a member keeps
    // its ID and position; every change that adds, removes or reorders
    // members drops the index.
    mutable std::optional<QHash<QString, std::size_t>> connectorPositions_;
    mutable std::optional<QHash<QString, std::size_t>> singleWirePositions_;
    mutable std::optional<QHash<QString, std::size_t>> cableRunPositions_;
};

// Installs the contacts of many project connectors, as a file reader does,
// in time linear in the project: one index of the connectors, their
// endpoints and the project's conductors serves every installation, where
// installContact builds it afresh for each contact. Each install() raises
// what installContacts would raise after the installs before it; the
// project changes only at commit(). The project must not change otherwise
// while the installer is in use.
class ProjectContactInstaller {
public:
    explicit ProjectContactInstaller(CableProject& project);
    ProjectContactInstaller(const ProjectContactInstaller&) = delete;
    ProjectContactInstaller& operator=(const ProjectContactInstaller&) = delete;
    ~ProjectContactInstaller();

    // Checks and stages; a refused install stages nothing.
    void install(const QString& connectorId, const std::vector<ContactInstallation>& installations);
    // Puts every staged connector into the project, without pruning
    // parts-list assignments.
    void commit();

private:
    struct Index;

    void checkReplacement(const Connector& replacement);

    CableProject& project_;
    std::unique_ptr<Index> index_;
};

}  // namespace veltrion
