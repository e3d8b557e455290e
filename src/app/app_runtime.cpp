#include "app/app_runtime.h"

#include "app/app_startup.h"
#include "app/application_root.h"
#include "import/company_logo_image_decoder.h"
#include "pages/main_page_controller.h"
#include "pages/main_page_view.h"
#include "preferences/json_file_preference_store.h"
#include "utils/worker_pools.h"
#include "widgets/app_theme.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>

namespace veltrion {

namespace {

const QString systemChannelName = QString::fromUtf8(systemPlatformChannel.data(), systemPlatformChannel.size());

// The system channel: the request to exit is answered by the page; other
// methods are not known here and get no answer bytes.
void handleSystemMessage(MyAppState& root, const QByteArray& message, const PlatformChannelHandlers::Reply& reply) {
    const QJsonDocument request = QJsonDocument::fromJson(message);
    if (request.object().value(QStringLiteral("method")).toString() != QStringLiteral("System.requestAppExit"))
        return reply({});
    MainPageController* page = root.pageController();
    if (!page) return reply({});
    // The field being typed in is left first: it commits what it shows, so
    // that the page asks about unsaved changes with that value in the
    // project.
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    page->handleExitRequested([reply](ExitAnswer answer) {
        reply(answer == ExitAnswer::exit ? QByteArrayLiteral(R"({"response":"exit"})")
                                         : QByteArrayLiteral(R"({"response":"cancel"})"));
    });
}

}  // namespace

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
    // The page decides whether the program may close its window.
    runtime->channels_.setHandler(systemChannelName,
                                  [root = runtime->root_.get()](const QByteArray& message,
                                                                PlatformChannelHandlers::Reply reply) {
                                      handleSystemMessage(*root, message, reply);
                                  });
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
    // A logo's decoding or an import's check under way stops at its next
    // row or chunk, rather than be waited for below.
    stopCompanyLogoDecoding();
    channels_.removeHandler(systemChannelName);
    root_.reset();
    // Objects handed to deleteLater go now, while their code is loaded.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Workers still rendering (a closed dialog's preview, say) hold copies of
    // what they read, but they run this library's code and use the
    // application's fonts: they end before the library is unloaded and the
    // application torn down; Qt's own pool likewise.
    waitForWorkerPools();
    QThreadPool::globalInstance()->waitForDone();
}

void AppRuntime::deliverPlatformMessage(const char* channel, const QByteArray& message,
                                        PlatformChannelHandlers::Reply reply) {
    channels_.deliver(QString::fromUtf8(channel), message, std::move(reply));
}

}  // namespace veltrion
