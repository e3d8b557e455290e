/*
 * Checks that the purchased-part associations of a project point at objects that exist, and
 * carries fingerprint values between JSON and the model. validatePurchasedPartAssociations walks
 * the associations and, for each one, gates the fingerprint values, resolves the source and
 * compares its identity with those already seen. The first failure raises and ends the walk; the
 * set of identities lives only for that call. Decoding a stored value passes the same gate as
 * validation, so both accept the same value types.
 */
#include "project_io/purchased_part_source_checks.h"

#include "models/material_fingerprint.h"
#include "models/conductor_endpoint_reference.h"
#include "project_io/enum_persistence_keys.h"
#include "project_io/project_file_exception.h"
#include "project_io/project_value_codecs.h"
#include "project_io/v1/project_file_v1.h"

#include <QSet>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace veltrion {

using nlohmann::ordered_json;

namespace {

template <typename Element>
bool containsId(const std::vector<Element>& elements, const QString& id) {
    return std::any_of(elements.begin(), elements.end(), [&](const Element& element) { return element.id() == id; });
}

// Null both for an absent ID and for one that matches no run. The terminal case of resolves looks
// at cableRunId() again to tell the two apart.
const CableRunV1* findRun(const ProjectV1& project, const std::optional<QString>& cableRunId) {
    if (!cableRunId) return nullptr;
    for (const CableRunV1& run : project.cableRuns())
        if (run.id() == *cableRunId) return &run;
    return nullptr;
}

// Nothing means only that the source has no side; a text the codec does not know raises instead.
std::optional<CableSide> decodedSide(const MaterialSourceV1& source) {
    if (!source.side()) return std::nullopt;
    return cableSideCodecV1().decode(ordered_json(source.side()->toStdString()));
}

// The ID of the connector's backshell or boot: the member is absent or
// null (no ID), or an object with a text `id`, read under the member's name
// as label.
std::optional<QString> connectorPartId(const ConnectorV1& connector, const char* member) {
    const ordered_json& values = connector.values().json();
    const auto found = values.find(member);
    if (found == values.end() || found->is_null()) return std::nullopt;
    const QString label = QString::fromLatin1(member);
    return requireString(requireObject(*found, label), "id", label);
}

// Each kind fixes which of run ID and side must be present and which must be absent. The run is
// looked up for every kind, but the side is decoded only where a case needs it: a cableRun source
// with any side is refused without decoding it.
bool resolves(const MaterialSourceV1& source, const ProjectV1& project) {
    const QString& objectId = source.objectId();
    const CableRunV1* run = findRun(project, source.cableRunId());
    // The cable end named by the run and side, for the kinds owned by an end.
    const auto end = [&]() -> const CableEndV1* {
        // Decoded before the run is tested, so an unknown side key raises even when the run is
        // missing too.
        const std::optional<CableSide> side = decodedSide(source);
        if (!run || !side) return nullptr;
        return *side == CableSide::a ? &run->sideA() : &run->sideB();
    };
    switch (source.kind()) {
    case MaterialRequirementSourceKind::cableRun:
        // The run was found by cableRunId, so requiring that ID to equal the object ID makes the
        // run itself the object.
        return source.cableRunId() == objectId && run && !source.side();
    case MaterialRequirementSourceKind::singleWire:
        return !source.cableRunId() && !source.side() && containsId(project.singleWires(), objectId);
    case MaterialRequirementSourceKind::connector: {
        const CableEndV1* cableEnd = end();
        return cableEnd && cableEnd->connector() && cableEnd->connector()->id() == objectId;
    }
    case MaterialRequirementSourceKind::contact:
        // The base document has no contacts.
        return false;
    case MaterialRequirementSourceKind::backshell:
    case MaterialRequirementSourceKind::boot: {
        const CableEndV1* cableEnd = end();
        if (!cableEnd || !cableEnd->connector()) return false;
        const char* member = source.kind() == MaterialRequirementSourceKind::backshell ? "backshell" : "boot";
        // An empty optional equals no text, so a connector without this part never matches.
        return connectorPartId(*cableEnd->connector(), member) == objectId;
    }
    case MaterialRequirementSourceKind::heatShrink: {
        const CableEndV1* cableEnd = end();
        return cableEnd && containsId(cableEnd->heatShrinks(), objectId);
    }
    case MaterialRequirementSourceKind::harnessCovering:
        return run && !source.side() && containsId(run->cable().harnessCoverings(), objectId);
    case MaterialRequirementSourceKind::terminal:
        // A side is required here even for a single wire, which has no run to go with it.
        if (!decodedSide(source)) return false;
        if (run) return containsId(run->cable().wires(), objectId);
        // A run ID that names no run never resolves, even when a single
        // wire carries the object ID.
        return !source.cableRunId() && containsId(project.singleWires(), objectId);
    }
    return false;
}

// An absent run or side leaves its field empty but keeps the separators: a single wire W1 gives
// the kind's name followed by "|||W1".
QString sourceIdentity(const MaterialSourceV1& source) {
    return enumName(source.kind()) + u'|' + source.cableRunId().value_or(QString()) + u'|' +
           source.side().value_or(QString()) + u'|' + source.objectId();
}

}  // namespace

// Returns a reference to the argument, so the result lives no longer than the value passed in.
const ordered_json& fingerprintValue(const ordered_json& value) {
    // is_number_integer also covers unsigned numbers. The finiteness test runs only on floats,
    // which refuses NaN and the infinities.
    const bool accepted = value.is_null() || value.is_string() || value.is_boolean() || value.is_number_integer() ||
                          (value.is_number_float() && std::isfinite(value.get<double>()));
    if (!accepted) invalidValue(QStringLiteral("Unsupported material fingerprint value type."), std::nullopt, {.value = value});
    return value;
}

FingerprintValue decodeFingerprintValue(const ordered_json& stored) {
    const ordered_json& value = fingerprintValue(stored);
    if (value.is_null()) return FingerprintValue(nullptr);
    if (value.is_boolean()) return FingerprintValue(value.get<bool>());
    // Must come before the is_number_integer test, which is true for unsigned numbers as well and
    // would read large ones as signed. 9223372036854775807 stays an integer; 9223372036854775808
    // becomes a real.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return FingerprintValue(static_cast<double>(number));
        return FingerprintValue(static_cast<long long>(number));
    }
    if (value.is_number_integer()) return FingerprintValue(static_cast<long long>(value.get<std::int64_t>()));
    if (value.is_number_float()) return FingerprintValue(value.get<double>());
    // Only a string is left after the gate and the tests above, so get_ref cannot meet another
    // type.
    return FingerprintValue(QString::fromStdString(value.get_ref<const std::string&>()));
}

ordered_json fingerprintJson(const FingerprintValue& value) {
    switch (value.type()) {
        case FingerprintValueType::null:
            return nullptr;
        case FingerprintValueType::boolean:
            return value.boolValue();
        case FingerprintValueType::integer:
            return value.integerValue();
        case FingerprintValueType::real:
            return value.realValue();
        case FingerprintValueType::text:
            return value.textValue().toStdString();
        case FingerprintValueType::list: {
            // Created explicitly as an array so that an empty list becomes [] and not null; the
            // map below does the same with {}.
            ordered_json list = ordered_json::array();
            for (const FingerprintValue& element : value.listValue()) list.push_back(fingerprintJson(element));
            return list;
        }
        case FingerprintValueType::map: {
            ordered_json map = ordered_json::object();
            for (const auto& [name, element] : value.mapValue()) map[name.toStdString()] = fingerprintJson(element);
            return map;
        }
    }
    return nullptr;
}

void validateMaterialSource(const MaterialSourceV1& source, const ProjectV1& project) {
    if (!resolves(source, project))
        throw ProjectFileException(ProjectFileErrorKind::danglingReference,
                                   QStringLiteral("Purchased-part source does not resolve."),
                                   {.value = source.objectId().toStdString()});
}

void validatePurchasedPartAssociations(const ProjectV1& project) {
    QSet<QString> identities;
    for (const PurchasedPartAssociationV1& association : project.purchasedPartAssociations()) {
        // Called only for the error it may raise; the returned reference is not needed.
        for (const ordered_json& value : association.assignedFingerprint().values()) fingerprintValue(value);
        validateMaterialSource(association.source(), project);
        // Taken after the source has resolved, so the set holds identities of resolved sources
        // only. Of two equal sources the first passes and the second raises.
        const QString identity = sourceIdentity(association.source());
        if (identities.contains(identity))
            invalidValue(QStringLiteral("Duplicate purchased-part source association."), std::nullopt,
                         {.value = identity.toStdString()});
        identities.insert(identity);
    }
}

}  // namespace veltrion
