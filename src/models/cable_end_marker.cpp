/*
 * Builds the two kinds of label a cable end carries, markers and identification texts, and hashes
 * them. Each type draws its IDs from an allocator of its own, through which its constructor
 * resolves the requested ID.
 */
#include "models/cable_end_marker.h"

#include "models/stable_id_allocator.h"
#include "utils/hashing.h"

namespace veltrion {

CableEndMarker::CableEndMarker(CableEndMarkerOptions options)
    : id_(ids().resolve(options.id)),
      type_(options.type),
      text_(std::move(options.text)),
      color_(std::move(options.color)) {}

StableIdAllocator& CableEndMarker::ids() {
    // Created on the first call, so that a marker built during static initialisation elsewhere
    // never meets an unconstructed allocator.
    static StableIdAllocator allocator(QStringLiteral("cable_end_marker"));
    return allocator;
}

CableEndMarker CableEndMarker::copyWith(const CableEndMarkerCopyOptions& changes) const {
    // Only an absent change keeps the current value: a text that is present but empty clears the
    // marker's text.
    return CableEndMarker({
        .id = id_,
        .type = changes.type.value_or(type_),
        .text = changes.text.value_or(text_),
        .color = changes.color.value_or(color_),
    });
}

std::size_t hashValue(const CableEndMarker& m) {
    // Hashes the same four fields that operator== compares, so equal markers get equal hashes. A
    // field that equality ignores must not be added here.
    return hashFields(m.id(), static_cast<int>(m.type()), m.text(), m.color());
}

CableEndIdentification::CableEndIdentification(QString text, CableEndIdentificationOptions options)
    : id_(ids().resolve(options.id)), text_(std::move(text)) {}

StableIdAllocator& CableEndIdentification::ids() {
    static StableIdAllocator allocator(QStringLiteral("cable_end_identification"));
    return allocator;
}

CableEndIdentification CableEndIdentification::copyWith(
    const CableEndIdentificationCopyOptions& changes) const {
    return CableEndIdentification(changes.text.value_or(text_), {.id = id_});
}

std::size_t hashValue(const CableEndIdentification& i) { return hashFields(i.id(), i.text()); }

}  // namespace veltrion
