/*
 * Builds and updates the wire list of one side of a cable and, for the selected wire end, the
 * editors of its termination and conductor preparation. A CableEndWireEndsArguments value is the
 * single source of state: setArguments replaces it, refreshList turns its wires into model rows,
 * and refreshDetails feeds the same values to the editors. Edits travel the other way, from an
 * editor through a lambda to a callback in arguments_, and show once the owner hands over new
 * arguments. Selection lives in the arguments and is mirrored in the model for the delegate to
 * paint; the view's own selection is switched off. The free functions at the top supply the help
 * line and the height of the list box.
 */
#include "widgets/panels/cable_end_wire_list.h"

#include "l10n/app_localizations.h"
#include "l10n/app_localizations_context.h"
#include "l10n/color_name_localization.h"
#include "models/cable_end.h"
#include "models/wire.h"
#include "rendering/drawing_paint.h"
#include "utils/enum_info.h"
#include "widgets/app_theme.h"
#include "widgets/color_pickers.h"
#include "widgets/conductor_preparation_editor.h"
#include "widgets/editor_text.h"
#include "widgets/fixed_text.h"
#include "widgets/panels/settings_section.h"
#include "widgets/wire_end_termination_editor.h"

#include <QColor>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace veltrion {

namespace {

// Inset of the row's content at the left and at the right edge.
constexpr int rowPadding = 10;
// Gap between swatch and name, and the least gap between name and termination when they share a
// line.
constexpr int columnGap = 8;

}  // namespace

// The insulated flag changes the wording from ringTerminal on; none, stripped, tinned and ferrule
// read the same with or without it. The switch has no default case, so a compiler that warns about
// unhandled enumerators can point out a new type here.
QString terminationDescription(const WireTermination& termination) {
    const bool insulated = termination.insulated();
    switch (termination.type()) {
    case TerminationType::none:
        return QStringLiteral("No additional component; the existing plain wire-end representation is retained.");
    case TerminationType::stripped:
        return QStringLiteral("Exposed conductor length is set by Stripped length.");
    case TerminationType::tinned:
        return QStringLiteral("Tinned conductor length is set by Tinned length.");
    case TerminationType::ferrule:
        return QStringLiteral("Generic schematic cord-end sleeve.");
    case TerminationType::ringTerminal:
        return insulated ? QStringLiteral("Generic schematic insulated ring terminal.")
                         : QStringLiteral("Generic schematic ring terminal.");
    case TerminationType::forkTerminal:
        return insulated ? QStringLiteral("Generic schematic insulated fork terminal.")
                         : QStringLiteral("Generic schematic fork terminal.");
    case TerminationType::pinTerminal:
        return insulated ? QStringLiteral("Generic schematic insulated pin terminal.")
                         : QStringLiteral("Generic schematic pin terminal.");
    case TerminationType::maleBlade:
        return insulated ? QStringLiteral("Generic schematic insulated male blade terminal.")
                         : QStringLiteral("Generic schematic male blade terminal.");
    case TerminationType::femaleReceptacle:
        return insulated ? QStringLiteral("Generic schematic insulated female blade receptacle.")
                         : QStringLiteral("Generic schematic female blade receptacle.");
    case TerminationType::bulletMale:
        return insulated ? QStringLiteral("Generic schematic insulated male bullet terminal.")
                         : QStringLiteral("Generic male bullet terminal.");
    case TerminationType::bulletFemale:
        return insulated ? QStringLiteral("Generic schematic insulated female bullet terminal.")
                         : QStringLiteral("Generic female bullet terminal.");
    case TerminationType::splice:
        return insulated ? QStringLiteral("Generic schematic insulated splice connector.")
                         : QStringLiteral("Generic schematic splice connector.");
    }
    // Reached when the type equals none of the cases above; the text is then empty.
    return {};
}

// The connector is tested first, so an end with a connector gets the note whatever termination it
// has stored.
QString terminationHelpText(const WireTermination& termination, bool hasConnector) {
    if (hasConnector) {
        return fixedText(QStringLiteral("Standalone termination is unavailable while a connector is active."),
                         QStringLiteral("Ein separater Aderabschluss ist nicht verfügbar, solange ein Steckverbinder "
                                        "aktiv ist."));
    }
    // The suffix depends on the flag alone, not on the type: an insulated ringTerminal asks for
    // "ringTerminalInsulated", and an insulated ferrule would likewise ask for "ferruleInsulated",
    // though its English fallback has one wording.
    const QString key = enumName(termination.type()) + (termination.insulated() ? QStringLiteral("Insulated") : QString());
    return AppLocalizationsContext::application().l10n()->uiTerminationDescription(key,
                                                                                   terminationDescription(termination));
}

// With rows 40 high, 0 wires give 40, 3 wires give 120 and 10 wires give 240. The clamp comes
// before the cast to int, so a very large count cannot overflow.
int wireListBoxHeight(std::size_t wireCount) {
    return wireListRowHeight * int(std::clamp<std::size_t>(wireCount, 1, wireListVisibleRows));
}

// --- Model.

CableEndWireListModel::CableEndWireListModel(QObject* parent) : QAbstractListModel(parent) {}

// Rows have no children, so a valid parent yields 0, as Qt expects of a flat list.
int CableEndWireListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant CableEndWireListModel::data(const QModelIndex& index, int role) const {
    // An index kept from before the list shrank can still be valid in itself, so its row is
    // checked against the present rows as well.
    if (!index.isValid() || index.row() >= int(rows_.size())) return {};
    const CableEndWireRow& row = rows_[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return row.label;
    case KeyRole:
        return row.key;
    // The colours are wrapped as QColor because the delegate passes this value straight to
    // colorSwatchBrush. The order is that of the wire colour, and fromRgba keeps the alpha value.
    case ColorsRole: {
        QVariantList colors;
        for (const ArgbColor argb : row.color.colors()) colors.push_back(QColor::fromRgba(argb));
        return colors;
    }
    case ColorNameRole:
        return row.colorName;
    case TerminationLabelRole:
        return row.terminationLabel;
    case SelectedRole:
        // selected_ is never used to index rows_, so a selection of -1 or past the end simply
        // marks no row.
        return index.row() == selected_;
    default:
        return {};
    }
}

// A different number of rows resets the model, which makes the view start over. With the same
// number the rows are compared by position and only the differing ones are signalled, so the view
// keeps its scroll position while a wire is edited. The selection is stored unchecked.
void CableEndWireListModel::setRows(std::vector<CableEndWireRow> rows, int selectedIndex) {
    if (rows.size() != rows_.size()) {
        beginResetModel();
        rows_ = std::move(rows);
        selected_ = selectedIndex;
        endResetModel();
        return;
    }
    // The old selection is needed below to find the row that loses its highlight, and the next
    // line overwrites it.
    const int before = selected_;
    selected_ = selectedIndex;
    // Runs of changed rows, each signalled once.
    int first = -1;
    // Signals the open run, if there is one, and closes it. The end is exclusive: if rows 2 and 3
    // changed and row 4 did not, flush(4) emits dataChanged for 2 to 3.
    const auto flush = [&](int end) {
        if (first >= 0) Q_EMIT dataChanged(index(first), index(end - 1));
        first = -1;
    };
    for (int i = 0; i < int(rows.size()); ++i) {
        // The selection is not part of CableEndWireRow, so it is compared separately. Moving it
        // from 1 to 3 marks rows 1 and 3 as changed even if their content is equal; when it stays
        // put, both sides agree for each row and nothing is added.
        const bool changed = !(rows[std::size_t(i)] == rows_[std::size_t(i)]) ||
                             ((i == before) != (i == selectedIndex));
        if (changed) {
            // The row is stored before its run is signalled, because views read the new data in
            // response to dataChanged.
            rows_[std::size_t(i)] = std::move(rows[std::size_t(i)]);
            if (first < 0) first = i;
        } else {
            // An unchanged row ends the run before it; without an open run this does nothing.
            flush(i);
        }
    }
    // A run that reaches the last row has no unchanged row after it to close it.
    flush(int(rows_.size()));
}

// A linear search from the top, returning the first match.
int CableEndWireListModel::rowForKey(const QString& key) const {
    const auto found = std::find_if(rows_.begin(), rows_.end(), [&key](const CableEndWireRow& row) { return row.key == key; });
    return found == rows_.end() ? -1 : int(found - rows_.begin());
}

// --- Delegate.

CableEndWireListDelegate::CableEndWireListDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

// The height must stay wireListRowHeight for each row: wireListBoxHeight sizes the box by it, and
// the view is told that its items have uniform sizes.
QSize CableEndWireListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return QSize(option.rect.width(), wireListRowHeight);
}

// Works from left to right: label column, swatch, then the texts. The widths of the colour name
// and the termination are measured before the swatch is drawn, since they decide between one line
// and two and thereby the height at which the swatch sits.
void CableEndWireListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    const AppColorScheme& scheme = appLightColorScheme;
    const QRect rect = option.rect;
    const bool selected = index.data(CableEndWireListModel::SelectedRole).toBool();
    const PainterStateScope state(*painter);
    painter->setRenderHint(QPainter::Antialiasing);
    if (selected) painter->fillRect(rect, QColor::fromRgba(scheme.primaryContainer));

    const int centerY = rect.center().y();
    int x = rect.left() + rowPadding;
    const QColor textColor = QColor::fromRgba(scheme.onSurface);

    QFont labelFont = option.font;
    labelFont.setWeight(selected ? QFont::Bold : QFont::Medium);
    painter->setFont(labelFont);
    painter->setPen(textColor);
    const QFontMetrics labelMetrics(labelFont);
    const QRect labelRect(x, rect.top(), labelWidth, rect.height());
    // The label is cut to its fixed column, so a long one cannot run into the swatch and the
    // swatches of all rows line up.
    painter->drawText(labelRect, Qt::AlignVCenter | Qt::AlignLeft,
                      labelMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, labelWidth));
    x += labelWidth;

    const QFont nameFont = option.font;
    const QFontMetrics nameMetrics(nameFont);
    QFont smallFont = option.font;
    smallFont.setPixelSize(12);
    const QFontMetrics smallMetrics(smallFont);
    const int right = rect.right() - rowPadding;
    const QString termination = index.data(CableEndWireListModel::TerminationLabelRole).toString();
    const QString colorName = index.data(CableEndWireListModel::ColorNameRole).toString();
    const QColor terminationColor = QColor::fromRgba(scheme.onSurfaceVariant);
    const int swatchLeft = x;
    const int nameLeft = swatchLeft + swatchSize + columnGap;
    // In a very narrow column the right edge can lie left of the name; the clamp keeps the width
    // handed to elidedText and QRect from going negative.
    const int free = std::max(0, right - nameLeft);
    // (Eliding measures the glyphs' bearings too: a little room to spare.)
    const int nameNeeds = nameMetrics.horizontalAdvance(colorName) + 2;
    const int terminationNeeds = smallMetrics.horizontalAdvance(termination) + 2;
    // Where the colour name and the termination do not fit in one line (a
    // narrow column), the termination goes on a line of its own under the
    // swatch and the name, so that neither is cut: a cut "Green/Y…" reads
    // as another colour, a cut "Kein…" as nothing.
    const bool twoLines = nameNeeds + columnGap + terminationNeeds > free;
    // Centres the two lines together on the row. For a row at top 0 centerY is 19; with text
    // heights of 16 and 14 the first line starts at 19 - 15 = 4, and the swatch centre moves to 4
    // + 8 = 12.
    const int firstLineTop = centerY - (nameMetrics.height() + smallMetrics.height()) / 2;
    const int swatchCenterY = twoLines ? firstLineTop + nameMetrics.height() / 2 : centerY;

    // The half-unit offset puts the one-wide outline on whole pixels: a 15-wide rectangle starting
    // at 0.5 is stroked from 0 to 16, which is exactly swatchSize.
    const QRectF swatch(swatchLeft + 0.5, swatchCenterY - swatchSize / 2 + 0.5, swatchSize - 1, swatchSize - 1);
    painter->setBrush(colorSwatchBrush(index.data(CableEndWireListModel::ColorsRole), swatch));
    painter->setPen(QPen(QColor::fromRgba(scheme.outline), 1));
    painter->drawRect(swatch);

    painter->setFont(nameFont);
    painter->setPen(textColor);
    if (twoLines) {
        // Even on a line of its own the name can be wider than the column, so it is still elided
        // here.
        painter->drawText(QRect(nameLeft, firstLineTop, free, nameMetrics.height()), Qt::AlignVCenter | Qt::AlignLeft,
                          nameMetrics.elidedText(colorName, Qt::ElideRight, free));
        // The second line starts under the swatch, not under the name, which gains it 24 units
        // (swatch 16, gap 8).
        const int terminationWidth = std::max(0, right - swatchLeft);
        painter->setFont(smallFont);
        painter->setPen(terminationColor);
        painter->drawText(QRect(swatchLeft, firstLineTop + nameMetrics.height(), terminationWidth, smallMetrics.height()),
                          Qt::AlignVCenter | Qt::AlignLeft,
                          smallMetrics.elidedText(termination, Qt::ElideRight, terminationWidth));
        return;
    }
    // No eliding is needed from here on: name, gap and termination were found to fit in the free
    // width together.
    painter->drawText(QRect(nameLeft, rect.top(), nameNeeds, rect.height()), Qt::AlignVCenter | Qt::AlignLeft,
                      colorName);
    painter->setFont(smallFont);
    painter->setPen(terminationColor);
    painter->drawText(QRect(right - terminationNeeds, rect.top(), terminationNeeds, rect.height()),
                      Qt::AlignVCenter | Qt::AlignRight, termination);
}

// --- Section.

CableEndWireEndsSection::CableEndWireEndsSection(CableEndWireEndsArguments arguments, QWidget* parent)
    : QWidget(parent), arguments_(std::move(arguments)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    listSection_ = new SettingsSection(sideKey() + QStringLiteral("-wire-list-section"), QStringLiteral("Wire list"), this);
    model_ = new CableEndWireListModel(this);
    list_ = new QListView(listSection_);
    list_->setModel(model_);
    // The view does not take ownership of a delegate, so the list is made its parent. The model
    // likewise has the section as parent.
    list_->setItemDelegate(new CableEndWireListDelegate(list_));
    // Lets the view lay out rows without asking for each one's size, which is valid because
    // sizeHint gives them all the same height.
    list_->setUniformItemSizes(true);
    // The highlight comes from SelectedRole. A selection kept by the view as well could differ
    // from the one the owner hands over.
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setMouseTracking(false);
    listSection_->content()->addWidget(list_);
    layout->addWidget(listSection_);

    // The details have a layout of their own, so a section built anew lands between the list and
    // the stretch again.
    detailsArea_ = new QVBoxLayout;
    detailsArea_->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(detailsArea_);
    layout->addStretch(1);

    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) tapRow(index.row());
    });
    // Comes last because it uses the list, the model and the details layout made above.
    refresh();
}

// Left to QWidget's own clean-up, the editors would be deleted after arguments_ is gone, and their
// lambdas read arguments_. Without a selected wire end details_ is null and the delete does
// nothing.
CableEndWireEndsSection::~CableEndWireEndsSection() {
    // The editors go first, while everything their callbacks reach is whole.
    delete details_;
}

void CableEndWireEndsSection::setArguments(CableEndWireEndsArguments arguments) {
    arguments_ = std::move(arguments);
    refresh();
}

// An index outside the wires is ignored. With onSelectWire set, nothing changes here until the
// owner answers with setArguments; without it the section moves the selection itself.
void CableEndWireEndsSection::tapRow(int index) {
    if (index < 0 || index >= int(arguments_.wires.size())) return;
    if (arguments_.onSelectWire) {
        // A copy is called because the owner may answer with setArguments at once, which replaces
        // arguments_ and with it the function that is still running.
        const auto callback = arguments_.onSelectWire;
        runUserAction("Wire list", [&] { callback(index); });
        return;
    }
    arguments_.selectedIndex = index;
    refresh();
}

// Prefix of the object names and row keys, which keeps the two sides apart: "a" gives
// "a-wire-end-row-0".
QString CableEndWireEndsSection::sideKey() const {
    return enumName(arguments_.side);
}

std::shared_ptr<const WireEnd> CableEndWireEndsSection::selectedWireEnd() const {
    return wireEndAt(arguments_.selectedIndex);
}

// The index must lie within both lists, as they can differ in length: with 4 wires and 3 wire
// ends, index 3 has a row in the list but yields null here, and so no details.
std::shared_ptr<const WireEnd> CableEndWireEndsSection::wireEndAt(int index) const {
    if (!arguments_.cableEnd || index < 0 || index >= int(arguments_.wires.size()) ||
        index >= int(arguments_.cableEnd->wireEnds.size()))
        return nullptr;
    return arguments_.cableEnd->wireEnds[std::size_t(index)];
}

void CableEndWireEndsSection::refresh() {
    refreshList();
    refreshDetails();
}

void CableEndWireEndsSection::refreshList() {
    const auto localizations = AppLocalizationsContext::application().l10n();
    const std::vector<std::shared_ptr<WireEnd>> noEnds;
    // Without a cable end the empty vector takes its place, so the rows still appear, each with
    // TerminationType::none. It is a local variable declared first so that the reference stays
    // valid to the end of the method.
    const auto& wireEnds = arguments_.cableEnd ? arguments_.cableEnd->wireEnds : noEnds;
    const QString rowKey = sideKey() + QStringLiteral("-wire-end-row-");
    std::vector<CableEndWireRow> rows;
    rows.reserve(arguments_.wires.size());
    for (std::size_t i = 0; i < arguments_.wires.size(); ++i) {
        const Wire& wire = *arguments_.wires[i];
        // A wire beyond the last wire end is listed as having no termination.
        const TerminationType type = i < wireEnds.size() ? wireEnds[i]->termination->type() : TerminationType::none;
        rows.push_back({
            .key = rowKey + QString::number(i),
            .label = effectiveWireLabel(int(i), wire, arguments_.wireLabelMode),
            .color = wire.color,
            .colorName = localizedWireColorName(*localizations, wire.color),
            .terminationLabel = localizedTerminationTypeLabel(type, *localizations),
        });
    }
    model_->setRows(std::move(rows), arguments_.selectedIndex);
    // The name is set on each refresh because new arguments may show the other side.
    list_->setObjectName(sideKey() + QStringLiteral("-wire-end-list"));
    list_->setFixedHeight(wireListBoxHeight(arguments_.wires.size()));
    listSection_->setTrailingText(screenText(QString::number(arguments_.wires.size())));
}

// Takes the section off the screen at once but deletes it only when control is back in the event
// loop, since one of its editors may still be on the call stack. The pointers and detailsFor_ are
// cleared here, so that nothing updates the outgoing widgets and the next selected end gets new
// ones.
void CableEndWireEndsSection::dropDetails() {
    if (details_ == nullptr) return;
    // A commit of the old editors may be what led here.
    detailsArea_->removeWidget(details_);
    details_->hide();
    details_->deleteLater();
    details_ = nullptr;
    termination_ = nullptr;
    preparation_ = nullptr;
    help_ = nullptr;
    detailsFor_.reset();
}

// Creates the widgets with empty arguments; refreshDetails fills them right after. Call it only
// after dropDetails, as it overwrites details_ and the editor pointers.
void CableEndWireEndsSection::buildDetails(int index) {
    const QString side = sideKey();
    const QString number = QString::number(index);
    details_ = new SettingsSection(side + QStringLiteral("-wire-end-details-") + number, QString(), this);
    termination_ = new WireEndTerminationEditor({}, details_);
    details_->content()->addWidget(termination_);
    preparation_ = new ConductorPreparationEditor({}, details_);
    auto* indented = new QVBoxLayout;
    indented->setContentsMargins(12, 0, 12, 0);
    indented->addWidget(preparation_);
    details_->content()->addLayout(indented);
    help_ = makeHelpLabel(details_);
    // 12 units below the preparation editor.
    help_->setContentsMargins(0, 12 - details_->content()->spacing(), 0, 0);
    help_->setObjectName(side + QStringLiteral("-termination-help"));
    details_->content()->addWidget(help_);
    detailsArea_->addWidget(details_);
    // Recorded so that later refreshes for the same side and index update these widgets instead of
    // replacing them.
    detailsFor_ = std::pair(arguments_.side, index);
}

// Drops the details when no wire end is selected, rebuilds them when side or index moved, and then
// updates them in place. The update also runs right after a rebuild, so there is one path that
// fills the editors.
void CableEndWireEndsSection::refreshDetails() {
    const std::shared_ptr<const WireEnd> wireEnd = selectedWireEnd();
    if (!wireEnd) {
        dropDetails();
        return;
    }
    const CableSide side = arguments_.side;
    const int index = arguments_.selectedIndex;
    // An empty detailsFor_ differs from any pair, so the first selection builds too. The
    // comparison is by position, not by wire: another wire at the same index keeps the editors and
    // gives them new values.
    if (detailsFor_ != std::pair(side, index)) {
        dropDetails();
        buildDetails(index);
    }
    const QString sideKeyText = sideKey();
    const QString number = QString::number(index);
    // The index needs no further check, because selectedWireEnd returned an end only after testing
    // it against the wires.
    const Wire& wire = *arguments_.wires[std::size_t(index)];
    details_->setTitle((side == CableSide::a ? QStringLiteral("Side A") : QStringLiteral("Side B")) +
                       QStringLiteral(" · ") + fixedText(QStringLiteral("Wire "), QStringLiteral("Ader ")) +
                       effectiveWireLabel(index, wire, arguments_.wireLabelMode));

    // One value drives both the disabled editor and the help line, so the note about the connector
    // appears exactly while the editor is disabled.
    const bool hasConnector = arguments_.cableEnd->connector().has_value();
    // Each report reads the callbacks of the newest update.
    termination_->setArguments({
        .keyPrefix = sideKeyText + QStringLiteral("-termination-") + number,
        .wireEnd = wireEnd,
        .onTypeChanged =
            [this, side, index](TerminationType type) {
                // side and index are copies made with this update, so a late report still names
                // the end the editor was showing, even if the selection has moved since.
                if (arguments_.onTerminationTypeChanged) arguments_.onTerminationTypeChanged(side, index, type);
            },
        .onInsulatedChanged =
            [this, side, index](bool insulated) {
                if (arguments_.onTerminationInsulatedChanged)
                    arguments_.onTerminationInsulatedChanged(side, index, insulated);
            },
        .onTerminationLengthChanged =
            [this, side, index](double lengthMm) {
                if (arguments_.onTerminationLengthChanged) arguments_.onTerminationLengthChanged(side, index, lengthMm);
            },
        .enabled = !hasConnector,
        .typeKey = sideKeyText + QStringLiteral("-termination-") + number,
        .insulatedKey = sideKeyText + QStringLiteral("-termination-insulated-") + number,
        .lengthKey = sideKeyText + QStringLiteral("-termination-length-") + number + u'-' +
                     enumName(wireEnd->termination->type()),
        .lengthDisplaySystem = arguments_.lengthDisplaySystem,
    });

    // Stays empty without a cable run ID, as the reference cannot be formed without one.
    std::optional<ConductorEndpointReference> endpoint;
    if (arguments_.cableRunId) endpoint = ConductorEndpointReference::cableCore(*arguments_.cableRunId, wire.id(), side);
    // The other length goes with each report as it is stored when the
    // report is made: a report made before the panel's next update must not
    // write back a value that changed since.
    preparation_->setArguments({
        .keyPrefix = sideKeyText + QStringLiteral("-preparation-") + number,
        .wireEnd = wireEnd,
        .onStripLengthChanged =
            [this, side, index](std::optional<double> stripMm) {
                // Looked up again at report time. If the end no longer exists the report is
                // dropped; otherwise a new strip length of 5 goes out as 5 together with the
                // tinning length stored now.
                const auto current = wireEndAt(index);
                if (arguments_.onPreparationChanged && current)
                    arguments_.onPreparationChanged(side, index, stripMm, current->tinningLengthMm);
            },
        .onTinningLengthChanged =
            [this, side, index](std::optional<double> tinningMm) {
                const auto current = wireEndAt(index);
                if (arguments_.onPreparationChanged && current)
                    arguments_.onPreparationChanged(side, index, current->stripLengthMm, tinningMm);
            },
        .lengthDisplaySystem = arguments_.lengthDisplaySystem,
        .project = arguments_.project,
        .endpoint = endpoint,
        .onAcknowledgeReview =
            arguments_.onAcknowledgeReview
                ? std::function<void(const QString&)>([this](const QString& id) {
                      // The check is repeated because a later update may have cleared the
                      // callback. The outer condition decides whether the editor receives a
                      // function at all.
                      if (arguments_.onAcknowledgeReview) arguments_.onAcknowledgeReview(id);
                  })
                : std::function<void(const QString&)>(),
        .onResolveReview = arguments_.onResolveReview
                               ? std::function<void(const QString&)>([this](const QString& id) {
                                     if (arguments_.onResolveReview) arguments_.onResolveReview(id);
                                 })
                               : std::function<void(const QString&)>(),
    });
    showLineText(help_, terminationHelpText(*wireEnd->termination, hasConnector));
}

}  // namespace veltrion
