#pragma once

#include "models/conductor_endpoint_reference.h"
#include "models/connector.h"
#include "project_io/v1/purchased_part_association_v1.h"
#include "utils/ordered_map.h"

#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace veltrion {

class ConnectorV1;
class PurchasedPartAssociation;

// What one migration of a format-1 or format-2 file has done so far with the
// connectors embedded in its cable ends. In those files a connector sits
// inside a cable end, its cavities name wires of that cable by ID alone, and
// the purchased parts of connector parts name the cable end (run and side).
// Today each becomes a project connector of its own, named by its end.
//
// Made for one file and dropped afterwards (ProjectFileMapperV3::migrateV1
// and migrateV2 use it): the taken connector IDs, the counter of
// replacement IDs and the occurrence map belong to that file alone.
class LegacyConnectorMigration {
public:
    // "<cable run ID>|<side name>", e.g. "cable_run_1|b".
    static QString occurrenceKey(const QString& cableRunId, CableSide side);

    // Migrates the connector of one cable end, if it has one, and returns
    // the ID of the project connector made from it.
    //
    // The stored ID must not be blank, else ProjectFileException
    // invalidValue "Connector ID must not be blank.". An ID taken by an
    // earlier end of the file is replaced by "connector_migrated_<n>", n
    // counting from 1 across the whole file and skipping candidates that are
    // taken too, so equal connectors on two ends stay two connectors. Each
    // cavity's wire becomes the endpoint (cable run, this run, the wire,
    // this side). Unknown types raise invalidValue "Unsupported legacy
    // connector type.", cavities that are not a list "Legacy connector
    // cavities are invalid.", a backshell or boot length that is not a finite
    // number "backshell.lengthMm must be finite." or "boot.lengthMm must be
    // finite."; a reference, designation or ID that is not a text raises an
    // ArgumentError "Must be a text." under the member's name, and the
    // model's constructors raise their own errors.
    std::optional<QString> migrateCableEnd(const QString& cableRunId, CableSide side,
                                           const std::optional<ConnectorV1>& connector);

    // The model association of a stored one. Connector parts (connector,
    // contact, backshell, boot) are qualified by the project connector made
    // from the connector of the cable end they name: the side text must be
    // "a" or "b" (else invalidValue "Invalid cable side." with the text) and
    // the end must have had a connector (else invalidValue "Legacy connector
    // material source has no owning connector."). A connector source takes
    // that connector's ID as its object ID too, as the ID may have been
    // replaced. Other sources are converted as stored.
    std::shared_ptr<PurchasedPartAssociation> migrateAssociation(const PurchasedPartAssociationV1& stored) const;

    // The project connectors made so far, in the order made.
    const std::vector<Connector>& connectors() const { return connectors_; }
    // Occurrence key of each cable end with a connector -> its connector ID.
    const InsertionOrderedMap<QString, QString>& occurrences() const { return occurrences_; }

private:
    QString chooseConnectorId(const QString& storedId);

    QSet<QString> takenIds_;
    int nextReplacement_ = 1;
    std::vector<Connector> connectors_;
    InsertionOrderedMap<QString, QString> occurrences_;
};

}  // namespace veltrion
