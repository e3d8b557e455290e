/*
 * Hashes splices and their members for use in hashed containers, and refuses a splice node whose
 * ID or display label is blank.
 */
#include "wiring_table/wiring_splice_node.h"

#include "utils/errors.h"
#include "utils/hashing.h"
#include "utils/text.h"

namespace veltrion {

std::size_t hashValue(const WiringSpliceMember& member) {
    return hashFields(member.wireId, static_cast<int>(member.side), member.endpoint);
}

WiringSpliceNode::WiringSpliceNode(QString spliceId, QString reference, QString displayLabel,
                                   std::vector<WiringSpliceMember> members)
    : spliceId_(std::move(spliceId)),
      reference_(std::move(reference)),
      displayLabel_(std::move(displayLabel)),
      members_(std::move(members)) {
    // The checks read the fields because the parameters have already been moved from. The
    // reference may be blank, as the display label is there to name the splice.
    if (isBlank(spliceId_) || isBlank(displayLabel_))
        throw ArgumentError(std::nullopt,
                            QStringLiteral("Splice ID and display label must not be blank."));
}

std::size_t hashValue(const WiringSpliceNode& node) {
    return hashFields(node.spliceId(), node.reference(), node.displayLabel(), hashList(node.members()));
}

}  // namespace veltrion
