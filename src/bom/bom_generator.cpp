/*
 * Folds the project's material requirements into aggregates through a hash map from key to index,
 * sorts a list of indexes, and builds one line per aggregate in sorted order. The aggregates point
 * into the requirement list, so that list has to stay alive until the last line is built. Building
 * moves data out of the aggregates, so it comes last and visits each one once.
 */
#include "bom/bom_generator.h"

#include "bom/material_requirement_generator.h"
#include "models/purchased_part_association.h"
#include "models/cable_project.h"
#include "utils/hashing.h"
#include "utils/ordered_map.h"
#include "utils/text.h"

#include <algorithm>
#include <unordered_map>

namespace veltrion {

namespace {

using Category = MaterialRequirementCategory;

// Everything that must agree for two requirements to share a line. The description is left out:
// requirements with equal keys appear under the description of the first.
struct BomKey {
    Category category;
    MaterialRequirementFingerprint fingerprint;
    std::optional<PurchasedPartAssignment> assignment;
    bool needsReview;
    // Empty for material summed across the project, so that it separates nothing there; the
    // source's stable key for connector hardware.
    QString sourceKey;

    friend bool operator==(const BomKey&, const BomKey&) = default;
};

struct BomKeyHash {
    std::size_t operator()(const BomKey& key) const {
        return hashFields(static_cast<int>(key.category), key.fingerprint, key.assignment, key.needsReview,
                          key.sourceKey);
    }
};

struct Aggregate {
    // Borrowed from the requirement list in generate; it supplies the line's category,
    // description, unit and fingerprint.
    const MaterialRequirement* first;
    std::optional<PurchasedPartAssignment> assignment;
    bool needsReview;
    double quantity = 0;
    InsertionOrderedMap<QString, MaterialRequirementSource> sources{};
};

// Connector hardware belongs to its own connector; every other material is
// summed across the project.
bool isKeptPerSource(Category category) {
    // Contacts are not listed here, so equal contacts of several connectors share one line.
    return category == Category::connector || category == Category::backshell || category == Category::boot;
}

}  // namespace

std::vector<BomItem> BomGenerator::generate(const CableProject& project) {
    const auto requirements = MaterialRequirementGenerator::generate(project);

    std::vector<Aggregate> aggregates;
    std::unordered_map<BomKey, std::size_t, BomKeyHash> positions;
    for (const auto& requirement : requirements) {
        const MaterialRequirementSource& source = requirement->source();
        const auto association = project.purchasedPartAssociationFor(source);
        std::optional<PurchasedPartAssignment> assignment;
        if (association) assignment = association->assignment();
        // True when the material has changed since the part was assigned; a source without an
        // association has nothing to review.
        const bool needsReview = association && !(association->assignedFingerprint() == requirement->fingerprint());
        const QString stableKey = source.stableKey();
        BomKey key{requirement->category(), requirement->fingerprint(), assignment, needsReview,
                   isKeptPerSource(requirement->category()) ? stableKey : QString()};
        // For a new key the current size is the index that the push_back below fills, for example
        // 2 when two aggregates exist; for a known key it is ignored and the stored index is
        // returned. Indexes stay valid when the vector grows, where pointers would not.
        const auto [found, isNew] = positions.try_emplace(std::move(key), aggregates.size());
        if (isNew) aggregates.push_back(Aggregate{requirement.get(), std::move(assignment), needsReview});
        Aggregate& aggregate = aggregates[found->second];
        // Two equal sleeves of 30 mm and 45 mm end up as one line of 75 mm with two sources.
        aggregate.quantity += requirement->quantity();
        aggregate.sources.insert(stableKey, source);
    }

    std::vector<std::size_t> order(aggregates.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // The sort must be stable: two connectors of the same type have equal category and
    // description, and only stability keeps them in project order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const MaterialRequirement& x = *aggregates[a].first;
        const MaterialRequirement& y = *aggregates[b].first;
        if (x.category() != y.category()) return x.category() < y.category();
        return CodeUnitLess{}(x.description(), y.description());
    });

    std::vector<BomItem> items;
    items.reserve(order.size());
    for (std::size_t index : order) {
        Aggregate& aggregate = aggregates[index];
        const MaterialRequirement& first = *aggregate.first;
        std::vector<MaterialRequirementSource> sources;
        sources.reserve(aggregate.sources.size());
        for (const auto& entry : aggregate.sources) sources.push_back(entry.second);
        const BomUnit unit =
            first.unit() == MaterialRequirementUnit::piece ? BomUnit::piece : BomUnit::millimetre;
        items.emplace_back(bomItemCategory(first.category()), first.description(),
                           BomQuantity(aggregate.quantity, unit), std::move(sources), first.fingerprint(),
                           std::move(aggregate.assignment), aggregate.needsReview);
    }
    return items;
}

}  // namespace veltrion
