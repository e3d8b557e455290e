/*
 * Declares the value types for what labels a cable end: physical markers with a type, text and
 * colour, and plain identification texts. Both are built from an options struct and changed by
 * copyWith, which yields a new value. Equality and hashing work on the fields, the ID included,
 * and the std::hash specialisations at the end let both types serve as keys in unordered
 * containers.
 */
#pragma once

#include "models/wire_color.h"
#include "utils/enum_info.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <optional>

namespace veltrion {

class StableIdAllocator;

enum class CableEndMarkerType { flag, wrapAround, tag };

template <>
struct EnumInfo<CableEndMarkerType> {
    static constexpr std::string_view typeName = "CableEndMarkerType";
    // In the declaration order of the enumerators; keep both in step when one is added.
    static constexpr std::array<std::string_view, 3> names{"flag", "wrapAround", "tag"};
};

struct CableEndMarkerOptions {
    // When absent, the choice of an ID is left to the allocator's resolve.
    std::optional<QString> id{};
    CableEndMarkerType type = CableEndMarkerType::flag;
    QString text{};
    WireColor color = basicWireColor(u"White");
};

struct CableEndMarkerCopyOptions {
    // An absent field keeps the current value. The struct has no ID field, so a copy cannot be
    // asked to change identity.
    std::optional<CableEndMarkerType> type{};
    std::optional<QString> text{};
    std::optional<WireColor> color{};
};

// A physical marker fitted at a cable end. Immutable; copyWith keeps the ID.
class CableEndMarker {
public:
    explicit CableEndMarker(CableEndMarkerOptions options = {});

    static StableIdAllocator& ids();

    const QString& id() const { return id_; }
    CableEndMarkerType type() const { return type_; }
    const QString& text() const { return text_; }
    const WireColor& color() const { return color_; }

    CableEndMarker copyWith(const CableEndMarkerCopyOptions& changes = {}) const;

    // Compares the ID too: two markers with the same type, text and colour but different IDs are
    // not equal.
    friend bool operator==(const CableEndMarker&, const CableEndMarker&) = default;

private:
    QString id_;
    CableEndMarkerType type_;
    QString text_;
    WireColor color_;
};

std::size_t hashValue(const CableEndMarker& marker);

struct CableEndIdentificationOptions {
    std::optional<QString> id{};
};

struct CableEndIdentificationCopyOptions {
    std::optional<QString> text{};
};

// An identification text of a cable end. Immutable; copyWith keeps the ID.
class CableEndIdentification {
public:
    explicit CableEndIdentification(QString text, CableEndIdentificationOptions options = {});

    static StableIdAllocator& ids();

    const QString& id() const { return id_; }
    const QString& text() const { return text_; }

    CableEndIdentification copyWith(const CableEndIdentificationCopyOptions& changes = {}) const;

    // As for markers, equal texts under different IDs are different values.
    friend bool operator==(const CableEndIdentification&, const CableEndIdentification&) = default;

private:
    QString id_;
    QString text_;
};

std::size_t hashValue(const CableEndIdentification& identification);

}  // namespace veltrion

template <>
struct std::hash<veltrion::CableEndMarker> {
    // Forwards to hashValue, so the standard containers and direct callers of hashValue agree on
    // the hash.
    std::size_t operator()(const veltrion::CableEndMarker& m) const {
        return veltrion::hashValue(m);
    }
};

template <>
struct std::hash<veltrion::CableEndIdentification> {
    std::size_t operator()(const veltrion::CableEndIdentification& i) const {
        return veltrion::hashValue(i);
    }
};
