/*
 * Shows the windows of a cable jacket as editable blocks, checks each edit against the jacket body
 * and the other windows, and finds room for a new one. The owner passes data in through
 * setArguments, which sorts the windows and has one block per window ID created, updated or
 * dropped. An accepted edit goes from the block to the section and on to the owner's callback, and
 * the result comes back through the next setArguments. Until then the block and the section's
 * committedWindows_ both hold the newer value, so further edits and additions build on it.
 */
#include "widgets/jacket_windows_section.h"

#include "utils/length_display_formatter.h"
#include "widgets/editor_text.h"
#include "widgets/fixed_text.h"
#include "widgets/length_editor.h"
#include "widgets/wrapping_push_button.h"

#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace veltrion {

namespace {

// A new window is at most this long.
constexpr double maximumNewWindowLengthMm = 20;

// Works on its own copy, so the caller's list keeps its order. The sort is stable: windows that
// compare equal stay in the order in which they were given.
std::vector<JacketWindow> sortedWindows(std::vector<JacketWindow> windows) {
    std::stable_sort(windows.begin(), windows.end(),
                     [](const JacketWindow& a, const JacketWindow& b) { return compareJacketWindows(a, b) < 0; });
    return windows;
}

}  // namespace

// Checks the candidate alone first, then paired with one other window at a time. Because of the
// pairs, two other windows that overlap each other do not get a sound candidate refused.
std::optional<QString> jacketWindowCandidateError(const std::vector<JacketWindow>& allWindows,
                                                  const JacketWindow& candidate, double availableLengthMm) {
    using Issue = JacketWindowValidationIssue;
    // The order of this table decides which message wins when a candidate has several problems:
    // the first entry found among its issues is returned.
    static const std::pair<Issue, const char*> ownIssues[] = {
        {Issue::startOffsetNotFinite, "Start offset must be a finite number"},
        {Issue::startOffsetNegative, "Start offset must not be negative"},
        {Issue::lengthNotFinite, "Window length must be a finite number"},
        {Issue::lengthNotPositive, "Window length must be greater than zero"},
        {Issue::endOutsideJacketBody, "Window exceeds available jacket length"},
    };
    const JacketWindowValidation own = validateJacketWindows({candidate}, availableLengthMm);
    for (const auto& [issue, message] : ownIssues) {
        if (own.issues().contains(issue)) return QString::fromUtf8(message);
    }
    for (const JacketWindow& other : allWindows) {
        // The list still holds the candidate's earlier version under the same ID. Without this
        // skip, a window moved by a millimetre would overlap itself.
        if (other.id() == candidate.id()) continue;
        // Only the overlap is looked at here. Other issues of the pair may belong to the other
        // window and are not this candidate's fault.
        if (validateJacketWindows({candidate, other}, availableLengthMm).issues().contains(Issue::overlap)) {
            return QStringLiteral("Jacket windows must not overlap");
        }
    }
    return std::nullopt;
}

// Example with a body of 100 mm: windows at 0 to 10 and 30 to 40 leave 40 to 100 after the last
// one, so the new window starts at 40 and is 20 long. With windows at 0 to 10 and 30 to 100 the
// end is taken, and the gap from 10 to 30 is used instead.
std::optional<JacketWindow> firstFreeJacketWindow(const std::vector<JacketWindow>& candidates,
                                                  double availableLengthMm) {
    if (!std::isfinite(availableLengthMm) || !(availableLengthMm > 0)) return std::nullopt;
    std::vector<JacketWindow> usable;
    for (const JacketWindow& window : candidates) {
        const double start = window.startOffsetMm();
        const double length = window.lengthMm();
        // Windows with values that are not finite, not in range or beyond the body are left out,
        // so they take up no room in the search.
        if (std::isfinite(start) && start >= 0 && std::isfinite(length) && length > 0 &&
            start + length <= availableLengthMm) {
            usable.push_back(window);
        }
    }
    usable = sortedWindows(std::move(usable));
    double occupiedEnd = 0;
    for (const JacketWindow& window : usable) {
        // The furthest end is not necessarily that of the last window in order: with 0 to 50 and
        // 10 to 20 it is 50. Hence the maximum over all usable windows.
        occupiedEnd = std::max(occupiedEnd, window.startOffsetMm() + window.lengthMm());
    }
    std::optional<std::pair<double, double>> gap;
    if (occupiedEnd < availableLengthMm) {
        gap = std::pair{occupiedEnd, availableLengthMm};
    } else {
        double cursor = 0;
        for (const JacketWindow& window : usable) {
            const double start = std::clamp(window.startOffsetMm(), 0.0, availableLengthMm);
            // The first gap is taken however short it is; a gap of 0.5 mm gives a window of 0.5
            // mm. Windows that touch leave no gap, since the start must lie beyond the cursor.
            if (start > cursor) {
                gap = std::pair{cursor, start};
                break;
            }
            // The cursor never moves back, so a short window inside a longer one does not open a
            // gap that is in fact covered.
            cursor = std::max(cursor, window.startOffsetMm() + window.lengthMm());
        }
    }
    if (!gap.has_value()) return std::nullopt;
    const double length = std::clamp(gap->second - gap->first, 0.0, maximumNewWindowLengthMm);
    return JacketWindow(gap->first, length);
}

// One window's block: its two length editors check a changed window against
// the window this block committed last, so that a start edit followed by a
// length edit is checked against the first before the model has answered.
class JacketWindowEditor final : public QFrame {
public:
    JacketWindowEditor(JacketWindowsSection& section, const JacketWindow& window, QWidget* parent)
        : QFrame(parent),
          section_(section),
          windowId_(window.id()),
          committedWindow_(window),
          title_(new QLabel(this)),
          start_(new LengthEditor({}, this)),
          length_(new LengthEditor({}, this)),
          end_(new QLabel(this)),
          error_(makeErrorLabel(this)),
          remove_(new WrappingPushButton(deleteIcon(errorColor()), screenText(QStringLiteral("Remove")),
                                  this)) {
        // The object name must be set before the first refreshErrorState, which hands it to
        // boxStyleSheet for the border.
        setObjectName(QStringLiteral("jacket-window-") + windowId_);
        QFont titleFont = title_->font();
        titleFont.setWeight(QFont::DemiBold);
        title_->setFont(titleFont);
        end_->setObjectName(QStringLiteral("jacket-window-end-") + windowId_);
        error_->setObjectName(QStringLiteral("jacket-window-error-") + windowId_);
        remove_->setObjectName(QStringLiteral("remove-jacket-window-") + windowId_);
        remove_->setFlat(true);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(12, 10, 12, 10);
        layout->setSpacing(8);
        layout->addWidget(title_);
        layout->addWidget(start_);
        layout->addWidget(length_);
        layout->addWidget(end_);
        layout->addWidget(error_);
        auto* buttonRow = new QHBoxLayout;
        buttonRow->addStretch(1);
        buttonRow->addWidget(remove_);
        layout->addLayout(buttonRow);
        connect(remove_, &QPushButton::clicked, this, [this] { section_.removeWindow(windowId_); });
        // The border follows the editors' errors as they appear and go.
        for (LengthEditor* editor : {start_, length_}) {
            connect(editor->field(), &QLineEdit::returnPressed, this, [this] { refreshErrorState(); });
            connect(editor->field(), &QLineEdit::textEdited, this, [this] { refreshErrorState(); });
        }
    }

    void setArguments(int index, const JacketWindow& window, const std::vector<JacketWindow>& allWindows,
                      double availableLengthMm, LengthDisplaySystem system) {
        // The editors' lambdas read these three members when they are called, not when they are
        // created. They are therefore set before the editors get their new arguments.
        committedWindow_ = window;
        allWindows_ = allWindows;
        availableLengthMm_ = availableLengthMm;
        title_->setText(fixedText(QStringLiteral("Window "), QStringLiteral("Mantelfenster ")) +
                        QString::number(index + 1));
        start_->setArguments({
            .valueMm = window.startOffsetMm(),
            .lengthDisplaySystem = system,
            .onChanged =
                [this](double value) {
                    // The changed value is put into the committed window, not into the one passed
                    // in. If a window at 10 with length 20 is moved to 30 and then shortened to 5,
                    // the second edit reports 30 and 5 even when the model still says 10.
                    commit(committedWindow_.copyWith({.startOffsetMm = value}), startError_);
                },
            .label = fixedText(QStringLiteral("Start offset"), QStringLiteral("Startversatz")),
            .fieldKey = QStringLiteral("jacket-window-start-") + windowId_,
            .validator = [this](double value) { return candidateError(committedWindow_.copyWith({.startOffsetMm = value})); },
        });
        length_->setArguments({
            .valueMm = window.lengthMm(),
            .lengthDisplaySystem = system,
            .onChanged =
                [this](double value) { commit(committedWindow_.copyWith({.lengthMm = value}), lengthError_); },
            .label = fixedText(QStringLiteral("Window length"), QStringLiteral("Fensterlänge")),
            .fieldKey = QStringLiteral("jacket-window-length-") + windowId_,
            .validator = [this](double value) { return candidateError(committedWindow_.copyWith({.lengthMm = value})); },
        });
        end_->setText(fixedText(QStringLiteral("End position: "), QStringLiteral("Endposition: ")) +
                      formatLengthDisplay(system, window.startOffsetMm() + window.lengthMm()));
        refreshErrorState();
    }

    const JacketWindow& committedWindow() const { return committedWindow_; }

private:
    std::optional<QString> candidateError(const JacketWindow& candidate) const {
        return jacketWindowCandidateError(allWindows_, candidate, availableLengthMm_);
    }

    // Takes over and reports a changed window, or keeps the old one and records the refusal in
    // kindError, the slot of the edited field. A good value clears only its own slot, so an
    // accepted length does not hide a refused start.
    void commit(const JacketWindow& window, std::optional<QString>& kindError) {
        if (std::optional<QString> message = candidateError(window)) {
            kindError = std::move(message);
            refreshErrorState();
            return;
        }
        // The own state is brought up to date before the section is told, because the owner's
        // callback may call setArguments on this block before it returns.
        committedWindow_ = window;
        kindError.reset();
        refreshErrorState();
        section_.changeWindow(windowId_, window);
    }

    // The committed window can itself be at fault, for instance when the model delivers an overlap
    // or a shorter body. That message is shown only while no refused edit is recorded; a refused
    // edit or draft just colours the border here.
    void refreshErrorState() {
        const std::optional<QString> own =
            startError_ || lengthError_ ? std::nullopt : candidateError(committedWindow_);
        showLineText(error_, own.value_or(QString()));
        const bool anyError = own.has_value() || startError_.has_value() || lengthError_.has_value() ||
                              start_->draftError().has_value() || length_->draftError().has_value();
        // A new style sheet makes Qt style the block and its children again, so it is set only
        // when the border changes. The test for an empty sheet lets the first call through, when
        // the flag already matches.
        if (anyError != shownAsError_ || styleSheet().isEmpty()) {
            shownAsError_ = anyError;
            setStyleSheet(boxStyleSheet(objectName(), anyError));
        }
    }

    JacketWindowsSection& section_;
    QString windowId_;
    JacketWindow committedWindow_;
    std::vector<JacketWindow> allWindows_;
    double availableLengthMm_ = 0;
    std::optional<QString> startError_;
    std::optional<QString> lengthError_;
    bool shownAsError_ = false;
    QLabel* title_;
    LengthEditor* start_;
    LengthEditor* length_;
    QLabel* end_;
    QLabel* error_;
    QPushButton* remove_;
};

// The block layout is created before blocks_, which keeps the pointer to it. setArguments comes
// last because it builds the blocks and fills the labels made here.
JacketWindowsSection::JacketWindowsSection(JacketWindowsSectionArguments arguments, QWidget* parent)
    : QFrame(parent),
      availableLength_(new QLabel(this)),
      empty_(new QLabel(screenText(QStringLiteral("No jacket windows configured.")), this)),
      blockLayout_(new QVBoxLayout),
      blocks_(blockLayout_),
      addButton_(new WrappingPushButton(addIcon(primaryColor()), screenText(QStringLiteral("Add jacket window")),
                                 this)),
      addErrorLabel_(makeErrorLabel(this)) {
    setObjectName(QStringLiteral("jacket-windows-section"));
    QLabel* title = makeCardTitle(screenText(QStringLiteral("Jacket Windows")), this);
    availableLength_->setObjectName(QStringLiteral("jacket-windows-available-length"));
    empty_->setObjectName(QStringLiteral("jacket-windows-empty"));
    // Sentences and a length of any size: wrapped in a narrow column.
    availableLength_->setWordWrap(true);
    empty_->setWordWrap(true);
    empty_->setStyleSheet(QStringLiteral("color: %1;").arg(mutedColorName()));
    addButton_->setObjectName(QStringLiteral("add-jacket-window"));
    addErrorLabel_->setObjectName(QStringLiteral("add-jacket-window-error"));
    blockLayout_->setContentsMargins(0, 0, 0, 0);
    blockLayout_->setSpacing(12);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 16);
    layout->setSpacing(10);
    layout->addWidget(title);
    layout->addWidget(availableLength_);
    layout->addWidget(empty_);
    layout->addLayout(blockLayout_);
    layout->addWidget(addButton_, 0, Qt::AlignLeft);
    layout->addWidget(addErrorLabel_);
    connect(addButton_, &QPushButton::clicked, this, [this] { addWindow(); });
    setArguments(std::move(arguments));
}

JacketWindowsSection::~JacketWindowsSection() = default;

void JacketWindowsSection::setArguments(JacketWindowsSectionArguments arguments) {
    arguments_ = std::move(arguments);
    // What the owner delivers replaces every value committed since the last call, including edits
    // that it did not take over.
    committedWindows_.clear();
    for (const JacketWindow& window : arguments_.windows) committedWindows_.insert_or_assign(window.id(), window);

    const std::vector<JacketWindow> sorted = sortedWindows(arguments_.windows);
    std::vector<QString> ids;
    ids.reserve(sorted.size());
    for (const JacketWindow& window : sorted) ids.push_back(window.id());
    // Both lambdas hold the local sorted list by reference, which works because sync calls them
    // before it returns. A new block is updated right after its creation, and this fills its texts
    // and editors.
    blocks_.sync(
        ids,
        [this, &sorted](const QString& id) {
            const auto window = std::find_if(sorted.begin(), sorted.end(),
                                             [&id](const JacketWindow& candidate) { return candidate.id() == id; });
            return new JacketWindowEditor(*this, *window, this);
        },
        [this, &sorted](JacketWindowEditor& block, int index) {
            block.setArguments(index, sorted[std::size_t(index)], sorted, arguments_.availableLengthMm,
                               arguments_.lengthDisplaySystem);
        });
    refresh();
}

// Renews only the section's own labels; the blocks get their values from sync in setArguments.
void JacketWindowsSection::refresh() {
    availableLength_->setText(screenText(QStringLiteral("Available jacket body")) + QStringLiteral(": ") +
                              formatLengthDisplay(arguments_.lengthDisplaySystem, arguments_.availableLengthMm));
    empty_->setVisible(arguments_.windows.empty());
    showLineText(addErrorLabel_, addError_.value_or(QString()));
}

// Looks for room among the committed values, so an edit the model has not answered yet counts: a
// window reported as 0 to 10 but just lengthened to 20 pushes the new one to 20. A window removed
// but still in the arguments keeps its place until the owner answers.
void JacketWindowsSection::addWindow() {
    std::vector<JacketWindow> candidates;
    candidates.reserve(arguments_.windows.size());
    for (const JacketWindow& window : arguments_.windows) {
        const auto committed = committedWindows_.find(window.id());
        candidates.push_back(committed == committedWindows_.end() ? window : committed->second);
    }
    const std::optional<JacketWindow> window = firstFreeJacketWindow(candidates, arguments_.availableLengthMm);
    if (!window.has_value()) {
        addError_ = QStringLiteral("No free jacket area is available for another window.");
        refresh();
        return;
    }
    addError_.reset();
    refresh();
    // The callback is copied before the call because it may lead to setArguments, which replaces
    // arguments_ and the function stored in it. The new window gets its block only once the owner
    // hands it back.
    if (const auto onAddWindow = arguments_.onAddWindow) onAddWindow(*window);
}

// Makes no check of its own: a block calls this only with a window that has passed candidateError,
// and any other caller must check first. The value is recorded before the callback runs, so code
// reached from there sees it.
void JacketWindowsSection::changeWindow(const QString& windowId, const JacketWindow& window) {
    committedWindows_.insert_or_assign(windowId, window);
    if (const auto onUpdateWindow = arguments_.onUpdateWindow) onUpdateWindow(windowId, window);
}

// The ID may be a reference to the member of the block whose button was clicked. It outlives the
// callback because the widget list deletes dropped blocks later, not at once.
void JacketWindowsSection::removeWindow(const QString& windowId) {
    committedWindows_.erase(windowId);
    if (const auto onRemoveWindow = arguments_.onRemoveWindow) onRemoveWindow(windowId);
}

}  // namespace veltrion
