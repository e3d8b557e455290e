/*
 * Edits a connector's cavities in a dialog, with one card per cavity for its designation, wire and
 * contact. A card changes nothing itself: it calls a shared action with its cavity ID, and the
 * dialog derives a new connector and passes it to report(). That stores the connector, redraws the
 * cards and tells the owner; if the owner throws, the former connector comes back and runGuarded()
 * shows the error. Dialogs for numbers, contacts and confirmation open without blocking and
 * deliver their result when they finish.
 */
#include "widgets/dialogs/cavity_editor_dialog.h"

#include "l10n/app_localizations.h"
#include "l10n/app_localizations_context.h"
#include "models/wire.h"
#include "utils/number_text.h"
#include "utils/text.h"
#include "widgets/dialog_parts.h"
#include "widgets/editor_text.h"
#include "widgets/dialogs/confirmation_dialog.h"
#include "widgets/dialogs/contact_editor_dialog.h"
#include "widgets/fixed_text.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace veltrion {
namespace {

// The number a designation takes away, when it is one.
std::optional<qint64> designationNumber(const QString& designation) {
    return parseInteger(trimmedView(designation));
}

// Accepts only the digits 0 to 9, unlike QChar::isDigit(), which takes digits of other scripts
// too. Empty text is ruled out first because all_of() is true for an empty range.
bool isDigits(QStringView text) {
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

}  // namespace

// Returns the lowest free numbers in rising order. Example: with "1", "3" and "A" present and a
// count of 2, the limit is 3 + 2 = 5, the numbers 1 and 3 are taken, and the result is "2" and
// "4". The cavities can take at most one number each, so at least count numbers stay free up to
// the limit.
std::vector<QString> nextAvailableCavityDesignations(const std::vector<ConnectorCavity>& cavities, int count) {
    std::vector<QString> result;
    if (count <= 0) return result;
    // The answers lie within 1 .. cavities + count, so only numbers there
    // matter.
    const qint64 limit = static_cast<qint64>(cavities.size()) + count;
    // One slot more than the limit, so that a number is its own index; slot 0 stays unused.
    std::vector<bool> taken(static_cast<std::size_t>(limit) + 1, false);
    for (const ConnectorCavity& cavity : cavities) {
        const std::optional<qint64> number = designationNumber(cavity.designation());
        // The range check keeps the index inside the vector. Two cavities with the same number
        // simply mark the same slot.
        if (number && *number >= 1 && *number <= limit) taken[static_cast<std::size_t>(*number)] = true;
    }
    result.reserve(static_cast<std::size_t>(count));
    for (qint64 n = 1; n <= limit && static_cast<int>(result.size()) < count; ++n)
        if (!taken[static_cast<std::size_t>(n)]) result.push_back(QString::number(n));
    return result;
}

QString nextAvailableCavityDesignation(const std::vector<ConnectorCavity>& cavities) {
    // front() relies on a count of 1 always giving one result.
    return nextAvailableCavityDesignations(cavities, 1).front();
}

NumberedCavityCount parseNumberedCavityCount(const QString& text) {
    const QStringView value = trimmedView(text);
    // Empty text, a sign or a letter skips this block and gets the message about at least 1.
    if (isDigits(value)) {
        const std::optional<qint64> number = parseInteger(value);
        // Digits alone that still give no number are too many for the parser, so they get the
        // message about the upper limit.
        if (!number || *number > maximumNumberedCavityCount)
            return {std::nullopt, QStringLiteral("Enter a whole number of at most %1.").arg(maximumNumberedCavityCount)};
        // Zero falls through to the last message.
        if (*number >= 1) return {static_cast<int>(*number), {}};
    }
    return {std::nullopt, QStringLiteral("Enter a whole number of at least 1.")};
}

QString cavityCountText(std::size_t count) {
    const auto l10n = AppLocalizationsContext::application().l10n();
    // Capped before the cast, because the plural text takes an int.
    const int n = static_cast<int>(std::min<std::size_t>(count, INT_MAX));
    if (isEnglish(*l10n))
        return pluralText(l10n->localeName(), n, u"No cavities configured.", u"1 cavity", u" cavities");
    return pluralText(l10n->localeName(), n, u"Keine Steckerkammern konfiguriert.", u"1 Steckerkammer",
                      u" Steckerkammern");
}

// --- Numbered cavity dialog

NumberedCavityDialog::NumberedCavityDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("numbered-cavity-dialog"));
    setModal(true);
    setWindowTitle(screenText(QStringLiteral("Create numbered cavities")));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(makeCaptionLabel(screenText(QStringLiteral("Number to add")), nullptr));
    field_ = new QLineEdit(QStringLiteral("1"));
    field_->setObjectName(QStringLiteral("numbered-cavity-count"));
    field_->setInputMethodHints(Qt::ImhDigitsOnly);
    // The pattern also accepts an empty text. QLineEdit emits returnPressed only for acceptable
    // input, so with "+" in place of "*" Enter in an empty field would do nothing instead of
    // showing the error.
    field_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field_));
    field_->setMinimumWidth(280);
    layout->addWidget(field_);
    error_ = makeErrorLabel(nullptr);
    layout->addWidget(error_);
    auto* cancel = keyedButton(screenText(QStringLiteral("Cancel")), QStringLiteral("cancel-numbered-cavities"), false);
    auto* create = keyedButton(screenText(QStringLiteral("Create")), QStringLiteral("confirm-numbered-cavities"), true);
    layout->addLayout(makeDialogActions({cancel, create}));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(create, &QPushButton::clicked, this, &NumberedCavityDialog::submit);
    // Needed for Enter to work: keyedButton() makes no button a default one that would react to
    // it.
    connect(field_, &QLineEdit::returnPressed, this, &NumberedCavityDialog::submit);
    setFocusProxy(field_);
    field_->setFocus();
}

// Each attempt replaces the error line, and a good count passes an empty error. value_ is set only
// here, just before accept(), so a dialog that is cancelled hands over no count.
void NumberedCavityDialog::submit() {
    const NumberedCavityCount parsed = parseNumberedCavityCount(field_->text());
    showLineText(error_, parsed.error);
    if (!parsed.count) return;
    value_ = parsed.count;
    accept();
}

// --- Wire choices

CavityWireChoices::CavityWireChoices(const std::vector<std::shared_ptr<Wire>>& wires, WireLabelMode mode)
    : model_(std::make_unique<QStandardItemModel>()) {
    const QString prefix = fixedText(QStringLiteral("Wire "), QStringLiteral("Ader "));
    const QFontMetrics metrics{QFont()};
    QList<QStandardItem*> items;
    items.reserve(static_cast<qsizetype>(wires.size()) + 1);
    // Row 0 stands for no wire and carries no ID; the wire at index i takes row i + 1.
    items.append(new QStandardItem(screenText(QStringLiteral("Unassigned"))));
    for (std::size_t i = 0; i < wires.size(); ++i) {
        const Wire& wire = *wires[i];
        const QString label = screenText(prefix + effectiveWireLabelFromValue(static_cast<int>(i), wire.customLabel, mode));
        // The list shows the label cut to 200 pixels in the default font; the tool tip keeps it
        // whole.
        auto* item = new QStandardItem(metrics.elidedText(label, Qt::ElideRight, 200));
        item->setToolTip(label);
        item->setData(wire.id(), Qt::UserRole);
        // Kept beside the model so that rowOf() finds a row without searching the items.
        rows_.insert(wire.id(), static_cast<int>(i) + 1);
        items.append(item);
    }
    // The model takes ownership of the items here.
    model_->appendColumn(items);
}

// Defined where QStandardItemModel is a complete type, which the unique_ptr needs to delete it.
CavityWireChoices::~CavityWireChoices() = default;

// An ID that is not in the list gives row 0 just as no ID does, so the box then shows
// "Unassigned".
int CavityWireChoices::rowOf(const std::optional<QString>& wireId) const {
    return wireId ? rows_.value(*wireId, 0) : 0;
}

// The first row, the -1 of a box without a selection and rows past the end all mean no wire.
std::optional<QString> CavityWireChoices::wireIdAt(int row) const {
    if (row <= 0 || row >= model_->rowCount()) return std::nullopt;
    return model_->item(row)->data(Qt::UserRole).toString();
}

// --- Cavity card

// The "Assigned wire" dropdown with a fixed size: Qt's own size policies
// measure or prepare the whole item list of every box, which a list of
// hundreds of boxes over one shared list of hundreds of wires cannot
// afford. Longer labels are elided by the box.
class WireBox : public QComboBox {
public:
    // Measured on the first request and then kept: room for 14 times the letter x, plus what the
    // style adds for frame and arrow. The items play no part in it.
    QSize sizeHint() const override {
        if (!size_.isValid()) {
            QStyleOptionComboBox option;
            initStyleOption(&option);
            const QSize text(fontMetrics().horizontalAdvance(QLatin1Char('x')) * 14, fontMetrics().height());
            size_ = style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, this);
        }
        return size_;
    }
    // Overridden as well, because QComboBox would otherwise measure its items for the minimum
    // size.
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    mutable QSize size_;
};

// A one-line label that ends a text too long for its width with an
// ellipsis. Its height never depends on its width, so a long list of cards
// is laid out without measuring wrapped text.
class ElidedLabel : public QLabel {
public:
    ElidedLabel() {
        // The text's width is ignored by the layout, so a long summary cannot widen the card.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // Characters such as "<" in a summary are shown as typed and not read as markup.
        setTextFormat(Qt::PlainText);
    }

    void setFullText(const QString& text) {
        setText(text);
        setToolTip(text);
    }

protected:
    // Shortens the text anew at each painting to the current width; text() itself keeps the full
    // wording.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        const QRect area = contentsRect();
        painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
    }
};

// The card keeps the pointers to the choices and the actions, which must therefore stay valid
// while it can still send signals. The icons are only read during construction.
CavityRow::CavityRow(const ConnectorCavity& cavity, const CavityWireChoices* wireChoices,
                     const CavityRowActions* actions, const CavityRowIcons* icons, bool showWireAssignment,
                     QWidget* parent)
    : QFrame(parent), cavity_(cavity), wireChoices_(wireChoices) {
    const QString& id = cavity.id();
    setObjectName(QStringLiteral("cavity-row-") + id);
    setFrameShape(QFrame::StyledPanel);
    // One grid for the whole card keeps a long list cheap to lay out:
    // captions, then the fields with the removal, then the contact.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(2);
    grid->setColumnStretch(0, 1);
    grid->addWidget(makeCaptionLabel(screenText(QStringLiteral("Cavity")), nullptr), 0, 0);
    designation_ = new QLineEdit(cavity.designation());
    designation_->setObjectName(QStringLiteral("cavity-designation-") + id);
    grid->addWidget(designation_, 1, 0);
    // textEdited does not fire for the setText() in setCavity(), so redrawing a card does not
    // report a change back to the dialog.
    connect(designation_, &QLineEdit::textEdited, this,
            [this, actions](const QString& text) { actions->designationChanged(cavity_.id(), text); });

    if (showWireAssignment) {
        grid->addWidget(makeCaptionLabel(screenText(QStringLiteral("Assigned wire")), nullptr), 0, 1);
        wire_ = new WireBox;
        wire_->setObjectName(QStringLiteral("cavity-wire-") + id);
        // All cards show the same model instead of each filling a list of its own.
        wire_->setModel(wireChoices->model());
        wire_->setCurrentIndex(wireChoices->rowOf(cavity.endpoint() ? std::optional(cavity.endpoint()->conductorId)
                                                                    : std::nullopt));
        grid->addWidget(wire_, 1, 1);
        // activated fires only when the user picks an entry, so setting the row from code does not
        // assign a wire.
        connect(wire_, &QComboBox::activated, this,
                [this, actions](int row) { actions->wireChosen(cavity_.id(), wireChoices_->wireIdAt(row)); });
    }

    auto* remove = new QToolButton;
    remove->setObjectName(QStringLiteral("remove-cavity-") + id);
    remove->setIcon(icons->removeCavity);
    remove->setToolTip(screenText(QStringLiteral("Remove cavity")));
    remove->setAutoRaise(true);
    connect(remove, &QToolButton::clicked, this, [this, actions] { actions->removeCavity(cavity_.id()); });
    grid->addWidget(remove, 1, 2);

    contactSummary_ = new ElidedLabel;
    contactSummary_->setObjectName(QStringLiteral("contact-summary-") + id);
    grid->addWidget(contactSummary_, 2, 0);
    contactButton_ = new QPushButton;
    // A QPushButton in a dialog is an auto-default button unless told otherwise, and Enter in the
    // designation field could then press it.
    contactButton_->setAutoDefault(false);
    connect(contactButton_, &QPushButton::clicked, this, [this, actions] { actions->addOrEditContact(cavity_.id()); });
    grid->addWidget(contactButton_, 2, 1, Qt::AlignRight);
    removeContact_ = new QToolButton;
    removeContact_->setObjectName(QStringLiteral("remove-contact-") + id);
    removeContact_->setIcon(icons->removeContact);
    removeContact_->setToolTip(screenText(QStringLiteral("Remove Contact")));
    removeContact_->setAutoRaise(true);
    connect(removeContact_, &QToolButton::clicked, this, [this, actions] { actions->removeContact(cavity_.id()); });
    grid->addWidget(removeContact_, 2, 2);
    // Fills in the summary, the button's text and name and the visibility of the removal, which
    // depend on whether there is a contact.
    showContact();
}

// One button serves for adding and editing. Its object name changes with its text, so code that
// looks it up by name has to use the one for the current state.
void CavityRow::showContact() {
    const QString& id = cavity_.id();
    if (const auto& contact = cavity_.contact()) {
        contactSummary_->setFullText(
            contactSpecificationSummary(contact->specification(), *AppLocalizationsContext::application().l10n()));
        contactButton_->setText(fixedText(QStringLiteral("Edit"), QStringLiteral("Bearbeiten")));
        contactButton_->setObjectName(QStringLiteral("edit-contact-") + id);
    } else {
        contactSummary_->setFullText(
            fixedText(QStringLiteral("Contact: Not installed"), QStringLiteral("Kontakt: nicht eingebaut")));
        contactButton_->setText(fixedText(QStringLiteral("Add Contact"), QStringLiteral("Kontakt hinzufügen")));
        contactButton_->setObjectName(QStringLiteral("add-contact-") + id);
    }
    removeContact_->setVisible(cavity_.contact().has_value());
}

void CavityRow::setCavity(const ConnectorCavity& cavity) {
    // In a redraw of a long list, an unchanged card costs just this comparison.
    if (cavity == cavity_) return;
    // Has to be worked out before cavity_ is overwritten below.
    const bool contactChanged = cavity.contact() != cavity_.contact();
    cavity_ = cavity;
    // While the user types, the field already holds the new designation, so it is left alone and
    // the cursor stays in place. After a change the owner refused, the texts differ and the former
    // designation is put back.
    if (designation_->text() != cavity.designation()) {
        designation_->setText(cavity.designation());
        designation_->setCursorPosition(static_cast<int>(cavity.designation().size()));
    }
    // There is no box when the dialog was opened without wire assignment.
    if (wire_) {
        wire_->setCurrentIndex(
            wireChoices_->rowOf(cavity.endpoint() ? std::optional(cavity.endpoint()->conductorId) : std::nullopt));
    }
    if (contactChanged) showContact();
}

// --- Cavity editor dialog

CavityEditorDialog::CavityEditorDialog(const Connector& connector, CavityEditorDialogArguments arguments,
                                       QWidget* parent)
    : QDialog(parent),
      state_{connector},
      arguments_(std::move(arguments)),
      wireChoices_(arguments_.wires, arguments_.wireLabelMode),
      rowIcons_{.removeCavity = deleteIcon(errorColor()), .removeContact = deleteIcon(QColor(mutedColorName()))} {
    // The wire choices above read the member arguments_, as the parameter has already been moved
    // from. That member must therefore be declared before them.
    setObjectName(QStringLiteral("cavity-editor-dialog"));
    setModal(true);
    // Filled before the first render(): the cards keep only a pointer to this one set of actions.
    rowActions_ = {
        .designationChanged = [this](const QString& id, const QString& text) { updateDesignation(id, text); },
        .wireChosen = [this](const QString& id, const std::optional<QString>& wireId) { assignWire(id, wireId); },
        .removeCavity = [this](const QString& id) { removeCavity(id); },
        .addOrEditContact = [this](const QString& id) { addOrEditContact(id); },
        .removeContact = [this](const QString& id) { removeContact(id); },
    };

    auto* layout = new QVBoxLayout(this);
    count_ = new QLabel;
    count_->setObjectName(QStringLiteral("cavity-count"));
    layout->addWidget(count_);

    list_ = new QWidget;
    listLayout_ = new QVBoxLayout(list_);
    listLayout_->setContentsMargins(0, 0, 0, 0);
    listLayout_->setSpacing(8);
    // Takes up the spare height, so that a few cards are not stretched over the whole list.
    listLayout_->addStretch(1);
    rows_ = std::make_unique<KeyedWidgetList<CavityRow>>(listLayout_);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("cavity-list"));
    scroll->setWidget(list_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMinimumWidth(520);
    scroll->setMinimumHeight(320);
    layout->addWidget(scroll, 1);

    auto* adders = new QHBoxLayout;
    adders->setSpacing(8);
    auto* add = keyedButton(screenText(QStringLiteral("Add cavity")), QStringLiteral("add-cavity"), false);
    add->setIcon(addIcon(primaryColor()));
    auto* numbered = keyedButton(screenText(QStringLiteral("Create numbered cavities…")),
                                 QStringLiteral("create-numbered-cavities"), false);
    numbered->setFlat(true);
    connect(add, &QPushButton::clicked, this, &CavityEditorDialog::addCavity);
    connect(numbered, &QPushButton::clicked, this, &CavityEditorDialog::createNumberedCavities);
    adders->addWidget(add);
    adders->addWidget(numbered);
    adders->addStretch(1);
    layout->addLayout(adders);

    auto* close = keyedButton(screenText(QStringLiteral("Close")), QStringLiteral("close-cavity-editor"), false);
    // Rejecting loses nothing, since each accepted edit has already gone to the owner.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    layout->addLayout(makeDialogActions({close}));
    resize(560, 560);
    // Comes last because it needs the count label, the card list and the actions set up above.
    render();
}

CavityEditorDialog::~CavityEditorDialog() = default;

// Brings title, count and cards in line with state_. It can run at any time after construction,
// since setting values on the cards triggers none of their actions.
void CavityEditorDialog::render() {
    const Connector& connector = state_.connector;
    const QString reference = trimmed(connector.reference());
    const QString title = fixedText(QStringLiteral("Edit cavities"), QStringLiteral("Steckerkammern bearbeiten"));
    setWindowTitle(reference.isEmpty() ? title : title + QStringLiteral(" – ") + reference);
    count_->setText(cavityCountText(connector.cavities().size()));

    // Cards stay with their cavity ID; only changed cards are touched.
    const auto& cavities = connector.cavities();
    std::vector<QString> ids;
    ids.reserve(cavities.size());
    for (const ConnectorCavity& cavity : cavities) ids.push_back(cavity.id());
    std::size_t next = 0;
    // sync walks the IDs in order and creates a card just before updating it
    // at its position, so next is the position of the card being created.
    rows_->sync(
        ids,
        [&](const QString&) {
            return new CavityRow(cavities[next], &wireChoices_, &rowActions_, &rowIcons_, arguments_.showWireAssignment,
                                 list_);
        },
        [&](CavityRow& row, int index) {
            // Example: with cards for the first two cavities and a third one added, updating
            // positions 0 and 1 leaves next at 2, and the new card is then built from cavities[2].
            next = static_cast<std::size_t>(index) + 1;
            row.setCavity(cavities[static_cast<std::size_t>(index)]);
        });
}

// The one place where the dialog's connector changes. It passes the owner's exception on, so
// callers run it inside runGuarded().
void CavityEditorDialog::report(Connector connector) {
    Connector previous = std::exchange(state_.connector, std::move(connector));
    // Drawn before the owner is asked. The cards then hold the new values, so going back to the
    // former ones counts as a change in setCavity() and resets the fields; otherwise its early
    // return would leave the refused text standing.
    render();
    try {
        if (arguments_.onChanged) arguments_.onChanged(state_.connector);
    } catch (...) {
        // The receiver refused the change: the dialog shows what it holds.
        state_.connector = std::move(previous);
        render();
        // Thrown on so that runGuarded() can show the message.
        throw;
    }
}

void CavityEditorDialog::updateCavities(std::vector<ConnectorCavity> cavities) {
    // The new connector is built before report() starts, so an exception from copyWith() leaves
    // state_ as it was.
    report(state_.connector.copyWith({.cavities = std::move(cavities)}));
}

// The result points into the current connector and must not be kept beyond the next report().
const ConnectorCavity* CavityEditorDialog::findCavity(const QString& cavityId) const {
    for (const ConnectorCavity& cavity : state_.connector.cavities())
        if (cavity.id() == cavityId) return &cavity;
    return nullptr;
}

void CavityEditorDialog::replaceCavity(const QString& cavityId,
                                       const std::function<ConnectorCavity(const ConnectorCavity&)>& change) {
    // Works on a copy, so an exception from change() leaves the dialog's connector untouched. An
    // ID that is no longer present alters nothing, but the list is still reported.
    std::vector<ConnectorCavity> cavities = state_.connector.cavities();
    for (ConnectorCavity& cavity : cavities)
        if (cavity.id() == cavityId) cavity = change(cavity);
    updateCavities(std::move(cavities));
}

namespace {

// Keeps the ID, so that the card stays with its cavity, and the endpoint, so that the wire
// assignment survives. Passing no contact removes it.
ConnectorCavity cavityWith(const ConnectorCavity& cavity, const QString& designation,
                           const std::optional<ConnectorContact>& contact) {
    return ConnectorCavity(designation, {.id = cavity.id(), .endpoint = cavity.endpoint(), .contact = contact});
}

}  // namespace

void CavityEditorDialog::addCavity() {
    runGuarded(this, [this] {
        std::vector<ConnectorCavity> cavities = state_.connector.cavities();
        // Takes the lowest free number: with 1, 2 and 4 present, the new cavity is called 3.
        cavities.emplace_back(nextAvailableCavityDesignation(cavities));
        updateCavities(std::move(cavities));
    });
}

void CavityEditorDialog::createNumberedCavities() {
    auto* dialog = new NumberedCavityDialog(this);
    // Tells the handler whether this dialog still exists when the other one finishes.
    QPointer<CavityEditorDialog> self(this);
    connect(dialog, &QDialog::finished, this, [self, dialog] {
        // Deleted later and not at once, because the dialog is still sending its finished signal;
        // its value can be read until then.
        dialog->deleteLater();
        const std::optional<int> count = dialog->value();
        // No count means that the user cancelled.
        if (!self || !count) return;
        runGuarded(self, [&] {
            // Read when the answer arrives, so the free numbers match the cavities present at that
            // moment.
            std::vector<ConnectorCavity> cavities = self->state_.connector.cavities();
            const std::vector<QString> designations = nextAvailableCavityDesignations(cavities, *count);
            cavities.reserve(cavities.size() + designations.size());
            for (const QString& designation : designations) cavities.emplace_back(designation);
            // One report for the whole batch, so the owner accepts or refuses all new cavities
            // together.
            self->updateCavities(std::move(cavities));
        });
    });
    dialog->open();
}

// Runs for each edit of the text and not only when the field is left, so the owner also sees the
// intermediate designations.
void CavityEditorDialog::updateDesignation(const QString& cavityId, const QString& designation) {
    runGuarded(this, [&] {
        replaceCavity(cavityId, [&](const ConnectorCavity& cavity) {
            return cavityWith(cavity, designation, cavity.contact());
        });
    });
}

void CavityEditorDialog::assignWire(const QString& cavityId, const std::optional<QString>& wireId) {
    // The connector itself works out the result of the assignment, and render() then updates
    // whichever cards differ. No wire ID means that the cavity is to be unassigned.
    runGuarded(this, [&] { report(state_.connector.assignWireToCavity(cavityId, wireId)); });
}

void CavityEditorDialog::addOrEditContact(const QString& cavityId) {
    const ConnectorCavity* cavity = findCavity(cavityId);
    if (!cavity) return;
    // Copied, because the pointer from findCavity() may no longer be valid when the contact dialog
    // finishes.
    const std::optional<ConnectorContact> existing = cavity->contact();
    // Without a contact the dialog starts from an empty specification, and the second argument
    // tells it that the contact is new.
    auto* dialog = new ContactEditorDialog(existing ? existing->specification() : ContactSpecification(),
                                           !existing.has_value(), this);
    QPointer<CavityEditorDialog> self(this);
    connect(dialog, &QDialog::finished, this, [self, dialog, cavityId, existing] {
        dialog->deleteLater();
        const std::optional<ContactSpecification> specification = dialog->value();
        if (!self || !specification) return;
        runGuarded(self, [&] {
            const ConnectorContact contact =
                existing ? existing->copyWith(*specification) : ConnectorContact(*specification);
            // Applied to the cavity as it is now: designation and wire come from the current list,
            // only the contact from the dialog.
            self->replaceCavity(cavityId, [&](const ConnectorCavity& current) {
                return cavityWith(current, current.designation(), contact);
            });
        });
    });
    dialog->open();
}

void CavityEditorDialog::removeContact(const QString& cavityId) {
    auto* question = new ConfirmationDialog(
        {.title = screenText(QStringLiteral("Remove Contact?")),
         .text = screenText(QStringLiteral("This removes the Contact from this cavity. Any purchased-part "
                                           "assignment for this Contact will also be removed.")),
         .cancelText = screenText(QStringLiteral("Cancel")),
         .confirmText = screenText(QStringLiteral("Remove"))},
        this);
    question->setObjectName(QStringLiteral("remove-contact-dialog"));
    question->cancelButton()->setObjectName(QStringLiteral("cancel-remove-contact"));
    question->confirmButton()->setObjectName(QStringLiteral("confirm-remove-contact"));
    QPointer<CavityEditorDialog> self(this);
    connect(question, &QDialog::finished, this, [self, question, cavityId](int answer) {
        question->deleteLater();
        // Acts only on a confirmed answer, and only while the editor is still on screen; a
        // confirmation that arrives after it was closed is dropped.
        if (!self || answer != QDialog::Accepted || !self->isVisible()) return;
        runGuarded(self, [&] {
            self->replaceCavity(cavityId, [](const ConnectorCavity& current) {
                // Only the contact goes; the cavity keeps its ID, designation and wire.
                return cavityWith(current, current.designation(), std::nullopt);
            });
        });
    });
    question->open();
}

void CavityEditorDialog::removeCavity(const QString& cavityId) {
    runGuarded(this, [&] {
        std::vector<ConnectorCavity> cavities = state_.connector.cavities();
        // Filters a copy by ID, so the connector in use changes only through report(). The other
        // cavities keep their order and their designations; nothing is renumbered, and the freed
        // number is offered again by the next addition.
        std::erase_if(cavities, [&](const ConnectorCavity& cavity) { return cavity.id() == cavityId; });
        updateCavities(std::move(cavities));
    });
}

}  // namespace veltrion
