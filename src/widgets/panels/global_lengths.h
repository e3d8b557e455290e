#pragma once

namespace veltrion {

// The wires panel's settings that give all wires of the first cable run
// one common length. Left is side A, right side B; "wire" is a wire's left
// and right length, "core" its core lengths. In millimetres. The main page
// holds one for its whole life and changes it in place; it has no equality
// of its own.
struct GlobalLengths {
    bool sameWireLeft = false;
    bool sameWireRight = false;
    bool sameCoreLeft = false;
    bool sameCoreRight = false;
    double wireLeft = 80;
    double wireRight = 80;
    double coreLeft = 15;
    double coreRight = 15;
};

}  // namespace veltrion
