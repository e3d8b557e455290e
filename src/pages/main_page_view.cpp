#include "pages/main_page_view.h"

#include "pages/main_page_header.h"
#include "pages/main_page_panels.h"
#include "pages/main_page_workspace.h"
#include "widgets/layout/app_header.h"
#include "widgets/layout/workspace_row.h"
#include "widgets/panels/drawing_panel.h"
#include "widgets/project_message_bar.h"

#include <QDebug>
#include <QLayout>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace veltrion {

namespace {
constexpr int messageBarMaxWidth = 640;
}  // namespace

MainPageView::MainPageView(MainPageController& controller, QWidget* parent)
    : QWidget(parent), controller_(&controller), content_(new QWidget(this)),
      header_(new AppHeader(content_)),
      workspace_(new WorkspaceRow(content_)),
      panels_(std::make_unique<PropertiesPanelHost>(workspace_->propertiesColumn())),
      drawing_(new DrawingPanel(&workspace_->drawingArea())),
      messageBar_(new ProjectMessageBar(this)) {
    setObjectName(QStringLiteral("main-page"));
    // The page's root focus.
    setFocusPolicy(Qt::StrongFocus);
    content_->setObjectName(QStringLiteral("main-page-content"));
    auto* contentLayout = new QVBoxLayout(content_);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);
    workspace_->drawingArea().layout()->addWidget(drawing_);
    // The collapse button floats over the drawing's top left corner; the
    // view switch starts beside it.
    drawing_->setToolbarLeadingInset(workspace_->drawingAreaLeadingInset());
    connect(workspace_, &WorkspaceRow::drawingAreaLeadingInsetChanged, drawing_,
            &DrawingPanel::setToolbarLeadingInset);
    contentLayout->addWidget(header_);
    contentLayout->addWidget(workspace_, 1);
    // The page's own dialogs open over this window.
    controller.setDialogParent(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(content_, 1);
    connect(&controller, &MainPageController::changed, this, &MainPageView::scheduleRebuild);
    // A message may tell of a refused edit: the rebuild hands the fields the
    // stored values again.
    connect(&controller, &MainPageController::projectMessageRequested, this, [this](const QString& text) {
        messageBar_->showMessage(text);
        scheduleRebuild(MainPageChange::viewState);
    });
    // Whoever shows a message, the bar is placed for its text.
    messageBar_->installEventFilter(this);
    scheduleRebuild(MainPageChange::project | MainPageChange::viewState);
}

void MainPageView::scheduleRebuild(MainPageChanges changes) {
    scheduledChanges_ |= changes;
    if (rebuildScheduled_) return;
    rebuildScheduled_ = true;
    QTimer::singleShot(0, this, &MainPageView::runScheduledRebuild);
}

void MainPageView::runScheduledRebuild() {
    rebuildScheduled_ = false;
    const MainPageChanges changes = scheduledChanges_;
    scheduledChanges_ = {};
    if (!controller_ || !controller_->started()) return;
    try {
        rebuild(changes);
    } catch (const std::exception& error) {
        qWarning() << "Rebuilding the main page failed:" << error.what();
    } catch (...) {
        qWarning() << "Rebuilding the main page failed";
    }
    ++rebuildCount_;
    lastRebuiltChanges_ = changes;
    Q_EMIT rebuilt(changes);
}

MainPageView::~MainPageView() {
    // The panels go while the project they were last handed is still held.
    delete content_;
}

void MainPageView::rebuild(MainPageChanges changes) {
    // Held before anything reads it, released (the old one) after all
    // parts have been handed the new one.
    std::shared_ptr<CableProject> project = controller_->sharedProject();
    header_->setFields(mainPageHeaderFields(*controller_));
    updateWorkspaceRow(*workspace_, *controller_);
    // The project is not edited while a file is opened (the opened project
    // replaces it): its panels wait, as the file button does.
    workspace_->propertiesColumn().setEnabled(!controller_->projectOpenInProgress());
    panels_->update(*controller_, changes);
    drawing_->setConfig(drawingPanelConfig(*controller_), changes.testFlag(MainPageChange::project));
    shownProject_ = std::move(project);
}

void MainPageView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The page's focus, asked for once, when it is first shown.
    if (focusRequested_) return;
    focusRequested_ = true;
    setFocus(Qt::OtherFocusReason);
}

void MainPageView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeMessageBar();
}

bool MainPageView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == messageBar_ && (event->type() == QEvent::Show || event->type() == QEvent::LayoutRequest))
        placeMessageBar();
    return QWidget::eventFilter(watched, event);
}

void MainPageView::placeMessageBar() {
    // Over the bottom of the page, like a toast: the workspace keeps its
    // size while a message shows.
    constexpr int margin = 16;
    const int width = std::max(0, std::min(messageBarMaxWidth, this->width() - 2 * margin));
    const int height = messageBar_->heightForWidth(width) > 0 ? messageBar_->heightForWidth(width)
                                                               : messageBar_->sizeHint().height();
    messageBar_->setGeometry((this->width() - width) / 2, this->height() - height - margin, width, height);
    messageBar_->raise();
}

}  // namespace veltrion
