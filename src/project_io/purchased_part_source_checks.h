#pragma once

#include <nlohmann/json.hpp>

namespace veltrion {

class FingerprintValue;
class MaterialSourceV1;
class ProjectV1;

// Checks of the purchased-part associations of a format-1 or format-2
// project, run while the project is built from the file: they concern data
// that points outside the element graph, so each file object alone cannot
// check them.

// The value itself when a fingerprint may hold it: null, a text, a boolean,
// an integer or a finite real. Anything else (a list, an object) raises
// invalidValue "Unsupported material fingerprint value type." with the value
// and no path. Also applied when fingerprints are written.
const nlohmann::ordered_json& fingerprintValue(const nlohmann::ordered_json& value);

// The model value of a stored fingerprint value, checked by
// fingerprintValue. Integers and reals stay apart, as the model keeps them;
// an unsigned integer beyond the signed 64-bit range can only be held as a
// real.
FingerprintValue decodeFingerprintValue(const nlohmann::ordered_json& stored);

// The JSON form of a model fingerprint value. Lists and maps get a JSON form
// too, so that fingerprintValue can name them in its error.
nlohmann::ordered_json fingerprintJson(const FingerprintValue& value);

// Raises danglingReference "Purchased-part source does not resolve." (the
// objectId as value, no path) unless the source names an existing object of
// its kind in the project. The side text of end-owned and terminal sources
// is decoded on the way, so an unknown side key raises invalidEnumKey.
void validateMaterialSource(const MaterialSourceV1& source, const ProjectV1& project);

// Every association in stored order: its fingerprint values, its source,
// and a source identity (kind, run, side as stored, object) that no
// earlier association has, else invalidValue "Duplicate purchased-part
// source association." with the identity text as value and no path.
void validatePurchasedPartAssociations(const ProjectV1& project);

}  // namespace veltrion
