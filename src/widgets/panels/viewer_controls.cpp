#include "widgets/panels/viewer_controls.h"

#include "app/app_theme.h"
#include "l10n/app_localizations_context.h"
#include "widgets/layout/app_icons.h"

#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include <algorithm>

namespace veltrion {

namespace {

constexpr double kMargin = 12;

QToolButton* iconButton(QWidget* parent, const char* key, const QString& tooltip, AppIconRole icon) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(key));
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setIcon(appIcon(icon, QColor::fromRgba(appLightColorScheme.onSurfaceVariant)));
    button->setIconSize(QSize(20, 20));
    button->setFixedSize(ViewerControls::kButtonSize, ViewerControls::kButtonSize);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// Positive area in common.
bool overlaps(const QRectF& a, const QRectF& b) {
    return std::min(a.right(), b.right()) > std::max(a.left(), b.left()) &&
           std::min(a.bottom(), b.bottom()) > std::max(a.top(), b.top());
}

}  // namespace

ViewerControls::ViewerControls(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("viewer-controls"));
    setFixedHeight(kHeight);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(appLightColorScheme.surfaceContainerLowest));
    setPalette(palette);
    setStyleSheet(QStringLiteral("#viewer-controls { background: #%1; border: 1px solid #%2; border-radius: 8px; }")
                      .arg(appLightColorScheme.surfaceContainerLowest & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                      .arg(appLightColorScheme.outlineVariant & 0xFFFFFF, 6, 16, QLatin1Char('0')));
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(8);
    shadow->setOffset(0, 1);
    shadow->setColor(QColor(0, 0, 0, 60));
    setGraphicsEffect(shadow);

    const AppLocalizationsContext texts = AppLocalizationsContext::application();
    zoomOut_ = iconButton(this, "zoom-out", texts.technicalText(QStringLiteral("Zoom out")), AppIconRole::zoomOut);
    value_ = new QLabel(this);
    value_->setObjectName(QStringLiteral("zoom-value"));
    value_->setFixedWidth(kValueWidth);
    value_->setAlignment(Qt::AlignCenter);
    valueOpacity_ = new QGraphicsOpacityEffect(value_);
    valueOpacity_->setOpacity(1.0);
    value_->setGraphicsEffect(valueOpacity_);
    zoomIn_ = iconButton(this, "zoom-in", texts.technicalText(QStringLiteral("Zoom in")), AppIconRole::zoomIn);
    auto* divider = new QFrame(this);
    divider->setFixedSize(1, 20);
    divider->setStyleSheet(
        QStringLiteral("background: #%1;").arg(appLightColorScheme.outlineVariant & 0xFFFFFF, 6, 16, QLatin1Char('0')));
    fit_ = iconButton(this, "fit-drawing", texts.technicalText(QStringLiteral("Fit drawing")), AppIconRole::fitToView);
    actualSize_ = iconButton(this, "actual-size", texts.technicalText(QStringLiteral("100 %")), AppIconRole::actualSize);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(zoomOut_);
    layout->addWidget(value_);
    layout->addWidget(zoomIn_);
    layout->addWidget(divider, 0, Qt::AlignVCenter);
    layout->addWidget(fit_);
    layout->addWidget(actualSize_);

    connect(zoomOut_, &QToolButton::clicked, this, &ViewerControls::zoomOutRequested);
    connect(zoomIn_, &QToolButton::clicked, this, &ViewerControls::zoomInRequested);
    connect(fit_, &QToolButton::clicked, this, &ViewerControls::fitRequested);
    connect(actualSize_, &QToolButton::clicked, this, &ViewerControls::actualSizeRequested);
    setState(100, true);
    adjustSize();
}

void ViewerControls::setState(int zoomPercentage, bool interactive) {
    value_->setText(QString::number(zoomPercentage) + QStringLiteral(" %"));
    valueOpacity_->setOpacity(interactive ? 1.0 : kDimmedOpacity);
    zoomOut_->setEnabled(interactive && zoomPercentage > kMinimumPercentage);
    zoomIn_->setEnabled(interactive && zoomPercentage < kMaximumPercentage);
    fit_->setEnabled(interactive);
    actualSize_->setEnabled(interactive);
}

double ViewerControls::zoomValueOpacity() const { return valueOpacity_->opacity(); }

QPointF viewerControlsPosition(QSizeF viewer, QSizeF controls, const std::optional<QRectF>& titleBlock) {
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
        const QPointF clamped(std::clamp(candidate.x(), minX, maxX), std::clamp(candidate.y(), minY, maxY));
        const QRectF strip(clamped, controls);
        if (inside(strip.topLeft()) && inside(strip.bottomRight()) && !overlaps(strip, block)) return clamped;
    }
    return fallback;
}

}  // namespace veltrion
