#pragma once

#include "models/conductor_endpoint_reference.h"
#include "models/wire_color.h"
#include "models/wire_termination.h"
#include "utils/length_display_preferences.h"
#include "utils/wire_label_display.h"

#include <QAbstractListModel>
#include <QListView>
#include <QString>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace veltrion {

class CableEnd;
class CableProject;
class ConductorPreparationEditor;
class SettingsSection;
class Wire;
class WireEnd;
class WireEndTerminationEditor;

// The English description of a termination, the fallback of the
// catalogue's help line ("Generic schematic ring terminal.", ...).
QString terminationDescription(const WireTermination& termination);

// The help line under the wire-end editors: the connector note while the
// end has a connector, else the catalogue's description of the termination
// (its type name, followed by "Insulated" when insulated), falling back to
// terminationDescription.
QString terminationHelpText(const WireTermination& termination, bool hasConnector);

// Height of one row of the wire list, and the most rows shown at once.
inline constexpr int wireListRowHeight = 40;
inline constexpr int wireListVisibleRows = 6;
// The height of the list's box for a number of wires: one row at least,
// six at most; the rest scrolls.
int wireListBoxHeight(std::size_t wireCount);

// What one row of the wire list shows.
struct CableEndWireRow {
    QString key;
    QString label;
    WireColor color{QString(), {}};
    QString colorName;
    QString terminationLabel;

    friend bool operator==(const CableEndWireRow&, const CableEndWireRow&) = default;
};

// The rows of the wire list: one per wire. Updates signal only the rows
// that changed, so a list of hundreds of wires costs little per edit.
class CableEndWireListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    // The row key ("a-wire-end-row-0", ...) is the data of KeyRole.
    enum Role {
        KeyRole = Qt::UserRole + 1,
        ColorsRole,          // the wire's colours as a QVariantList of QColor
        ColorNameRole,
        TerminationLabelRole,
        SelectedRole,
    };

    explicit CableEndWireListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    // Qt::DisplayRole is the wire's label.
    QVariant data(const QModelIndex& index, int role) const override;

    void setRows(std::vector<CableEndWireRow> rows, int selectedIndex);
    const CableEndWireRow& row(int index) const { return rows_[std::size_t(index)]; }
    int selectedIndex() const { return selected_; }
    // The row with this key, or -1.
    int rowForKey(const QString& key) const;

private:
    std::vector<CableEndWireRow> rows_;
    int selected_ = -1;
};

// Paints a wire row: the label (bold when selected) in a 76-wide column, a
// 16 x 16 colour swatch (a gradient for two colours), the colour name and,
// small at the right, the termination; the selected row on the theme's
// primary container colour.
class CableEndWireListDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit CableEndWireListDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    static constexpr int labelWidth = 76;
    static constexpr int swatchSize = 16;
};

struct CableEndWireEndsArguments {
    CableSide side = CableSide::a;
    // The end shown; its wire ends are read live, so a report always
    // carries the lengths as they are stored at that moment.
    std::shared_ptr<const CableEnd> cableEnd{};
    std::vector<std::shared_ptr<Wire>> wires{};
    WireLabelMode wireLabelMode = WireLabelMode::numbers;
    LengthDisplaySystem lengthDisplaySystem = LengthDisplaySystem::metric;
    const CableProject* project = nullptr;
    // The first cable run's ID: the preparation editor's endpoint names it.
    std::optional<QString> cableRunId{};
    // The panel's selection (already clamped to the wires).
    int selectedIndex = 0;
    // A row was tapped; the owner keeps the selection and updates. Without
    // it the section selects the row itself.
    std::function<void(int)> onSelectWire{};
    std::function<void(CableSide, int wireIndex, TerminationType)> onTerminationTypeChanged{};
    std::function<void(CableSide, int wireIndex, bool)> onTerminationInsulatedChanged{};
    std::function<void(CableSide, int wireIndex, double)> onTerminationLengthChanged{};
    std::function<void(CableSide, int wireIndex, std::optional<double> stripMm, std::optional<double> tinningMm)>
        onPreparationChanged{};
    std::function<void(const QString& reviewId)> onAcknowledgeReview{};
    std::function<void(const QString& reviewId)> onResolveReview{};
};

// The wire list of a cable end ("Wire list" with the wire count) and the
// section of the selected wire end: its termination editor, its conductor
// preparation editor and the termination help line. The list is one view
// over a model, whatever the number of wires; only the selected wire end
// has editor widgets, made afresh when the selection moves.
class CableEndWireEndsSection final : public QWidget {
    Q_OBJECT

public:
    explicit CableEndWireEndsSection(CableEndWireEndsArguments arguments, QWidget* parent = nullptr);
    ~CableEndWireEndsSection() override;

    // Updates in place; drafts and focus in the editors survive.
    void setArguments(CableEndWireEndsArguments arguments);
    const CableEndWireEndsArguments& arguments() const { return arguments_; }

    // Does what tapping the row does.
    void tapRow(int index);

    SettingsSection* listSection() const { return listSection_; }
    QListView* wireList() const { return list_; }
    CableEndWireListModel* wireListModel() const { return model_; }
    // The wire-end section of the selection (null without one).
    SettingsSection* detailsSection() const { return details_; }
    WireEndTerminationEditor* terminationEditor() const { return termination_; }
    ConductorPreparationEditor* preparationEditor() const { return preparation_; }
    QLabel* helpLabel() const { return help_; }

private:
    QString sideKey() const;
    std::shared_ptr<const WireEnd> selectedWireEnd() const;
    // The wire end at the index in the end as last handed over, or null.
    std::shared_ptr<const WireEnd> wireEndAt(int index) const;
    void refresh();
    void refreshList();
    void refreshDetails();
    void buildDetails(int index);
    void dropDetails();

    CableEndWireEndsArguments arguments_;
    SettingsSection* listSection_;
    CableEndWireListModel* model_;
    QListView* list_;
    QVBoxLayout* detailsArea_;
    SettingsSection* details_ = nullptr;
    // Side and index the details were made for.
    std::optional<std::pair<CableSide, int>> detailsFor_;
    WireEndTerminationEditor* termination_ = nullptr;
    ConductorPreparationEditor* preparation_ = nullptr;
    QLabel* help_ = nullptr;
};

}  // namespace veltrion
