#include "widgets/panels/card_list.h"

#include "rendering/drawing_paint.h"
#include "widgets/app_theme.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>
#include <optional>

namespace veltrion {

namespace {

QRgb styleColor(CardTextStyle style) {
    switch (style) {
    case CardTextStyle::overline:
        return appLightColorScheme.primary;
    case CardTextStyle::muted:
    case CardTextStyle::smallMuted:
        return appLightColorScheme.onSurfaceVariant;
    case CardTextStyle::chip:
        return appLightColorScheme.onTertiaryContainer;
    case CardTextStyle::error:
        return appLightColorScheme.error;
    default:
        return appLightColorScheme.onSurface;
    }
}

constexpr int chipPaddingX = 8;
constexpr int chipPaddingY = 2;
constexpr int textFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

}  // namespace

// The measures of texts in one font, shared by every card list that uses
// the font. A panel is made anew whenever its section opens and its list is
// laid out in full, so that without them every open and every edit would
// shape each text of a long list again, though nearly all stay the same.
// The answers are those of QFontMetrics; a full store starts over.
class CardTextMeasures {
public:
    explicit CardTextMeasures(const QFont& font) : font_(font), height_(QFontMetrics(font).height()) {
        characterAdvances_.fill(-1);
        characterInFont_.fill(-1);
    }

    int height() const { return height_; }

    // The text's width on one line.
    int advance(const QString& text) {
        if (const auto found = advances_.constFind(text); found != advances_.constEnd()) return *found;
        makeRoom();
        const int advance = QFontMetrics(font_).horizontalAdvance(text);
        advances_.insert(text, advance);
        return advance;
    }

    // Whether the text's width on one line is at most the width.
    bool fits(const QString& text, int width) {
        if (const auto found = advances_.constFind(text); found != advances_.constEnd()) return *found <= width;
        return !surelyWider(text, width) && advance(text) <= width;
    }

    // The height of the text wrapped at word boundaries to the width, at
    // least one line.
    int wrappedHeight(const QString& text, int width) {
        const WrapKey key{text, width};
        if (const auto found = wrapped_.constFind(key); found != wrapped_.constEnd()) return *found;
        makeRoom();
        int height = 0;
        if (const std::optional<int> lines = wordWrappedLines(text, width)) {
            height = heightOfLines(*lines);
        } else {
            height = QFontMetrics(font_).boundingRect(QRect(0, 0, width, 100000), textFlags, text).height();
        }
        height = std::max(height, height_);
        wrapped_.insert(key, height);
        return height;
    }

private:
    // The number of lines of the text wrapped at its spaces to the width,
    // told from its words' widths (measured once each: the words of a long
    // list repeat far more than its lines do), or none where that might not
    // be the font's own wrapping: a text that could break elsewhere than at
    // a single space, holds a character outside the font or outside Latin,
    // has a word wider than the width, or comes within a few pixels of a
    // line's end (kerning across a space and the last glyph's overhang).
    std::optional<int> wordWrappedLines(const QString& text, int width) {
        constexpr qreal margin = 3;
        if (text.isEmpty() || text.front() == u' ' || text.back() == u' ') return std::nullopt;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t code = text[i].unicode();
            if (code <= 0x20 && code != u' ') return std::nullopt;
            if (code >= latinEnd || !inFont(code)) return std::nullopt;
            // A break after such a character is one before a space.
            if (breaksAfter(code) && i + 1 < text.size() && text[i + 1] != u' ') return std::nullopt;
            if (code == u'\u00B4') return std::nullopt;  // breaks before it
        }
        if (spaceAdvance_ < 0) spaceAdvance_ = QFontMetricsF(font_).horizontalAdvance(QLatin1Char(' '));
        int lines = 1;
        qreal line = -1;  // no word on the line yet
        qsizetype start = 0;
        while (start < text.size()) {
            qsizetype end = text.indexOf(u' ', start);
            if (end < 0) end = text.size();
            if (end == start) return std::nullopt;  // two spaces in a row
            const qreal word = wordAdvance(QStringView(text).sliced(start, end - start));
            if (word > width - margin) return std::nullopt;
            if (line < 0) {
                line = word;
            } else {
                const qreal extended = line + spaceAdvance_ + word;
                if (std::abs(extended - width) <= margin) return std::nullopt;
                if (extended < width) {
                    line = extended;
                } else {
                    ++lines;
                    line = word;
                }
            }
            start = end + 1;
        }
        return lines;
    }

    // Whether a line may break after the character (hyphens, slashes,
    // bars, closing braces, exclamation and question marks, soft hyphens)
    // where no space follows it.
    static bool breaksAfter(char16_t code) {
        switch (code) {
        case u'-':
        case u'/':
        case u'|':
        case u'}':
        case u'!':
        case u'?':
        case u'\u00AD':
            return true;
        default:
            return false;
        }
    }

    bool inFont(char16_t code) {
        signed char& known = characterInFont_[code];
        if (known < 0) known = QFontMetrics(font_).inFont(QChar(code)) ? 1 : 0;
        return known == 1;
    }

    qreal wordAdvance(QStringView word) {
        const QString key = word.toString();
        if (const auto found = wordAdvances_.constFind(key); found != wordAdvances_.constEnd()) return *found;
        const qreal advance = QFontMetricsF(font_).horizontalAdvance(key);
        wordAdvances_.insert(key, advance);
        return advance;
    }

    // The height of a text of this many wrapped lines, as the font's own
    // measure gives it.
    int heightOfLines(int lines) {
        if (const auto found = linesHeights_.constFind(lines); found != linesHeights_.constEnd()) return *found;
        QStringList words;
        for (int i = 0; i < lines; ++i) words << QStringLiteral("x");
        // Each word on a line of its own.
        const int height = QFontMetrics(font_).boundingRect(QRect(0, 0, 1, 100000), textFlags, words.join(u' ')).height();
        linesHeights_.insert(lines, height);
        return height;
    }

    // Whether the text is certainly wider than the width, told from its
    // characters' own advances without shaping it. Only for Latin text,
    // where kerning and ligatures take far less than a fifth of a line:
    // most texts that wrap are then shaped once, for their wrapped layout.
    bool surelyWider(const QString& text, int width) {
        qreal sum = 0;
        for (const QChar character : text) {
            const char16_t code = character.unicode();
            if (code < 0x20 || code >= latinEnd) return false;
            qreal& advance = characterAdvances_[code];
            if (advance < 0) advance = QFontMetricsF(font_).horizontalAdvance(character);
            sum += advance;
        }
        return sum * 0.8 > width + 1;
    }

    struct WrapKey {
        QString text;
        int width;
        friend bool operator==(const WrapKey&, const WrapKey&) = default;
        friend size_t qHash(const WrapKey& key, size_t seed = 0) { return qHashMulti(seed, key.text, key.width); }
    };

    // Enough for every text of the largest projects' lists; beyond it the
    // store is emptied rather than grown.
    static constexpr qsizetype capacity = 1 << 16;

    void makeRoom() {
        if (advances_.size() + wrapped_.size() + wordAdvances_.size() < capacity) return;
        advances_.clear();
        wrapped_.clear();
        wordAdvances_.clear();
    }

    // Basic Latin to Latin Extended-B.
    static constexpr char16_t latinEnd = 0x250;

    QFont font_;
    int height_;
    // Measured when first met, -1 until then.
    std::array<qreal, latinEnd> characterAdvances_;
    // Whether the font has the character: -1 until asked.
    std::array<signed char, latinEnd> characterInFont_;
    qreal spaceAdvance_ = -1;
    QHash<QString, int> advances_;
    QHash<WrapKey, int> wrapped_;
    QHash<QString, qreal> wordAdvances_;
    QHash<int, int> linesHeights_;
};

namespace {

// The measures by font, emptied when the application goes (the fonts'
// engines go with it).
QHash<QString, std::shared_ptr<CardTextMeasures>>& cardTextMeasuresStore() {
    static auto* store = [] {
        auto* made = new QHash<QString, std::shared_ptr<CardTextMeasures>>;
        qAddPostRoutine([] { forgetCardTextMeasures(); });
        return made;
    }();
    return *store;
}

std::shared_ptr<CardTextMeasures> cardTextMeasures(const QFont& font) {
    std::shared_ptr<CardTextMeasures>& measures = cardTextMeasuresStore()[font.key()];
    if (!measures) measures = std::make_shared<CardTextMeasures>(font);
    return measures;
}

}  // namespace

void forgetCardTextMeasures() { cardTextMeasuresStore().clear(); }

CardListModel::CardListModel(QObject* parent) : QAbstractListModel(parent) {}

int CardListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant CardListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    switch (role) {
    case KeyRole:
        return rows_[static_cast<std::size_t>(index.row())].key;
    case ButtonKeyRole:
        return rows_[static_cast<std::size_t>(index.row())].buttonKey;
    case Qt::DisplayRole: {
        const CardRow& cardRow = row(index.row());
        QStringList texts;
        for (const CardLine& line : cardRow.lines) {
            QString text = line.label.isEmpty() ? line.text : line.label + QLatin1Char(' ') + line.text;
            if (!line.trailing.isEmpty()) text += QLatin1Char('\t') + line.trailing;
            texts << text;
        }
        if (cardRow.button) texts << cardRow.button->text;
        return texts.join(QLatin1Char('\n'));
    }
    default:
        return {};
    }
}

void CardListModel::setRows(std::vector<CardRow> rows) {
    std::vector<LazyCardRow> ready;
    ready.reserve(rows.size());
    for (CardRow& row : rows) ready.push_back(LazyCardRow::of(std::move(row)));
    setRows(std::move(ready));
}

void CardListModel::setRows(std::vector<LazyCardRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    rowByKey_.clear();
    rowByButtonKey_.clear();
    rowByKey_.reserve(static_cast<qsizetype>(rows_.size()));
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        const LazyCardRow& cardRow = rows_[static_cast<std::size_t>(i)];
        if (!rowByKey_.contains(cardRow.key)) rowByKey_.insert(cardRow.key, i);
        if (!cardRow.buttonKey.isEmpty() && !rowByButtonKey_.contains(cardRow.buttonKey)) {
            rowByButtonKey_.insert(cardRow.buttonKey, i);
        }
    }
    endResetModel();
}

const CardRow& CardListModel::row(int index) const {
    LazyCardRow& lazy = rows_.at(static_cast<std::size_t>(index));
    if (!lazy.ready) {
        lazy.ready = lazy.build ? lazy.build() : CardRow{.key = lazy.key};
        lazy.build = nullptr;
    }
    return *lazy.ready;
}

int CardListModel::rowForKey(const QString& key) const { return rowByKey_.value(key, -1); }

int CardListModel::rowForButtonKey(const QString& buttonKey) const {
    return rowByButtonKey_.value(buttonKey, -1);
}

std::optional<QString> CardListModel::lineText(const QString& lineKey) const {
    for (int i = 0; i < rowCount(); ++i) {
        for (const CardLine& line : row(i).lines) {
            if (line.key == lineKey) return line.text;
        }
    }
    return std::nullopt;
}

CardDelegate::CardDelegate(QObject* parent) : QStyledItemDelegate(parent) {
    const QFont base = appFont();
    auto make = [&](int pixelSize, QFont::Weight weight) {
        QFont font = base;
        font.setPixelSize(pixelSize);
        font.setWeight(weight);
        return font;
    };
    fonts_[static_cast<int>(CardTextStyle::overline)] = make(11, QFont::Bold);
    fonts_[static_cast<int>(CardTextStyle::title)] = make(14, QFont::Bold);
    fonts_[static_cast<int>(CardTextStyle::semiBold)] = make(13, QFont::DemiBold);
    fonts_[static_cast<int>(CardTextStyle::body)] = make(13, QFont::Normal);
    fonts_[static_cast<int>(CardTextStyle::muted)] = make(13, QFont::Normal);
    fonts_[static_cast<int>(CardTextStyle::smallMuted)] = make(11, QFont::Normal);
    fonts_[static_cast<int>(CardTextStyle::chip)] = make(11, QFont::DemiBold);
    fonts_[static_cast<int>(CardTextStyle::error)] = make(13, QFont::Normal);
    buttonFont_ = make(13, QFont::DemiBold);
    for (std::size_t i = 0; i < std::size(fonts_); ++i) measures_[i] = cardTextMeasures(fonts_[i]);
}

const QFont& CardDelegate::fontFor(CardTextStyle style) const { return fonts_[static_cast<int>(style)]; }

CardTextMeasures& CardDelegate::measuresFor(CardTextStyle style) const { return *measures_[static_cast<int>(style)]; }

CardDelegate::LineLayout CardDelegate::layoutLine(const CardLine& line, int width) const {
    CardTextMeasures& measures = measuresFor(line.style);
    int available = std::max(1, width - line.labelWidth);
    if (!line.trailing.isEmpty()) {
        available = std::max(1, available - measuresFor(CardTextStyle::muted).advance(line.trailing) - 8);
    }
    if (line.style == CardTextStyle::chip) {
        return {measures.height() + 2 * chipPaddingY, false};
    }
    // Most lines fit; measuring a wrapped layout only for the others keeps
    // the layout of long lists cheap.
    if (measures.fits(line.text, available) && !line.text.contains(QLatin1Char('\n'))) {
        return {measures.height(), false};
    }
    return {measures.wrappedHeight(line.text, available), true};
}

int CardDelegate::buttonWidth(const CardButton& button) const {
    return QFontMetrics(buttonFont_).horizontalAdvance(button.text) + 28;
}

namespace {

// The width the icon takes from the lines beside it.
int iconColumn(const CardRow& row) {
    return row.icon ? row.icon->size + CardDelegate::iconGap : 0;
}

}  // namespace

int CardDelegate::rowHeight(const CardRow& row, int width) const {
    const int inner = width - 2 * outerMargin - 2 * padding - iconColumn(row);
    const int verticalPadding = row.kind == CardRowKind::section ? 4 : padding;
    int linesHeight = 0;
    for (std::size_t i = 0; i < row.lines.size(); ++i) {
        if (i > 0) linesHeight += lineGap;
        linesHeight += layoutLine(row.lines[i], inner).height;
    }
    int height = 2 * verticalPadding + std::max(linesHeight, row.icon ? row.icon->size : 0);
    if (row.button) height += (row.lines.empty() ? 0 : 2 * lineGap) + buttonHeight;
    return height + outerMargin;
}

QSize CardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto* model = qobject_cast<const CardListModel*>(index.model());
    if (model == nullptr) return QStyledItemDelegate::sizeHint(option, index);
    const int width = std::max(option.rect.width(), 120);
    return {width, rowHeight(model->row(index.row()), width)};
}

QRect CardDelegate::buttonRect(const CardRow& row, const QRect& rowRect) const {
    if (!row.button) return {};
    const int width = buttonWidth(*row.button);
    const int right = rowRect.right() - outerMargin - padding;
    const int bottom = rowRect.bottom() - outerMargin - padding;
    return {right - width + 1, bottom - buttonHeight + 1, width, buttonHeight};
}

void CardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto* model = qobject_cast<const CardListModel*>(index.model());
    if (model == nullptr) return;
    const CardRow& row = model->row(index.row());
    const PainterStateScope state(*painter);
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QRect box = option.rect.adjusted(outerMargin, outerMargin, -outerMargin, 0);
    switch (row.kind) {
    case CardRowKind::card:
        painter->setPen(QPen(QColor::fromRgb(appLightColorScheme.outlineVariant), 1));
        painter->setBrush(QColor::fromRgb(appLightColorScheme.surfaceContainerLowest));
        painter->drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        break;
    case CardRowKind::summary:
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor::fromRgb(appLightColorScheme.secondaryContainer));
        painter->drawRoundedRect(box, 8, 8);
        break;
    case CardRowKind::message:
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor::fromRgb(appLightColorScheme.errorContainer));
        painter->drawRoundedRect(box, 8, 8);
        break;
    case CardRowKind::section:
        break;
    }
    if (row.accent != 0) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor::fromRgb(row.accent));
        painter->drawRoundedRect(QRectF(box.left() + 1, box.top() + 1, 4, box.height() - 2), 2, 2);
    }

    const int verticalPadding = row.kind == CardRowKind::section ? 4 : padding;
    if (row.icon) {
        appIcon(row.icon->role, QColor::fromRgb(row.icon->color != 0 ? row.icon->color : appLightColorScheme.primary))
            .paint(painter, QRect(box.left() + padding, box.top() + verticalPadding, row.icon->size, row.icon->size));
    }
    const int left = box.left() + padding + iconColumn(row);
    const int inner = box.width() - 2 * padding - iconColumn(row);
    int y = box.top() + verticalPadding;
    for (std::size_t i = 0; i < row.lines.size(); ++i) {
        const CardLine& line = row.lines[i];
        if (i > 0) y += lineGap;
        const LineLayout layout = layoutLine(line, inner);
        const QRgb color = line.color != 0 ? line.color : styleColor(line.style);
        if (!line.label.isEmpty()) {
            painter->setFont(fontFor(CardTextStyle::semiBold));
            painter->setPen(QColor::fromRgb(appLightColorScheme.onSurfaceVariant));
            painter->drawText(QRect(left, y, line.labelWidth, layout.height), Qt::AlignLeft | Qt::AlignTop,
                              line.label);
        }
        const int textLeft = left + line.labelWidth;
        const int textWidth = inner - line.labelWidth;
        painter->setFont(fontFor(line.style));
        if (line.style == CardTextStyle::chip) {
            const QFontMetrics metrics(fontFor(line.style));
            const int iconSide = line.icon ? metrics.height() : 0;
            const int iconSpace = line.icon ? iconSide + chipPaddingY * 2 : 0;
            const int chipWidth = metrics.horizontalAdvance(line.text) + 2 * chipPaddingX + iconSpace;
            painter->setPen(Qt::NoPen);
            painter->setBrush(QColor::fromRgb(appLightColorScheme.tertiaryContainer));
            painter->drawRoundedRect(QRect(textLeft, y, chipWidth, layout.height), 10, 10);
            if (line.icon)
                appIcon(*line.icon, QColor::fromRgb(color))
                    .paint(painter, QRect(textLeft + chipPaddingX, y + chipPaddingY, iconSide, iconSide));
            painter->setPen(QColor::fromRgb(color));
            painter->drawText(QRect(textLeft + chipPaddingX + iconSpace, y + chipPaddingY, chipWidth, layout.height),
                              Qt::AlignLeft | Qt::AlignTop, line.text);
        } else {
            if (!line.trailing.isEmpty()) {
                painter->setFont(fontFor(CardTextStyle::muted));
                painter->setPen(QColor::fromRgb(styleColor(CardTextStyle::muted)));
                painter->drawText(QRect(textLeft, y, textWidth, layout.height), Qt::AlignRight | Qt::AlignTop,
                                  line.trailing);
                painter->setFont(fontFor(line.style));
            }
            painter->setPen(QColor::fromRgb(color));
            painter->drawText(QRect(textLeft, y, textWidth, layout.height),
                              layout.wraps ? textFlags : (Qt::AlignLeft | Qt::AlignTop), line.text);
        }
        y += layout.height;
    }
    if (row.button) {
        const QRect rect = buttonRect(row, option.rect);
        painter->setPen(QPen(QColor::fromRgb(appLightColorScheme.outline), 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), rect.height() / 2.0,
                                 rect.height() / 2.0);
        painter->setFont(buttonFont_);
        painter->setPen(QColor::fromRgb(appLightColorScheme.primary));
        painter->drawText(rect, Qt::AlignCenter, row.button->text);
    }
}

CardListView::CardListView(QWidget* parent)
    : QListView(parent), model_(new CardListModel(this)), delegate_(new CardDelegate(this)) {
    setModel(model_);
    setItemDelegate(delegate_);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(QListView::Adjust);
    // Rows are laid out a screenful at a time, so a refresh of a long list
    // costs what is shown; the rest follows over the next turns.
    setLayoutMode(QListView::Batched);
    setBatchSize(16);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(false);
    setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(true);
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Base, QColor::fromRgb(appPageBackgroundColor));
    viewport()->setPalette(palette);
}

QModelIndex CardListView::indexForKey(const QString& key) const {
    const int row = model_->rowForKey(key);
    return row < 0 ? QModelIndex() : model_->index(row);
}

QRect CardListView::buttonRectForKey(const QString& buttonKey) {
    const int row = model_->rowForButtonKey(buttonKey);
    if (row < 0) return {};
    const QModelIndex index = model_->index(row);
    // Rows further down are otherwise laid out over the next turns of the
    // event loop; a lookup needs them all in place.
    const LayoutMode mode = layoutMode();
    setLayoutMode(QListView::SinglePass);
    doItemsLayout();
    scrollTo(index);
    const QRect rect = delegate_->buttonRect(model_->row(row), visualRect(index));
    setLayoutMode(mode);
    return rect;
}

QString CardListView::buttonKeyAt(const QPoint& position) const {
    const QModelIndex index = indexAt(position);
    if (!index.isValid()) return {};
    const CardRow& row = model_->row(index.row());
    if (!row.button || !delegate_->buttonRect(row, visualRect(index)).contains(position)) return {};
    return row.button->key;
}

void CardListView::mousePressEvent(QMouseEvent* event) {
    pressedButton_ = event->button() == Qt::LeftButton ? buttonKeyAt(event->position().toPoint()) : QString();
    QListView::mousePressEvent(event);
}

void CardListView::mouseReleaseEvent(QMouseEvent* event) {
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || pressedButton_.isEmpty()) return;
    const QString key = buttonKeyAt(event->position().toPoint());
    const bool same = key == pressedButton_;
    pressedButton_.clear();
    if (same) Q_EMIT buttonClicked(key);
}

void CardListView::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    // Wrapped heights depend on the width.
    scheduleDelayedItemsLayout();
}

}  // namespace veltrion
