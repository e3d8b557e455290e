/*
 * Pairs the cut pieces with the conductor preparations in one value that can be compared and used
 * as a hashed key.
 */
#pragma once

#include "cut_list/conductor_preparation.h"
#include "cut_list/cut_item.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace veltrion {

// The cut list of a project: the pieces to cut and every conductor's end
// preparations.
class CutListResult {
public:
    // Taken by value and moved in, so a caller that moves its vectors copies no elements.
    CutListResult(std::vector<CutItem> items, std::vector<ConductorPreparation> preparations)
        : items_(std::move(items)), preparations_(std::move(preparations)) {}

    const std::vector<CutItem>& items() const { return items_; }
    const std::vector<ConductorPreparation>& preparations() const { return preparations_; }

    // Vectors compare in order: the same pieces in another sequence make a different result.
    friend bool operator==(const CutListResult&, const CutListResult&) = default;

private:
    std::vector<CutItem> items_;
    std::vector<ConductorPreparation> preparations_;
};

std::size_t hashValue(const CutListResult& result);

}  // namespace veltrion

template <>
struct std::hash<veltrion::CutListResult> {
    std::size_t operator()(const veltrion::CutListResult& result) const {
        return veltrion::hashValue(result);
    }
};
