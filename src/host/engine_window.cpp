/*
 * Hosts the application's root widget and mediates between Qt's window events and the
 * application's C interface. The library first receives hostInterface(), whose static callbacks
 * lead back to this object, and setApplication() then opens the way for messages to it. The window
 * appears only when the first frame is reported. A close by the user becomes an exit request on
 * the platform channel, and an approving reply queues a second close that passes. The
 * applicationRunning_ flag guards the calls into the application.
 */
#include "host/engine_window.h"

#include "app/platform_channel.h"
#include "host/host_platform.h"

#include <QCloseEvent>
#include <QIcon>
#include <QLoggingCategory>
#include <QResizeEvent>

#include <memory>

Q_LOGGING_CATEGORY(veltrionHostLog, "veltrion.host", QtInfoMsg)

namespace veltrion::host {

EngineWindow::EngineWindow(HostPlatform& platform, QWidget* parent) : QWidget(parent), platform_(platform) {
    setWindowTitle(QStringLiteral("Veltrion"));
    setWindowIcon(QIcon(QStringLiteral(":/veltrion/host/veltrion.png")));
    setGeometry(10, 10, 1280, 720);
    setFocusPolicy(Qt::StrongFocus);
    // Calling winId() creates the native window now if there is none yet, so the theme is applied
    // before the window is first shown.
    platform_.applyTitleBarTheme(reinterpret_cast<void*>(winId()));
}

EngineWindow::~EngineWindow() { shutDownApplication(); }

VeltrionHostInterface EngineWindow::hostInterface(const std::vector<std::string>& arguments) {
    // The interface carries raw pointers into these members, so the strings are copied first and
    // the pointers taken from the copies. Another call replaces both and invalidates the pointers
    // given out before.
    arguments_ = arguments;
    argumentPointers_.clear();
    for (const std::string& argument : arguments_) argumentPointers_.push_back(argument.c_str());
    VeltrionHostInterface host{};
    host.interfaceVersion = VELTRION_APP_INTERFACE_VERSION;
    // Converted to QWidget* before it becomes void*, because the receiver must cast back to
    // exactly the type that was stored; hostContext below is an EngineWindow* for the same reason.
    host.window = static_cast<QWidget*>(this);
    host.argumentCount = static_cast<int>(argumentPointers_.size());
    host.arguments = argumentPointers_.data();
    host.hostContext = this;
    host.setChildContent = &EngineWindow::setChildContentCallback;
    host.firstFrameReady = &EngineWindow::firstFrameReadyCallback;
    return host;
}

void EngineWindow::setApplication(const VeltrionAppInterface& application) {
    application_ = application;
    applicationRunning_ = true;
}

void EngineWindow::shutDownApplication() {
    if (!applicationRunning_) return;
    // Cleared before the call, so a message sent or a close attempted during the shutdown no
    // longer reaches the application. It also makes a second call, such as the destructor's after
    // an explicit shutdown, do nothing.
    applicationRunning_ = false;
    if (application_.shutdown) application_.shutdown(application_.appContext);
    application_ = {};
}

namespace {

void deliverReply(void* replyContext, const uint8_t* bytes, size_t count) {
    // Takes back ownership of the handler allocated in sendPlatformMessage and frees it on return,
    // even if the handler is empty.
    const std::unique_ptr<EngineWindow::ReplyHandler> handler(static_cast<EngineWindow::ReplyHandler*>(replyContext));
    if (*handler)
        (*handler)(bytes ? QByteArray(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(count))
                         : QByteArray());
}

}  // namespace

void EngineWindow::sendPlatformMessage(const char* channel, const QByteArray& message, ReplyHandler reply) {
    if (!applicationRunning_ || !application_.sendPlatformMessage) {
        if (reply) reply({});
        return;
    }
    // The handler must outlive this call because the reply may come later. Ownership passes
    // through the context pointer to deliverReply, so the application must call that exactly once
    // for each message.
    auto* context = new ReplyHandler(std::move(reply));
    application_.sendPlatformMessage(application_.appContext, channel,
                                     reinterpret_cast<const uint8_t*>(message.constData()),
                                     static_cast<size_t>(message.size()), &deliverReply, context);
}

void EngineWindow::setChildContentCallback(void* hostContext, void* widget) {
    static_cast<EngineWindow*>(hostContext)->setChildContent(static_cast<QWidget*>(widget));
}

void EngineWindow::firstFrameReadyCallback(void* hostContext) { static_cast<EngineWindow*>(hostContext)->showWhenReady(); }

void EngineWindow::setChildContent(QWidget* widget) {
    // Held as a QPointer, which becomes null when the widget is deleted, so the resize and focus
    // handlers can test it.
    childContent_ = widget;
    if (!widget) return;
    widget->setParent(this);
    widget->setGeometry(rect());
    widget->show();
    widget->setFocus();
}

void EngineWindow::showWhenReady() {
    // Later reports are ignored, so the window is not maximised again and shown() is emitted once.
    if (firstFrameShown_) return;
    firstFrameShown_ = true;
    showMaximized();
    qCDebug(veltrionHostLog) << "Main window shown";
    Q_EMIT shown();
}

void EngineWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (childContent_) childContent_->setGeometry(rect());
}

void EngineWindow::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    if (childContent_) childContent_->setFocus();
}

void EngineWindow::closeEvent(QCloseEvent* event) {
    // Without an application there is nothing to lose; once it approved,
    // every close goes through.
    if (!applicationRunning_ || exitApproved_) {
        QWidget::closeEvent(event);
        return;
    }
    // The request goes out before the event is ignored, so a reply may arrive inside this call;
    // the close it queues runs only after this event has been refused.
    requestExit();
    event->ignore();
}

void EngineWindow::requestExit() {
    if (exitRequestPending_ || !applicationRunning_) return;
    exitRequestPending_ = true;
    const QByteArray request(appExitRequestMessage.data(), static_cast<qsizetype>(appExitRequestMessage.size()));
    // The reply may arrive after the window is destroyed; the guarded pointer is then null and the
    // reply is dropped.
    const QPointer<EngineWindow> self(this);
    sendPlatformMessage(systemPlatformChannel.data(), request, [self](const QByteArray& reply) {
        if (self) self->onExitReply(reply);
    });
}

void EngineWindow::onExitReply(const QByteArray& reply) {
    // Reset for a refusal as well, so that the next close can ask again.
    exitRequestPending_ = false;
    if (!replyApprovesAppExit(std::string_view(reply.constData(), static_cast<size_t>(reply.size())))) return;
    exitApproved_ = true;
    qCDebug(veltrionHostLog) << "Exit approved";
    // Queued: the reply may arrive inside the close being refused. A window
    // gone meanwhile receives nothing.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

bool EngineWindow::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    // Only looks at the message and still passes it to the base class, whose result decides
    // whether it was handled.
    if (platform_.isThemeChangeMessage(message)) platform_.applyTitleBarTheme(reinterpret_cast<void*>(winId()));
    return QWidget::nativeEvent(eventType, message, result);
}

}  // namespace veltrion::host
