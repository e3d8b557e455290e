/*
 * Supplies the small shared parts of the editors: labels in a few fixed styles, theme colours,
 * style sheets, button icons and a guard around user actions. Colours come from the light colour
 * scheme, as QColor for painting and as name strings for style sheets. Help and error lines start
 * hidden and are meant to be driven through showLineText, which sets text and visibility together.
 * The icons share one painting helper, so each of them gives only its strokes.
 */
#include "widgets/editor_text.h"

#include "l10n/app_localizations_context.h"
#include "widgets/app_theme.h"

#include <QColor>
#include <QDebug>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include <exception>

namespace veltrion {

// The error is logged and not passed on, so the caller cannot tell that the action failed, and
// steps done before the error are not undone. An empty action throws too and ends in the same log.
void runUserAction(const char* owner, const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& error) {
        qWarning() << owner << ": the change could not be reported:" << error.what();
    } catch (...) {
        qWarning() << owner << ": the change could not be reported.";
    }
}

QLabel* makeSemiBoldLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    // A copy of the label's font with only the weight changed, so family and size stay those of
    // the widget.
    QFont font = label->font();
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    return label;
}

// The lookup happens at the call and gives a plain string; a label already showing it does not
// follow a later change of catalogue.
QString screenText(const QString& english) {
    return AppLocalizationsContext::application().technicalText(english);
}

QColor errorColor() {
    return QColor::fromRgba(appLightColorScheme.error);
}

QColor primaryColor() {
    return QColor::fromRgba(appLightColorScheme.primary);
}

// The key must equal the widget's object name, or the rule matches nothing. The #key selector
// keeps the border off child widgets. Both placeholders are filled in one arg call, so a % in the
// key is not replaced again.
QString cardStyleSheet(const QString& key) {
    return QStringLiteral("#%1 { background: white; border: 1px solid %2; border-radius: 12px; }")
        .arg(key, QColor::fromRgba(appLightColorScheme.outlineVariant).name());
}

QString boxStyleSheet(const QString& key, bool error) {
    return QStringLiteral("#%1 { border: 1px solid %2; border-radius: 8px; }")
        .arg(key, error ? errorColorName() : QColor::fromRgba(appLightColorScheme.outlineVariant).name());
}

// name() gives "#rrggbb" without the alpha part, a form style sheets accept.
QString errorColorName() {
    return QColor::fromRgba(appLightColorScheme.error).name();
}

QString mutedColorName() {
    return QColor::fromRgba(appLightColorScheme.onSurfaceVariant).name();
}

QLabel* makeCardTitle(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Plain text shows names as typed: a title "<b>A</b>" appears with its tags instead of in
    // bold.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(16);
    font.setWeight(QFont::Bold);
    label->setFont(font);
    return label;
}

QLabel* makeBoldLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QLabel* makeCaptionLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(12);
    font.setWeight(QFont::Medium);
    label->setFont(font);
    return label;
}

QWidget* makeCaptionedField(const QString& caption, QWidget* field, QWidget* parent) {
    auto* holder = new QWidget(parent);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(makeCaptionLabel(caption, holder));
    // Adding the field to the holder's layout makes the holder its parent, so deleting the holder
    // deletes the field as well.
    layout->addWidget(field);
    return holder;
}

namespace {

QLabel* makeLineLabel(QWidget* parent, const QString& color) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(12);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color));
    // Hidden explicitly, so showing the parent does not bring up an empty line; in a layout it
    // takes no room until showLineText shows it.
    label->hide();
    return label;
}

}  // namespace

QLabel* makeHelpLabel(QWidget* parent) {
    return makeLineLabel(parent, mutedColorName());
}

QLabel* makeErrorLabel(QWidget* parent) {
    return makeLineLabel(parent, errorColorName());
}

void setTextIfChanged(QLabel* label, const QString& text) {
    if (label->text() != text) label->setText(text);
}

void showLineText(QLabel* label, const QString& text) {
    if (label->text() != text) label->setText(text);
    // Runs even when the text is unchanged, so the visibility always matches the text, also on a
    // new label that is still hidden.
    label->setVisible(!text.isEmpty());
}

}  // namespace veltrion

namespace veltrion {

namespace {

constexpr int editorIconSize = 18;

template <typename Paint>
QIcon paintedIcon(const QColor& color, Paint paint) {
    // The pixmap has 36 by 36 pixels, but the ratio of 2 lets the painter work in 18 by 18 units
    // with (9, 9) as the centre. The pen of 1.6 units is thus 3.2 pixels wide. The ratio must be
    // set before the painter starts.
    QPixmap pixmap(editorIconSize * 2, editorIconSize * 2);
    pixmap.setDevicePixelRatio(2);
    // A new pixmap has undefined contents, so it is cleared before painting.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, 1.6);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    paint(painter);
    // Painting ends before the pixmap is handed to the icon.
    painter.end();
    return QIcon(pixmap);
}

}  // namespace

// Two strokes of 11 units, from 3.5 to 14.5, cross at the centre 9.
QIcon addIcon(const QColor& color) {
    return paintedIcon(color, [](QPainter& painter) {
        painter.drawLine(QPointF(9, 3.5), QPointF(9, 14.5));
        painter.drawLine(QPointF(3.5, 9), QPointF(14.5, 9));
    });
}

// A bin: the lid line with its handle above, the body as an outline from (5, 5) to (13, 15), and
// two ribs, each 1.3 units from the middle line at 9.
QIcon deleteIcon(const QColor& color) {
    return paintedIcon(color, [](QPainter& painter) {
        painter.drawLine(QPointF(3.5, 5), QPointF(14.5, 5));
        painter.drawLine(QPointF(7, 5), QPointF(7.5, 3));
        painter.drawLine(QPointF(7.5, 3), QPointF(10.5, 3));
        painter.drawLine(QPointF(10.5, 3), QPointF(11, 5));
        painter.drawRoundedRect(QRectF(5, 5, 8, 10), 1.2, 1.2);
        painter.drawLine(QPointF(7.7, 7.5), QPointF(7.7, 12.5));
        painter.drawLine(QPointF(10.3, 7.5), QPointF(10.3, 12.5));
    });
}

QIcon editIcon(const QColor& color) {
    return paintedIcon(color, [](QPainter& painter) {
        // A pencil leaning to the right over a base line.
        painter.drawLine(QPointF(4, 14), QPointF(5, 11));
        painter.drawLine(QPointF(5, 11), QPointF(12, 4));
        painter.drawLine(QPointF(12, 4), QPointF(14, 6));
        painter.drawLine(QPointF(14, 6), QPointF(7, 13));
        painter.drawLine(QPointF(7, 13), QPointF(4, 14));
        // The five strokes above close the outline at the tip (4, 14); this one crosses the shaft
        // from edge to edge, parallel to its upper end.
        painter.drawLine(QPointF(10.5, 5.5), QPointF(12.5, 7.5));
    });
}

}  // namespace veltrion
