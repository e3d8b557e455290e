#pragma once

#include "project_io/project_file_bundle.h"
#include "project_io/v1/cable_end_file_models_v1.h"
#include "project_io/v1/cable_run_file_models_v1.h"
#include "project_io/v1/document_settings_v1.h"
#include "project_io/v1/project_file_v1.h"

#include <optional>

namespace veltrion {

class Cable;
class CableEnd;
class CableProject;
class ElectricalSplice;
class SingleWire;

// Writes a project as the base project document (the format-1 project
// object) with its assets. Every save passes through here, innermost in the
// chain of format layers: the format-3 writer takes the cable runs, single
// wires, splices, notes, document settings, drawing presentation and assets
// from the result and writes connectors and purchased-part associations in
// its own form.
//
// The writer trusts the model, whose constructors and operations keep the
// element graph valid, and checks nothing but the fingerprint values of the
// purchased-part associations. Enumerations are written as their persistence
// keys, lengths and cross-sections as reals, counts as integers, every list
// in the model's order, so the same project always gives the same document.
// Numbers are not checked for finiteness here: a NaN or infinite length
// reaches the document and is refused by encodeProjectJson, so such a
// project cannot become a file.
class LegacyFieldBundleWriterV1 {
public:
    // The document (without writerVersion) and the asset map: empty without
    // a company logo, otherwise a copy of the logo's bytes under
    // "assets/company-logo.png" or "assets/company-logo.jpg", which the
    // document's logo metadata names. Raises ProjectFileException
    // invalidValue "Unsupported material fingerprint value type." for a
    // fingerprint value that is not null, a text, a boolean, an integer or a
    // finite real.
    static ProjectFileBundleV1 toLegacyFieldBundleForV3(const CableProject& project);

    // Builds the document from the project and pairs it with the given
    // assets; the company identity gets the given logo metadata.
    static ProjectFileBundleV1 toFileUnchecked(const CableProject& project, const ProjectAssetMap& assets,
                                               const std::optional<CompanyLogoMetadataV1>& logo);

    // The pieces of the document that later formats take over as they are,
    // so that their writers need not build the whole document (its embedded
    // connectors and its purchased-part associations) only to drop parts.
    //
    // The company logo's bytes put into `assets` under the path above, and
    // the logo metadata naming them; none without a logo.
    static std::optional<CompanyLogoMetadataV1> addLogoAsset(const CableProject& project, ProjectAssetMap& assets);
    // A run's cable, at its full length.
    static CableV1 cable(const Cable& cable);
    // What a cable end holds besides its connector.
    static CableEndEntriesV1 endEntries(const CableEnd& end);
    static SingleWireV1 singleWire(const SingleWire& wire);
    static ElectricalSpliceV1 splice(const ElectricalSplice& splice);
    // The texts, the document settings (with the given logo metadata) and
    // the drawing presentation.
    static ProjectNotesAndDocumentV1 notesAndDocument(const CableProject& project,
                                                      const std::optional<CompanyLogoMetadataV1>& logo);
};

}  // namespace veltrion
