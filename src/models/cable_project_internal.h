#pragma once

// Helpers shared by the source files of CableProject; not for other callers.

#include "models/conductor_endpoint_reference.h"
#include "models/connector.h"
#include "utils/errors.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <memory>

namespace veltrion {

class CableEnd;
class CableRun;

namespace project_detail {

// The connector with every legacy cavity endpoint (a cable core without a
// run) naming this run and side; other cavities stay as they are.
Connector qualifyConnector(const Connector& connector, const QString& cableRunId, CableSide side);

// "[a, b]": the error value of a list of members, shown by their IDs.
ErrorValue idListValue(const QStringList& ids);

// The first position of each ID in a list of members (values with id() or
// pointers to them).
template <typename Members>
QHash<QString, std::size_t> firstPositionsById(const Members& members) {
    const auto idOf = [](const auto& member) -> const QString& {
        if constexpr (requires { member->id(); })
            return member->id();
        else
            return member.id();
    };
    QHash<QString, std::size_t> positions;
    positions.reserve(static_cast<qsizetype>(members.size()));
    // Backwards, so that the first member of an ID is the one kept.
    for (std::size_t i = members.size(); i-- > 0;) positions.insert(idOf(members[i]), i);
    return positions;
}

}  // namespace project_detail

}  // namespace veltrion
