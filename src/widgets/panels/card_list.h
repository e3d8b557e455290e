#pragma once

#include "widgets/layout/app_icons.h"

#include <QAbstractListModel>
#include <QFont>
#include <QHash>
#include <QListView>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace veltrion {

class CardTextMeasures;

// How one text line of a card is set.
enum class CardTextStyle {
    overline,     // small, bold, upper-case category line in the primary colour
    title,        // bold
    semiBold,     // semi-bold
    body,         // plain
    muted,        // plain, muted colour
    smallMuted,   // small, muted colour
    chip,         // small text on a tinted rounded background
    error,        // plain, error colour
};

// One line of a card: its text, an optional key (tests find the line by
// it), its style, an optional colour replacing the style's, an optional
// label in a fixed column at the left (end preparation sides, endpoints)
// and an optional muted text at the right (counts beside a quantity).
struct CardLine {
    QString text;
    CardTextStyle style = CardTextStyle::body;
    QString key{};
    QRgb color = 0;
    QString label{};
    int labelWidth = 0;
    QString trailing{};
    // A chip's icon, before its text in the text's colour.
    std::optional<AppIconRole> icon{};
};

// A button painted at the bottom right of a card; clicks report its key.
struct CardButton {
    QString key;
    QString text;
};

enum class CardRowKind {
    card,      // white card with outline
    summary,   // tinted summary card
    section,   // a section heading without a box
    message,   // an error message card
};

// The icon at a card's top left, beside its lines.
struct CardIcon {
    AppIconRole role;
    QRgb color = 0;
    int size = 20;
};

// One row of a card list: its key (several rows may share one), its lines
// from top to bottom, an optional button, an accent colour painted as a
// stripe at the left (0: none) and an optional icon before the lines.
struct CardRow {
    QString key;
    CardRowKind kind = CardRowKind::card;
    std::vector<CardLine> lines{};
    std::optional<CardButton> button{};
    QRgb accent = 0;
    std::optional<CardIcon> icon{};
};

// A row as a panel hands it over: its key and button key, and either the
// row itself or a function that builds it when it is first shown, so that a
// refresh of a long list costs the keys plus the rows on screen.
struct LazyCardRow {
    QString key;
    QString buttonKey{};
    std::function<CardRow()> build{};
    std::optional<CardRow> ready{};

    static LazyCardRow of(CardRow row) {
        QString key = row.key;
        QString buttonKey = row.button ? row.button->key : QString();
        return LazyCardRow{.key = std::move(key), .buttonKey = std::move(buttonKey), .ready = std::move(row)};
    }
};

// The rows of a panel as a list model. The key of a row is the data of
// KeyRole; the display role is the row's lines joined with "\n".
class CardListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { KeyRole = Qt::UserRole + 1, ButtonKeyRole };

    explicit CardListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Replaces every row in one model reset.
    void setRows(std::vector<CardRow> rows);
    void setRows(std::vector<LazyCardRow> rows);
    // The row, built now when it was handed over as a builder.
    const CardRow& row(int index) const;

    // The first row with this key, or -1.
    int rowForKey(const QString& key) const;
    // The first row whose button has this key, or -1.
    int rowForButtonKey(const QString& buttonKey) const;
    // The text of the first line with this key anywhere in the list.
    std::optional<QString> lineText(const QString& lineKey) const;

private:
    mutable std::vector<LazyCardRow> rows_;
    QHash<QString, int> rowByKey_;
    QHash<QString, int> rowByButtonKey_;
};

// Paints a card row and answers its height. Heights follow the view's
// width; a line wider than the card wraps at word boundaries.
class CardDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit CardDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The button's rectangle inside a row painted in rowRect.
    QRect buttonRect(const CardRow& row, const QRect& rowRect) const;

    static constexpr int outerMargin = 8;
    static constexpr int padding = 12;
    static constexpr int lineGap = 4;
    static constexpr int buttonHeight = 30;
    static constexpr int iconGap = 12;

private:
    struct LineLayout {
        int height = 0;
        bool wraps = false;
    };
    const QFont& fontFor(CardTextStyle style) const;
    CardTextMeasures& measuresFor(CardTextStyle style) const;
    LineLayout layoutLine(const CardLine& line, int width) const;
    int rowHeight(const CardRow& row, int width) const;
    int buttonWidth(const CardButton& button) const;

    QFont fonts_[8];
    std::shared_ptr<CardTextMeasures> measures_[8];
    QFont buttonFont_;
};

// Forgets the text measures that card lists share, as at the program's
// start (a benchmark of a first open).
void forgetCardTextMeasures();

// A list view over a CardListModel with the card delegate: one widget for
// any number of rows. Offers lookups by key and reports button clicks.
class CardListView : public QListView {
    Q_OBJECT

public:
    explicit CardListView(QWidget* parent = nullptr);

    CardListModel& cardModel() const { return *model_; }
    CardDelegate& cardDelegate() const { return *delegate_; }

    // The index of the first row with this key (invalid when none).
    QModelIndex indexForKey(const QString& key) const;
    // The rectangle of a button in viewport coordinates after scrolling its
    // row into view; empty when no row has the button.
    QRect buttonRectForKey(const QString& buttonKey);

Q_SIGNALS:
    void buttonClicked(const QString& buttonKey);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString buttonKeyAt(const QPoint& position) const;

    CardListModel* model_;
    CardDelegate* delegate_;
    QString pressedButton_;
};

}  // namespace veltrion
