#pragma once

#include "models/conductor_endpoint_reference.h"
#include "painters/prepared_cable_body.h"

#include <QSizeF>
#include <QString>

namespace veltrion {

// The two cable sides, short for the tables of cases.
inline constexpr CableSide A = CableSide::a;
inline constexpr CableSide B = CableSide::b;

// The jacket of a 1000 by 360 drawing that the part tests place against.
inline const PreparedOuterJacket jacket = prepareOuterJacket(QSizeF(1000, 360));

// The character a shortened text ends with.
inline const QString ellipsis = QStringLiteral("\u2026");

}  // namespace veltrion
