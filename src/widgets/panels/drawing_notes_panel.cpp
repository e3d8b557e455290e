/*
 * Lets the user list, add, edit, reassign and delete a project's drawing notes from a side panel.
 * Opening a note copies it into a draft; input handlers change that draft or the text beside it,
 * and apply checks the result and hands it to the page through the config callbacks. The state
 * holds no widgets: after a step it calls back into the panel's refresh, which reads the state
 * again and writes it into the tiles and the editor card. A counter of loads tells the panel when
 * the coordinate fields belong to an earlier load and must be made anew. The widgets have to exist
 * before the state is created and the first refresh runs.
 */
#include "widgets/panels/drawing_notes_panel.h"

#include "models/cable.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "widgets/app_theme.h"
#include "widgets/editor_text.h"
#include "widgets/fixed_text.h"
#include "widgets/keyed_widget_list.h"
#include "widgets/layout/app_icons.h"
#include "widgets/length_editor.h"
#include "widgets/panels/panel_header.h"
#include "widgets/wrapping_push_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace veltrion {

namespace {

// Shared by the anchor check in apply and by the length editors' own invalid-input message, so
// both use the same wording.
const QString finiteNumberMessage = QStringLiteral("Enter a finite number.");

// Both wordings travel together because refreshEditor hands the pair to fixedText on each refresh.
struct CoordinateLabel {
    QString english;
    QString german;
};

// A name that matches none of the comparisons gets the Y offset label. A further coordinate
// therefore needs its own branch here, in withCoordinate and in drawingNoteCoordinate, or it would
// silently act as offsetY.
CoordinateLabel coordinateLabel(const QString& name) {
    if (name == drawing_note_field::anchor)
        return {QStringLiteral("Anchor from Side A"), QStringLiteral("Ankerposition ab Seite A")};
    if (name == drawing_note_field::transverse)
        return {QStringLiteral("Anchor transverse offset"), QStringLiteral("Querversatz des Ankers")};
    if (name == drawing_note_field::offsetX)
        return {QStringLiteral("Textbox X offset"), QStringLiteral("Textfeldversatz X")};
    return {QStringLiteral("Textbox Y offset"), QStringLiteral("Textfeldversatz Y")};
}

// Returns a changed copy and leaves the given note as it was. The mapping from name to field must
// mirror drawingNoteCoordinate, because commitCoordinate writes through this one and compares
// through the other.
DrawingNote withCoordinate(const DrawingNote& note, const QString& name, double valueMm) {
    if (name == drawing_note_field::anchor) return note.copyWith({.anchorPositionMm = valueMm});
    if (name == drawing_note_field::transverse) return note.copyWith({.anchorTransverseOffsetMm = valueMm});
    if (name == drawing_note_field::offsetX) return note.copyWith({.textBoxOffsetXMm = valueMm});
    return note.copyWith({.textBoxOffsetYMm = valueMm});
}

// QColor::name gives the #rrggbb form, without alpha, which can be put straight into a style
// sheet.
QString warningColorName() {
    return QColor::fromRgba(appWarningColor).name();
}

// The key becomes the object name, by which the label can be looked up among the panel's children.
QLabel* makeWarningLabel(const QString& key, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(key);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(warningColorName()));
    return label;
}

// sizeHint and paintEvent both build on this padding; changing it in one place only would put the
// text out of step with the tile's height.
constexpr int tilePadding = 10;
constexpr int tileIconSize = 20;

}  // namespace

// The order here is the order in which the fields are stacked in the editor. The list is built on
// the first call and the same one is returned afterwards.
const std::vector<QString>& drawingNoteCoordinateNames() {
    static const std::vector<QString> names{drawing_note_field::anchor, drawing_note_field::transverse,
                                            drawing_note_field::offsetX, drawing_note_field::offsetY};
    return names;
}

// The reading counterpart of withCoordinate, with the same fallback: an unmatched name reads the Y
// offset.
double drawingNoteCoordinate(const DrawingNote& note, const QString& name) {
    if (name == drawing_note_field::anchor) return note.anchorPositionMm();
    if (name == drawing_note_field::transverse) return note.anchorTransverseOffsetMm();
    if (name == drawing_note_field::offsetX) return note.textBoxOffsetXMm();
    return note.textBoxOffsetYMm();
}

// For display only; the stored text keeps its line breaks. A text of "  Cut\n\n here " shows as
// "Cut here", which also gives the tile's QTextLayout the single paragraph it works on.
QString drawingNoteTileText(const QString& text) {
    const QString collapsed = text.simplified();
    return collapsed.isEmpty() ? QStringLiteral("(Empty note)") : collapsed;
}

// --- State.

DrawingNotesPanelState::DrawingNotesPanelState(DrawingNotesPanelConfig config, std::function<void()> rebuild)
    : config_(std::move(config)), rebuild_(std::move(rebuild)) {}

DrawingNotesPanelState::~DrawingNotesPanelState() {
    // The page must not go on refusing to drag a note whose editor is gone.
    runUserAction("Drawing notes", [&] {
        // With no note open the id is empty, and the callback is still called with it.
        if (config_.setDrawingNoteDraftState) config_.setDrawingNoteDraftState(selectedNoteId_, false);
    });
}

// Without a callback this does nothing, so the state also works with no view attached.
void DrawingNotesPanelState::rebuild() const {
    if (rebuild_) rebuild_();
}

// Null both without a project and for a project that has no run, so callers test the result before
// using it.
std::shared_ptr<CableRun> DrawingNotesPanelState::primaryRun() const {
    return config_.project ? config_.project->primaryCableRunOrNull() : nullptr;
}

// With no primary run, every note counts as misassigned. The editor then shows the warning but no
// reassign button, since there is nothing to assign to.
bool DrawingNotesPanelState::isMisassigned(const DrawingNote& note) const {
    const std::shared_ptr<CableRun> run = primaryRun();
    return !run || note.cableRunId() != run->id();
}

// The draft's own text stays as loaded while the user types into text_, so typing the old text
// back makes the draft clean again. Pending names count although their values have not reached the
// draft.
bool DrawingNotesPanelState::isDraftDirty() const {
    if (!draft_) return false;
    return text_ != draft_->text() || !changedCoordinates_.empty() || !pendingCoordinates_.empty();
}

// The page gets the current answer, not a change event, so repeated calls with the same value are
// to be expected.
void DrawingNotesPanelState::notifyDraftState() const {
    if (config_.setDrawingNoteDraftState) config_.setDrawingNoteDraftState(selectedNoteId_, isDraftDirty());
}

void DrawingNotesPanelState::setConfig(DrawingNotesPanelConfig config) {
    // Compared before the move below, which overwrites the old unit.
    const bool unitChanged = config.lengthDisplaySystem != config_.lengthDisplaySystem;
    config_ = std::move(config);
    if (unitChanged && !pendingCoordinates_.empty()) {
        // The fields show the values in the new unit; what was typed in the
        // old one is gone.
        pendingCoordinates_.clear();
        notifyDraftState();
    }
    // A note being added is not in the project yet. The search below would not find it and would
    // close the editor on the user's input.
    if (adding_) return;
    std::optional<DrawingNote> stored;
    if (selectedNoteId_ && config_.project) {
        for (const DrawingNote& note : config_.project->drawingNotes()) {
            if (note.id() == *selectedNoteId_) {
                // Copied out, so that the value outlives the list being searched.
                stored = note;
                break;
            }
        }
    }
    if (!stored) {
        // The open note was removed elsewhere, or there is no project any more.
        if (selectedNoteId_ || draft_) clearSelection();
        return;
    }
    // A clean draft follows the project: if the anchor was dragged from 100 to 150 mm in the
    // drawing, the editor takes 150. A dirty draft keeps the user's input instead. No rebuild is
    // asked for, as the panel refreshes after this call.
    if (!(draft_ && *stored == *draft_) && !isDraftDirty()) loadDraft(*stored, false, false);
}

// Replaces whatever was open, including changes not applied. It reports twice: first for the note
// being left, then for the one now open.
void DrawingNotesPanelState::loadDraft(const DrawingNote& note, bool adding, bool rebuild) {
    // Must come before the id changes; otherwise the page would go on holding the previous note as
    // having unapplied changes.
    if (config_.setDrawingNoteDraftState) config_.setDrawingNoteDraftState(selectedNoteId_, false);
    selectedNoteId_ = note.id();
    draft_ = note;
    // Stays fixed while the draft changes, so that commitCoordinate can tell whether a value is
    // back where it began.
    baseline_ = note;
    adding_ = adding;
    fieldErrors_.clear();
    text_ = note.text();
    changedCoordinates_.clear();
    pendingCoordinates_.clear();
    // Counts a reload of the same note too, because its fields may hold typed text that no longer
    // applies.
    ++loadCount_;
    if (config_.setDrawingNoteDraftState) config_.setDrawingNoteDraftState(selectedNoteId_, false);
    // The parameter hides the method of the same name, hence the explicit this.
    if (rebuild) this->rebuild();
}

// The new note lives only in the draft until apply. Without a primary run nothing happens, because
// the note is constructed with that run's id.
void DrawingNotesPanelState::startAdd() {
    const std::shared_ptr<CableRun> run = primaryRun();
    if (!run) return;
    loadDraft(DrawingNote(run->id()), true);
}

// Only text_ changes here. The draft's text is left alone because isDraftDirty compares against
// it; apply joins the two.
void DrawingNotesPanelState::setText(const QString& text) {
    text_ = text;
    notifyDraftState();
}

// Tracks fields holding typed input that is not committed yet. While the set has entries the Apply
// button is disabled, so the rebuild is needed to switch it.
void DrawingNotesPanelState::coordinateDraftChanged(const QString& name, bool pending) {
    if (pending)
        pendingCoordinates_.insert(name);
    else
        pendingCoordinates_.erase(name);
    rebuild();
    notifyDraftState();
}

// Takes a finished value into the draft. With a baseline of 120, committing 150 marks the
// coordinate as changed, and committing 120 again removes the mark. The pending set is not touched
// here; coordinateDraftChanged maintains it.
void DrawingNotesPanelState::commitCoordinate(const QString& name, double valueMm) {
    if (!draft_ || !baseline_) return;
    draft_ = withCoordinate(*draft_, name, valueMm);
    const double before = drawingNoteCoordinate(*baseline_, name);
    // A not-a-number value never equals the baseline.
    if (valueMm == before)
        changedCoordinates_.erase(name);
    else
        changedCoordinates_.insert(name);
    // The message described the value just replaced. Errors of other fields stay until they are
    // dealt with themselves.
    fieldErrors_.erase(name);
    rebuild();
    notifyDraftState();
}

// Changes the run id in the draft only; the project sees it after apply. The reference error goes
// at once, since the draft now matches the run it was checked against.
void DrawingNotesPanelState::reassignDraft() {
    const std::shared_ptr<CableRun> run = primaryRun();
    if (!run || !draft_) return;
    draft_ = draft_->copyWith({.cableRunId = run->id()});
    fieldErrors_.erase(drawing_note_field::reference);
    rebuild();
}

// Checks the draft in two stages, first field by field and then as part of the whole list, and
// changes the project only through the callbacks. A failed check leaves the draft open with its
// messages.
void DrawingNotesPanelState::apply() {
    const std::shared_ptr<CableRun> run = primaryRun();
    if (!draft_ || !run) return;
    std::map<QString, QString> errors;
    // Trimming serves this test only: a text of blanks is refused, but an accepted text is stored
    // with its outer white space.
    if (text_.trimmed().isEmpty()) errors[drawing_note_field::text] = QStringLiteral("Enter note text.");
    if (!std::isfinite(draft_->anchorPositionMm())) errors[drawing_note_field::anchor] = finiteNumberMessage;
    if (draft_->cableRunId() != run->id())
        errors[drawing_note_field::reference] = QStringLiteral("This note does not reference the primary CableRun.");
    // The three offsets stop the apply without adding a message to the map; only the anchor gets
    // one here.
    if (!errors.empty() || !std::isfinite(draft_->anchorTransverseOffsetMm()) ||
        !std::isfinite(draft_->textBoxOffsetXMm()) || !std::isfinite(draft_->textBoxOffsetYMm())) {
        // The map is replaced as a whole, so messages for fields that have been corrected
        // disappear.
        fieldErrors_ = std::move(errors);
        rebuild();
        return;
    }
    const DrawingNote note = draft_->copyWith({.text = text_});
    std::vector<DrawingNote> notes;
    // Builds the list as it would stand after the edit: the old version is left out by id and the
    // new one appended. For an added note nothing matches and it is simply appended. The list
    // serves validation only, so its changed order reaches nobody.
    for (const DrawingNote& existing : config_.project->drawingNotes())
        if (existing.id() != note.id()) notes.push_back(existing);
    notes.push_back(note);
    if (!validateDrawingNotes(notes, run->id(), run->cable()->length).isValid()) {
        fieldErrors_[drawing_note_field::form] = QStringLiteral("The Drawing Note contains invalid project data.");
        rebuild();
        return;
    }
    // adding_ is still set during the callback, so a setConfig arriving from inside it returns
    // early and leaves the draft alone.
    if (adding_) {
        if (config_.addDrawingNote) config_.addDrawingNote(note);
    } else if (config_.updateDrawingNote) {
        config_.updateDrawingNote(note.id(), note);
    }
    // The applied note becomes the new baseline and the draft is clean. After an add this also
    // turns the editor from adding to editing the same note.
    loadDraft(note, false);
}

void DrawingNotesPanelState::deleteSelected() {
    if (!selectedNoteId_) return;
    // Copied because clearSelection empties the optional that holds it.
    const QString noteId = *selectedNoteId_;
    // The editor closes before the project changes, so a configuration arriving during the removal
    // finds no open note to look for.
    clearSelection();
    rebuild();
    if (config_.removeDrawingNote) config_.removeDrawingNote(noteId);
}

// Does not rebuild; deleteSelected does so itself and the panel refreshes after setConfig. text_
// keeps its old value, which the next loadDraft overwrites.
void DrawingNotesPanelState::clearSelection() {
    // Reported while the id is still known, so that the page releases the right note.
    if (config_.setDrawingNoteDraftState) config_.setDrawingNoteDraftState(selectedNoteId_, false);
    selectedNoteId_.reset();
    draft_.reset();
    baseline_.reset();
    adding_ = false;
    fieldErrors_.clear();
    changedCoordinates_.clear();
    pendingCoordinates_.clear();
}

// --- Tile.

DrawingNoteTile::DrawingNoteTile(const QString& noteId, QWidget* parent) : QAbstractButton(parent) {
    setObjectName(QStringLiteral("drawing-note-tile-") + noteId);
    setCursor(Qt::PointingHandCursor);
    // The height is fixed to the size hint, while the width follows the column.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DrawingNoteTile::setTile(const QString& text, bool selected, bool misassigned) {
    // A refresh passes over the tiles even when only the editor changed; this spares the unchanged
    // ones a repaint.
    if (text == this->text() && selected == selected_ && misassigned == misassigned_) return;
    setText(text);
    selected_ = selected;
    misassigned_ = misassigned;
    update();
}

// Reserves two lines even for a short text, so tiles with the same font are equally high. With a
// line spacing of 16 the height is 2 * 16 + 2 * 10 = 52.
QSize DrawingNoteTile::sizeHint() const {
    return {DrawingNotesPanel::panelWidth - 32, 2 * fontMetrics().lineSpacing() + 2 * tilePadding};
}

void DrawingNoteTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts a one-pixel outline on pixel centres, which keeps it crisp and
    // inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The warning colour wins over the selection colour. A tile that is both still shows its
    // selection through the fill and the pencil.
    const QColor border = misassigned_ ? QColor::fromRgba(appWarningColor)
                          : selected_  ? QColor::fromRgba(appLightColorScheme.primary)
                                       : QColor::fromRgba(appLightColorScheme.outlineVariant);
    painter.setPen(QPen(border, misassigned_ || selected_ ? 1.5 : 1));
    painter.setBrush(selected_ ? QColor::fromRgba(appLightColorScheme.primaryContainer) : QColor(Qt::white));
    painter.drawRoundedRect(box, 8, 8);

    const QColor iconColor = misassigned_ ? QColor::fromRgba(appWarningColor) : primaryColor();
    const int iconTop = (height() - tileIconSize) / 2;
    appIcon(misassigned_ ? AppIconRole::linkOff : AppIconRole::stickyNote, iconColor)
        .paint(&painter, QRect(tilePadding, iconTop, tileIconSize, tileIconSize));
    // Right limit of the text, moved left for the pencil. In a tile 328 wide it is 318, or 290
    // when selected; with the text starting at 40 that leaves 278 or 250.
    int right = width() - tilePadding;
    if (selected_) {
        right -= tileIconSize;
        appIcon(AppIconRole::pencil, primaryColor()).paint(&painter, QRect(right, iconTop, tileIconSize, tileIconSize));
        right -= 8;
    }
    const int left = tilePadding + tileIconSize + 10;
    // A negative width in a very narrow tile is cut to zero.
    const int textWidth = std::max(0, right - left);

    // Two lines at most; what does not fit ends in an ellipsis.
    const QFontMetrics metrics = fontMetrics();
    QTextLayout layout(text(), font());
    layout.beginLayout();
    QStringList lines;
    for (int index = 0; index < 2; ++index) {
        QTextLine line = layout.createLine();
        // createLine returns an invalid line once the text is used up, so a short text yields one
        // line.
        if (!line.isValid()) break;
        line.setLineWidth(textWidth);
        // The second line takes the whole rest of the text rather than what fits, so that
        // elidedText sees the overflow and adds the ellipsis. The first line loses the blank at
        // which it was broken.
        if (index == 1)
            lines << metrics.elidedText(text().mid(line.textStart()), Qt::ElideRight, textWidth);
        else
            lines << text().mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    painter.setPen(QColor::fromRgba(appLightColorScheme.onSurface));
    const int lineHeight = metrics.lineSpacing();
    // Centres the block of lines: in a tile 52 high with 16 per line, one line starts at 18 and
    // two start at 10.
    int top = (height() - int(lines.size()) * lineHeight) / 2;
    for (const QString& line : lines) {
        painter.drawText(QRect(left, top, textWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
        top += lineHeight;
    }
}

// --- Panel.

DrawingNotesPanel::DrawingNotesPanel(DrawingNotesPanelConfig config, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("drawing-notes-panel"));
    const PanelFrame frame = buildPanelFrame(*this, panelWidth);
    title_ = frame.header.title;
    subtitle_ = frame.header.subtitle;
    QVBoxLayout* body = addScrollingColumn(frame.layout, this, QStringLiteral("drawing-notes-scroll"), 10);
    // The column's layout sits on the scrolled widget, which becomes the parent of the labels and
    // the add button.
    QWidget* content = body->parentWidget();
    noPrimary_ = makeWarningLabel(QStringLiteral("drawing-notes-no-primary"), content);
    noPrimary_->setText(QStringLiteral("A primary CableRun is required to add a Drawing Note."));
    body->addWidget(noPrimary_);
    empty_ = new QLabel(content);
    empty_->setObjectName(QStringLiteral("drawing-notes-empty"));
    setMutedText(empty_);
    body->addWidget(empty_);
    tileLayout_ = new QVBoxLayout;
    tileLayout_->setSpacing(8);
    body->addLayout(tileLayout_);
    tiles_ = std::make_unique<KeyedWidgetList<DrawingNoteTile>>(tileLayout_);
    add_ = new WrappingPushButton(addIcon(primaryColor()), QString(), content);
    add_->setObjectName(QStringLiteral("add-drawing-note"));
    body->addWidget(add_, 0, Qt::AlignLeft);
    buildEditor(body);
    body->addStretch(1);

    // Created after the widgets, because refresh dereferences state_ and writes into them. The
    // state's constructor does not call back, so the first refresh is the explicit one below.
    state_ = std::make_unique<DrawingNotesPanelState>(std::move(config), [this] { refresh(); });
    connect(add_, &QPushButton::clicked, this, [this] { state_->startAdd(); });
    refresh();
}

// Defined here because the header only declares KeyedWidgetList, and destroying the unique_ptr to
// it needs the complete type.
DrawingNotesPanel::~DrawingNotesPanel() = default;

// Lays out the card once; its texts and visibility come from refreshEditor. state_ does not exist
// yet at this point, so the handlers connected here use it only when they fire.
void DrawingNotesPanel::buildEditor(QVBoxLayout* column) {
    editor_ = new QFrame;
    column->addWidget(editor_);
    auto* layout = new QVBoxLayout(editor_);
    layout->setContentsMargins(14, 12, 14, 14);
    layout->setSpacing(10);
    editorTitle_ = makeCardTitle(QString(), editor_);
    layout->addWidget(editorTitle_);
    orphanWarning_ = makeWarningLabel(QStringLiteral("drawing-note-orphan-warning"), editor_);
    layout->addWidget(orphanWarning_);
    reassign_ = new WrappingPushButton(editor_);
    reassign_->setObjectName(QStringLiteral("reassign-drawing-note"));
    reassign_->setFlat(true);
    layout->addWidget(reassign_, 0, Qt::AlignLeft);

    textCaption_ = makeCaptionLabel(QString(), editor_);
    layout->addWidget(textCaption_);
    text_ = new QPlainTextEdit(editor_);
    text_->setObjectName(QStringLiteral("drawing-note-text"));
    // Tab leaves the field instead of inserting a tab character.
    text_->setTabChangesFocus(true);
    // Room for four lines (at least three are asked for); longer texts
    // scroll inside the field.
    text_->setFixedHeight(4 * text_->fontMetrics().lineSpacing() + 2 * 11 + 4);
    layout->addWidget(text_);
    textError_ = makeErrorLabel(editor_);
    layout->addWidget(textError_);

    // Left empty here; recreateCoordinateEditors fills it when a note is loaded.
    coordinateLayout_ = new QVBoxLayout;
    coordinateLayout_->setSpacing(10);
    layout->addLayout(coordinateLayout_);
    coordinateHelp_ = makeHelpLabel(editor_);
    coordinateHelp_->setObjectName(QStringLiteral("drawing-note-coordinate-help"));
    layout->addWidget(coordinateHelp_);
    referenceError_ = makeWarningLabel(QStringLiteral("drawing-note-reference-error"), editor_);
    layout->addWidget(referenceError_);
    formError_ = makeWarningLabel(QStringLiteral("drawing-note-form-error"), editor_);
    layout->addWidget(formError_);

    auto* actions = new QHBoxLayout;
    apply_ = new WrappingPushButton(editor_);
    apply_->setObjectName(QStringLiteral("apply-drawing-note"));
    apply_->setDefault(true);
    delete_ = new QToolButton(editor_);
    delete_->setObjectName(QStringLiteral("delete-drawing-note"));
    delete_->setIcon(deleteIcon(errorColor()));
    delete_->setAutoRaise(true);
    actions->addWidget(apply_);
    actions->addStretch(1);
    actions->addWidget(delete_);
    layout->addLayout(actions);

    connect(reassign_, &QPushButton::clicked, this, [this] { state_->reassignDraft(); });
    connect(apply_, &QPushButton::clicked, this, [this] { runUserAction("Drawing notes", [&] { state_->apply(); }); });
    connect(delete_, &QToolButton::clicked, this,
            [this] { runUserAction("Drawing notes", [&] { state_->deleteSelected(); }); });
    connect(text_, &QPlainTextEdit::textChanged, this, [this] {
        // Text set by refreshEditor also emits textChanged and must not be taken for the user's
        // typing.
        if (settingText_ || !state_->draft()) return;
        runUserAction("Drawing notes", [&] { state_->setText(text_->toPlainText()); });
    });
}

// The state does not rebuild on a new configuration, so the refresh has to follow here.
void DrawingNotesPanel::setConfig(DrawingNotesPanelConfig config) {
    state_->setConfig(std::move(config));
    refresh();
}

// Writes the complete state into the widgets without tracking what changed, so it can be called
// after any step.
void DrawingNotesPanel::refresh() {
    const DrawingNotesPanelState& state = *state_;
    const std::vector<DrawingNote> notes =
        state.config().project ? state.config().project->drawingNotes() : std::vector<DrawingNote>{};
    const bool hasRun = state.primaryRun() != nullptr;

    title_->setText(screenText(QStringLiteral("Drawing Notes")));
    subtitle_->setText(fixedText(QStringLiteral("Positioned annotations with leader arrows"),
                                 QStringLiteral("Positionierte Zeichnungshinweise mit Hinweislinien")));
    noPrimary_->setVisible(!hasRun);
    empty_->setText(
        fixedText(QStringLiteral("No Drawing Notes configured."), QStringLiteral("Keine Zeichnungshinweise konfiguriert.")));
    // While a first note is being added, its editor card stands in for the empty message.
    empty_->setVisible(notes.empty() && !state.adding());

    std::vector<QString> ids;
    ids.reserve(notes.size());
    for (const DrawingNote& note : notes) ids.push_back(note.id());
    // The first function makes the tile for an id, the second fills the tile at a position. ids
    // was built from notes in order, so the position is valid in both.
    tiles_->sync(
        ids,
        [this](const QString& id) {
            auto* tile = new DrawingNoteTile(id);
            connect(tile, &QAbstractButton::clicked, this, [this, id] {
                if (!state_->config().project) return;
                // The note is looked up at the click, because it may have changed since the tile
                // was made. An id no longer in the project does nothing.
                for (const DrawingNote& note : state_->config().project->drawingNotes())
                    if (note.id() == id) return state_->loadDraft(note, false);
            });
            return tile;
        },
        [&](DrawingNoteTile& tile, int index) {
            const DrawingNote& note = notes[std::size_t(index)];
            tile.setTile(drawingNoteTileText(note.text()),
                         state.selectedNoteId() == note.id() && !state.adding(), state.isMisassigned(note));
        });

    add_->setText(screenText(QStringLiteral("Add Drawing Note")));
    add_->setEnabled(hasRun);
    refreshEditor();
}

// Needs an open draft, which refreshEditor has checked. The new fields start with value and unit
// only; refreshEditor adds their callbacks, labels and errors right after.
void DrawingNotesPanel::recreateCoordinateEditors() {
    for (auto& [name, editor] : coordinates_) {
        coordinateLayout_->removeWidget(editor);
        editor->hide();
        // Out of the panel at once, so that nothing finds it by its key.
        editor->setParent(nullptr);
        // Deletion waits for the event loop, so a field whose own handler led here is not
        // destroyed while that handler runs.
        editor->deleteLater();
    }
    coordinates_.clear();
    for (const QString& name : drawingNoteCoordinateNames()) {
        const DrawingNote& draft = *state_->draft();
        auto* editor = new LengthEditor({.valueMm = drawingNoteCoordinate(draft, name),
                                         .lengthDisplaySystem = state_->config().lengthDisplaySystem},
                                        editor_);
        editor->setObjectName(QStringLiteral("drawing-note-") + name + QStringLiteral("-editor"));
        coordinateLayout_->addWidget(editor);
        coordinates_[name] = editor;
    }
}

void DrawingNotesPanel::refreshEditor() {
    const DrawingNotesPanelState& state = *state_;
    if (!state.draft()) {
        editor_->hide();
        return;
    }
    const DrawingNote& draft = *state.draft();
    // Fields of an earlier note must not keep what was typed into them.
    if (shownLoadCount_ != state.loadCount()) {
        shownLoadCount_ = state.loadCount();
        recreateCoordinateEditors();
    }
    const bool misassigned = state.isMisassigned(draft);
    const QString key = QStringLiteral("drawing-note-editor-") + draft.id();
    editor_->setObjectName(key);
    // The rule selects the card by its object name, so the border does not spread to the child
    // widgets. Name and rule therefore have to change together.
    editor_->setStyleSheet(
        QStringLiteral("#%1 { background: white; border: 1px solid %2; border-radius: 12px; }")
            .arg(key, misassigned ? warningColorName() : QColor::fromRgba(appLightColorScheme.outlineVariant).name()));
    editorTitle_->setText(state.adding()
                              ? fixedText(QStringLiteral("New Drawing Note"), QStringLiteral("Neue Zeichnungsnotiz"))
                              : fixedText(QStringLiteral("Edit Drawing Note"), QStringLiteral("Zeichnungsnotiz bearbeiten")));
    orphanWarning_->setText(fixedText(QStringLiteral("Invalid CableRun reference: "),
                                      QStringLiteral("Ungültige CableRun-Referenz: ")) +
                            draft.cableRunId());
    orphanWarning_->setVisible(misassigned);
    reassign_->setText(screenText(QStringLiteral("Assign to current primary CableRun")));
    reassign_->setVisible(misassigned && state.primaryRun() != nullptr);

    textCaption_->setText(screenText(QStringLiteral("Note text")));
    // Written only when different: setPlainText resets the cursor and the undo history, which
    // would disturb someone who is typing.
    if (text_->toPlainText() != state.text()) {
        // Set around the write so that the textChanged handler ignores it.
        settingText_ = true;
        text_->setPlainText(state.text());
        text_->moveCursor(QTextCursor::End);
        settingText_ = false;
    }
    // An empty string means there is no error for that name.
    const auto error = [&](const QString& name) {
        const auto found = state.fieldErrors().find(name);
        return found == state.fieldErrors().end() ? QString() : found->second;
    };
    showLineText(textError_, error(drawing_note_field::text));

    for (const QString& name : drawingNoteCoordinateNames()) {
        const CoordinateLabel label = coordinateLabel(name);
        const QString fieldError = error(name);
        // at() relies on the fields having been created from the same list of names. Passing the
        // arguments on each refresh brings a changed unit, value or error to existing fields, and
        // the callbacks hold their own copy of the name.
        coordinates_.at(name)->setArguments({
            .valueMm = drawingNoteCoordinate(draft, name),
            .lengthDisplaySystem = state.config().lengthDisplaySystem,
            .onChanged = [this, name](double valueMm) { state_->commitCoordinate(name, valueMm); },
            .label = fixedText(label.english, label.german),
            .fieldKey = QStringLiteral("drawing-note-") + name,
            .enabled = true,
            .onDraftChanged = [this, name](bool pending) { state_->coordinateDraftChanged(name, pending); },
            .errorText = fieldError.isEmpty() ? std::nullopt : std::optional<QString>(fieldError),
            .invalidMessage = finiteNumberMessage,
        });
    }
    coordinateHelp_->setText(fixedText(
        QStringLiteral("Anchor is measured from Side A along the raw cable. +X points toward Side B; +Y points downward."),
        QStringLiteral("Ankerposition ab Seite A entlang des Kabelmantels. +X zeigt in Richtung Seite B, +Y nach unten.")));
    coordinateHelp_->show();
    referenceError_->setText(error(drawing_note_field::reference));
    referenceError_->setVisible(!referenceError_->text().isEmpty());
    formError_->setText(error(drawing_note_field::form));
    formError_->setVisible(!formError_->text().isEmpty());

    apply_->setText(state.adding() ? fixedText(QStringLiteral("Add Note"), QStringLiteral("Notiz hinzufügen"))
                                   : fixedText(QStringLiteral("Apply"), QStringLiteral("Anwenden")));
    // Typed input that is not committed is missing from the draft, so applying now would leave it
    // out.
    apply_->setEnabled(state.pendingCoordinates().empty());
    delete_->setToolTip(screenText(QStringLiteral("Delete Drawing Note")));
    // A note being added is not in the project, so there is nothing to delete.
    delete_->setVisible(!state.adding());
    editor_->show();
}

void DrawingNotesPanel::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    paintPanelRightBorder(*this);
}

}  // namespace veltrion
