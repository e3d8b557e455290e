/*
 * Shows a cable's wires as a column of cards and turns what the user changes into callback calls.
 * setValues() replaces values_ as a whole and refresh() writes it into the existing widgets; edits
 * leave through callbacks_ and are never written into values_ here, so the owner has to send new
 * values back for them to last. Checkboxes, dropdowns and label fields are connected to signals
 * that a programmatic update does not emit, so a refresh does not report itself as an edit. The
 * selected wire is the panel's own state, kept as an index and read through safeSelectedIndex().
 * List rows are keyed by wire ID and updated in place, while the detail editors are replaced when
 * the selected ID changes.
 */
#include "widgets/panels/wire_settings_panel.h"

#include "l10n/app_localizations_context.h"
#include "l10n/color_name_localization.h"
#include "models/wire.h"
#include "utils/wire_gauge_conversion.h"
#include "utils/wire_gauge_display_formatter.h"
#include "widgets/app_theme.h"
#include "widgets/color_pickers.h"
#include "widgets/cross_section_editor.h"
#include "widgets/editor_text.h"
#include "widgets/fixed_text.h"
#include "widgets/individual_shield_editor.h"
#include "widgets/lazy_row_list.h"
#include "widgets/length_display_system_value.h"
#include "widgets/length_editor.h"
#include "widgets/panels/cable_end_wire_list.h"
#include "widgets/panels/settings_section.h"
#include "widgets/panels/wire_groups_section.h"
#include "widgets/wrapping_check_box.h"
#include "widgets/wrapping_combo_box.h"
#include "widgets/wrapping_layouts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace veltrion {

namespace {

// Also the index of the one extra entry refreshGeneral() may add: the choices 1 to 20 sit at
// indexes 0 to 19, so a larger count lands at index 20.
constexpr int maximumWireCountChoice = 20;
// Shared by the label field in a list row and the one in the details card. Each copies its text to
// the other, so a lower limit on one side would cut what was typed on the other.
constexpr int labelMaximumLength = 32;
// Maps a dropdown index to its mode. refreshGeneral() goes the other way with int(mode), so this
// order, the order of the dropdown's entries and the numeric values of WireLabelMode have to
// agree.
constexpr std::array<WireLabelMode, 3> labelModes{WireLabelMode::numbers, WireLabelMode::letters,
                                                  WireLabelMode::custom};

const char* const wireSettingsActionOwner = "Wire settings";

// The four lengths of a wire in the order of the panel's fields: side A and
// side B breakout, then side A and side B core.
constexpr std::array<const char*, 4> lengthNames{"wire-left", "wire-right", "core-left", "core-right"};

// The entry of a per-wire list, or the fallback where the list is shorter.
template <typename T>
T entryOr(const std::vector<T>& list, int index, T fallback) {
    // A list of three entries read at index 3 or at -1 gives the fallback. The result is a copy,
    // so it stays valid after values_ has been replaced.
    return index >= 0 && std::size_t(index) < list.size() ? list[std::size_t(index)] : std::move(fallback);
}

// The colour of a wire that has no entry in wireColors, used alike for showing it and for filling
// up the list in setColor().
WireColor white() {
    return basicWireColor(u"White");
}

// The box is not put into a layout here; the caller still has to add it to the card's content.
QCheckBox* makeCheckBox(const QString& key, const QString& text, QWidget* parent) {
    auto* box = new WrappingCheckBox(text, parent);
    box->setObjectName(key);
    return box;
}

// A caption on the left and its dropdown on the right, or the caption
// above where both do not fit in one line (and the entry wrapped where
// even the whole line is too narrow for it).
QComboBox* addChoiceRow(const QString& key, const QString& caption, QVBoxLayout* layout, QWidget* parent) {
    // The dropdown comes back in its row but without entries; buildGeneral() fills it afterwards.
    auto* box = new WrappingComboBox(parent);
    box->setObjectName(key);
    layout->addWidget(makeFieldRow(new QLabel(caption, parent), box, parent));
    return box;
}

// No signal is blocked: setChecked() emits toggled() but not clicked(), and the boxes report
// through clicked(). Connecting one of them to toggled() would send each refresh back to the owner
// as an edit.
void setCheckedQuietly(QCheckBox* box, bool checked) {
    if (box->isChecked() != checked) box->setChecked(checked);
}

// Keys that carry a wire's index change while their widget lives on, as when a row moves within
// the list or another wire is selected.
void setKey(QObject* object, const QString& key) {
    if (object->objectName() != key) object->setObjectName(key);
}

// Replaces the field's text, keeping its cursor where it was as far as the
// new text reaches; with atEnd the cursor goes to the end.
void replaceFieldText(QLineEdit* field, const QString& text, bool atEnd) {
    // Read before setText(), which moves the cursor to the end. With the cursor at 5 and a new
    // text of two characters, the clamp puts it at 2.
    const int cursor = field->cursorPosition();
    // setText() emits textChanged() but not textEdited(), so the copy made here does not come back
    // as an edit. It also clears the selection and the undo history, which is why callers compare
    // the texts first.
    field->setText(text);
    field->setCursorPosition(atEnd ? int(text.size()) : std::clamp(cursor, 0, int(text.size())));
}

// A checkbox reports the user's click only; the model's value set on a
// rebuild never reaches a callback.
template <typename Callback>
void reportClicks(QCheckBox* box, QObject* context, Callback callback) {
    // The callback is copied into the connection, and the connection ends when the context object
    // is destroyed.
    QObject::connect(box, &QCheckBox::clicked, context,
                     [callback](bool checked) { runUserAction(wireSettingsActionOwner, [&] { callback(checked); }); });
}

// The same for a callback of the panel's callbacks, looked up when clicked.
void reportClicksTo(QCheckBox* box, QObject* context, const std::function<void(bool)>* callback) {
    // Captures the pointer, not the function, so a callback set later is still found. The
    // pointed-to function must live as long as the connection; the panel passes members of its own
    // callbacks_ with itself as context. An empty function is skipped, since calling it would
    // throw.
    reportClicks(box, context, [callback](bool checked) {
        if (*callback) (*callback)(checked);
    });
}

}  // namespace

// Returns the message for a refused value and nullopt for an accepted one; 0 is accepted. The
// value is in millimetres whatever unit the editor shows. Both the global and the per-wire length
// editors use it.
std::optional<QString> nonNegativeLengthValidation(double valueMm) {
    if (valueMm < 0) return QStringLiteral("Length cannot be negative.");
    return std::nullopt;
}

// --- A row of the wire list

// A row of the wire list with its colour under the label field: the field,
// a gap, and a colour name over its size.
constexpr int wireListStackedRowHeight = 76;

// A wire's colour name and its size, side by side where both fit the width
// they are given, else the size under the name: in a narrow column the name
// is never cut ("Green/" reads as another colour).
class ColorNameAndSize final : public QWidget {
public:
    // Starts side by side with empty labels; setTexts() and each resize then let arrange() choose
    // the direction again.
    explicit ColorNameAndSize(QWidget* parent) : QWidget(parent) {
        name_ = new QLabel(this);
        name_->setTextFormat(Qt::PlainText);
        // A label without word wrap asks for at least the width of its text. The explicit minimum
        // of 1 overrides that, here and for the size, so the widget can get narrower than its
        // texts and arrange() gets the chance to stack them.
        name_->setMinimumWidth(1);
        size_ = new QLabel(this);
        size_->setTextFormat(Qt::PlainText);
        size_->setMinimumWidth(1);
        QFont small = size_->font();
        small.setPixelSize(12);
        size_->setFont(small);
        layout_ = new QBoxLayout(QBoxLayout::LeftToRight, this);
        layout_->setContentsMargins(0, 0, 0, 0);
        layout_->setSpacing(sideBySideGap);
        // The stretch gives the spare width to the name, which pushes the size to the right edge.
        layout_->addWidget(name_, 1);
        layout_->addWidget(size_);
        setMinimumWidth(1);
    }

    void setTexts(const QString& name, const QString& size) {
        setTextIfChanged(name_, name);
        setTextIfChanged(size_, size);
        // New texts change the size hints without any resize event, so the arrangement has to be
        // checked here as well.
        arrange();
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        arrange();
    }

private:
    static constexpr int sideBySideGap = 10;

    // Compares what both texts need with the width at hand. A name of 60 and a size of 50 need 120
    // with the gap: at a width of 120 they stand side by side, at 119 the size goes below. The
    // fixed gap is used rather than the layout's present spacing, so the result does not depend on
    // the current direction and cannot flip back and forth.
    void arrange() {
        const bool sideBySide =
            name_->sizeHint().width() + sideBySideGap + size_->sizeHint().width() <= width();
        const QBoxLayout::Direction direction = sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
        // Spacing and alignment change together with the direction, so the direction alone tells
        // whether there is anything to do.
        if (layout_->direction() == direction) return;
        layout_->setDirection(direction);
        layout_->setSpacing(sideBySide ? sideBySideGap : 0);
        size_->setAlignment(sideBySide ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    }

    QLabel* name_;
    QLabel* size_;
    QBoxLayout* layout_;
};

// One wire in the list: its label (a text field in custom mode), colour
// swatch, colour name and size. Kept per wire ID, so that the label field
// keeps its cursor and focus; updated in place, and only what changed.
class WireListRow final : public QFrame {
public:
    // The row knows its wire by ID from the start, but its position only once present() has run.
    // Label edits are therefore reported by ID and selections by index. The panel is not owned and
    // must outlive the row.
    WireListRow(const QString& wireId, WireSettingsPanel* panel, QWidget* parent)
        : QFrame(parent), wireId_(wireId), panel_(panel) {
        // Needed for the selection colour: present() sets the palette's Window colour, which is
        // painted only when the widget fills its background.
        setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(12, 0, 12, 0);
        layout->setSpacing(stackedLineGap);
        first_ = new QHBoxLayout;
        first_->setSpacing(rowGap);
        second_ = new QHBoxLayout;
        second_->setSpacing(rowGap);
        layout->addLayout(first_, 1);
        layout->addLayout(second_);
        field_ = new QLineEdit(this);
        field_->setObjectName(QStringLiteral("wire-custom-label-") + wireId);
        // The theme's field padding is made for full-height fields.
        field_->setStyleSheet(QStringLiteral("QLineEdit { padding: 2px 8px; }"));
        field_->setMaxLength(labelMaximumLength);
        field_->setPlaceholderText(screenText(QStringLiteral("Label")));
        // As wide as its placeholder needs ("Beschriftung"), 104 at least.
        field_->ensurePolished();
        // A fixed size takes effect at once, before any layout has run.
        // widthKeepingColourBesideField() relies on that when it reads the width of a row that was
        // never shown. The field is polished first so that its style is in force when the width is
        // measured.
        field_->setFixedSize(std::max(104, lineEditWidthShowing(*field_, {field_->placeholderText()})), 32);
        // The field handles mouse presses itself, so the row's own mousePressEvent() would not see
        // them; the filter does.
        field_->installEventFilter(this);
        label_ = new QLabel(this);
        label_->setTextFormat(Qt::PlainText);
        label_->setFixedWidth(76);
        swatch_ = new QLabel(this);
        swatch_->setFixedSize(16, 16);
        colorText_ = new ColorNameAndSize(this);
        first_->addWidget(field_, 0, Qt::AlignLeft);
        first_->addWidget(label_, 0, Qt::AlignLeft);
        // stacked_ is still unset, so this first call does not return early: it places the swatch
        // and the colour text and sets the row's height.
        setStacked(false);
        // textEdited() is emitted for the user's typing but not for setText(), so
        // synchronizeField() does not start another change.
        QObject::connect(field_, &QLineEdit::textEdited, this,
                         [this](const QString& text) { panel_->changeWireLabel(wireId_, text); });
    }

    QLineEdit* field() const { return field_; }

    // The least row width that keeps the colour beside the label field with
    // room for a colour name and size: a narrower row in the custom label
    // mode puts the colour on a line of its own under the field.
    int widthKeepingColourBesideField() const {
        // With a field of 104 this is 12 + 104 + 10 + 16 + 10 + 100 + 12 = 264. The left and right
        // margins are 12 in both arrangements, so the result is the same whether or not the row is
        // stacked now, and stacking cannot undo its own condition.
        const QMargins margins = layout()->contentsMargins();
        return margins.left() + field_->width() + rowGap + swatch_->width() + rowGap + colourTextRoom +
               margins.right();
    }

    // The colour (swatch, name and size) under the label field, or beside it.
    void setStacked(bool stacked) {
        // An unset stacked_ equals neither true nor false, so the first call goes through
        // whichever value it gets.
        if (stacked_ == stacked) return;
        stacked_ = stacked;
        QHBoxLayout* colourLine = stacked ? second_ : first_;
        // Taken out of both lines, since either may hold them and removing a widget from a layout
        // that lacks it does nothing.
        for (QWidget* part : std::initializer_list<QWidget*>{swatch_, colorText_}) {
            first_->removeWidget(part);
            second_->removeWidget(part);
        }
        colourLine->addWidget(swatch_);
        colourLine->addWidget(colorText_, 1);
        // In the stacked height of 76, the two margins of 4 and the line gap of 2 leave 66; the
        // field takes 32 of that, and 34 remain for the colour name over its size.
        layout()->setContentsMargins(12, stacked ? 4 : 0, 12, stacked ? 4 : 0);
        // Has to equal the row pitch that arrangeWireListRows() sets from the same flag, or the
        // rows would overlap or leave gaps.
        setFixedHeight(stacked ? wireListStackedRowHeight : wireListRowHeight);
    }

    // The field's text follows the custom label, keeping the cursor.
    void synchronizeField(const QString& customLabel) {
        // While the user types here, the values that come back usually hold the same text; leaving
        // the field alone then keeps its selection and undo history.
        if (field_->text() != customLabel) replaceFieldText(field_, customLabel, false);
    }

    // Everything the look of a row depends on. present() skips a row whose view is equal to the
    // last one, so a value that is shown but missing here would not be redrawn when it changes.
    struct View {
        int index;
        bool selected;
        WireLabelMode mode;
        QString customLabel;
        WireColor color;
        std::optional<double> areaMm2;
        int awg;
        bool useAwg;
        WireGaugeDisplaySystem system;
        // Compared by address: a different localization object makes the views unequal and the
        // colour name is written again.
        const AppLocalizations* localizations;

        bool operator==(const View&) const = default;
    };

    // Brings the row to the given view. Before the first call shown_ is empty, so everything is
    // set; later the palette and the swatch are touched only where their value differs. The text
    // of the label field is not set here but in synchronizeField().
    void present(const View& view) {
        if (shown_ && *shown_ == view) return;
        const bool custom = view.mode == WireLabelMode::custom;
        setKey(this, QStringLiteral("wire-row-") + QString::number(view.index));
        field_->setVisible(custom);
        label_->setVisible(!custom);
        // The automatic label also marks the selection by its weight; in custom mode the field
        // takes its place and the background alone marks the row.
        if (!custom) {
            setTextIfChanged(label_, effectiveWireLabelFromValue(view.index, view.customLabel, view.mode));
            QFont font = label_->font();
            font.setWeight(view.selected ? QFont::Bold : QFont::Medium);
            label_->setFont(font);
        }
        // Looks at the previous view, so shown_ may be replaced only after these comparisons.
        if (!shown_ || shown_->selected != view.selected) {
            QPalette colors = palette();
            colors.setColor(QPalette::Window, view.selected ? QColor::fromRgba(appLightColorScheme.primaryContainer)
                                                            : QColor(Qt::transparent));
            setPalette(colors);
        }
        // The swatch is drawn again for a new colour only, not for each change of label or
        // selection.
        if (!shown_ || shown_->color != view.color) {
            swatch_->setPixmap(wireColorSwatch(view.color).pixmap(16, 16));
        }
        colorText_->setTexts(localizedWireColorName(*view.localizations, view.color),
                             formatWireGaugeDisplay(view.system, view.areaMm2, view.awg, view.useAwg));
        // The mouse handlers select by this position. It cannot go stale through the early return
        // above, because the index is part of the compared view.
        index_ = view.index;
        shown_ = view;
    }

protected:
    // Only the left button selects. selectWire() refreshes the whole panel before the base class
    // gets the event.
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) panel_->selectWire(index_);
        QFrame::mousePressEvent(event);
    }

    // The check against the selected index spares a full refresh for each click in a field whose
    // wire is already selected. The press is not consumed, so the field still takes focus and
    // places its cursor.
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Tapping the label field selects its wire too.
        if (watched == field_ && event->type() == QEvent::MouseButtonPress && panel_->safeSelectedIndex() != index_)
            panel_->selectWire(index_);
        return QFrame::eventFilter(watched, event);
    }

private:
    // Used both as layout spacing and in widthKeepingColourBesideField(), which keeps the measure
    // in step with the layout.
    static constexpr int rowGap = 10;
    static constexpr int stackedLineGap = 2;
    // What a colour name and its size need at least, one under the other.
    static constexpr int colourTextRoom = 100;

    QString wireId_;
    WireSettingsPanel* panel_;
    // The position given to the last present(). It can change while wireId_ stays, as when a wire
    // before this one is removed.
    int index_ = 0;
    // The view now on screen; empty until the row is first presented.
    std::optional<View> shown_;
    QHBoxLayout* first_;
    QHBoxLayout* second_;
    // Unset until the constructor's first setStacked() call, which is what makes that call take
    // effect.
    std::optional<bool> stacked_;
    QLineEdit* field_;
    QLabel* label_;
    QLabel* swatch_;
    ColorNameAndSize* colorText_;
};

// --- The editors of the selected wire

// The four length editors, the cross-section editor and the individual
// shield editor of one wire. Made anew when another wire is selected, so
// that an open draft never passes from one wire to the next.
class WireDetailEditors final : public QWidget {
public:
    // Makes the editors with empty arguments; values, texts and callbacks arrive in
    // refreshDetails(), which has to run before they are of use.
    WireDetailEditors(const QString& wireId, QWidget* parent) : QWidget(parent), wireId_(wireId) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(10);
        // Editor i belongs to lengthNames[i]. The object names carry the wire's ID, unlike the
        // field keys set in refreshDetails(), which carry its index.
        for (std::size_t i = 0; i < lengths.size(); ++i) {
            lengths[i] = new LengthEditor({}, this);
            lengths[i]->setObjectName(QString::fromLatin1(lengthNames[i]) + QStringLiteral("-editor-") + wireId);
            layout->addWidget(lengths[i]);
        }
        crossSection = new CrossSectionEditor({}, this);
        crossSection->setObjectName(QStringLiteral("wire-cross-section-editor-") + wireId);
        layout->addWidget(crossSection);
        shield = new IndividualShieldEditor({.wireId = wireId}, this);
        layout->addWidget(shield);
    }

    const QString& wireId() const { return wireId_; }

    // Filled by refreshDetails() from its row table, entry by entry, so both have to keep the
    // order of lengthNames.
    std::array<LengthEditor*, 4> lengths{};
    CrossSectionEditor* crossSection;
    IndividualShieldEditor* shield;

private:
    // Compared with the ID of the selected wire to decide whether these editors can stay.
    QString wireId_;
};

// --- Panel

WireSettingsPanel::WireSettingsPanel(WireSettingsValues values, WireSettingsCallbacks callbacks, QWidget* parent)
    : QWidget(parent),
      values_(std::move(values)),
      callbacks_(std::move(callbacks)),
      lengthUnit_(new LengthDisplaySystemValue(values_.lengthDisplaySystem, this)) {
    setObjectName(QStringLiteral("wire-settings-panel"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Holds all cards, so that refresh() can hide them together when the cable has no wires.
    content_ = new QWidget(this);
    outer->addWidget(content_);
    outer->addStretch(1);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    // The order of these calls is the order of the cards on screen. All of them must run before
    // refresh(), which uses their widgets without checking for null.
    buildGeneral(column);
    buildGlobalLengths(column);
    buildCrossSection(column);
    buildWireList(column);
    // Starts without wires, groups or callbacks; refreshGroups() supplies them at each refresh.
    groups_ = new WireGroupsSection({}, content_);
    column->addWidget(groups_);
    buildDetails(column);
    selectedIndex_ = 0;
    refresh();
}

// Defaulted here, where WireListRow is a complete type, because destroying the panel also destroys
// rows_, a list of such rows.
WireSettingsPanel::~WireSettingsPanel() = default;

void WireSettingsPanel::buildGeneral(QVBoxLayout* column) {
    auto* card = new SettingsSection(QStringLiteral("wire-general-section"), QStringLiteral("General"), content_);
    column->addWidget(card);
    QVBoxLayout* content = card->content();
    wireCount_ = addChoiceRow(QStringLiteral("wire-count"), screenText(QStringLiteral("Wire count")), content, card);
    // Each entry carries its count as data, and both directions use that data: the handler below
    // reads it and refreshGeneral() searches for it.
    for (int count = 1; count <= maximumWireCountChoice; ++count) wireCount_->addItem(QString::number(count), count);
    // Room for a count of four digits, which an entry beyond the choices
    // may show.
    wireCount_->setMinimumContentsLength(4);
    // activated() is emitted for the user's choice but not for setCurrentIndex(), so selecting the
    // entry during a refresh reports nothing.
    connect(wireCount_, &QComboBox::activated, this, [this](int index) {
        if (index < 0 || !callbacks_.setWireCount) return;
        // Taken from the entry's data, not from its position, so the extra entry works too: at
        // index 20 with a count of 57 it reports 57.
        const int count = wireCount_->itemData(index).toInt();
        runUserAction(wireSettingsActionOwner, [&] { callbacks_.setWireCount(count); });
    });
    labelMode_ =
        addChoiceRow(QStringLiteral("wire-label-mode"), screenText(QStringLiteral("Wire labels")), content, card);
    // Entries in the order of labelModes, which turns the chosen index back into a mode.
    for (const char* item : {"Numbers", "Letters", "Custom labels"})
        labelMode_->addItem(screenText(QString::fromLatin1(item)));
    connect(labelMode_, &QComboBox::activated, this, [this](int index) {
        if (index < 0 || index >= int(labelModes.size()) || !callbacks_.setWireLabelMode) return;
        runUserAction(wireSettingsActionOwner, [&] { callbacks_.setWireLabelMode(labelModes[std::size_t(index)]); });
    });

    shielded_ =
        makeCheckBox(QStringLiteral("wires-shielded"),
                     fixedText(QStringLiteral("Wires are shielded"), QStringLiteral("Adern sind geschirmt")), card);
    reportClicksTo(shielded_, this, &callbacks_.setWiresAreShielded);
    sameColor_ = makeCheckBox(
        QStringLiteral("same-wire-color"),
        fixedText(QStringLiteral("All wires have the same color"), QStringLiteral("Alle Adern haben dieselbe Farbe")),
        card);
    // Goes through setSameColor() rather than straight to a callback, because the owner expects a
    // complete colour list along with the flag.
    reportClicks(sameColor_, this, [this](bool on) { setSameColor(on); });
    // Has no colour and no callback yet; refreshGeneral() sets both while the common colour is
    // switched on.
    commonColor_ = new WireColorPicker({.colors = selectableWireColors()}, card);
    commonColor_->setObjectName(QStringLiteral("common-wire-color"));
    showDimensions_ =
        makeCheckBox(QStringLiteral("show-dimensions"),
                     fixedText(QStringLiteral("Show dimension labels"), QStringLiteral("Maßangaben anzeigen")), card);
    reportClicksTo(showDimensions_, this, &callbacks_.setShowDimensionLabels);
    showStripTinning_ = makeCheckBox(QStringLiteral("show-strip-tinning-lengths"),
                                     fixedText(QStringLiteral("Show stripping and tinning lengths"),
                                               QStringLiteral("Abisolier- und Verzinnungslängen anzeigen")),
                                     card);
    reportClicksTo(showStripTinning_, this, &callbacks_.setShowStripTinningLengths);
    stripTinningNote_ = new QLabel(card);
    stripTinningNote_->setObjectName(QStringLiteral("strip-tinning-note"));
    stripTinningNote_->setTextFormat(Qt::PlainText);
    stripTinningNote_->setWordWrap(true);
    QFont font = stripTinningNote_->font();
    font.setPixelSize(12);
    stripTinningNote_->setFont(font);
    stripTinningNote_->setStyleSheet(QStringLiteral("color: %1;").arg(mutedColorName()));
    for (QWidget* widget : std::initializer_list<QWidget*>{shielded_, sameColor_, commonColor_, showDimensions_,
                                                           showStripTinning_, stripTinningNote_})
        content->addWidget(widget);
}

void WireSettingsPanel::buildGlobalLengths(QVBoxLayout* column) {
    auto* card =
        new SettingsSection(QStringLiteral("wire-global-lengths-section"), QStringLiteral("Global lengths"), content_);
    column->addWidget(card);
    QVBoxLayout* content = card->content();
    static const std::array<std::pair<const char*, const char*>, 4> rows{{
        {"Same wire lengths on Side A", "Gleiche Aderlängen auf Seite A"},
        {"Same wire lengths on Side B", "Gleiche Aderlängen auf Seite B"},
        {"Same breakout lengths on Side A", "Gleiche Drahtisolierungslängen auf Seite A"},
        {"Same breakout lengths on Side B", "Gleiche Drahtisolierungslängen auf Seite B"},
    }};
    // Row i takes its keys from lengthNames[i], its caption from rows[i] and, in
    // refreshGlobalLengths(), its flag, value and setter from entry i of three further arrays. A
    // change of order has to be made in all of them, and in the four connections below.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const QString name = QString::fromLatin1(lengthNames[i]);
        GlobalLengthRow& row = globalLengths_[i];
        row.same = makeCheckBox(QStringLiteral("same-") + name,
                                fixedText(QString::fromUtf8(rows[i].first), QString::fromUtf8(rows[i].second)), card);
        row.value = new LengthEditor({}, card);
        row.value->setObjectName(QStringLiteral("global-") + name + QStringLiteral("-editor"));
        content->addWidget(row.same);
        content->addWidget(row.value);
    }
    reportClicksTo(globalLengths_[0].same, this, &callbacks_.setSameWireLeft);
    reportClicksTo(globalLengths_[1].same, this, &callbacks_.setSameWireRight);
    reportClicksTo(globalLengths_[2].same, this, &callbacks_.setSameCoreLeft);
    reportClicksTo(globalLengths_[3].same, this, &callbacks_.setSameCoreRight);
}

void WireSettingsPanel::buildCrossSection(QVBoxLayout* column) {
    auto* card =
        new SettingsSection(QStringLiteral("wire-cross-section-section"), QStringLiteral("Cross-section"), content_);
    column->addWidget(card);
    QVBoxLayout* content = card->content();
    sameCrossSection_ = makeCheckBox(QStringLiteral("same-cross-section"),
                                     fixedText(QStringLiteral("All wires have the same cross-section"),
                                               QStringLiteral("Alle Adern haben denselben Querschnitt")),
                                     card);
    reportClicksTo(sameCrossSection_, this, &callbacks_.setSameCrossSection);
    // Empty until refreshCrossSection() fills it, and shown only while all wires share one
    // cross-section.
    globalCrossSection_ = new CrossSectionEditor({}, card);
    globalCrossSection_->setObjectName(QStringLiteral("global-cross-section-editor"));
    content->addWidget(sameCrossSection_);
    content->addWidget(globalCrossSection_);
}

void WireSettingsPanel::buildWireList(QVBoxLayout* column) {
    wireListSection_ = new SettingsSection(QStringLiteral("wire-list-section"), QStringLiteral("Wire list"), content_);
    column->addWidget(wireListSection_);
    QVBoxLayout* content = wireListSection_->content();
    // Made without a parent; adding it to the card's layout at the end gives it one, and with that
    // an owner.
    wireList_ = new QScrollArea;
    wireList_->setObjectName(QStringLiteral("wire-list"));
    wireList_->setFrameShape(QFrame::NoFrame);
    // The rows never scroll sideways: where the width is short, arrangeWireListRows() puts the
    // colour on a second line instead.
    wireList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Rows are made for the part of the list in view only: a cable of
    // thousands of wires opens as fast as one of ten.
    rows_ = std::make_unique<LazyKeyedRowList<WireListRow>>(
        *wireList_, wireListRowHeight, wireListRowHeight,
        [this](const QString& id, QWidget* parent) {
            auto* row = new WireListRow(id, this, parent);
            // A row can be made long after the last arrangement, for instance while scrolling, so
            // it takes the remembered state to match the current row pitch.
            row->setStacked(wireRowsStacked_);
            return row;
        },
        [this](WireListRow& row, int index) { presentWireListRow(row, index); });
    // A narrower list arranges its rows anew.
    wireList_->viewport()->installEventFilter(this);
    // The card shows through between the rows.
    wireList_->viewport()->setAutoFillBackground(false);
    rows_->placement().rows().setAutoFillBackground(false);
    content->addWidget(wireList_);
}

void WireSettingsPanel::buildDetails(QVBoxLayout* column) {
    details_ = new SettingsSection(QStringLiteral("wire-details"), QString(), content_);
    column->addWidget(details_);
    QVBoxLayout* content = details_->content();
    // Kept because the detail editors are taken out of this layout and put back in when the
    // selection changes.
    detailsLayout_ = content;
    content->addWidget(makeCaptionLabel(screenText(QStringLiteral("Wire label")), details_));
    detailsLabel_ = new QLineEdit(details_);
    detailsLabel_->setMaxLength(labelMaximumLength);
    // The index is looked up at the moment of typing, so the one connection serves whichever wire
    // is selected then.
    connect(detailsLabel_, &QLineEdit::textEdited, this,
            [this](const QString& text) { changeSelectedWireLabel(safeSelectedIndex(), text); });
    content->addWidget(detailsLabel_);
    wireColor_ = new WireColorPicker({.colors = selectableWireColors()}, details_);
    content->addWidget(wireColor_);
}

// --- State

int WireSettingsPanel::safeSelectedIndex() const {
    // Needed before the clamp: with a count of 0 the upper bound would be -1, below the lower one,
    // which std::clamp does not allow. With a count of 5, a stored index of 7 gives 4. A result of
    // 0 does not prove that a wire exists, so callers read their lists through entryOr() or check
    // the bounds.
    if (values_.wireCount <= 1) return 0;
    return std::clamp(selectedIndex_, 0, values_.wireCount - 1);
}

// Null when there are no wires, and also when the wire list is shorter than the count and the
// selection lies past its end.
std::shared_ptr<Wire> WireSettingsPanel::selectedWire() const {
    return entryOr<std::shared_ptr<Wire>>(values_.wires, safeSelectedIndex(), nullptr);
}

WireColor WireSettingsPanel::selectedColor() const {
    return entryOr(values_.wireColors, safeSelectedIndex(), white());
}

// Null when rows_ has no row for this wire, which is normal for a wire outside the visible part of
// the list.
QLineEdit* WireSettingsPanel::listLabelField(const QString& wireId) const {
    WireListRow* row = rows_->find(wireId);
    return row == nullptr ? nullptr : row->field();
}

// Null while no wire is selected. The editor is replaced together with the other detail editors,
// so the pointer should not be kept across a refresh.
IndividualShieldEditor* WireSettingsPanel::individualShieldEditor() const {
    return detailEditors_ == nullptr ? nullptr : detailEditors_->shield;
}

void WireSettingsPanel::setValues(WireSettingsValues values) {
    // Compared before the move below, which overwrites the old unit.
    const bool unitChanged = values.lengthDisplaySystem != values_.lengthDisplaySystem;
    values_ = std::move(values);
    // Stores the clamped index. If wire 7 is selected and the list shrinks to 5 wires, the
    // selection becomes 4 and stays there when the list grows again.
    selectedIndex_ = safeSelectedIndex();
    refresh();
    if (unitChanged) {
        // An open group dialog follows the unit once the current event is
        // done, and only while this panel exists.
        const LengthDisplaySystem system = values_.lengthDisplaySystem;
        // The other length editors got the new unit from values_ in the refresh above; lengthUnit_
        // exists for the group dialog, which can stay open across refreshes.
        QTimer::singleShot(0, this, [this, system] { lengthUnit_->setValue(system); });
    }
}

// The index is stored as given, since readers clamp it through safeSelectedIndex(). No callback
// reports the selection.
void WireSettingsPanel::selectWire(int index) {
    selectedIndex_ = index;
    refresh();
}

// The texts differ when another wire was selected or the label changed elsewhere; the cursor then
// goes to the end. While the user types in this field the texts normally agree, and the cursor
// stays put.
void WireSettingsPanel::synchronizeWireLabelController() {
    const QString label = entryOr(values_.customLabels, safeSelectedIndex(), QString());
    if (detailsLabel_->text() != label) replaceFieldText(detailsLabel_, label, true);
}

void WireSettingsPanel::synchronizeWireListLabelControllers() {
    // The smaller of the two numbers: a count of 5 with three wires gives three rows. It may be
    // negative if the count is, so the reserve below raises it to 0 before the cast to an unsigned
    // size.
    const int shown = std::min(values_.wireCount, int(values_.wires.size()));
    std::vector<QString> ids;
    ids.reserve(std::size_t(std::max(shown, 0)));
    for (int i = 0; i < shown; ++i) ids.push_back(values_.wires[std::size_t(i)]->id());
    rows_->sync(std::move(ids));
}

// Reads wires[index] unchecked, so index has to be below the size of values_.wires; the IDs handed
// to rows_ keep to that bound.
void WireSettingsPanel::presentWireListRow(WireListRow& row, int index) const {
    const Wire& wire = *values_.wires[std::size_t(index)];
    const QString customLabel = entryOr(values_.customLabels, index, QString());
    // Done apart from present(), which does not touch the field's text and returns early when the
    // view is unchanged.
    row.synchronizeField(customLabel);
    row.present({
        .index = index,
        .selected = index == safeSelectedIndex(),
        .mode = values_.wireLabelMode,
        .customLabel = customLabel,
        .color = entryOr(values_.wireColors, index, white()),
        .areaMm2 = effectiveCrossSectionMm2(wire.awg(), wire.useAwg(), wire.crossSectionMm2),
        .awg = wire.awg(),
        .useAwg = wire.useAwg(),
        .system = values_.wireGaugeDisplaySystem,
        .localizations = AppLocalizationsContext::application().l10n().get(),
    });
}

// --- Changes

void WireSettingsPanel::changeWireLabel(const QString& wireId, const QString& text) {
    // The row passes its wire's ID, because its position may have changed since the row was made.
    // An edit for a wire that is no longer in values_ is dropped.
    const auto found = std::find_if(values_.wires.begin(), values_.wires.end(),
                                    [&wireId](const auto& wire) { return wire->id() == wireId; });
    if (found == values_.wires.end()) return;
    // Turned into an index before the callback runs: the callback may lead to setValues(), which
    // replaces the list the iterator points into.
    const int index = int(found - values_.wires.begin());
    runUserAction(wireSettingsActionOwner, [&] {
        if (callbacks_.setWireLabel) callbacks_.setWireLabel(index, text);
    });
    // Brings the details field along at once, without waiting for new values. If the callback has
    // already caused a refresh the texts agree, and nothing is written.
    if (index == safeSelectedIndex() && detailsLabel_->text() != text) replaceFieldText(detailsLabel_, text, true);
}

// The counterpart of changeWireLabel(): the edit comes from the details card and is copied into
// the list row.
void WireSettingsPanel::changeSelectedWireLabel(int index, const QString& text) {
    runUserAction(wireSettingsActionOwner, [&] {
        if (callbacks_.setWireLabel) callbacks_.setWireLabel(index, text);
    });
    // Checked after the callback, which may have replaced values_ with a shorter list.
    if (index < 0 || std::size_t(index) >= values_.wires.size()) return;
    // There is no field to update when the wire's row is not made; presentWireListRow() gives it
    // the current label once it is.
    QLineEdit* field = listLabelField(values_.wires[std::size_t(index)]->id());
    if (field != nullptr && field->text() != text) replaceFieldText(field, text, true);
}

// Reports a complete list with one colour per wire, filling gaps with white. With four wires, the
// list [red], wire 2 selected and blue chosen, the owner gets red, white, blue, white. If all
// wires share one colour, it gets blue four times.
void WireSettingsPanel::setColor(const WireColor& color) {
    const int count = std::max(values_.wireCount, 0);
    std::vector<WireColor> colors;
    colors.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) colors.push_back(entryOr(values_.wireColors, i, white()));
    if (values_.allWiresSameColor) {
        std::fill(colors.begin(), colors.end(), color);
    } else if (const int selected = safeSelectedIndex(); selected < count) {
        colors[std::size_t(selected)] = color;
    }
    runUserAction(wireSettingsActionOwner, [&] {
        if (callbacks_.updateWireConfig)
            callbacks_.updateWireConfig(values_.wireCount, colors, values_.allWiresSameColor);
    });
}

// Ticking gives each wire the colour of the first one, not of the selected one: red, blue, green
// becomes red three times. Unticking hands on the list as it stands; the panel does not remember
// the colours the wires had before.
void WireSettingsPanel::setSameColor(bool same) {
    const int count = std::max(values_.wireCount, 0);
    std::vector<WireColor> colors;
    if (same) {
        colors.assign(std::size_t(count), values_.wireColors.empty() ? white() : values_.wireColors.front());
    } else {
        colors = values_.wireColors;
    }
    runUserAction(wireSettingsActionOwner, [&] {
        if (callbacks_.updateWireConfig) callbacks_.updateWireConfig(values_.wireCount, colors, same);
    });
}

// --- Refresh

void WireSettingsPanel::refresh() {
    const bool shown = values_.wireCount >= 1;
    content_->setVisible(shown);
    // The list's box first: the rows made are those of its height.
    if (shown) refreshWireList();
    // These two run for a hidden panel as well: with a count of 0 the list receives no IDs and the
    // details field loses the old label.
    synchronizeWireListLabelControllers();
    synchronizeWireLabelController();
    if (!shown) return;
    refreshGeneral();
    refreshGlobalLengths();
    refreshCrossSection();
    refreshGroups();
    refreshDetails();
}

void WireSettingsPanel::refreshGeneral() {
    const int count = values_.wireCount;
    // A count beyond the choices (files and imports can hold more) is shown
    // as an entry of its own after them, so the list never reads blank.
    const bool beyondChoices = count > maximumWireCountChoice;
    // Removes the extra entry when it is no longer needed or shows another count. Going from 57 to
    // 64 replaces it, going from 57 to 12 just removes it, and staying at 57 leaves it alone.
    if (wireCount_->count() > maximumWireCountChoice &&
        (!beyondChoices || wireCount_->itemData(maximumWireCountChoice).toInt() != count))
        wireCount_->removeItem(maximumWireCountChoice);
    // The entry count equals the number of choices only when no extra entry is left, so a second
    // one is never added.
    if (beyondChoices && wireCount_->count() == maximumWireCountChoice)
        wireCount_->addItem(QString::number(count), count);
    // Room for four digits, and for every digit of a larger count a file
    // may hold.
    const int countDigits = int(QString::number(std::max(count, 0)).size());
    // A count of 12 keeps the minimum of 4, and 12345 raises it to 5.
    if (wireCount_->minimumContentsLength() != std::max(4, countDigits))
        wireCount_->setMinimumContentsLength(std::max(4, countDigits));
    const int countIndex = count >= 1 ? wireCount_->findData(count) : -1;
    if (wireCount_->currentIndex() != countIndex) wireCount_->setCurrentIndex(countIndex);
    // Relies on the enum's values running in the order of the dropdown's entries; see labelModes.
    const int modeIndex = int(values_.wireLabelMode);
    if (labelMode_->currentIndex() != modeIndex) labelMode_->setCurrentIndex(modeIndex);
    setCheckedQuietly(shielded_, values_.wiresAreShielded);
    setCheckedQuietly(sameColor_, values_.allWiresSameColor);
    commonColor_->setVisible(values_.allWiresSameColor);
    // Set again at each refresh, because the colour shown is that of the selected wire and follows
    // the selection.
    if (values_.allWiresSameColor) {
        commonColor_->setArguments({
            .color = selectedColor(),
            .onChanged = [this](const WireColor& color) { setColor(color); },
            .colors = selectableWireColors(),
        });
    }
    setCheckedQuietly(showDimensions_, values_.showDimensionLabels);
    setCheckedQuietly(showStripTinning_, values_.showStripTinningLengths);
    QString note =
        fixedText(QStringLiteral("Stripping and tinning lengths are always included in the cut list."),
                  QStringLiteral("Abisolier- und Verzinnungslängen werden immer in der Zuschnittliste aufgeführt."));
    // The second sentence goes on a line of its own in the same label, and the whole text is
    // composed anew each time, so switching the box off removes it again.
    if (values_.showStripTinningLengths) {
        note +=
            u'\n' + fixedText(QStringLiteral("Additional dimensions may overlap other drawing elements."),
                              QStringLiteral("Zusätzliche Maßangaben können andere Zeichnungselemente überlagern."));
    }
    setTextIfChanged(stripTinningNote_, note);
}

void WireSettingsPanel::refreshGlobalLengths() {
    const GlobalLengths& global = values_.globalLengths;
    // The flags, the lengths and the setters below run in the order of the rows built in
    // buildGlobalLengths().
    const std::array<bool, 4> flags{global.sameWireLeft, global.sameWireRight, global.sameCoreLeft,
                                    global.sameCoreRight};
    const std::array<double, 4> lengths{global.wireLeft, global.wireRight, global.coreLeft, global.coreRight};
    const std::array<std::function<void(double)>*, 4> setters{
        &callbacks_.setGlobalWireLeft, &callbacks_.setGlobalWireRight, &callbacks_.setGlobalCoreLeft,
        &callbacks_.setGlobalCoreRight};
    for (std::size_t i = 0; i < flags.size(); ++i) {
        GlobalLengthRow& row = globalLengths_[i];
        setCheckedQuietly(row.same, flags[i]);
        row.value->setVisible(flags[i]);
        // The hidden editor keeps its old arguments; it gets current ones as soon as its flag is
        // set again.
        if (!flags[i]) continue;
        // Points into callbacks_ and is copied into the handler, which outlives this loop. The
        // function behind it is looked up when a value is entered.
        std::function<void(double)>* setter = setters[i];
        row.value->setArguments({
            .valueMm = lengths[i],
            .lengthDisplaySystem = values_.lengthDisplaySystem,
            .onChanged =
                [setter](double value) {
                    runUserAction(wireSettingsActionOwner, [&] {
                        if (*setter) (*setter)(value);
                    });
                },
            .label = QStringLiteral("Value"),
            .fieldKey = QStringLiteral("global-") + QString::fromLatin1(lengthNames[i]),
            .validator = nonNegativeLengthValidation,
            .invalidMessage = QStringLiteral("Enter a valid length."),
        });
    }
}

void WireSettingsPanel::refreshCrossSection() {
    setCheckedQuietly(sameCrossSection_, values_.sameCrossSection);
    globalCrossSection_->setVisible(values_.sameCrossSection);
    if (!values_.sameCrossSection) return;
    // The selected wire stands for all of them here. Without a wire, or when no area can be worked
    // out for it, the global value from values_ is shown.
    const std::shared_ptr<Wire> wire = selectedWire();
    const std::optional<double> area =
        wire ? effectiveCrossSectionMm2(wire->awg(), wire->useAwg(), wire->crossSectionMm2) : std::nullopt;
    globalCrossSection_->setArguments({
        .crossSectionMm2 = area.value_or(values_.globalCrossSectionMm2),
        .awg = wire ? wire->awg() : 0,
        .useAwg = wire && wire->useAwg(),
        .wireGaugeDisplaySystem = values_.wireGaugeDisplaySystem,
        .onChanged =
            [this](double areaMm2, std::optional<int> awg) {
                runUserAction(wireSettingsActionOwner, [&] {
                    // An AWG choice is reported as a gauge number alone and its area is left out;
                    // without one the area is reported. One change never calls both callbacks.
                    if (awg) {
                        if (callbacks_.setGlobalAwg) callbacks_.setGlobalAwg(*awg);
                    } else if (callbacks_.setGlobalCrossSection) {
                        callbacks_.setGlobalCrossSection(areaMm2);
                    }
                });
            },
        .fieldKey = QStringLiteral("global-cross-section"),
    });
}

// The count shown at the card's edge is the cable's wire count, not the number of rows made.
void WireSettingsPanel::refreshWireList() {
    wireListSection_->setTrailingText(QString::number(values_.wireCount));
    arrangeWireListRows();
}

void WireSettingsPanel::arrangeWireListRows() {
    // Label fields take their width whether or not a row is made yet: a
    // row made for the measure alone is dropped at once.
    const std::vector<WireListRow*> made = rows_->madeRows();
    // Stays empty when a real row can be measured. Otherwise it owns a row with no parent and an
    // empty ID, gone when this method returns.
    std::unique_ptr<WireListRow> measure;
    if (made.empty()) measure = std::make_unique<WireListRow>(QString(), this, nullptr);
    const WireListRow& sample = made.empty() ? *measure : *made.front();
    // The other label modes show a short fixed-width label and never stack. With a field of 104, a
    // viewport of 263 stacks the rows and one of 264 does not. Only the width counts, so the
    // height set below does not change the decision.
    const bool stacked = values_.wireLabelMode == WireLabelMode::custom &&
                         wireList_->viewport()->width() < sample.widthKeepingColourBesideField();
    const int pitch = stacked ? wireListStackedRowHeight : wireListRowHeight;
    for (WireListRow* row : made) row->setStacked(stacked);
    // Remembered before the geometry changes, so that rows made from now on get the height of the
    // new pitch.
    wireRowsStacked_ = stacked;
    rows_->placement().setRowGeometry(pitch, pitch);
    // At least one row high, at most wireListVisibleRows; beyond that the list scrolls.
    wireList_->setFixedHeight(pitch * int(std::clamp(values_.wireCount, 1, int(wireListVisibleRows))));
}

bool WireSettingsPanel::eventFilter(QObject* watched, QEvent* event) {
    // The viewport already has its new width when the Resize event arrives, so the arrangement
    // measures the right one. The event is passed on afterwards.
    if (wireList_ && watched == wireList_->viewport() && event->type() == QEvent::Resize) arrangeWireListRows();
    return QWidget::eventFilter(watched, event);
}

void WireSettingsPanel::refreshGroups() {
    // Hands over the complete state anew each time. The unit goes in as the shared lengthUnit_
    // object rather than as a value, so an open dialog can follow it. The three callbacks look
    // into callbacks_ when they are called, and an unset one is ignored.
    groups_->update({
        .wires = values_.wires,
        .groups = values_.wireGroups,
        .wireLabelMode = values_.wireLabelMode,
        .lengthDisplaySystem = lengthUnit_,
        .onCreateGroup =
            [this](WireGroupType type, const QString& name, const std::vector<QString>& wireIds,
                   GroupShieldType shieldType, double left, double right, const std::optional<QString>& drainWireId,
                   const WireGroupConstruction& construction) {
                if (callbacks_.createWireGroup)
                    callbacks_.createWireGroup(type, name, wireIds, shieldType, left, right, drainWireId, construction);
            },
        .onUpdateGroup =
            [this](const QString& groupId, WireGroupType type, const QString& name, const std::vector<QString>& wireIds,
                   GroupShieldType shieldType, double left, double right, const std::optional<QString>& drainWireId,
                   const WireGroupConstruction& construction) {
                if (callbacks_.updateWireGroup)
                    callbacks_.updateWireGroup(groupId, type, name, wireIds, shieldType, left, right, drainWireId,
                                               construction);
            },
        .onDeleteGroup =
            [this](const QString& groupId) {
                if (callbacks_.deleteWireGroup) callbacks_.deleteWireGroup(groupId);
            },
    });
}

void WireSettingsPanel::refreshDetails() {
    const int index = safeSelectedIndex();
    const QString number = QString::number(index);
    // Custom labels are not used in the title: that mode falls back to the wire's number, and
    // letters mode shows its letter.
    const QString label = automaticWireLabel(
        index, values_.wireLabelMode == WireLabelMode::letters ? WireLabelMode::letters : WireLabelMode::numbers);
    if (const QString key = QStringLiteral("wire-details-") + number; details_->objectName() != key) {
        // The card's style names the card by its key.
        details_->setObjectName(key);
        details_->setStyleSheet(cardStyleSheet(key));
    }
    details_->setTitle(fixedText(QStringLiteral("Wire ") + label + QStringLiteral(" details"),
                                              QStringLiteral("Details zu Ader ") + label));
    setKey(detailsLabel_, QStringLiteral("wire-label-") + number);

    // The opposite condition to that of commonColor_, so exactly one of the two pickers is
    // offered; both end in setColor().
    wireColor_->setVisible(!values_.allWiresSameColor);
    setKey(wireColor_, QStringLiteral("wire-color-") + number);
    if (!values_.allWiresSameColor) {
        wireColor_->setArguments({
            .color = selectedColor(),
            .onChanged = [this](const WireColor& color) { setColor(color); },
            .colors = selectableWireColors(),
        });
    }

    const std::shared_ptr<Wire> wire = selectedWire();
    // The editors stay while the ID stays, even if the wire's index changes, so a refresh during
    // typing does not throw them away.
    if (detailEditors_ != nullptr && (!wire || detailEditors_->wireId() != wire->id())) {
        detailsLayout_->removeWidget(detailEditors_);
        detailEditors_->hide();
        // Deleted later, not at once, because a refresh may be started from a callback of one of
        // these very editors. Until then the old set is out of the layout and hidden.
        detailEditors_->deleteLater();
        detailEditors_ = nullptr;
    }
    // Without a wire the card keeps just its label field and colour picker.
    if (!wire) return;
    if (detailEditors_ == nullptr) {
        detailEditors_ = new WireDetailEditors(wire->id(), details_);
        detailsLayout_->addWidget(detailEditors_);
    }

    // One row per length editor. The lengths pointer is read only within this call; the report
    // pointer leads into callbacks_ and is kept by the handler.
    struct LengthRow {
        const char* english;
        const char* german;
        const std::vector<double>* lengths;
        double fallback;
        bool disabled;
        std::function<void(int, double)>* report;
    };
    const GlobalLengths& global = values_.globalLengths;
    // The fallbacks, 80 for the first two and 15 for the last two, are shown for a wire that has
    // no entry in the list concerned. A length governed by a global flag stays visible but cannot
    // be edited, and it still shows the wire's own value.
    const std::array<LengthRow, 4> rows{{
        {"Side A breakout length", "Drahtisolierungslänge Seite A", &values_.leftLengths, 80, global.sameWireLeft,
         &callbacks_.setWireLeftLength},
        {"Side B breakout length", "Drahtisolierungslänge Seite B", &values_.rightLengths, 80, global.sameWireRight,
         &callbacks_.setWireRightLength},
        {"Breakout left", "Drahtisolierung links", &values_.coreLeftLengths, 15, global.sameCoreLeft,
         &callbacks_.setWireCoreLeftLength},
        {"Breakout right", "Drahtisolierung rechts", &values_.coreRightLengths, 15, global.sameCoreRight,
         &callbacks_.setWireCoreRightLength},
    }};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const LengthRow& row = rows[i];
        // Copied out of the row because the handler outlives this table; capturing the row by
        // reference would leave it dangling.
        std::function<void(int, double)>* report = row.report;
        // The handler reports the index valid at this refresh. When the wire moves from 2 to 1,
        // the same editors stay and the next refresh gives them a handler for 1.
        detailEditors_->lengths[i]->setArguments({
            .valueMm = entryOr(*row.lengths, index, row.fallback),
            .lengthDisplaySystem = values_.lengthDisplaySystem,
            .onChanged =
                [report, index](double value) {
                    runUserAction(wireSettingsActionOwner, [&] {
                        if (*report) (*report)(index, value);
                    });
                },
            .label = fixedText(QString::fromUtf8(row.english), QString::fromUtf8(row.german)),
            .fieldKey = QString::fromLatin1(lengthNames[i]) + u'-' + number,
            .enabled = !row.disabled,
            .validator = nonNegativeLengthValidation,
            .invalidMessage = QStringLiteral("Enter a valid length."),
        });
    }

    detailEditors_->crossSection->setVisible(!values_.sameCrossSection);
    if (!values_.sameCrossSection) {
        // Shows the area worked out from the wire's gauge settings, or its stored area if there is
        // none. Unlike the common editor, this one reports area and AWG together in a single
        // callback.
        detailEditors_->crossSection->setArguments({
            .crossSectionMm2 = effectiveCrossSectionMm2(wire->awg(), wire->useAwg(), wire->crossSectionMm2)
                                   .value_or(wire->crossSectionMm2),
            .awg = wire->awg(),
            .useAwg = wire->useAwg(),
            .wireGaugeDisplaySystem = values_.wireGaugeDisplaySystem,
            .onChanged =
                [this, index](double areaMm2, std::optional<int> awg) {
                    runUserAction(wireSettingsActionOwner, [&] {
                        if (callbacks_.setWireCrossSection) callbacks_.setWireCrossSection(index, areaMm2, awg);
                    });
                },
            .fieldKey = QStringLiteral("wire-cross-section-") + number,
        });
    }

    // Set at each refresh with a wire, whatever common settings are on. The editor is given only
    // the reviews picked out for this wire's ID; shield changes go out by the wire's index,
    // reviews by their own ID.
    detailEditors_->shield->setArguments({
        .wireId = wire->id(),
        .shield = wire->individualShield,
        .lengthDisplaySystem = values_.lengthDisplaySystem,
        .reviews = legacyShieldReviewsForWire(values_.shieldReviews, wire->id()),
        .onChanged =
            [this, index](const std::optional<IndividualWireShield>& shield) {
                if (callbacks_.setIndividualWireShield) callbacks_.setIndividualWireShield(index, shield);
            },
        .onAcknowledgeReview =
            [this](const QString& reviewId) {
                if (callbacks_.acknowledgeEngineeringReview) callbacks_.acknowledgeEngineeringReview(reviewId);
            },
        .onResolveReview =
            [this](const QString& reviewId) {
                if (callbacks_.resolveEngineeringReview) callbacks_.resolveEngineeringReview(reviewId);
            },
    });
}

}  // namespace veltrion
