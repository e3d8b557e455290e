/*
 * Hashes a shield preparation, taking its issues without regard to order because they compare as a
 * set.
 */
#include "cut_list/individual_shield_preparation.h"

#include "utils/hashing.h"

namespace veltrion {

std::size_t hashValue(const IndividualShieldPreparation& preparation) {
    return hashFields(static_cast<int>(preparation.material()), static_cast<int>(preparation.mode()),
                      preparation.lengthMm(), hashUnordered(preparation.issues()));
}

}  // namespace veltrion
