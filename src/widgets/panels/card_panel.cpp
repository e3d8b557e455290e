/*
 * Runs the refresh cycle of a card panel and keeps its row builders from reading a project that
 * has changed. A change marks the panel stale and switches off the builders handed out so far; a
 * visible panel then queues a zero-delay timer, a hidden one waits for its show event. The refresh
 * fills the header, asks the subclass for rows and hands them to the list model. Builders run
 * later, when the model wants a row, so errors are caught both here and inside each builder.
 */
#include "widgets/panels/card_panel.h"

#include "l10n/app_localizations_context.h"
#include "utils/errors.h"
#include "widgets/app_theme.h"
#include "widgets/fixed_text.h"
#include "widgets/panels/panel_header.h"

#include <QDebug>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace veltrion {

namespace {

// The exception can be read by rethrowing it. A null pointer, or a thrown type not derived from
// std::exception, leaves the text at "unknown error".
void logPanelError(std::exception_ptr error, const QString& context) {
    QString text = QStringLiteral("unknown error");
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        text = errorText(caught);
    } catch (...) {
    }
    qWarning().noquote() << "Error" << context << ":" << text;
}

}  // namespace

CardRow panelFailureRow(const QString& text) {
    return CardRow{.key = QStringLiteral("panel-error"),
                   .kind = CardRowKind::message,
                   .lines = {CardLine{.text = text,
                                      .style = CardTextStyle::body,
                                      .key = QStringLiteral("panel-error-text"),
                                      .color = appLightColorScheme.onErrorContainer}}};
}

CardRow sectionRow(const QString& key, const QString& text) {
    return CardRow{.key = key,
                   .kind = CardRowKind::section,
                   .lines = {CardLine{.text = text, .style = CardTextStyle::smallMuted}}};
}

CardPanel::CardPanel(const QString& panelKey, const QString& scrollKey, CardPanelTexts texts, QWidget* parent)
    : QWidget(parent),
      texts_(std::move(texts)),
      view_(new CardListView(this)),
      errorReporter_(logPanelError) {
    setObjectName(panelKey);
    view_->setObjectName(scrollKey);
    const PanelFrame frame = buildPanelFrame(*this, panelWidth);
    title_ = frame.header.title;
    subtitle_ = frame.header.subtitle;
    frame.layout->addWidget(view_, 1);
}

void CardPanel::markProjectChanged() {
    // The flag goes down at once, not at the refresh, because the list may ask for an unbuilt row
    // before the timer fires.
    stale_ = true;
    *rowsCurrent_ = false;
    if (isVisible()) scheduleRefresh();
}

void CardPanel::scheduleRefresh() {
    // Three changes in one turn thus start one timer.
    if (refreshScheduled_) return;
    refreshScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        // A direct refreshNow() in the meantime has cleared the flag, and the timer has nothing
        // left to do.
        if (!refreshScheduled_) return;
        refreshScheduled_ = false;
        // If the panel was hidden while waiting, stale_ stays set and showEvent() schedules again.
        if (stale_ && isVisible()) refreshNow();
    });
}

void CardPanel::refreshNow() {
    refreshScheduled_ = false;
    // Cleared before the build, so that a change marked during buildRows() is not lost.
    stale_ = false;
    ++refreshCount_;
    title_->setText(headerText(texts_.title, texts_.germanTitle));
    subtitle_->setText(headerText(texts_.subtitle, texts_.germanSubtitle));
    *rowsCurrent_ = false;
    // A new object rather than the old one set back to true: earlier builders share the old flag
    // and must stay off.
    rowsCurrent_ = std::make_shared<bool>(true);
    rowErrorReported_ = std::make_shared<bool>(false);
    std::vector<LazyCardRow> rows;
    try {
        rows = buildRows();
    } catch (...) {
        // Out of an event handler an escaping error would end the program:
        // the panel shows a fixed message, the rest of the page keeps
        // working, and the next project change tries again.
        const PanelFailureText& failure = texts_.failure;
        rows.clear();
        rows.push_back(LazyCardRow::of(panelFailureRow(fixedText(failure.english, failure.german))));
        reportError(std::current_exception(), failure.context);
    }
    view_->cardModel().setRows(std::move(rows));
}

LazyCardRow CardPanel::lazyRow(QString key, QString buttonKey, std::function<CardRow()> build) const {
    const PanelFailureText& failure = texts_.failure;
    // The flags are captured as shared pointers, which ties the builder to the refresh that made
    // it. The key is copied, as it is moved into the row below.
    auto builder = [this, key, current = rowsCurrent_, reported = rowErrorReported_, build = std::move(build),
                    failure]() -> CardRow {
        if (!*current) return CardRow{.key = key};
        try {
            return build();
        } catch (...) {
            // Shared by the rows of one refresh: five failing rows give five message cards but one
            // report.
            if (!*reported) {
                *reported = true;
                reportError(std::current_exception(), failure.context);
            }
            CardRow row = panelFailureRow(fixedText(failure.english, failure.german));
            // Replaces the general failure key, so the built row still matches the key it was
            // listed under.
            row.key = key;
            return row;
        }
    };
    return LazyCardRow{.key = std::move(key), .buttonKey = std::move(buttonKey), .build = std::move(builder)};
}

QString CardPanel::headerText(const QString& english, const QString& german) const {
    if (german.isEmpty()) return AppLocalizationsContext::application().technicalText(english);
    return fixedText(english, german);
}

void CardPanel::reportError(std::exception_ptr error, const QString& context) const {
    // An empty reporter drops the error.
    if (errorReporter_) errorReporter_(std::move(error), context);
}

void CardPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // stale_ starts out true, so the first show also builds the rows.
    if (stale_) scheduleRefresh();
}

void CardPanel::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    paintPanelRightBorder(*this);
}

}  // namespace veltrion
