// The entry point of the application library: the program calls it once
// with its window. Everything the library creates is owned by one runtime
// object, which shutdown deletes before the program unloads the library.

#include "app/app_entry_point.h"
#include "app/app_runtime.h"

#include <QDebug>

#if defined(_WIN32)
#define VELTRION_APP_EXPORT __declspec(dllexport)
#else
// Keeps the entry point visible to the program even when the library is built with hidden symbols
// by default.
#define VELTRION_APP_EXPORT __attribute__((visibility("default")))
#endif

namespace {

// The message is copied into a QByteArray, so the program may reuse its buffer as soon as this
// call returns. The reply handler and its context are captured together, since the answer may come
// later.
void sendPlatformMessage(void* appContext, const char* channel, const uint8_t* bytes, size_t count,
                         VeltrionReplyHandler reply, void* replyContext) {
    static_cast<veltrion::AppRuntime*>(appContext)
        ->deliverPlatformMessage(channel, QByteArray(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(count)),
                                 [reply, replyContext](const QByteArray& answer) {
                                     if (reply)
                                         reply(replyContext, reinterpret_cast<const uint8_t*>(answer.constData()),
                                               static_cast<size_t>(answer.size()));
                                 });
}

// Takes the pointer stored in appContext below; after this call that pointer must not be used
// again.
void shutdown(void* appContext) { delete static_cast<veltrion::AppRuntime*>(appContext); }

}  // namespace

extern "C" VELTRION_APP_EXPORT int veltrionAppMain(const VeltrionHostInterface* host, VeltrionAppInterface* app) {
    // The pointers are tested before the version is read through host. The version must match
    // exactly, so a newer program is refused just like an older one.
    if (!host || !app || host->interfaceVersion != VELTRION_APP_INTERFACE_VERSION || !host->window) return 1;
    try {
        veltrion::AppRuntime* runtime = veltrion::AppRuntime::start(*host);
        if (!runtime) return 1;
        // The structure is filled after the start has succeeded, so the failing paths return
        // without having touched it.
        app->appContext = runtime;
        app->sendPlatformMessage = &sendPlatformMessage;
        app->shutdown = &shutdown;
        return 0;
    } catch (const std::exception& error) {
        // Exceptions end here and become a return value, because the caller is reached through a
        // plain C interface.
        qWarning() << "The application could not start:" << error.what();
    } catch (...) {
        qWarning() << "The application could not start";
    }
    return 1;
}
