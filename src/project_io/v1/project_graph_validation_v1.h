#pragma once

#include "project_io/project_file_bundle.h"

namespace veltrion {

class ProjectV1;

// The checks of a base project document that concern several objects at
// once, run before any model object is built from it: IDs present and
// unique within their scope, references that name existing elements of the
// right scope, and the rules that tie the members of one authored object
// together (wire-end counts, heat-shrink targets, shield-termination targets
// and destinations, splice endpoints, embedded connectors), then the
// purchased-part associations and the company logo.
//
// Stops at the first failure and raises it as a ProjectFileException;
// nothing is collected or repaired. Members of authored objects are read
// with short labels ("wireEnd", "heatShrink", ...) instead of JSON paths;
// ID registrations report "project."-rooted paths for cable runs, wires and
// internal elements and no path otherwise. Stateless: every call starts
// with a new ID registry.
void validateProjectGraphV1(const ProjectV1& project, const ProjectAssetMap& assets);

}  // namespace veltrion
