/*
 * Holds the fixed table of connector types and picks the default out of it. Both functions return
 * references into one shared list, so callers may keep them without copying. The order of the
 * entries matters, because the default is found by position.
 */
#include "models/connector_type.h"

#include "utils/hashing.h"

namespace veltrion {

const std::vector<ConnectorType>& connectorTypeCatalogue() {
    using F = ConnectorFamily;
    using V = ConnectorVariant;
    // Built on the first call and constant afterwards. The entries can be written here because
    // ConnectorType makes this function a friend of its private constructor.
    static const std::vector<ConnectorType> catalogue{
        {QStringLiteral("Generic circular"), F::generic, V::circular},
        {QStringLiteral("Generic rectangular"), F::generic, V::rectangular},
        {QStringLiteral("Generic square"), F::generic, V::square},
        {QStringLiteral("Generic hexagonal"), F::generic, V::hexagonal},
        {QStringLiteral("Generic octagonal"), F::generic, V::octagonal},
        {QStringLiteral("D-Sub"), F::dSub, V::generic},
        {QStringLiteral("DisplayPort"), F::displayData, V::displayPort},
        {QStringLiteral("DVI"), F::displayData, V::dvi},
        {QStringLiteral("Ethernet"), F::displayData, V::ethernet},
        {QStringLiteral("FireWire"), F::displayData, V::fireWire},
        {QStringLiteral("HDMI"), F::displayData, V::hdmi},
        {QStringLiteral("Low voltage socket"), F::lowVoltage, V::socket},
        {QStringLiteral("Low voltage plug"), F::lowVoltage, V::plug},
        {QStringLiteral("USB"), F::usb, V::usb},
        {QStringLiteral("M connector"), F::industrialCircular, V::mConnector},
        {QStringLiteral("Mains plug"), F::mainsPlug, V::mainsPlug},
        {QStringLiteral("IEC appliance connector"), F::iec, V::appliance},
    };
    return catalogue;
}

// Index 1 is the second entry; inserting or moving entries ahead of it changes the default.
const ConnectorType& defaultConnectorType() { return connectorTypeCatalogue()[1]; }

// The label is left out: family and variant already identify an entry.
std::size_t hashValue(const ConnectorType& type) {
    return hashFields(static_cast<int>(type.family()), static_cast<int>(type.variant()));
}

}  // namespace veltrion
