#pragma once

#include "app/app_entry_point.h"

#include <QByteArray>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace veltrion::host {

class HostPlatform;

// The main window of the program. It holds no application state: the
// application library fills it with its root widget (the child content),
// and messages reach the application over the platform channel.
class EngineWindow final : public QWidget {
    Q_OBJECT

public:
    using ReplyHandler = std::function<void(const QByteArray&)>;

    explicit EngineWindow(HostPlatform& platform, QWidget* parent = nullptr);
    ~EngineWindow() override;

    // The interface the application library works with; valid as long as
    // the window lives.
    VeltrionHostInterface hostInterface(const std::vector<std::string>& arguments);

    // The application's side, once the library has started.
    void setApplication(const VeltrionAppInterface& application);
    // Ends the application; its objects are gone when this returns.
    void shutDownApplication();

    // Sends a message on a platform channel; the reply arrives once, no
    // bytes when the application has none (or is not running).
    void sendPlatformMessage(const char* channel, const QByteArray& message, ReplyHandler reply);

    QWidget* childContent() const { return childContent_; }
    // Whether the application reported its first frame.
    bool firstFrameShown() const { return firstFrameShown_; }

    // Closing asks the application first: the request goes out once, every
    // further close while it is pending is swallowed, and only a reply that
    // approves the exit closes the window (again, by a queued close).
    bool exitRequestPending() const { return exitRequestPending_; }
    bool exitApproved() const { return exitApproved_; }
    // Sends the exit request unless one is pending or no application runs.
    void requestExit();
    // Handles the application's reply to the exit request.
    void onExitReply(const QByteArray& reply);

Q_SIGNALS:
    void shown();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    static void setChildContentCallback(void* hostContext, void* widget);
    static void firstFrameReadyCallback(void* hostContext);
    void setChildContent(QWidget* widget);
    void showWhenReady();

    HostPlatform& platform_;
    QPointer<QWidget> childContent_;
    std::vector<std::string> arguments_;
    std::vector<const char*> argumentPointers_;
    VeltrionAppInterface application_{};
    bool applicationRunning_ = false;
    bool firstFrameShown_ = false;
    bool exitRequestPending_ = false;
    bool exitApproved_ = false;
};

}  // namespace veltrion::host
