/*
 * Builds a strip of zoom controls for a drawing viewer and works out where that strip goes so that
 * it keeps clear of the title block. Clicks leave as signals and change nothing here; the shown
 * percentage and the enabled buttons change through setState alone. setScale derives sizes and
 * font from the unscaled ones, so repeated calls do not add up rounding. viewerControlsPosition is
 * independent of the widget: it takes plain sizes and a rectangle and returns the strip's top left
 * corner.
 */
#include "widgets/panels/viewer_controls.h"

#include "l10n/app_localizations_context.h"
#include "widgets/app_theme.h"
#include "widgets/layout/app_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace veltrion {

namespace {

constexpr double kMargin = 12;

QToolButton* iconButton(QWidget* parent, const char* key, AppIconRole icon) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(key));
    button->setIcon(appIcon(icon, QColor::fromRgba(appLightColorScheme.onSurfaceVariant)));
    button->setAutoRaise(true);
    // Clicking a zoom button leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// Positive area in common.
bool overlaps(const QRectF& a, const QRectF& b) {
    // Strict comparisons, so rectangles that merely touch do not overlap: spans 0 to 10 and 10 to
    // 20 give 10 > 10, which is false. An empty rectangle overlaps nothing.
    return std::min(a.right(), b.right()) > std::max(a.left(), b.left()) &&
           std::min(a.bottom(), b.bottom()) > std::max(a.top(), b.top());
}

}  // namespace

ViewerControls::ViewerControls(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("viewer-controls"));
    // The selector names this object so that the border does not reach the label and the divider,
    // which are frames too. The mask drops the alpha byte, and padding to six digits keeps leading
    // zeros: 0x0000ABCD becomes 00abcd.
    setStyleSheet(QStringLiteral("#viewer-controls { background: #%1; border: 1px solid #%2; border-radius: 8px; }")
                      .arg(appLightColorScheme.surfaceContainerLowest & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                      .arg(appLightColorScheme.outlineVariant & 0xFFFFFF, 6, 16, QLatin1Char('0')));

    zoomOut_ = iconButton(this, "zoom-out", AppIconRole::zoomOut);
    value_ = new QLabel(this);
    value_->setObjectName(QStringLiteral("zoom-value"));
    value_->setAlignment(Qt::AlignCenter);
    // Kept before any scaling; setScale always starts from this font, so shrinking and growing
    // again returns to the same size.
    valueFont_ = value_->font();
    zoomIn_ = iconButton(this, "zoom-in", AppIconRole::zoomIn);
    divider_ = new QFrame(this);
    divider_->setStyleSheet(
        QStringLiteral("background: #%1;").arg(appLightColorScheme.outlineVariant & 0xFFFFFF, 6, 16, QLatin1Char('0')));
    fit_ = iconButton(this, "fit-drawing", AppIconRole::fitToView);
    actualSize_ = iconButton(this, "actual-size", AppIconRole::actualSize);
    // Needs all four buttons to exist, since it writes to each of them.
    applyTexts();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(zoomOut_);
    layout->addWidget(value_);
    layout->addWidget(zoomIn_);
    layout->addWidget(divider_, 0, Qt::AlignVCenter);
    layout->addWidget(fit_);
    layout->addWidget(actualSize_);

    connect(zoomOut_, &QToolButton::clicked, this, &ViewerControls::zoomOutRequested);
    connect(zoomIn_, &QToolButton::clicked, this, &ViewerControls::zoomInRequested);
    connect(fit_, &QToolButton::clicked, this, &ViewerControls::fitRequested);
    connect(actualSize_, &QToolButton::clicked, this, &ViewerControls::actualSizeRequested);
    // At 100 the zoom out button starts disabled, because 100 is not above the minimum. scale_
    // already is 1.0, so the setScale call gets past its early return only through the size
    // comparison.
    setState(100, true);
    setScale(1.0);
}

void ViewerControls::applyTexts() {
    const AppLocalizationsContext texts = AppLocalizationsContext::application();
    const auto tooltip = [&](QToolButton* button, const QString& english) {
        const QString text = texts.technicalText(english);
        button->setToolTip(text);
        button->setAccessibleName(text);
    };
    tooltip(zoomOut_, QStringLiteral("Zoom out"));
    tooltip(zoomIn_, QStringLiteral("Zoom in"));
    tooltip(fit_, QStringLiteral("Fit drawing"));
    tooltip(actualSize_, QStringLiteral("100 %"));
}

QSize ViewerControls::naturalSize() {
    // Four buttons, the value and the divider of width 1: 4 * 36 + 58 + 1 = 203 wide, 36 high.
    return {4 * kButtonSize + kValueWidth + 1, kHeight};
}

void ViewerControls::setScale(double scale) {
    scale = std::clamp(scale, 0.1, 1.0);
    // Both must match: an equal scale alone does not show that the sizes were ever applied.
    if (scale == scale_ && size() == (QSizeF(naturalSize()) * scale).toSize()) return;
    scale_ = scale;
    // Rounds to whole pixels but never below 1, so that no part vanishes: at scale 0.5 a button of
    // 36 becomes 18 and the icon of 20 becomes 10.
    const auto scaled = [&](double length) { return std::max(1, int(std::lround(length * scale))); };
    for (QToolButton* button : {zoomOut_, zoomIn_, fit_, actualSize_}) {
        button->setFixedSize(scaled(kButtonSize), scaled(kButtonSize));
        button->setIconSize(QSize(scaled(20), scaled(20)));
    }
    value_->setFixedSize(scaled(kValueWidth), scaled(kHeight));
    QFont font = valueFont_;
    // pixelSize() is -1 for a font set in points; such a font is scaled by its point size instead,
    // with 1 as the lower limit.
    if (valueFont_.pixelSize() > 0)
        font.setPixelSize(scaled(valueFont_.pixelSize()));
    else
        font.setPointSizeF(std::max(1.0, valueFont_.pointSizeF() * scale));
    value_->setFont(font);
    divider_->setFixedSize(1, scaled(20));
    setFixedSize((QSizeF(naturalSize()) * scale).toSize());
}

void ViewerControls::setState(int zoomPercentage, bool interactive) {
    value_->setText(QString::number(zoomPercentage) + QStringLiteral(" %"));
    valueOpacity_ = interactive ? 1.0 : kDimmedOpacity;
    // Dimmed through the text colour: an opacity effect inside the strip
    // would be painted through an offscreen copy of the label.
    QColor text = QColor::fromRgba(appLightColorScheme.onSurface);
    text.setAlphaF(float(valueOpacity_));
    QPalette palette = value_->palette();
    palette.setColor(QPalette::WindowText, text);
    value_->setPalette(palette);
    // The limits are exclusive: at 100 only zooming in is possible, at 400 only zooming out.
    // Without interaction all four buttons are off whatever the percentage.
    zoomOut_->setEnabled(interactive && zoomPercentage > kMinimumPercentage);
    zoomIn_->setEnabled(interactive && zoomPercentage < kMaximumPercentage);
    fit_->setEnabled(interactive);
    actualSize_->setEnabled(interactive);
}


QPointF viewerControlsPosition(QSizeF viewer, QSizeF controls, const std::optional<QRectF>& titleBlock) {
    // In a viewer of 800 × 600 a strip of 203 × 36 goes to x = 800 - 203 - 12 = 585 and y = 600 -
    // 36 - 12 = 552. A title block with left 500, top 500, right 790 and bottom 590 is in the way
    // there; the first candidate is (587, 452), clamped to (585, 452), and its bottom edge at 488
    // clears the block.
    const QPointF fallback(viewer.width() - controls.width() - kMargin, viewer.height() - controls.height() - kMargin);
    const QRectF viewerRect(QPointF(0, 0), viewer);
    if (!titleBlock || !overlaps(*titleBlock, viewerRect) || !overlaps(QRectF(fallback, controls), *titleBlock))
        return fallback;
    const double minX = kMargin;
    const double maxX = viewer.width() - controls.width() - kMargin;
    const double minY = kMargin;
    const double maxY = viewer.height() - controls.height() - kMargin;
    // Too small a viewer to clamp into: the default keeps the strip inside
    // the right and bottom margins.
    if (!(maxX >= minX) || !(maxY >= minY)) return fallback;
    const QRectF& block = *titleBlock;
    const QPointF candidates[] = {
        {block.right() - controls.width(), block.top() - controls.height() - kMargin},
        {block.left(), block.top() - controls.height() - kMargin},
        {viewer.width() - controls.width() - kMargin, kMargin},
        {kMargin, kMargin},
    };
    const auto inside = [&](QPointF point) {
        return point.x() >= 0 && point.y() >= 0 && point.x() < viewer.width() && point.y() < viewer.height();
    };
    for (const QPointF& candidate : candidates) {
        // Clamping can push a candidate back over the block, so the overlap is tested on the
        // clamped strip, not on the candidate.
        const QPointF clamped(std::clamp(candidate.x(), minX, maxX), std::clamp(candidate.y(), minY, maxY));
        const QRectF strip(clamped, controls);
        if (inside(strip.topLeft()) && inside(strip.bottomRight()) && !overlaps(strip, block)) return clamped;
    }
    return fallback;
}

}  // namespace veltrion
