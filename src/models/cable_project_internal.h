#pragma once

// Helpers shared by the source files of CableProject; not for other callers.

#include "models/conductor_endpoint_reference.h"
#include "models/connector.h"
#include "utils/errors.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace veltrion {

class CableEnd;
class CableRun;

namespace project_detail {

std::shared_ptr<CableEnd> endOf(const CableRun& run, CableSide side);

// The connector with every legacy cavity endpoint (a cable core without a
// run) naming this run and side; other cavities stay as they are.
Connector qualifyConnector(const Connector& connector, const QString& cableRunId, CableSide side);

// "[a, b]": the error value of a list of members, shown by their IDs.
ErrorValue idListValue(const QStringList& ids);

}  // namespace project_detail

}  // namespace veltrion
