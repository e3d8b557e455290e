#pragma once

// The cable drawing of the large project's 500-wire run, enriched so that
// every layer has work: group shields on every tenth pair, cable, wire and
// group heat shrinks, splices, end markers and identifications, jacket
// windows and markings. Shared by the drawing benchmark and the tests that
// read the drawing.

#include "l10n/drawing_text_catalog.h"
#include "painters/cable_painter.h"

namespace veltrion::bench {

// How side B is seated: every lead-in crossing every other, each pair's two
// wires swapped (a cavity order that differs from the wire order with
// crossings between neighbours only), or in wire order as the project
// seats them.
enum class SideBSeating { reversed, pairsSwapped, inOrder };

// The run's drawing values in the texts of `catalog`; with the group
// sleeves or without.
CablePainterValues enrichedDrawingValues(bool groupSleeves = true, SideBSeating seating = SideBSeating::reversed,
                                         const DrawingTextCatalog& catalog = DrawingTextCatalog::none());

}  // namespace veltrion::bench
