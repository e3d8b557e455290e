#pragma once

#include "models/engineering_review.h"
#include "models/individual_wire_shield.h"
#include "utils/length_display_preferences.h"
#include "widgets/engineering_review_card.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace veltrion {

class CableProject;
class NullableLengthEditor;
template <typename Widget>
class KeyedWidgetList;

// The code of the review kept for a wire whose stored shield values had no
// certain mapping to an individual shield.
inline const QString legacyIndividualShieldReviewCode = QStringLiteral("LEGACY_INDIVIDUAL_SHIELD_AMBIGUOUS");

// The shield that switching a wire's shield on creates: braid, both ends
// normal without a length.
IndividualWireShield defaultIndividualWireShield();

// The message for the first issue of the end, or none for a valid end.
std::optional<QString> shieldLengthValidationText(const IndividualWireShieldEnd& end, LengthDisplaySystem system);

// The message for an end with the stored mode and the entered length.
std::optional<QString> shieldLengthCandidateValidation(const IndividualWireShieldEnd& stored,
                                                       const std::optional<double>& lengthMm,
                                                       LengthDisplaySystem system);

// The project's open questions about the historical shield data of a wire
// of the first cable run, in the project's order.
std::vector<EngineeringReview> legacyShieldReviewsForWire(const CableProject& project, const QString& wireId);
// Those about any wire of the first cable run, in the project's order.
std::vector<EngineeringReview> legacyShieldReviewsOfFirstRun(const CableProject& project);
// The reviews of that list that are about the wire.
std::vector<EngineeringReview> legacyShieldReviewsForWire(const std::vector<EngineeringReview>& firstRunReviews,
                                                          const QString& wireId);

// One review of historical shield data on its card.
using LegacyShieldReviewCard = EngineeringReviewCard;

struct IndividualShieldEditorArguments {
    QString wireId{};
    std::optional<IndividualWireShield> shield{};
    LengthDisplaySystem lengthDisplaySystem = LengthDisplaySystem::metric;
    // The wire's reviews of historical shield data (legacyShieldReviewsForWire).
    std::vector<EngineeringReview> reviews{};
    // The wire's new shield, or none to remove it.
    std::function<void(const std::optional<IndividualWireShield>&)> onChanged{};
    std::function<void(const QString&)> onAcknowledgeReview{};
    std::function<void(const QString&)> onResolveReview{};
};

// The editor of the individual shield of one wire: the present switch,
// material, and each side's preparation mode and length, followed by the
// wire's review cards. Only the user's own choices are reported.
class IndividualShieldEditor final : public QWidget {
public:
    explicit IndividualShieldEditor(IndividualShieldEditorArguments arguments, QWidget* parent = nullptr);
    ~IndividualShieldEditor() override;

    void setArguments(IndividualShieldEditorArguments arguments);
    const IndividualShieldEditorArguments& arguments() const { return arguments_; }

    QCheckBox* presentSwitch() const { return present_; }
    QComboBox* materialBox() const { return material_; }
    // Side 0 is side A, 1 side B.
    QComboBox* modeBox(int side) const { return sides_[side].mode; }
    NullableLengthEditor* lengthEditor(int side) const { return sides_[side].length; }
    LegacyShieldReviewCard* reviewCard(const QString& reviewId) const;

private:
    struct SideWidgets {
        QWidget* holder = nullptr;
        QComboBox* mode = nullptr;
        NullableLengthEditor* length = nullptr;
    };

    void buildSide(int side, QVBoxLayout* layout);
    void refresh();
    void report(const std::optional<IndividualWireShield>& shield);
    // The shield with side's end replaced.
    IndividualWireShield withEnd(int side, const IndividualWireShieldEnd& end) const;

    IndividualShieldEditorArguments arguments_;
    QCheckBox* present_;
    QWidget* details_;
    QComboBox* material_;
    SideWidgets sides_[2];
    QWidget* reviewGap_;
    QVBoxLayout* reviewLayout_;
    std::unique_ptr<KeyedWidgetList<LegacyShieldReviewCard>> reviewCards_;
};

}  // namespace veltrion
