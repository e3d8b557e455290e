/*
 * Describes the contacts of connector cavities as two value types: a specification, and a contact
 * that pairs one with an ID. Callers fill an options struct, the constructor takes it over and
 * checks it, and the getters then give read-only access. A contact gets another specification
 * through copyWith, which makes a new object. The enum name tables give the enumerators their
 * texts, and the std::hash specialisations let both types serve as hash keys.
 */
#pragma once

#include "utils/enum_info.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <optional>

namespace veltrion {

class StableIdAllocator;

enum class ContactTechnology { unspecified, crimp, solderCup, idc, springClamp, fixed, other };

enum class ContactInterfaceForm { unspecified, pin, socket, neutral };

template <>
struct EnumInfo<ContactTechnology> {
    static constexpr std::string_view typeName = "ContactTechnology";
    // The names follow the enumerator order of ContactTechnology. A new enumerator needs its name
    // at the same place and a larger array size; a name too few would leave an empty entry at the
    // end.
    static constexpr std::array<std::string_view, 7> names{
        "unspecified", "crimp", "solderCup", "idc", "springClamp", "fixed", "other"};
};

template <>
struct EnumInfo<ContactInterfaceForm> {
    static constexpr std::string_view typeName = "ContactInterfaceForm";
    static constexpr std::array<std::string_view, 4> names{"unspecified", "pin", "socket",
                                                           "neutral"};
};

struct ContactSpecificationOptions {
    QString technicalDescription{};
    ContactTechnology technology = ContactTechnology::unspecified;
    ContactInterfaceForm interfaceForm = ContactInterfaceForm::unspecified;
    // An absent limit is not checked, and one limit may be given without the other.
    std::optional<double> minimumCrossSectionMm2{};
    std::optional<double> maximumCrossSectionMm2{};
};

// What a contact is and which conductor cross-sections (mm²) it takes.
class ContactSpecification {
public:
    explicit ContactSpecification(ContactSpecificationOptions options = {});

    const QString& technicalDescription() const { return technicalDescription_; }
    ContactTechnology technology() const { return technology_; }
    ContactInterfaceForm interfaceForm() const { return interfaceForm_; }
    const std::optional<double>& minimumCrossSectionMm2() const { return minimumCrossSectionMm2_; }
    const std::optional<double>& maximumCrossSectionMm2() const { return maximumCrossSectionMm2_; }

    // Compares member by member, the limits exactly and without tolerance. The constructor keeps
    // not-a-number out of them, so a specification always equals itself.
    friend bool operator==(const ContactSpecification&, const ContactSpecification&) = default;

private:
    QString technicalDescription_;
    ContactTechnology technology_;
    ContactInterfaceForm interfaceForm_;
    std::optional<double> minimumCrossSectionMm2_;
    std::optional<double> maximumCrossSectionMm2_;
};

struct ConnectorContactOptions {
    std::optional<QString> id{};
};

// A contact installed in a connector cavity.
class ConnectorContact {
public:
    explicit ConnectorContact(ContactSpecification specification,
                              ConnectorContactOptions options = {});

    static StableIdAllocator& ids();
    // A new ID when none is given; a given ID must not be blank and is
    // reserved and kept as given (untrimmed).
    static QString resolveId(const std::optional<QString>& id);

    const QString& id() const { return id_; }
    const ContactSpecification& specification() const { return specification_; }

    ConnectorContact copyWith(ContactSpecification specification) const;

    // The ID counts too: two contacts with equal specifications but different IDs are unequal.
    friend bool operator==(const ConnectorContact&, const ConnectorContact&) = default;

private:
    QString id_;
    ContactSpecification specification_;
};

std::size_t hashValue(const ContactSpecification& specification);
std::size_t hashValue(const ConnectorContact& contact);

}  // namespace veltrion

// Forwards to hashValue, so that containers such as std::unordered_set can take specifications
// without naming a hash function.
template <>
struct std::hash<veltrion::ContactSpecification> {
    std::size_t operator()(const veltrion::ContactSpecification& s) const {
        return veltrion::hashValue(s);
    }
};

template <>
struct std::hash<veltrion::ConnectorContact> {
    std::size_t operator()(const veltrion::ConnectorContact& c) const {
        return veltrion::hashValue(c);
    }
};
