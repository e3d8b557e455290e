#pragma once

#include "models/material_requirement_source.h"
#include "project_io/v3/purchased_part_association_v3.h"

#include <memory>

namespace veltrion {

class CableProject;
class PurchasedPartAssociation;

// The purchased-part associations of format 3 and their material sources,
// between the stored form and the model. ProjectFileMapperV3 offers these
// under its own names; the functions live here so that the format-3 reader
// and the migration of older files share them.
//
// Connector parts (connector, contact, backshell, boot) are owned either by
// a project connector or, as older files did it, by the cable end on which
// the connector sits. The model keeps either form; format 3 writes only the
// project-connector form, and every read ends with
// validateMaterialSourcesV3, which insists on it.

// Whether a source of this kind is a part of a connector: the connector
// itself, a contact, its backshell or its boot.
bool isConnectorPart(MaterialRequirementSourceKind kind);

// The model source of a stored one. The side text is converted first, for
// every kind: absent gives none, "a" and "b" the sides, anything else
// ProjectFileException invalidValue "Invalid cable side." with the text as
// value. The source is then built by the named constructor of its kind,
// dropping members the kind does not use. A member the kind needs but the
// file lacks (projectConnectorId of a contact, cableRunId of a heat shrink
// or harness covering, the side of a heat shrink or terminal) raises the
// ArgumentError "Must not be null" under the member's name, and the
// constructors' own checks raise theirs: these are not file errors, the
// reader wraps them.
MaterialRequirementSource materialSourceFromV3(const MaterialSourceV3& stored);

// The model association of a stored one: its source as above, the stored
// fingerprint and the six assignment texts (no custom fields; the format-7
// layer adds those). Every fingerprint value must be one that a save can
// write again (null, a text, a boolean, an integer or a finite real), else
// ProjectFileException invalidValue "Unsupported material fingerprint value
// type." with the value: a file that opened with such a value could never
// be saved again.
std::shared_ptr<PurchasedPartAssociation> purchasedPartAssociationFromV3(const PurchasedPartAssociationV3& stored);

// The stored form of a model association. A connector part qualified by
// cable run and side is re-qualified by the first project connector, in the
// project's order, whose cable end is that run and side; without one,
// ProjectFileException invalidValue "Legacy connector material source has
// no owning project connector.". The fingerprint values get the same check
// as on reading; custom fields are not written here.
PurchasedPartAssociationV3 purchasedPartAssociationToV3(const CableProject& project,
                                                        const PurchasedPartAssociation& association);
// Its source alone, re-qualified as above.
MaterialSourceV3 materialSourceToV3(const CableProject& project, const MaterialRequirementSource& source);

// Checks that every connector, contact, backshell, boot and terminal source
// of the project names an object that exists, association by association in
// the project's order; the first failure raises ProjectFileException
// invalidValue without path or value:
// - connector parts must be project-connector-qualified ("V3 connector
//   material source must be project-Connector-qualified."), name an existing
//   connector ("Connector material source owner does not exist.") and an
//   existing object of it ("Connector material source object does not
//   exist."); a contact source must carry neither cable run nor side;
// - terminals need a side and no project connector, and a single wire (no
//   cable run ID) or a wire of the named run's cable with the object ID
//   ("Terminal material source endpoint does not exist.").
// Other kinds are not checked here.
void validateMaterialSourcesV3(const CableProject& project);

}  // namespace veltrion
