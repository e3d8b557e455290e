#include "app/app_runtime.h"

#include "app/app_startup.h"
#include "app/app_theme.h"
#include "app/application_root.h"
#include "pages/main_page_view.h"
#include "preferences/json_file_preference_store.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace veltrion {

AppRuntime* AppRuntime::start(const VeltrionHostInterface& host) {
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!application) return nullptr;
    applyAppTheme(*application);

    // Settled before anything is shown or any preference is read.
    const PreferencesMigrationStatus status = resolvePreferencesStartupStatus();

    std::unique_ptr<AppRuntime> runtime(new AppRuntime);
    auto preferences = std::make_shared<JsonFilePreferenceStore>(JsonFilePreferenceStore::defaultFilePath());
    runtime->root_ = std::make_unique<MyAppState>(
        MyApp{.languagePreferenceStore = KeyValueLanguagePreferenceStore(preferences), .preferencesStartupStatus = status},
        MyAppServices{.preferences = preferences});
    QWidget* page = runtime->root_->start(static_cast<QWidget*>(host.window));
    if (host.setChildContent) host.setChildContent(host.hostContext, page);

    // The window is shown once the page has been built.
    if (host.firstFrameReady) {
        auto* view = runtime->root_->pageView();
        const auto ready = host.firstFrameReady;
        void* const context = host.hostContext;
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(view, &MainPageView::rebuilt, view, [ready, context, connection] {
            QObject::disconnect(*connection);
            ready(context);
        });
    }
    return runtime.release();
}

AppRuntime::~AppRuntime() {
    root_.reset();
    // Objects handed to deleteLater go now, while their code is loaded.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void AppRuntime::deliverPlatformMessage(const char* channel, const QByteArray& message,
                                        PlatformChannelHandlers::Reply reply) {
    channels_.deliver(QString::fromUtf8(channel), message, std::move(reply));
}

}  // namespace veltrion
