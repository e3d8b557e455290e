/*
 * Shows a project's electrical splices in a settings panel and lets the user add, edit and remove
 * them. splicesSettingsValues gathers what the panel needs into one struct; the panel keeps it,
 * and setValues swaps it and calls refresh, which redoes the problem summary and brings the cards
 * in line with the splices. openEditor copies those values into a dialog, where a choice of wire
 * or side and an added or removed row first change ElectricalSpliceDialogState, after which the
 * dialog's refresh writes rows, messages and the confirm button from that state. The panel doesn't
 * edit its own splice list: drafts and deletions go to the callbacks, and the cards change with
 * the next setValues.
 */
#include "widgets/panels/splices_settings_panel.h"

#include "l10n/app_localizations.h"
#include "l10n/app_localizations_context.h"
#include "models/cable.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "widgets/app_theme.h"
#include "widgets/dialog_parts.h"
#include "widgets/editor_text.h"
#include "widgets/fixed_text.h"
#include "widgets/keyed_widget_list.h"
#include "widgets/panels/panel_parts.h"
#include "widgets/wrapping_push_button.h"
#include "widgets/wrapping_combo_box.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace veltrion {

namespace {

constexpr int dialogContentWidth = 570;
constexpr int sideBoxWidth = 130;

QLabel* plainLabel(const QString& text, QWidget* parent = nullptr) {
    auto* label = new QLabel(text, parent);
    // Labels show text typed by the user, such as splice references and custom wire labels. Plain
    // format keeps a reference like "<b>X1</b>" from being rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QLabel* errorLine(const QString& text, QWidget* parent = nullptr) {
    QLabel* label = plainLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(errorColorName()));
    return label;
}

// Returns the English text. The dialog's side dropdown passes it through screenText, while
// spliceConnectionLabel uses it as it is.
QString sideText(CableSide side) {
    return side == CableSide::a ? QStringLiteral("Side A") : QStringLiteral("Side B");
}

}  // namespace

// Takes a snapshot for the panel. The project must have a primary run with a cable, as both are
// dereferenced directly. The three problem sets are worked out by the project here, so the panel
// only displays them and needs a new snapshot through setValues after a change.
SplicesSettingsValues splicesSettingsValues(const CableProject& project) {
    const std::shared_ptr<CableRun> run = project.primaryCableRun();
    return {
        .splices = project.electricalSplices,
        .wires = run->cable()->wires,
        .wireLabelMode = project.drawingPresentation.wireLabelMode,
        .sideAEnd = run->sideA(),
        .sideBEnd = run->sideB(),
        .duplicateEndpoints = project.duplicateElectricalSpliceEndpoints(),
        .unavailableWireConnections = project.unknownElectricalSpliceConnections(),
        .conflictingConnections = project.connectorElectricalSpliceConflicts(),
    };
}

// Builds the text from the wire's current position in the list, because the label depends on the
// index as well as on the wire and the mode. An effective label of "3" on side A gives "Wire 3 /
// Side A"; an id that isn't in wires gives "Unavailable wire / Side A" instead of failing.
QString spliceConnectionLabel(const SpliceConnection& connection, const std::vector<std::shared_ptr<Wire>>& wires,
                              WireLabelMode wireLabelMode) {
    const std::optional<int> index = wireIndex(wires, connection.wireId());
    const QString wire = index ? QStringLiteral("Wire ") + effectiveWireLabel(*index, *wires[std::size_t(*index)], wireLabelMode)
                               : QStringLiteral("Unavailable wire");
    return wire + QStringLiteral(" / ") + sideText(connection.side());
}

// Gives one line for each kind of problem whose count isn't zero, so an empty list means there is
// nothing to report and the panel hides its summary. With counts 0, 1 and 2 the lines are "1
// connection references an unavailable wire." and "2 connector conflicts."
QStringList spliceValidationSummaryLines(std::size_t duplicates, std::size_t unavailableWires, std::size_t conflicts) {
    QStringList lines;
    if (duplicates > 0) {
        lines << QString::number(duplicates) + QStringLiteral(" endpoint ") +
                     (duplicates == 1 ? QStringLiteral("is") : QStringLiteral("are")) +
                     QStringLiteral(" used by multiple splices.");
    }
    if (unavailableWires > 0) {
        lines << QString::number(unavailableWires) + u' ' +
                     (unavailableWires == 1 ? QStringLiteral("connection references")
                                            : QStringLiteral("connections reference")) +
                     QStringLiteral(" an unavailable wire.");
    }
    if (conflicts > 0) {
        lines << QString::number(conflicts) + QStringLiteral(" connector ") +
                     (conflicts == 1 ? QStringLiteral("conflict") : QStringLiteral("conflicts")) + u'.';
    }
    return lines;
}

// --- Dialog state

ElectricalSpliceDialogState::ElectricalSpliceDialogState(const ElectricalSpliceDialogInput& input)
    : reference(input.initialReference), input_(&input), isNew_(!input.initialConnections) {
    if (input.initialConnections) {
        for (const SpliceConnection& connection : *input.initialConnections) {
            rows.push_back({.wireId = connection.wireId(), .side = connection.side()});
        }
    } else {
        // A new splice starts with two unfilled rows, the smallest number canSave accepts.
        rows = {DraftConnection{}, DraftConnection{}};
    }
}

// Leaves out rows that have no wire yet, so positions in the result need not match positions in
// rows: with rows W1, unfilled, W2 the result has W2 at index 1.
std::vector<SpliceConnection> ElectricalSpliceDialogState::selectedConnections() const {
    std::vector<SpliceConnection> connections;
    for (const DraftConnection& row : rows) {
        if (row.wireId) connections.emplace_back(row.side, *row.wireId);
    }
    return connections;
}

// Looks for each selected connection among those before it, so the first occurrence isn't reported
// and a later one is. For X, Y, X the check at i = 2 finds X in the range of the first two and
// inserts it. The result is empty exactly when no endpoint is repeated.
std::vector<SpliceConnection> ElectricalSpliceDialogState::duplicates() const {
    const std::vector<SpliceConnection> selected = selectedConnections();
    SpliceConnectionSet repeated;
    for (std::size_t i = 0; i < selected.size(); ++i) {
        if (std::find(selected.begin(), selected.begin() + std::ptrdiff_t(i), selected[i]) !=
            selected.begin() + std::ptrdiff_t(i)) {
            repeated.insert(selected[i]);
        }
    }
    return repeated.values();
}

// A splice may not use a wire end that already sits in a connector cavity. The side picks which
// cable end to look at, so comparing the wire id with the cavity's conductor is then enough. A
// missing end or an end without a connector can't conflict.
bool ElectricalSpliceDialogState::isConnectorConflict(const SpliceConnection& connection) const {
    const std::shared_ptr<const CableEnd>& end = connection.side() == CableSide::a ? input_->sideAEnd : input_->sideBEnd;
    if (!end) return false;
    // The local optional keeps the connector alive while its cavities are searched.
    const std::optional<Connector> connector = end->connector();
    if (!connector) return false;
    return std::any_of(connector->cavities().begin(), connector->cavities().end(), [&](const ConnectorCavity& cavity) {
        return cavity.endpoint() && cavity.endpoint()->conductorId == connection.wireId();
    });
}

std::vector<SpliceConnection> ElectricalSpliceDialogState::connectorConflicts() const {
    SpliceConnectionSet conflicts;
    for (const SpliceConnection& connection : selectedConnections()) {
        if (isConnectorConflict(connection)) conflicts.insert(connection);
    }
    return conflicts.values();
}

// Wires can be gone from the cable while a splice still refers to them, so an id taken over from
// an edited splice has to be looked up before it counts as valid.
bool ElectricalSpliceDialogState::namesWire(const QString& wireId) const {
    return wireIndex(input_->wires, wireId).has_value();
}

// Collects the texts shown under the rows, in a fixed order and recalculated on each refresh. Most
// checks look at the filled rows and add one general line however many connections fail.
QStringList ElectricalSpliceDialogState::messages() const {
    const std::vector<SpliceConnection> selected = selectedConnections();
    QStringList lines;
    if (rows.size() < 2 || selected.size() < 2) {
        lines << screenText(QStringLiteral("Select at least two wire endpoints."));
    }
    if (!duplicates().empty()) {
        lines << screenText(QStringLiteral("The same wire endpoint may only be selected once."));
    }
    if (std::any_of(selected.begin(), selected.end(),
                    [&](const SpliceConnection& connection) { return input_->usedElsewhere.contains(connection); })) {
        lines << screenText(QStringLiteral("A selected endpoint is already used by another splice."));
    }
    // Conflicts get a line of their own for each connection, since the text names the wire and
    // side concerned.
    for (const SpliceConnection& connection : connectorConflicts()) {
        lines << spliceConnectionLabel(connection, input_->wires, input_->wireLabelMode) +
                     fixedText(QStringLiteral(" is already assigned to a connector cavity."),
                               QStringLiteral(" ist bereits einer Steckerkammer zugewiesen."));
    }
    if (std::any_of(selected.begin(), selected.end(),
                    [&](const SpliceConnection& connection) { return !namesWire(connection.wireId()); })) {
        lines << screenText(QStringLiteral("A connection references an unavailable wire."));
    }
    return lines;
}

// Decides whether the confirm button is enabled and is asked again when it is clicked. It needs at
// least two rows, a wire in every row, no repeated endpoint, and for each connection an existing
// wire that is free of other splices and of connector cavities. An unfilled third row blocks
// saving even when the other two are valid; it has to be filled or removed. A new rule usually
// belongs both here and in messages, so that the user sees why the button is disabled.
bool ElectricalSpliceDialogState::canSave() const {
    if (rows.size() < 2) return false;
    if (std::any_of(rows.begin(), rows.end(), [](const DraftConnection& row) { return !row.wireId; })) return false;
    if (!duplicates().empty()) return false;
    const std::vector<SpliceConnection> selected = selectedConnections();
    return std::all_of(selected.begin(), selected.end(), [&](const SpliceConnection& connection) {
        return !input_->usedElsewhere.contains(connection) && !isConnectorConflict(connection) &&
               namesWire(connection.wireId());
    });
}

// --- Dialog

// One connection row: the wire and side dropdowns and the remove button.
// The widgets are keyed by the row's position; a rebuild shows the row's
// draft in them.
class SpliceConnectionRow final : public QWidget {
public:
    // The index is fixed for the life of the widget and is what its handlers pass to the dialog.
    // That works because the dialog drops surplus rows from the end only, so a remaining widget
    // never changes position. The input is read here and not kept.
    SpliceConnectionRow(std::size_t index, ElectricalSpliceDialog* dialog, const ElectricalSpliceDialogInput& input)
        : QWidget(dialog) {
        const QString number = QString::number(index);
        wire_ = new WrappingComboBox(this);
        wire_->setObjectName(QStringLiteral("splice-wire-") + number);
        wire_->setPlaceholderText(screenText(QStringLiteral("Wire")));
        wire_->setToolTip(screenText(QStringLiteral("Wire")));
        const QString wireWord = fixedText(QStringLiteral("Wire "), QStringLiteral("Ader "));
        for (std::size_t i = 0; i < input.wires.size(); ++i) {
            const Wire& wire = *input.wires[i];
            // The wire id is stored as item data and used for both choosing and showing, so two
            // wires with the same label remain distinct.
            wire_->addItem(wireWord + effectiveWireLabelFromValue(int(i), wire.customLabel, input.wireLabelMode),
                           wire.id());
        }
        side_ = new WrappingComboBox(this);
        side_->setObjectName(QStringLiteral("splice-side-") + number);
        side_->setToolTip(screenText(QStringLiteral("Side")));
        side_->setFixedWidth(sideBoxWidth);
        // The order matters: item 0 is side A and item 1 side B, both in the handler below and in
        // show.
        side_->addItem(screenText(sideText(CableSide::a)));
        side_->addItem(screenText(sideText(CableSide::b)));
        auto* remove = new QToolButton(this);
        remove->setObjectName(QStringLiteral("remove-splice-connection-") + number);
        remove->setIcon(deleteIcon(errorColor()));
        remove->setToolTip(screenText(QStringLiteral("Remove connection")));
        remove->setAutoRaise(true);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(wire_, 1);
        layout->addWidget(side_);
        layout->addWidget(remove);
        // QComboBox emits activated for a choice by the user and not when code sets the index, so
        // showing a draft in refresh doesn't call back into the dialog.
        connect(wire_, &QComboBox::activated, dialog, [this, dialog, index](int item) {
            if (item >= 0) dialog->chooseWire(index, wire_->itemData(item).toString());
        });
        connect(side_, &QComboBox::activated, dialog, [dialog, index](int item) {
            if (item >= 0) dialog->chooseSide(index, item == 0 ? CableSide::a : CableSide::b);
        });
        connect(remove, &QToolButton::clicked, dialog, [dialog, index] { dialog->removeRow(index); });
    }

    void show(const DraftConnection& row) {
        // A wire that is not among the cable's wires shows no choice.
        showChoice(wire_, row.wireId ? wire_->findData(*row.wireId) : -1);
        showChoice(side_, row.side == CableSide::a ? 0 : 1);
    }

private:
    QComboBox* wire_;
    QComboBox* side_;
};

// The state is built from the member input_, not from the parameter, which has been moved from by
// then. The state points into input_, so input_ must be initialised first and not be replaced
// while the dialog lives.
ElectricalSpliceDialog::ElectricalSpliceDialog(ElectricalSpliceDialogInput input, QWidget* parent)
    : QDialog(parent), input_(std::move(input)), state_(input_) {
    setObjectName(QStringLiteral("electrical-splice-dialog"));
    setModal(true);
    setWindowTitle(state_.isNew()
                       ? fixedText(QStringLiteral("Add electrical splice"), QStringLiteral("Elektrischen Spleiß hinzufügen"))
                       : fixedText(QStringLiteral("Edit electrical splice"), QStringLiteral("Elektrischen Spleiß bearbeiten")));
    auto* content = new QWidget;
    content->setFixedWidth(dialogContentWidth);
    auto* form = new QVBoxLayout(content);
    form->setContentsMargins(0, 0, 8, 0);
    form->setSpacing(10);

    form->addWidget(makeCaptionLabel(screenText(QStringLiteral("Reference")), content));
    reference_ = new QLineEdit(state_.reference, content);
    reference_->setObjectName(QStringLiteral("electrical-splice-reference"));
    // No refresh is needed here, because neither the messages nor canSave look at the reference.
    connect(reference_, &QLineEdit::textChanged, this, [this](const QString& text) { state_.reference = text; });
    form->addWidget(reference_);

    QLabel* heading = makeBoxTitle(content);
    heading->setText(screenText(QStringLiteral("Connections")));
    form->addWidget(heading);
    rowLayout_ = new QVBoxLayout;
    rowLayout_->setSpacing(6);
    form->addLayout(rowLayout_);
    auto* add = new WrappingPushButton(addIcon(primaryColor()), screenText(QStringLiteral("Add connection")), content);
    add->setObjectName(QStringLiteral("add-splice-connection"));
    // Push buttons in a QDialog are auto-default unless told otherwise, so without this Enter
    // could add a row.
    add->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, [this] { addRow(); });
    form->addWidget(add, 0, Qt::AlignLeft);
    messageLayout_ = new QVBoxLayout;
    messageLayout_->setSpacing(4);
    form->addLayout(messageLayout_);
    form->addStretch(1);

    auto* cancel = keyedButton(screenText(QStringLiteral("Cancel")), QStringLiteral("cancel-electrical-splice"), false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // English in both languages.
    confirm_ = keyedButton(state_.isNew() ? QStringLiteral("Add splice") : QStringLiteral("Save"),
                           QStringLiteral("save-electrical-splice"), true);
    // The draft is stored before accept, because accept emits finished and the panel's handler
    // reads the draft there. After a cancel the draft stays empty, which the panel takes as
    // nothing to save.
    connect(confirm_, &QPushButton::clicked, this, [this] {
        if (!state_.canSave()) return;
        draft_ = state_.draft();
        accept();
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(makeDialogScrollArea(content, 320), 1);
    layout->addLayout(makeDialogActions({cancel, confirm_}));
    // Must come last: refresh uses the row layout, the message layout and the confirm button
    // created above.
    refresh();
}

ElectricalSpliceDialog::~ElectricalSpliceDialog() = default;

// Like chooseSide and removeRow, this ignores a position beyond the current rows, then changes the
// state and lets refresh bring the widgets in line.
void ElectricalSpliceDialog::chooseWire(std::size_t row, const QString& wireId) {
    if (row >= state_.rows.size()) return;
    state_.rows[row].wireId = wireId;
    refresh();
}

void ElectricalSpliceDialog::chooseSide(std::size_t row, CableSide side) {
    if (row >= state_.rows.size()) return;
    state_.rows[row].side = side;
    refresh();
}

void ElectricalSpliceDialog::removeRow(std::size_t row) {
    if (row >= state_.rows.size()) return;
    // Later drafts move up by one while the widgets keep their positions. Removing row 1 of A, B,
    // C leaves A, C; refresh then drops the third widget and the second one shows C.
    state_.rows.erase(state_.rows.begin() + std::ptrdiff_t(row));
    refresh();
}

void ElectricalSpliceDialog::addRow() {
    state_.rows.push_back({});
    refresh();
}

void ElectricalSpliceDialog::refresh() {
    // Rows are keyed by position: the surplus ones at the end go (later, as
    // the removed row's own button may be what called), the missing ones
    // are added, and each shows the draft at its position.
    while (rowWidgets_.size() > state_.rows.size()) {
        SpliceConnectionRow* surplus = rowWidgets_.back();
        rowWidgets_.pop_back();
        rowLayout_->removeWidget(surplus);
        // deleteLater waits for the event loop, so the row is hidden to make it disappear now.
        surplus->hide();
        surplus->deleteLater();
    }
    while (rowWidgets_.size() < state_.rows.size()) {
        // The current number of widgets is the new row's position, so the index it passes back
        // always matches its draft in state_.rows.
        auto* row = new SpliceConnectionRow(rowWidgets_.size(), this, input_);
        rowLayout_->addWidget(row);
        // The row's own show, which takes a draft, hides the inherited one, so the base class has
        // to be named.
        row->QWidget::show();
        rowWidgets_.push_back(row);
    }
    for (std::size_t i = 0; i < rowWidgets_.size(); ++i) rowWidgets_[i]->show(state_.rows[i]);

    const QStringList messages = state_.messages();
    // Message labels are reused by position as well. They have no handlers that could be running,
    // so they can be deleted at once, unlike the rows.
    while (messageLabels_.size() > std::size_t(messages.size())) {
        delete messageLabels_.back();
        messageLabels_.pop_back();
    }
    while (messageLabels_.size() < std::size_t(messages.size())) {
        QLabel* label = errorLine(QString());
        label->setObjectName(QStringLiteral("electrical-splice-message-") + QString::number(messageLabels_.size()));
        messageLayout_->addWidget(label);
        label->show();
        messageLabels_.push_back(label);
    }
    for (qsizetype i = 0; i < messages.size(); ++i) messageLabels_[std::size_t(i)]->setText(messages[i]);
    confirm_->setEnabled(state_.canSave());
}

// --- Panel

// One splice: title, connection count, edit and delete buttons, and one
// line per connection (problem connections in the error colour).
class SpliceCard final : public QFrame {
public:
    // Keeps a reference to the callbacks in the delete handler, so they must outlive the card; the
    // panel passes its own member and is the card's parent. The texts and connection lines stay
    // empty until update is called.
    SpliceCard(const QString& spliceId, SplicesSettingsPanel* panel, const SplicesSettingsCallbacks& callbacks)
        : QFrame(panel) {
        setObjectName(QStringLiteral("electrical-splice-") + spliceId);
        // The style sheet is built from the object name, so the name has to be set first.
        setStyleSheet(boxStyleSheet(objectName()));
        title_ = makeBoxTitle(this);
        count_ = plainLabel(QString(), this);
        count_->setStyleSheet(QStringLiteral("color: %1;").arg(mutedColorName()));
        auto* edit = new QToolButton(this);
        edit->setObjectName(QStringLiteral("edit-electrical-splice-") + spliceId);
        edit->setToolTip(screenText(QStringLiteral("Edit splice")));
        edit->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
        edit->setAutoRaise(true);
        auto* remove = new QToolButton(this);
        remove->setObjectName(QStringLiteral("delete-electrical-splice-") + spliceId);
        remove->setToolTip(screenText(QStringLiteral("Delete splice")));
        remove->setIcon(deleteIcon(errorColor()));
        remove->setAutoRaise(true);
        auto* header = new QHBoxLayout;
        auto* titles = new QVBoxLayout;
        titles->setSpacing(2);
        titles->addWidget(title_);
        titles->addWidget(count_);
        header->addLayout(titles, 1);
        header->addWidget(edit, 0, Qt::AlignTop);
        header->addWidget(remove, 0, Qt::AlignTop);
        lines_ = new QVBoxLayout;
        lines_->setSpacing(2);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(12, 8, 8, 10);
        layout->setSpacing(6);
        layout->addLayout(header);
        layout->addLayout(lines_);
        // Opens the splice from the latest update, not the one the card was created for. Before
        // the first update there is none and a click does nothing.
        connect(edit, &QToolButton::clicked, panel, [this, panel] {
            if (splice_) panel->openEditor(*splice_);
        });
        // Removed at once, without a question.
        connect(remove, &QToolButton::clicked, panel, [&callbacks, spliceId] {
            runUserAction("Splices settings", [&] {
                if (callbacks.onRemoveSplice) callbacks.onRemoveSplice(spliceId);
            });
        });
    }

    // Fills the card from the current values and can be called repeatedly: the connection labels
    // are reused, with only the difference in number added or deleted. The index is the splice's
    // position in the panel's list and serves just for the fallback title.
    void update(const ElectricalSplice& splice, int index, const SplicesSettingsValues& values) {
        splice_ = splice;
        const QString reference = splice.reference();
        // A blank reference falls back to the position counted from one, so index 0 gives "Splice
        // 1". Trimming is only for the test; a reference with text is shown as entered.
        title_->setText(reference.trimmed().isEmpty() ? screenText(QStringLiteral("Splice")) + u' ' + QString::number(index + 1)
                                                      : reference);
        const auto& texts = *AppLocalizationsContext::application().l10n();
        const int count = int(splice.connections().size());
        count_->setText(isEnglish(texts) ? pluralText(texts.localeName(), count, {}, u"1 connection", u" connections")
                                         : pluralText(texts.localeName(), count, {}, u"1 Verbindung", u" Verbindungen"));
        while (lineLabels_.size() > splice.connections().size()) {
            delete lineLabels_.back();
            lineLabels_.pop_back();
        }
        while (lineLabels_.size() < splice.connections().size()) {
            QLabel* label = plainLabel(QString(), this);
            label->setObjectName(objectName() + QStringLiteral("-connection-") + QString::number(lineLabels_.size()));
            lines_->addWidget(label);
            label->show();
            lineLabels_.push_back(label);
        }
        for (std::size_t i = 0; i < lineLabels_.size(); ++i) {
            const SpliceConnection& connection = splice.connections()[i];
            // One of the three problems is enough to mark a line, and the card doesn't say which.
            const bool highlighted = values.duplicateEndpoints.contains(connection) ||
                                     values.unavailableWireConnections.contains(connection) ||
                                     values.conflictingConnections.contains(connection);
            lineLabels_[i]->setText(spliceConnectionLabel(connection, values.wires, values.wireLabelMode));
            lineLabels_[i]->setStyleSheet(highlighted ? QStringLiteral("color: %1;").arg(errorColorName()) : QString());
            // Holds the same state as the colour in a form that can be read without parsing the
            // style sheet.
            lineLabels_[i]->setProperty("highlighted", highlighted);
        }
    }

private:
    std::optional<ElectricalSplice> splice_;
    QLabel* title_;
    QLabel* count_;
    QVBoxLayout* lines_;
    std::vector<QLabel*> lineLabels_;
};

SplicesSettingsPanel::SplicesSettingsPanel(SplicesSettingsValues values, SplicesSettingsCallbacks callbacks,
                                           QWidget* parent)
    : QWidget(parent), values_(std::move(values)), callbacks_(std::move(callbacks)) {
    QVBoxLayout* column = makePanelColumn(this, QStringLiteral("splices-settings-panel"));
    QVBoxLayout* content = nullptr;
    // makeCard hands back the card's layout through content, which is null until then.
    makeCard(QStringLiteral("electrical-splices-section"), screenText(QStringLiteral("Electrical Splices")), column,
             content);

    summary_ = new QFrame;
    summary_->setObjectName(QStringLiteral("electrical-splice-validation-summary"));
    // The id selector limits the background and rounded corners to the frame itself, so the labels
    // inside don't inherit them. It has to match the object name set above.
    summary_->setStyleSheet(
        QStringLiteral("#electrical-splice-validation-summary { background: %1; border-radius: 8px; }")
            .arg(QColor::fromRgba(appLightColorScheme.errorContainer).name()));
    summaryLayout_ = new QVBoxLayout(summary_);
    summaryLayout_->setContentsMargins(12, 8, 12, 8);
    summaryLayout_->setSpacing(2);
    content->addWidget(summary_);

    empty_ = plainLabel(screenText(QStringLiteral("No electrical splices configured.")));
    empty_->setObjectName(QStringLiteral("electrical-splices-empty"));
    empty_->setStyleSheet(QStringLiteral("color: %1;").arg(mutedColorName()));
    content->addWidget(empty_);
    auto* cardLayout = new QVBoxLayout;
    cardLayout->setSpacing(10);
    content->addLayout(cardLayout);
    cards_ = std::make_unique<KeyedWidgetList<SpliceCard>>(cardLayout);

    auto* add = new WrappingPushButton(addIcon(primaryColor()), screenText(QStringLiteral("Add splice")));
    add->setObjectName(QStringLiteral("add-electrical-splice"));
    connect(add, &QPushButton::clicked, this, [this] { openEditor(std::nullopt); });
    content->addWidget(add, 0, Qt::AlignLeft);
    column->addStretch(1);
    // Needs the summary, the empty text and the card list, so it runs after all of them exist.
    refresh();
}

SplicesSettingsPanel::~SplicesSettingsPanel() = default;

// Replaces the whole snapshot and redraws. An editor that is already open keeps the copies it was
// given.
void SplicesSettingsPanel::setValues(SplicesSettingsValues values) {
    values_ = std::move(values);
    refresh();
}

// Collects the endpoints that the dialog must refuse. The edited splice is skipped, as otherwise
// its own connections would block saving it. For a new splice the id is empty, which equals no
// splice's id, so nothing is skipped.
SpliceConnectionSet SplicesSettingsPanel::usedElsewhere(const std::optional<QString>& editedSpliceId) const {
    SpliceConnectionSet used;
    for (const ElectricalSplice& splice : values_.splices) {
        if (splice.id() == editedSpliceId) continue;
        for (const SpliceConnection& connection : splice.connections()) used.insert(connection);
    }
    return used;
}

void SplicesSettingsPanel::refresh() {
    const QStringList lines =
        spliceValidationSummaryLines(values_.duplicateEndpoints.size(), values_.unavailableWireConnections.size(),
                                     values_.conflictingConnections.size());
    // The summary lines are simply recreated each time; they hold no state worth keeping, unlike
    // the cards, which are matched by splice id.
    for (QLabel* line : summaryLines_) delete line;
    summaryLines_.clear();
    for (const QString& text : lines) {
        QLabel* line = plainLabel(text, summary_);
        line->setStyleSheet(QStringLiteral("color: %1;").arg(QColor::fromRgba(appLightColorScheme.onErrorContainer).name()));
        summaryLayout_->addWidget(line);
        line->show();
        summaryLines_.push_back(line);
    }
    summary_->setVisible(!lines.isEmpty());

    std::vector<QString> ids;
    ids.reserve(values_.splices.size());
    for (const ElectricalSplice& splice : values_.splices) ids.push_back(splice.id());
    // The order of ids is the order of values_.splices, which is why the update function can use
    // its index to fetch the splice.
    cards_->sync(
        ids, [this](const QString& id) { return new SpliceCard(id, this, callbacks_); },
        [this](SpliceCard& card, int index) { card.update(values_.splices[std::size_t(index)], index, values_); });
    empty_->setVisible(values_.splices.empty());
}

// Edits the given splice, or adds a new one when it is empty. The presence of initialConnections
// tells the dialog which of the two it is.
void SplicesSettingsPanel::openEditor(const std::optional<ElectricalSplice>& splice) {
    const std::optional<QString> spliceId = splice ? std::optional(splice->id()) : std::nullopt;
    ElectricalSpliceDialogInput input{
        .wires = values_.wires,
        .wireLabelMode = values_.wireLabelMode,
        .sideAEnd = values_.sideAEnd,
        .sideBEnd = values_.sideBEnd,
        .usedElsewhere = usedElsewhere(spliceId),
        .initialReference = splice ? splice->reference() : QString(),
    };
    if (splice) input.initialConnections = splice->connections();
    auto* dialog = new ElectricalSpliceDialog(std::move(input), this);
    dialog_ = dialog;
    QPointer<SplicesSettingsPanel> self(this);
    // The handler captures the splice by value, because open returns at once and the reference
    // parameter may be gone when the dialog finishes.
    connect(dialog, &QDialog::finished, this, [self, dialog, splice] {
        dialog->deleteLater();
        // Reading the dialog after deleteLater works because the deletion is only scheduled. The
        // draft is copied out so that it doesn't depend on the dialog any more.
        const std::optional<SpliceDraft> draft = dialog->draft();
        if (!self) return;
        // Cleared only if it still refers to this dialog, so that a later one isn't forgotten.
        if (self->dialog_ == dialog) self->dialog_ = nullptr;
        if (!draft) return;
        const SplicesSettingsCallbacks& callbacks = self->callbacks_;
        runGuarded(self, [&] {
            if (splice) {
                if (callbacks.onUpdateSplice) {
                    // An update is sent under the existing id with a copy carrying the new
                    // connections and reference; an addition below builds a fresh splice from the
                    // draft. Either callback may be unset, in which case the draft is dropped.
                    callbacks.onUpdateSplice(splice->id(),
                                             splice->copyWith({.connections = draft->connections,
                                                               .reference = draft->reference}));
                }
            } else if (callbacks.onAddSplice) {
                callbacks.onAddSplice(ElectricalSplice(draft->connections, draft->reference));
            }
        });
    });
    dialog->open();
}

}  // namespace veltrion
