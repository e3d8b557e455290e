/*
 * Edits the shield of one wire and shows the reviews of its historical data. The widgets display
 * arguments_, and a user's choice does not change it: the handlers build a new shield from
 * arguments_.shield and send it through report to onChanged. The display follows the model again
 * when the owner calls setArguments, which ends in refresh. The free functions pick the matching
 * reviews out of a project and word the issues of a preparation length, for the stored value as
 * well as for one being typed.
 */
#include "widgets/individual_shield_editor.h"

#include "models/cable_project.h"
#include "models/cable_run.h"
#include "utils/length_display_formatter.h"
#include "widgets/editor_text.h"
#include "widgets/keyed_widget_list.h"
#include "widgets/length_editor.h"
#include "widgets/wrapping_check_box.h"
#include "widgets/wrapping_combo_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace veltrion {

namespace {

QString shieldSideKey(int side) { return side == 0 ? QStringLiteral("a") : QStringLiteral("b"); }
// Shown as it stands in both languages.
QString sideTitle(int side) { return side == 0 ? QStringLiteral("Side A") : QStringLiteral("Side B"); }

const IndividualWireShieldEnd& shieldEndOf(const IndividualWireShield& shield, int side) {
    return side == 0 ? shield.sideA() : shield.sideB();
}

// The items must stand in the order of the matching enum: the handlers use the chosen index as a
// position in enumValues, and refresh uses the enum's number as the index. A new enum value
// therefore needs its item at the same place.
QComboBox* makeShieldChoiceBox(const std::vector<QString>& englishItems, QWidget* parent) {
    auto* box = new WrappingComboBox(parent);
    for (const QString& item : englishItems) box->addItem(screenText(item));
    return box;
}

void selectIndex(QComboBox* box, int index) {
    if (box->currentIndex() != index) box->setCurrentIndex(index);
}

// The body names the two states in which refresh lets the user resolve the review: a valid shield,
// or none at all.
EngineeringReviewCardContent legacyShieldReviewContent() {
    return {
        .title = screenText(QStringLiteral("Historical shield data requires review")),
        .body = screenText(QStringLiteral("Historical values could not be mapped safely. Configure the V6 shield above, "
                                          "or switch it off and Resolve to confirm no individual shield.")),
    };
}

}  // namespace

IndividualWireShield defaultIndividualWireShield() {
    const IndividualWireShieldEnd end(IndividualWireShieldMode::normal, std::nullopt);
    return IndividualWireShield(IndividualWireShieldMaterial::braid, end, end);
}

// An end can carry several issues, and the order of the checks decides which one is worded. With
// both lengthNegative and positiveLengthRequired set, for example, the user reads that the length
// cannot be negative.
std::optional<QString> shieldLengthValidationText(const IndividualWireShieldEnd& end, LengthDisplaySystem system) {
    const IndividualWireShieldValidation validation = validateIndividualWireShieldEnd(end);
    const auto& issues = validation.issues();
    using Issue = IndividualWireShieldValidationIssue;
    if (issues.contains(Issue::lengthMissing)) return QStringLiteral("A positive preparation length is required.");
    if (issues.contains(Issue::lengthNotFinite)) return QStringLiteral("Preparation length must be finite.");
    if (issues.contains(Issue::lengthNegative)) return QStringLiteral("Preparation length cannot be negative.");
    if (issues.contains(Issue::positiveLengthRequired)) {
        // Zero is formatted like any other length, so the limit appears in the unit of the chosen
        // display system.
        return QStringLiteral("Preparation length must be greater than ") + formatLengthDisplay(system, 0) + u'.';
    }
    return std::nullopt;
}

// The validation takes a whole end rather than a bare length, so the typed value is combined with
// the stored mode. The stored length plays no part.
std::optional<QString> shieldLengthCandidateValidation(const IndividualWireShieldEnd& stored,
                                                       const std::optional<double>& lengthMm,
                                                       LengthDisplaySystem system) {
    return shieldLengthValidationText(IndividualWireShieldEnd(stored.mode(), lengthMm), system);
}

// A review counts only when its code, its source kind and its owner all match; one about a core of
// another run is left out.
std::vector<EngineeringReview> legacyShieldReviewsOfFirstRun(const CableProject& project) {
    std::vector<EngineeringReview> reviews;
    const std::shared_ptr<CableRun> run = project.primaryCableRunOrNull();
    // A project without a primary run gives an empty list, not an error.
    if (!run) return reviews;
    for (const EngineeringReview& review : project.engineeringReviews()) {
        const EngineeringReviewSource& source = review.source();
        if (review.code() == legacyIndividualShieldReviewCode &&
            source.kind() == EngineeringReviewSourceKind::cableCore && source.ownerId() == run->id()) {
            reviews.push_back(review);
        }
    }
    return reviews;
}

// Works on a list already narrowed to the first run, so a caller with several wires can go through
// the project once and then filter for each wire. The order of the list is kept.
std::vector<EngineeringReview> legacyShieldReviewsForWire(const std::vector<EngineeringReview>& firstRunReviews,
                                                          const QString& wireId) {
    std::vector<EngineeringReview> reviews;
    for (const EngineeringReview& review : firstRunReviews)
        if (review.source().objectId() == wireId) reviews.push_back(review);
    return reviews;
}

std::vector<EngineeringReview> legacyShieldReviewsForWire(const CableProject& project, const QString& wireId) {
    return legacyShieldReviewsForWire(legacyShieldReviewsOfFirstRun(project), wireId);
}

IndividualShieldEditor::IndividualShieldEditor(IndividualShieldEditorArguments arguments, QWidget* parent)
    : QWidget(parent), arguments_(std::move(arguments)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    layout->addWidget(divider);

    present_ = new WrappingCheckBox(screenText(QStringLiteral("Individual shield present")), this);
    layout->addWidget(present_);

    details_ = new QWidget(this);
    auto* detailsLayout = new QVBoxLayout(details_);
    detailsLayout->setContentsMargins(0, 0, 0, 0);
    detailsLayout->setSpacing(10);
    detailsLayout->addWidget(makeCaptionLabel(screenText(QStringLiteral("Shield material")), details_));
    material_ = makeShieldChoiceBox({QStringLiteral("Braid"), QStringLiteral("Foil"), QStringLiteral("Foil + Braid")}, details_);
    detailsLayout->addWidget(material_);
    buildSide(0, detailsLayout);
    buildSide(1, detailsLayout);
    layout->addWidget(details_);

    // The gap is a widget of its own so that refresh can hide it when there are no reviews; fixed
    // spacing in the layout would stay.
    reviewGap_ = new QWidget(this);
    reviewGap_->setFixedHeight(6);
    layout->addWidget(reviewGap_);
    reviewLayout_ = new QVBoxLayout;
    reviewLayout_->setSpacing(8);
    layout->addLayout(reviewLayout_);
    reviewCards_ = std::make_unique<KeyedWidgetList<LegacyShieldReviewCard>>(reviewLayout_);

    // clicked and activated come from the user only; refresh never reports.
    connect(present_, &QCheckBox::clicked, this, [this](bool on) {
        // Switching on starts from the default shield, so the material and lengths of a shield
        // removed earlier do not come back.
        report(on ? std::optional(defaultIndividualWireShield()) : std::nullopt);
    });
    connect(material_, &QComboBox::activated, this, [this](int index) {
        // The box reports -1 when no item is chosen, which would become a huge position after the
        // cast; the shield is dereferenced in the next statement.
        if (index < 0 || !arguments_.shield) return;
        report(arguments_.shield->copyWith({.material = enumValues<IndividualWireShieldMaterial>()[std::size_t(index)]}));
    });
    // Must come last: refresh writes to the widgets of both sides and calls sync on reviewCards_.
    refresh();
}

// Defined here because the header only declares KeyedWidgetList, and the unique_ptr needs the
// complete type to delete it.
IndividualShieldEditor::~IndividualShieldEditor() = default;

// Fills sides_[side] and connects its mode box. The handler keeps the side number and reads
// arguments_ when it runs, so it needs no new connection when the shield changes.
void IndividualShieldEditor::buildSide(int side, QVBoxLayout* layout) {
    SideWidgets& widgets = sides_[side];
    widgets.holder = new QWidget(details_);
    auto* sideLayout = new QVBoxLayout(widgets.holder);
    sideLayout->setContentsMargins(0, 4, 0, 0);
    sideLayout->setSpacing(6);
    sideLayout->addWidget(makeBoldLabel(sideTitle(side), widgets.holder));
    sideLayout->addWidget(makeCaptionLabel(screenText(QStringLiteral("Preparation mode")), widgets.holder));
    widgets.mode =
        makeShieldChoiceBox({QStringLiteral("Normal"), QStringLiteral("Exposed"), QStringLiteral("Pulled back")}, widgets.holder);
    sideLayout->addWidget(widgets.mode);
    // Starts with empty arguments; refresh supplies the value, the handler and the validator once
    // there is a shield.
    widgets.length = new NullableLengthEditor({}, widgets.holder);
    sideLayout->addWidget(widgets.length);
    layout->addWidget(widgets.holder);
    connect(widgets.mode, &QComboBox::activated, this, [this, side](int index) {
        if (index < 0 || !arguments_.shield) return;
        const auto mode = enumValues<IndividualWireShieldMode>()[std::size_t(index)];
        // A changed mode always starts without a length.
        report(withEnd(side, IndividualWireShieldEnd(mode, std::nullopt)));
    });
}

// Needs a shield in arguments_, which it dereferences; both callers return early when there is
// none.
IndividualWireShield IndividualShieldEditor::withEnd(int side, const IndividualWireShieldEnd& end) const {
    return side == 0 ? arguments_.shield->copyWith({.sideA = end}) : arguments_.shield->copyWith({.sideB = end});
}

// The callback is copied because the owner may answer it with setArguments, which replaces
// arguments_ and with it the function that is still running.
void IndividualShieldEditor::report(const std::optional<IndividualWireShield>& shield) {
    const auto callback = arguments_.onChanged;
    runUserAction("Individual shield", [&] {
        if (callback) callback(shield);
    });
}

// Replaces the whole set: a callback or review left out of the new arguments is gone, not kept
// from the old ones.
void IndividualShieldEditor::setArguments(IndividualShieldEditorArguments arguments) {
    arguments_ = std::move(arguments);
    refresh();
}

LegacyShieldReviewCard* IndividualShieldEditor::reviewCard(const QString& reviewId) const {
    return reviewCards_->find(reviewId);
}

void IndividualShieldEditor::refresh() {
    const QString& wireId = arguments_.wireId;
    const LengthDisplaySystem system = arguments_.lengthDisplaySystem;
    present_->setObjectName(QStringLiteral("individual-shield-present-") + wireId);
    material_->setObjectName(QStringLiteral("individual-shield-material-") + wireId);
    present_->setChecked(arguments_.shield.has_value());
    details_->setVisible(arguments_.shield.has_value());
    // Without a shield the detail widgets are only hidden and keep their last values and keys
    // until the next shield overwrites them.
    if (arguments_.shield) {
        const IndividualWireShield& shield = *arguments_.shield;
        selectIndex(material_, int(shield.material()));
        for (int side = 0; side < 2; ++side) {
            const IndividualWireShieldEnd& end = shieldEndOf(shield, side);
            // For wire ID "w1" and side 1 this is "w1-b", and the mode box gets the key
            // "individual-shield-mode-w1-b".
            const QString suffix = wireId + u'-' + shieldSideKey(side);
            selectIndex(sides_[side].mode, int(end.mode()));
            sides_[side].mode->setObjectName(QStringLiteral("individual-shield-mode-") + suffix);
            sides_[side].length->setObjectName(QStringLiteral("individual-shield-length-") + suffix);
            // The validator holds copies of the end and the display system, so these arguments are
            // handed over on each refresh; otherwise typing would be checked against an older
            // mode.
            sides_[side].length->setArguments({
                .valueMm = end.lengthMm(),
                .lengthDisplaySystem = system,
                .onChanged =
                    [this, side](std::optional<double> value) {
                        if (!arguments_.shield) return;
                        // The end is read from arguments_ at the time of the edit, not taken from
                        // the refresh that created this handler, so the new shield builds on the
                        // current one.
                        const IndividualWireShieldEnd& current = shieldEndOf(*arguments_.shield, side);
                        report(withEnd(side, current.copyWith({.lengthMm = FieldUpdate<double>(value)})));
                    },
                .label = QStringLiteral("Preparation length – ") + sideTitle(side),
                .fieldKey = QStringLiteral("individual-shield-length-field-") + suffix,
                .validator =
                    [end, system](std::optional<double> value) { return shieldLengthCandidateValidation(end, value, system); },
                .errorText = shieldLengthValidationText(end, system),
                .helpText = QStringLiteral("Measured from the insulation end toward the cable body"),
            });
        }
    }

    // Having no shield is a valid answer to the review. An invalid shield blocks only Resolve;
    // Acknowledge does not depend on this value.
    const bool resolvable = !arguments_.shield || arguments_.shield->isValid();
    // The IDs are in the order of arguments_.reviews, as the update step below uses its index to
    // pick the review from that list.
    std::vector<QString> reviewIds;
    for (const EngineeringReview& review : arguments_.reviews) reviewIds.push_back(review.id());
    reviewCards_->sync(
        reviewIds,
        [this](const QString& id) {
            // A card's callbacks look up arguments_ when clicked, so a card kept across refreshes
            // reaches the current handlers. As the card holds a callback for both buttons, their
            // state depends on the status and resolvable alone.
            return new LegacyShieldReviewCard(
                QStringLiteral("individual-shield-review-") + id,
                [this](const QString& reviewId) {
                    if (arguments_.onAcknowledgeReview) arguments_.onAcknowledgeReview(reviewId);
                },
                [this](const QString& reviewId) {
                    if (arguments_.onResolveReview) arguments_.onResolveReview(reviewId);
                },
                this);
        },
        [this, resolvable](LegacyShieldReviewCard& card, int index) {
            card.setReview(arguments_.reviews[std::size_t(index)], legacyShieldReviewContent(), resolvable);
        });
    reviewGap_->setVisible(!arguments_.reviews.empty());
}

}  // namespace veltrion
