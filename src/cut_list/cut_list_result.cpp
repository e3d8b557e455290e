/*
 * Combines the hashes of both lists into one for the result.
 */
#include "cut_list/cut_list_result.h"

#include "utils/hashing.h"

namespace veltrion {

std::size_t hashValue(const CutListResult& result) {
    return hashFields(hashList(result.items()), hashList(result.preparations()));
}

}  // namespace veltrion
