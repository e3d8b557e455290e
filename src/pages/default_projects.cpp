/*
 * Builds the starting contents of a project, with new wires and ends on each call so that no two
 * results share them. The colours are looked up by name among the basic ones.
 */
#include "pages/default_projects.h"

#include "models/cable.h"
#include "models/cable_end.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "models/single_wire.h"
#include "models/wire.h"
#include "models/wire_color.h"

#include <vector>

namespace veltrion {

namespace {

// The fallback is tried only after the whole list lacks the name: first "Brown", then "White",
// then the fixed white. The result is a reference, so basicWireColors() must return a lasting
// list, and white is static for the same reason.
const WireColor& defaultBasicColorOr(QStringView name, QStringView fallback) {
    for (const WireColor& color : basicWireColors())
        if (color.name() == name) return color;
    for (const WireColor& color : basicWireColors())
        if (color.name() == fallback) return color;
    static const WireColor white(QStringLiteral("White"), {0xFFFFFFFF});
    return white;
}

}  // namespace

std::unique_ptr<CableProject> defaultCableProject() {
    return CableProject::fromCableRuns({defaultCableRun()});
}

std::shared_ptr<CableRun> defaultCableRun() {
    const WireColor& jacketColor = defaultBasicColorOr(u"Brown", u"White");
    const WireColor& wireColor = defaultBasicColorOr(u"Black", u"White");
    std::vector<std::shared_ptr<Wire>> wires;
    // The count of 3 must match both forWireCount(3) calls below, since edits use one index for a
    // wire and its wire end. Each pass makes a separate Wire.
    for (int i = 0; i < 3; ++i)
        wires.push_back(std::make_shared<Wire>(wireColor, 15, 15, 80, 80, WireOptions{.crossSectionMm2 = 1.0}));
    auto cable = std::make_shared<Cable>(jacketColor, ShieldMode::none, std::move(wires), 100, 25, 25);
    return std::make_shared<CableRun>(cable, CableEnd::forWireCount(3), CableEnd::forWireCount(3));
}

std::unique_ptr<CableProject> defaultIndividualWireProject() {
    return CableProject::fromCableRuns({},
                                       CableProjectOptions{.singleWires = {defaultSingleWire(QStringLiteral("SW1"))}});
}

std::shared_ptr<SingleWire> defaultSingleWire(const QString& label) {
    // Two separate WireEnd objects, so that changing one end leaves the other alone.
    return std::make_shared<SingleWire>(defaultBasicColorOr(u"White", u"White"), label, std::make_shared<WireEnd>(),
                                        std::make_shared<WireEnd>(), 1.0, 1000);
}

}  // namespace veltrion
