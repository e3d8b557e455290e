#pragma once

#include <QString>

#include <cstddef>
#include <functional>
#include <vector>

namespace veltrion {

// A named extra field of purchase data. The name is stored trimmed and is
// never blank; the value is stored as given.
class CustomPartField {
public:
    CustomPartField(const QString& name, QString value);

    const QString& name() const { return name_; }
    const QString& value() const { return value_; }

    friend bool operator==(const CustomPartField&, const CustomPartField&) = default;

private:
    QString name_;
    QString value_;
};

std::size_t hashValue(const CustomPartField& field);

struct PurchasedPartAssignmentOptions {
    QString productName{};
    QString manufacturer{};
    QString manufacturerPartNumber{};
    QString supplier{};
    QString supplierPartNumber{};
    QString internalPartNumber{};
    std::vector<CustomPartField> customFields{};
};

// The purchase data a user attached to a material requirement. Custom field
// names must be unique, ignoring letter case (full Unicode lower-casing)
// and surrounding white space; the texts are free.
class PurchasedPartAssignment {
public:
    explicit PurchasedPartAssignment(PurchasedPartAssignmentOptions options = {});

    const QString& productName() const { return productName_; }
    const QString& manufacturer() const { return manufacturer_; }
    const QString& manufacturerPartNumber() const { return manufacturerPartNumber_; }
    const QString& supplier() const { return supplier_; }
    const QString& supplierPartNumber() const { return supplierPartNumber_; }
    const QString& internalPartNumber() const { return internalPartNumber_; }
    const std::vector<CustomPartField>& customFields() const { return customFields_; }

    // No custom fields and all six texts blank: nothing worth storing.
    bool isEmpty() const;

    friend bool operator==(const PurchasedPartAssignment&, const PurchasedPartAssignment&) = default;

private:
    QString productName_;
    QString manufacturer_;
    QString manufacturerPartNumber_;
    QString supplier_;
    QString supplierPartNumber_;
    QString internalPartNumber_;
    std::vector<CustomPartField> customFields_;
};

std::size_t hashValue(const PurchasedPartAssignment& assignment);

}  // namespace veltrion

template <>
struct std::hash<veltrion::CustomPartField> {
    std::size_t operator()(const veltrion::CustomPartField& field) const {
        return veltrion::hashValue(field);
    }
};

template <>
struct std::hash<veltrion::PurchasedPartAssignment> {
    std::size_t operator()(const veltrion::PurchasedPartAssignment& assignment) const {
        return veltrion::hashValue(assignment);
    }
};
