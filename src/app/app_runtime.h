#pragma once

#include "app/app_entry_point.h"
#include "app/platform_channel.h"

#include <QByteArray>
#include <QObject>

#include <memory>

namespace veltrion {

class MyAppState;

// The running application inside the program's window: the theme, the
// fonts, the root and the platform channels. Deleting it removes every
// object the application created.
class AppRuntime {
public:
    // Starts the application: sets up the toolkit (theme, fonts), settles
    // the preferences start-up, builds the root into the window and tells
    // the program when the page has been built. Nothing when there is no
    // QApplication.
    static AppRuntime* start(const VeltrionHostInterface& host);
    ~AppRuntime();

    void deliverPlatformMessage(const char* channel, const QByteArray& message, PlatformChannelHandlers::Reply reply);

    PlatformChannelHandlers& channels() { return channels_; }
    MyAppState& root() const { return *root_; }

private:
    AppRuntime() = default;

    PlatformChannelHandlers channels_;
    std::unique_ptr<MyAppState> root_;
};

}  // namespace veltrion
