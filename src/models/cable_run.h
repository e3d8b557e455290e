#pragma once

#include "models/conductor_endpoint_reference.h"
#include "models/jacket_window.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace veltrion {

class Cable;
class CableEnd;
class StableIdAllocator;

struct CableRunOptions {
    std::optional<QString> id{};
};

// One cable with its two cable ends and its jacket windows. Mutable and
// compared by identity: the run keeps the cable and the ends it is given
// (no copies), and the main page and panels edit them in place.
class CableRun {
public:
    // cable, sideA and sideB must not be null. Checks the ID, the raw cable
    // length and the jacket body length, only here: later edits are checked
    // by the commands that make them.
    CableRun(std::shared_ptr<Cable> cable, std::shared_ptr<CableEnd> sideA,
             std::shared_ptr<CableEnd> sideB, CableRunOptions options = {});
    CableRun(const CableRun&) = delete;
    CableRun& operator=(const CableRun&) = delete;

    static StableIdAllocator& ids();

    const QString& id() const { return id_; }
    // The cable's length is the raw cable length in mm.
    const std::shared_ptr<Cable>& cable() const { return cable_; }
    const std::shared_ptr<CableEnd>& sideA() const { return sideA_; }
    const std::shared_ptr<CableEnd>& sideB() const { return sideB_; }

    // The cable's length when it is finite and greater than 0.
    std::optional<double> rawCableCutLengthMm() const;
    // The cable's length less the enabled jacket exposures of both ends;
    // neither clamped nor checked.
    double jacketBodyLengthMm() const;

    // The stored windows ordered by compareJacketWindows.
    std::vector<JacketWindow> jacketWindows() const;
    // Appends without any check.
    void addJacketWindow(const JacketWindow& window);
    // Replaces the first stored window with this ID; the replacement must
    // keep the ID.
    void updateJacketWindow(const QString& windowId, const JacketWindow& replacement);
    // Removes every stored window with this ID; an unknown ID changes nothing.
    void removeJacketWindow(const QString& windowId);
    // The stored windows, in stored order, against the jacket body length.
    JacketWindowValidation jacketWindowValidation() const;

private:
    std::shared_ptr<Cable> cable_;
    std::shared_ptr<CableEnd> sideA_;
    std::shared_ptr<CableEnd> sideB_;
    QString id_;
    std::vector<JacketWindow> jacketWindows_;
};

// The run's end on the given side.
std::shared_ptr<CableEnd> endOf(const CableRun& run, CableSide side);

}  // namespace veltrion
