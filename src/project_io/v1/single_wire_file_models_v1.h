#pragma once

// Single wires and electrical splices of the project document.
//
// Both are identified values (SingleWireV1, ElectricalSpliceV1, declared
// with the other identified values): the file model checks only that an
// entry is an object with a string `id` and an object `values`, and writes
// {id, values} with the values member for member in stored order.
//
// Members of a single wire's values, in written order: customLabel,
// color (colour object), lengthMm, crossSectionMm2, useAwg, awg, sideA and
// sideB (wire-end objects). Members of a splice's values: reference, then
// connections, a list of {wireId, side} in stored order. Their kinds,
// ranges and references are checked when the project is built from the
// file, so a splice with no connections still reads here.

#include "project_io/project_value_codecs.h"
