#pragma once

#include "utils/enum_info.h"

#include <QString>

#include <vector>

namespace veltrion {

// The sections of the properties column, in the order the sidebar lists
// them. The first cable run's sections (cable to marking, see
// isCableSection) exist only while the project has a cable run.
enum class EditorSection {
    cable,
    wires,
    singleWires,
    sideA,
    sideB,
    heatShrink,
    splices,
    marking,
    document,
    partsList,
    cutList,
    wiring,
    generalNotes,
    drawingNotes,
    manufacturing,
    testSpecification,
    designCheck,
};

template <>
struct EnumInfo<EditorSection> {
    static constexpr std::string_view typeName = "EditorSection";
    static constexpr std::array<std::string_view, 17> names{
        "cable",        "wires",        "singleWires",   "sideA",         "sideB",         "heatShrink",
        "splices",      "marking",      "document",      "partsList",     "cutList",       "wiring",
        "generalNotes", "drawingNotes", "manufacturing", "testSpecification", "designCheck"};
};

// The English title and subtitle of the section's panel header; screens
// show them through technicalText.
QString editorSectionTitle(EditorSection section);
QString editorSectionSubtitle(EditorSection section);

// Whether the section edits the first cable run: cable, wires, sideA,
// sideB, heatShrink, splices and marking.
bool isCableSection(EditorSection section);

// The sections offered: all of them in declared order, without the cable
// sections when there is no cable run.
std::vector<EditorSection> availableEditorSections(bool hasCableRun);

// The section itself when it is offered, else cable when there is a cable
// run, else singleWires.
EditorSection resolveEditorSection(bool hasCableRun, EditorSection section);

}  // namespace veltrion
