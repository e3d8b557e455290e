#include "pages/main_page_view.h"

#include "widgets/project_message_bar.h"

#include <QDebug>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

namespace veltrion {

MainPageView::MainPageView(MainPageController& controller, QWidget* parent)
    : QWidget(parent), controller_(&controller), content_(new QWidget(this)), messageBar_(new ProjectMessageBar(this)) {
    setObjectName(QStringLiteral("main-page"));
    // The page's root focus.
    setFocusPolicy(Qt::StrongFocus);
    content_->setObjectName(QStringLiteral("main-page-content"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(content_, 1);
    // The message bar sits at the bottom, over the workspace, like a toast.
    auto* barRow = new QHBoxLayout;
    barRow->setContentsMargins(16, 0, 16, 16);
    barRow->addWidget(messageBar_);
    layout->addLayout(barRow);
    connect(&controller, &MainPageController::changed, this, &MainPageView::scheduleRebuild);
    connect(&controller, &MainPageController::projectMessageRequested, messageBar_, &ProjectMessageBar::showMessage);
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

void MainPageView::rebuild(MainPageChanges) {}

}  // namespace veltrion
