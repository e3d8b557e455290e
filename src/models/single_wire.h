#pragma once

#include "models/wire_color.h"

#include <QString>

#include <memory>
#include <optional>

namespace veltrion {

class StableIdAllocator;
class WireEnd;

struct SingleWireOptions {
    std::optional<QString> id{};
    bool useAwg = false;
    int awg = 18;
};

// Absent values keep the current ones.
struct SingleWireCopyOptions {
    std::optional<int> awg{};
    std::optional<WireColor> color{};
    std::optional<double> crossSectionMm2{};
    std::optional<QString> customLabel{};
    std::optional<double> lengthMm{};
    std::shared_ptr<const WireEnd> sideA{};
    std::shared_ptr<const WireEnd> sideB{};
    std::optional<bool> useAwg{};
};

// A loose wire outside any cable, between connectors or free ends. Replaced
// as a whole when edited, yet compared by identity (held by shared_ptr). It
// owns its two wire ends: the constructor stores copies (terminations
// included), so no two wires ever share an end.
class SingleWire {
public:
    // sideA and sideB must not be null. The cross-section must be valid even
    // when the AWG gauge is used.
    SingleWire(WireColor color, QString customLabel, const std::shared_ptr<const WireEnd>& sideA,
               const std::shared_ptr<const WireEnd>& sideB, double crossSectionMm2, double lengthMm,
               SingleWireOptions options = {});
    SingleWire(const SingleWire&) = delete;
    SingleWire& operator=(const SingleWire&) = delete;

    static StableIdAllocator& ids();

    const QString& id() const { return id_; }
    const QString& customLabel() const { return customLabel_; }
    const WireColor& color() const { return color_; }
    double lengthMm() const { return lengthMm_; }
    double crossSectionMm2() const { return crossSectionMm2_; }
    bool useAwg() const { return useAwg_; }
    int awg() const { return awg_; }
    const std::shared_ptr<const WireEnd>& sideA() const { return sideA_; }
    const std::shared_ptr<const WireEnd>& sideB() const { return sideB_; }

    // A new wire with the same ID; the checks run again and the ends are
    // copied again.
    std::shared_ptr<SingleWire> copyWith(const SingleWireCopyOptions& changes = {}) const;

private:
    QString id_;
    QString customLabel_;
    WireColor color_;
    double lengthMm_;
    double crossSectionMm2_;
    bool useAwg_;
    int awg_;
    std::shared_ptr<const WireEnd> sideA_;
    std::shared_ptr<const WireEnd> sideB_;
};

}  // namespace veltrion
