/*
 * Builds an about box whose body scrolls above a fixed footer and a message bar, and sizes it to
 * the window it belongs to. On each show the size limits are taken from the parent window first,
 * then the preferred size is measured within them, then the header is arranged for the resulting
 * width. Later resizes rearrange the header again, switching it between side by side and stacked.
 * Links go through an injected opener, whose failure is reported in the message bar.
 */
#include "widgets/dialogs/info_dialog.h"

#include "l10n/app_localizations.h"
#include "l10n/app_localizations_context.h"
#include "widgets/app_theme.h"
#include "widgets/dialog_parts.h"
#include "widgets/fixed_text.h"
#include "widgets/project_message_bar.h"

#include <QBoxLayout>
#include <QDesktopServices>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>

namespace veltrion {

// The publisher. The product has no address, contact or web page of its
// own to show, so the dialog names the publisher alone.
const QString InfoDialog::publisher = QStringLiteral("Ombrevale Software");

// This opener answers before it returns. The callback form also allows openers that answer later,
// which InfoDialog::open is prepared for.
UrlOpener platformUrlOpener() {
    return [](const QUrl& uri, std::function<void(bool)> answer) { answer(QDesktopServices::openUrl(uri)); };
}

namespace {

// From these window sizes upward the dialog keeps the larger distance to the window's edges.
constexpr int wideWindowWidth = 480;
constexpr int tallWindowHeight = 600;
constexpr int headerSpacing = 20;
constexpr int stackedSpacing = 16;

// The application's logo, corners rounded with radius 18.
QPixmap roundedLogo(int side, qreal ratio) {
    const QImage source(QStringLiteral(":/veltrion/app/veltrion.png"));
    // The pixmap is allocated in device pixels but drawn in logical ones: a side of 100 at ratio 2
    // gives 200 by 200 pixels, while the coordinates below still run to 100.
    QPixmap result(QSize(side, side) * ratio);
    result.setDevicePixelRatio(ratio);
    // A new pixmap's contents are undefined, so the corners outside the clip would show garbage
    // without this fill.
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, side, side), 18, 18);
    painter.setClipPath(clip);
    // If the image can't be loaded, a rounded square in the primary colour takes its place and the
    // layout stays the same.
    if (!source.isNull())
        painter.drawImage(QRectF(0, 0, side, side), source);
    else
        painter.fillRect(QRectF(0, 0, side, side), QColor::fromRgba(appLightColorScheme.primary));
    return result;
}

// Word wrap makes a label's height depend on its width, which is why contentSize measures the body
// for a given width.
QLabel* textLabel(const QString& text, int pixelSize, QFont::Weight weight, QRgb color, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(color));
    label->setPalette(palette);
    return label;
}

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    // The name() call yields #RRGGBB, so any transparency in the divider colour is dropped.
    line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(QColor::fromRgba(appDividerColor).name()));
    return line;
}

}  // namespace

InfoDialog::InfoDialog(const QString& versionText, UrlOpener openUrl, QWidget* parent)
    : QDialog(parent), openUrl_(std::move(openUrl)) {
    const AppLocalizationsContext context = AppLocalizationsContext::application();
    const std::shared_ptr<const AppLocalizations> l10n = context.l10n();
    // Picks every fixed text from the one localisation object fetched above. It captures by
    // reference and is used only while the constructor runs.
    const auto text = [&](const char* english, const char* german) {
        return fixedText(*l10n, QString::fromUtf8(english), QString::fromUtf8(german));
    };

    setObjectName(QStringLiteral("info-dialog"));
    setWindowTitle(QStringLiteral("Veltrion"));
    setModal(true);
    setMaximumWidth(maxDialogWidth);

    // Created without a parent; the scroll area takes ownership when the body is set as its
    // widget.
    auto* body = new QWidget;
    body_ = body;
    body->setObjectName(QStringLiteral("info-body"));
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(24, 24, 24, 12);
    bodyLayout->setSpacing(0);

    // Header: logo and text block side by side, or one below the other.
    auto* logo = new QLabel(body);
    logo->setObjectName(QStringLiteral("info-logo"));
    logo->setFixedSize(logoSize, logoSize);
    logo->setPixmap(roundedLogo(logoSize, devicePixelRatioF()));
    logo->setAccessibleName(text("Veltrion logo", "Veltrion-Logo"));

    textBlock_ = new QWidget(body);
    textBlock_->setMaximumWidth(textBlockMaxWidth);
    auto* textLayout = new QVBoxLayout(textBlock_);
    textLayout->setContentsMargins(0, 0, 0, 0);
    textLayout->setSpacing(0);
    QLabel* name = textLabel(context.technicalText(QStringLiteral("Veltrion")), 24, QFont::Bold,
                             appLightColorScheme.onSurface, textBlock_);
    name->setObjectName(QStringLiteral("info-name"));
    textLayout->addWidget(name);
    textLayout->addSpacing(4);
    textLayout->addWidget(textLabel(text("Software for technical cable drawings", "Software für technische Kabelzeichnungen"),
                                    16, QFont::Normal, appLightColorScheme.onSurfaceVariant, textBlock_));
    textLayout->addSpacing(8);
    QLabel* version = textLabel(QStringLiteral("Version ") + versionText, 14, QFont::Medium,
                                appLightColorScheme.onSurface, textBlock_);
    version->setObjectName(QStringLiteral("info-version"));
    textLayout->addWidget(version);

    // Starts side by side; placeHeader changes the direction of this same layout, so the logo and
    // text block are never rebuilt.
    header_ = new QBoxLayout(QBoxLayout::LeftToRight);
    header_->setSpacing(headerSpacing);
    header_->addWidget(logo, 0, Qt::AlignVCenter);
    header_->addWidget(textBlock_, 1, Qt::AlignVCenter);
    bodyLayout->addLayout(header_);

    bodyLayout->addSpacing(24);
    bodyLayout->addWidget(divider(body));
    bodyLayout->addSpacing(16);
    bodyLayout->addWidget(
        textLabel(text("Publisher", "Herausgeber"), 22, QFont::Bold, appLightColorScheme.onSurface, body));
    bodyLayout->addSpacing(12);

    QLabel* notice = textLabel(publisher, 14, QFont::Normal, appLightColorScheme.onSurface, body);
    notice->setObjectName(QStringLiteral("info-publisher"));
    notice->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    bodyLayout->addWidget(notice);
    // Takes up spare height so that the content stays at the top when the viewport is taller than
    // it.
    bodyLayout->addStretch(1);

    auto* scroll = new QScrollArea(this);
    scroll_ = scroll;
    scroll->setWidget(body);
    // Lets the body follow the viewport's width, so long texts wrap instead of needing the
    // horizontal bar that is switched off below.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    QPushButton* close = keyedButton(text("Close", "Schließen"), QStringLiteral("close-info-dialog"), true, this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    messageBar_ = new ProjectMessageBar(this);
    messageBar_->setObjectName(QStringLiteral("info-message-bar"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Only the scroll area stretches, so a low dialog shortens the body while the footer keeps its
    // height.
    layout->addWidget(scroll, 1);
    layout->addWidget(divider(this));
    QHBoxLayout* footer = makeDialogActions({close});
    footer->setContentsMargins(24, 12, 24, 16);
    layout->addLayout(footer);
    layout->addWidget(messageBar_);
}

// Width and height are judged separately: a window of 800 by 500 gets 40 at the sides but 12 above
// and below.
QMargins InfoDialog::windowInsets(QSize windowSize) {
    const int side = windowSize.width() >= wideWindowWidth ? 40 : 12;
    const int vertical = windowSize.height() >= tallWindowHeight ? 24 : 12;
    return {side, vertical, side, vertical};
}

// Without an opener the call does nothing. The failure text is fetched before the request so that
// the callback needs nothing from the dialog to have it.
void InfoDialog::open(const QUrl& uri) {
    if (!openUrl_) return;
    const QPointer<InfoDialog> self(this);
    const QString failure = fixedText(QStringLiteral("The link could not be opened."),
                                      QStringLiteral("Der Link konnte nicht geöffnet werden."));
    openUrl_(uri, [self, failure](bool opened) {
        // The answer may arrive after the dialog was closed or deleted; the guarded pointer turns
        // null on deletion, and a hidden dialog shows no message.
        if (!opened && self && self->isVisible()) self->messageBar_->showMessage(failure);
    });
}

bool InfoDialog::headerStacked() const { return header_->direction() == QBoxLayout::TopToBottom; }

void InfoDialog::placeHeader() { placeHeader(width()); }

void InfoDialog::placeHeader(int width) {
    // Side by side while the text block keeps a readable width beside the
    // logo; otherwise the logo stands above it.
    const int available = width - 48;
    // The 48 taken off above equals the body's left and right margins of 24 each. With 220 kept
    // for the text, the header stacks below a dialog width of logoSize + 288.
    const bool stacked = available < logoSize + headerSpacing + 220;
    header_->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    header_->setSpacing(stacked ? stackedSpacing : headerSpacing);
}

// Without a parent, the limits already set stay in force.
void InfoDialog::fitToWindow() {
    QWidget* window = parentWidget() ? parentWidget()->window() : nullptr;
    if (!window) return;
    const QRect area = window->rect().marginsRemoved(windowInsets(window->size()));
    // A 400 by 500 window has insets of 12 all round, leaving at most 376 by 476. The lower bound
    // of 1 covers windows smaller than their insets, where the area would turn negative.
    setMaximumSize(std::min(maxDialogWidth, std::max(1, area.width())), std::max(1, area.height()));
}

void InfoDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    placeHeader();
}

// Needs the maximum size from fitToWindow. It isn't a pure query, since it arranges the header for
// the width it measures.
QSize InfoDialog::contentSize() {
    const QMargins margins = body_->layout()->contentsMargins();
    const int width = std::min(maximumWidth(), margins.left() + logoSize + headerSpacing + textBlockMaxWidth +
                                                   margins.right());
    // The header's direction changes the body's height, so it is set before measuring, and the
    // layout's cached sizes are then discarded.
    placeHeader(width);
    body_->layout()->invalidate();
    const int bodyHeight = body_->hasHeightForWidth() ? body_->heightForWidth(width) : body_->sizeHint().height();
    // The divider and the footer below the body.
    const int below = layout()->sizeHint().height() - scroll_->sizeHint().height();
    // When the height limit cuts in, the scroll area gives up the difference and the body scrolls.
    return {width, std::min(maximumHeight(), bodyHeight + below)};
}

// Runs the fit before the resize because contentSize reads the limits it sets. Repeating this on
// every show picks up a parent window resized in the meantime.
void InfoDialog::showEvent(QShowEvent* event) {
    fitToWindow();
    resize(contentSize());
    QDialog::showEvent(event);
    // Arranges the header once more from the dialog's actual width, which may differ from the
    // width that was measured.
    placeHeader();
}

}  // namespace veltrion
