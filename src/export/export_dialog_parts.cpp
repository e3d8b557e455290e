/*
 * Supplies the shared parts of export dialogs: a heading, a spinner, a confirm button that shows
 * it, a row of exclusive buttons and a dialog base that runs one export at a time. A dialog calls
 * makeContent, fills the column, then calls finishLayout; runExport starts the callback and waits
 * for its future. The flag exporting_ drives the busy state through setExporting, while closed_,
 * set in done, makes late answers and further runs drop out. A successful answer closes the
 * dialog; a failed one leaves it open for another try.
 */
#include "export/export_dialog_parts.h"

#include "document/export_text_catalog.h"
#include "rendering/production_drawing_painter.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace veltrion {
namespace {

using namespace Qt::StringLiterals;

constexpr int confirmIndicatorSide = 16;
constexpr int spinStepDegrees = 30;
constexpr int spinIntervalMs = 80;

}  // namespace

// The returned function holds its own copy of the renderer, so it stays usable after the argument
// is gone.
DrawingImageRender rendererImageRender(CableDiagramRenderer renderer) {
    return [renderer](std::shared_ptr<const ProductionDrawingPainter> painter, double padding, double scale,
                      std::optional<QColor> background) {
        return renderer.renderToImage(std::move(painter), padding, scale, background);
    };
}

QLabel* makeDialogHeading(const QString& text) {
    auto* heading = new QLabel(text);
    // The application font is set in pixels, where pointSizeF() is -1:
    // the heading scales whichever size the font has.
    QFont font = heading->font();
    // A 13 pixel font gives 14.95, rounded to 15; a font set in points has no pixel size and takes
    // the other branch.
    if (font.pixelSize() > 0)
        font.setPixelSize(int(std::lround(font.pixelSize() * 1.15)));
    else
        font.setPointSizeF(font.pointSizeF() * 1.15);
    font.setWeight(QFont::Medium);
    heading->setFont(font);
    return heading;
}

// --- BusyIndicator.

BusyIndicator::BusyIndicator(int side, QWidget* parent) : QWidget(parent), timer_(new QTimer(this)) {
    setFixedSize(side, side);
    // Clicks pass through to the widget underneath, so the spinner does not swallow them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    timer_->setInterval(spinIntervalMs);
    connect(timer_, &QTimer::timeout, this, [this] {
        // Twelve steps of 30 degrees make one turn, 960 ms at 80 ms a step; the remainder keeps
        // the angle between 0 and 330.
        angle_ = (angle_ + spinStepDegrees) % 360;
        update();
    });
}

// The negated start angle turns the three-quarter arc clockwise as angle_ grows.
void BusyIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double stroke = std::max(2.0, width() / 8.0);
    QPen pen(palette().color(QPalette::Highlight), stroke);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // The pen is centred on the outline, so half a stroke is taken off each side to keep the line
    // inside the widget: 1 pixel for a 16 pixel spinner with its stroke of 2.
    const QRectF arc = QRectF(rect()).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    // Qt's arcs count sixteenths of a degree, counter-clockwise.
    painter.drawArc(arc, -angle_ * 16, 270 * 16);
}

// The timer runs only while the widget is shown, so a hidden spinner causes no repaints.
void BusyIndicator::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    timer_->start();
}

void BusyIndicator::hideEvent(QHideEvent* event) {
    timer_->stop();
    QWidget::hideEvent(event);
}

// --- BusyConfirmButton.

BusyConfirmButton::BusyConfirmButton(const QString& text, const QString& key, QWidget* parent)
    : QPushButton(text, parent), text_(text), indicator_(new BusyIndicator(confirmIndicatorSide, this)) {
    setObjectName(key);
    setAutoDefault(false);
    indicator_->setObjectName(key + u"-progress"_s);
    indicator_->hide();
}

void BusyConfirmButton::setBusy(bool busy) {
    if (busy == busy_) return;
    busy_ = busy;
    // Pins the current size before the text goes; with an empty label the size hint shrinks and
    // the layout could make the button narrower. Going idle lifts the pin again.
    if (busy) setMinimumSize(size());
    setText(busy ? QString() : text_);
    indicator_->setVisible(busy);
    if (!busy) setMinimumSize(0, 0);
}

void BusyConfirmButton::resizeEvent(QResizeEvent* event) {
    QPushButton::resizeEvent(event);
    // The indicator is in no layout, so it is centred by hand: in an 80 by 32 button the 16 pixel
    // square lands at (32, 8).
    indicator_->move((width() - indicator_->width()) / 2, (height() - indicator_->height()) / 2);
}

// --- SegmentedChoice.

SegmentedChoice::SegmentedChoice(const QString& key, QWidget* parent)
    : QWidget(parent), group_(new QButtonGroup(this)) {
    setObjectName(key);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    group_->setExclusive(true);
    // idClicked follows clicks, not setChecked, so setCurrentIndex does not call the handler.
    connect(group_, &QButtonGroup::idClicked, this, [this](int index) {
        if (handler_) handler_(index);
    });
}

void SegmentedChoice::addOption(const QString& text, const QString& valueName) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(objectName() + u'-' + valueName);
    button->setCheckable(true);
    button->setAutoDefault(false);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The id is the number of options so far: 0 for the first, 1 for the second. Ids thus equal
    // positions in options_, on which the handler, currentIndex and option rely.
    group_->addButton(button, int(options_.size()));
    options_.push_back(button);
    layout()->addWidget(button);
}

// An index out of range changes nothing.
void SegmentedChoice::setCurrentIndex(int index) {
    if (QPushButton* button = option(index)) button->setChecked(true);
}

// Gives -1 while no option is checked.
int SegmentedChoice::currentIndex() const { return group_->checkedId(); }

QPushButton* SegmentedChoice::option(int index) const {
    return index >= 0 && index < int(options_.size()) ? options_[std::size_t(index)] : nullptr;
}

// --- AsyncExportDialog.

AsyncExportDialog::AsyncExportDialog(const ExportTextCatalog& texts, QWidget* parent)
    : QDialog(parent), german_(texts.isGerman()) {
    setModal(true);
}

QString AsyncExportDialog::text(const QString& english, const QString& german) const {
    return german_ ? german : english;
}


QVBoxLayout* AsyncExportDialog::makeContent(int width) {
    // Has no parent until finishLayout puts it into the scroll area, which then owns it.
    content_ = new QWidget;
    content_->setMinimumWidth(width);
    content_->setMaximumWidth(width);
    auto* layout = new QVBoxLayout(content_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    return layout;
}

// Call it after makeContent and once the column is filled, because the height is measured here. A
// 700 pixel column with a limit of 500 gets a minimum height of 500 and scrolls when the dialog is
// no taller.
void AsyncExportDialog::finishLayout(int maximumHeight, const QString& confirmKey) {
    auto* scroll = new QScrollArea;
    scroll->setWidget(content_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Room for the vertical scroll bar too, so a long column scrolls
    // instead of losing its right edge.
    scroll->setMinimumWidth(content_->minimumWidth() + scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4);
    scroll->setMinimumHeight(std::min(content_->sizeHint().height(), maximumHeight));

    cancel_ = new QPushButton(text(u"Cancel"_s, u"Abbrechen"_s), this);
    cancel_->setAutoDefault(false);
    cancel_->setObjectName(u"export-cancel"_s);
    confirm_ = new BusyConfirmButton(text(u"Export"_s, u"Exportieren"_s), confirmKey, this);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    progress_ = new QLabel(this);
    progress_->setObjectName(u"export-progress"_s);
    progress_->hide();
    auto* actions = new QHBoxLayout;
    actions->addWidget(progress_);
    actions->addStretch(1);
    actions->addWidget(cancel_);
    actions->addWidget(confirm_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scroll);
    layout->addLayout(actions);
}

void AsyncExportDialog::runExport(const std::function<QFuture<bool>()>& callback) {
    if (exporting_ || closed_) return;
    // Set before the callback runs, so a second call made from within it returns at the guard
    // above.
    setExporting(true);
    QFuture<bool> answer;
    try {
        answer = callback();
    } catch (...) {
        // A callback that throws before it answers counts as a failed export.
        setExporting(false);
        return;
    }
    // Kept so that reject can cancel the run.
    running_ = answer;
    if (cancellable_) {
        auto* watcher = new QFutureWatcher<bool>(this);
        const auto update = [this, watcher] {
            if (!closed_ && watcher->progressMaximum() > 0)
                showProgress(watcher->progressValue(), watcher->progressMaximum());
        };
        connect(watcher, &QFutureWatcherBase::progressRangeChanged, this, update);
        connect(watcher, &QFutureWatcherBase::progressValueChanged, this, update);
        connect(watcher, &QFutureWatcherBase::finished, watcher, &QObject::deleteLater);
        // Set after the signals are connected, so that no early progress is missed.
        watcher->setFuture(answer);
    }
    // An empty answer counts as false: the dialog becomes idle and stays open. After a close the
    // answer is dropped, since done has already run.
    whenSettled<bool>(this, std::move(answer), [this](std::optional<bool> done) {
        if (closed_) return;
        setExporting(false);
        if (done.value_or(false)) accept();
    });
}

void AsyncExportDialog::showProgress(int done, int total) {
    if (!progress_ || !exporting_) return;
    progress_->setText(text(u"%1 / %2 pages"_s, u"%1 / %2 Seiten"_s).arg(done).arg(total));
    progress_->show();
}

void AsyncExportDialog::setExporting(bool exporting) {
    // Returning here without a change means exportingChanged reports real transitions only.
    if (exporting == exporting_) return;
    exporting_ = exporting;
    if (confirm_) confirm_->setBusy(exporting);
    if (!exporting) {
        running_ = QFuture<bool>();
        if (progress_) progress_->hide();
    }
    // Flag, button and progress label are updated first, so refresh and the signal's receivers see
    // the new state.
    refresh();
    Q_EMIT exportingChanged(exporting);
}

void AsyncExportDialog::reject() {
    if (exporting_) {
        if (!cancellable_) return;
        // Stopped by the user: the export's answer no longer matters.
        running_.cancel();
        // Must follow the cancel, because it replaces running_ with an empty future.
        setExporting(false);
    }
    QDialog::reject();
}

// QDialog's accept and reject both end here, so dispose runs once, before finished is emitted,
// whichever way the dialog closes.
void AsyncExportDialog::done(int result) {
    if (!closed_) {
        closed_ = true;
        dispose();
    }
    QDialog::done(result);
}

void AsyncExportDialog::closeEvent(QCloseEvent* event) {
    // An export that cannot be cancelled keeps the window open. Otherwise QDialog::closeEvent
    // calls reject, which cancels a running export.
    if (exporting_ && !cancellable_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

}  // namespace veltrion
