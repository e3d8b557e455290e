#pragma once

#include "utils/length_display_preferences.h"

#include <QString>
#include <QStringList>
#include <QStyleOptionFrame>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

namespace veltrion {

// Whether a typed value x counts as the model value a: |a - x| within
// max(1e-12 * max(|a|, |x|), 1e-12). A NaN on either side never does.
bool sameTechnicalValue(double a, double x);
// Two absent values are the same; absent and present differ.
bool sameTechnicalValue(const std::optional<double>& a, const std::optional<double>& x);

// The text a length field shows for the model value: the number in the
// display system, empty for an absent or non-finite value.
QString lengthModelText(LengthDisplaySystem system, const std::optional<double>& valueMm);

// The message for typed text that is no length.
QString invalidLengthMessage();

// The rule of a length that may be zero but not less: none for a finite
// value of at least 0, else "Enter a length of at least 0 mm." (in the
// display system's unit; German likewise).
std::optional<QString> atLeastZeroLengthError(LengthDisplaySystem system, double valueMm);

// The widest texts a length field shows whole at its narrowest, in the
// display system: lengths up to 100 m with every decimal the field shows.
// A longer text widens the field.
QStringList widestLengthTexts(LengthDisplaySystem system);

// The width the line edit needs to show each of the texts whole, in its
// font and style, beside its text margins (a unit inside the field).
int lineEditWidthShowing(const QLineEdit& field, const QStringList& texts);

// The frame option a line edit's style sizes and paints it with.
QStyleOptionFrame lineEditFrameOption(const QLineEdit& field);

// The parts that both length editors share: caption, text field with the
// unit inside on the right, help and error lines, and the draft. The draft
// opens with the first keystroke and stays open until Enter commits it,
// the focus leaves the field (committed the same way, so that a value the
// field shows is never silently dropped) or the model changes from
// outside. A menu or popup that opens over the field does not commit.
// After a reported commit, the owner's next rebuild shows the model text
// even when it hands back the old value: a value the owner refused does not
// stay on screen as if it were stored.
class LengthEditorBase : public QWidget {
public:
    QLineEdit* field() const { return field_; }
    bool hasDraft() const { return hasDraft_; }
    const std::optional<QString>& draftError() const { return draftError_; }
    // The error line's text: the draft's error, else the owner's.
    QString shownError() const;

    // A width the editor asks for; what the field needs to show the widest
    // length whole wins where it is more.
    void setPreferredWidth(int width);
    QSize sizeHint() const override;

protected:
    LengthEditorBase(QWidget* parent);

    // Caption, key, unit, help, owner error and the enabled state.
    void applyView(const std::optional<QString>& label, const QString& fieldKey, LengthDisplaySystem system,
                   const std::optional<QString>& helpText, const std::optional<QString>& errorText, bool enabled);
    // The text becomes the model text with the caret at its end; the draft
    // and its error are dropped.
    void resetToModel(const QString& modelText);
    void setDraftError(std::optional<QString> error);
    void closeDraft();
    void openDraft() { hasDraft_ = true; }

    virtual void typed() = 0;
    virtual void submitted() = 0;
    // A value went to the owner; its next rebuild answers whether it was
    // taken.
    void awaitOwnerAnswer() { ownerAnswerPending_ = true; }
    // Whether a value went to the owner since the last rebuild and no new
    // draft opened since; clears the mark.
    bool takeOwnerAnswerPending();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshErrorLine();
    // The field is kept wide enough for the widest length of its system
    // and for the text it holds.
    void updateFieldWidth();

    QLabel* caption_;
    QLineEdit* field_;
    QLabel* unit_;
    QLabel* help_;
    QLabel* error_;
    std::optional<QString> ownerError_;
    LengthDisplaySystem system_ = LengthDisplaySystem::metric;
    int preferredWidth_ = 0;
    bool hasDraft_ = false;
    std::optional<QString> draftError_;
    bool ownerAnswerPending_ = false;
};

struct LengthEditorArguments {
    double valueMm = 0;
    LengthDisplaySystem lengthDisplaySystem = LengthDisplaySystem::metric;
    // Each committed value that differs from valueMm.
    std::function<void(double)> onChanged{};
    // English caption; none or empty shows none.
    std::optional<QString> label{};
    QString fieldKey{};
    bool enabled = true;
    // Extra check of a parsed value: an error text, or none to accept.
    std::function<std::optional<QString>(double)> validator{};
    // True when the user opens a draft, false when a draft is committed.
    std::function<void(bool)> onDraftChanged{};
    std::optional<QString> helpText{};
    // The owner's error, shown while the editor has none of its own.
    std::optional<QString> errorText{};
    QString invalidMessage = invalidLengthMessage();
};

// The input control of a length that always has a value, held in
// millimetres and shown and typed in the display system's unit.
class LengthEditor final : public LengthEditorBase {
public:
    explicit LengthEditor(LengthEditorArguments arguments, QWidget* parent = nullptr);

    // The owner's rebuild: a changed value (exactly; NaN always counts as
    // changed) or unit replaces an open draft with the model text, without
    // telling onDraftChanged; anything else leaves the text as it is.
    void setArguments(LengthEditorArguments arguments);
    const LengthEditorArguments& arguments() const { return arguments_; }

private:
    void typed() override;
    void submitted() override;
    QString modelText() const;
    // Shows the arguments; with resetText the model text replaces the text.
    void refreshView(bool resetText);

    LengthEditorArguments arguments_;
};

struct NullableLengthEditorArguments {
    std::optional<double> valueMm{};
    LengthDisplaySystem lengthDisplaySystem = LengthDisplaySystem::metric;
    std::function<void(std::optional<double>)> onChanged{};
    QString label{};
    QString fieldKey{};
    // Check of the committed value, the blank (none) included.
    std::function<std::optional<QString>(std::optional<double>)> validator{};
    std::optional<QString> errorText{};
    std::optional<QString> helpText{};
};

// The input control of a length that may be absent: the blank field is the
// absent value. Always enabled; text that is no length gives
// "Enter a valid length.".
class NullableLengthEditor final : public LengthEditorBase {
public:
    explicit NullableLengthEditor(NullableLengthEditorArguments arguments, QWidget* parent = nullptr);

    void setArguments(NullableLengthEditorArguments arguments);
    const NullableLengthEditorArguments& arguments() const { return arguments_; }

private:
    void typed() override;
    void submitted() override;
    QString modelText() const;
    // Shows the arguments; with resetText the model text replaces the text.
    void refreshView(bool resetText);

    NullableLengthEditorArguments arguments_;
};

}  // namespace veltrion
