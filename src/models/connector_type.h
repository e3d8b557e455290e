#pragma once

#include "utils/enum_info.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <vector>

namespace veltrion {

enum class ConnectorFamily {
    generic,
    dSub,
    usb,
    displayData,
    lowVoltage,
    industrialCircular,
    mainsPlug,
    iec,
};

enum class ConnectorVariant {
    rectangular,
    circular,
    square,
    hexagonal,
    octagonal,
    generic,
    displayPort,
    dvi,
    ethernet,
    fireWire,
    hdmi,
    plug,
    socket,
    usb,
    mConnector,
    mainsPlug,
    appliance,
};

template <>
struct EnumInfo<ConnectorFamily> {
    static constexpr std::string_view typeName = "ConnectorFamily";
    static constexpr std::array<std::string_view, 8> names{
        "generic",   "dSub", "usb", "displayData", "lowVoltage", "industrialCircular",
        "mainsPlug", "iec"};
};

template <>
struct EnumInfo<ConnectorVariant> {
    static constexpr std::string_view typeName = "ConnectorVariant";
    static constexpr std::array<std::string_view, 17> names{
        "rectangular", "circular", "square",     "hexagonal", "octagonal", "generic",
        "displayPort", "dvi",      "ethernet",   "fireWire",  "hdmi",      "plug",
        "socket",      "usb",      "mConnector", "mainsPlug", "appliance"};
};

// One entry of the connector type catalogue. Only the catalogue makes
// them, so the (family, variant) pair identifies an entry.
class ConnectorType {
public:
    ConnectorFamily family() const { return family_; }
    ConnectorVariant variant() const { return variant_; }
    // English technical name, translated by the user interface.
    const QString& label() const { return label_; }

    friend bool operator==(const ConnectorType&, const ConnectorType&) = default;

private:
    friend const std::vector<ConnectorType>& connectorTypeCatalogue();
    ConnectorType(QString label, ConnectorFamily family, ConnectorVariant variant)
        : family_(family), variant_(variant), label_(std::move(label)) {}

    ConnectorFamily family_;
    ConnectorVariant variant_;
    QString label_;
};

// The 17 connector types in the order the editors offer them.
const std::vector<ConnectorType>& connectorTypeCatalogue();

// The type of a connector made without one: "Generic rectangular".
const ConnectorType& defaultConnectorType();

std::size_t hashValue(const ConnectorType& type);

}  // namespace veltrion

template <>
struct std::hash<veltrion::ConnectorType> {
    std::size_t operator()(const veltrion::ConnectorType& t) const {
        return veltrion::hashValue(t);
    }
};
