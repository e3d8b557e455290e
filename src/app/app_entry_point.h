#pragma once

// The one entry point of the application library and what passes through
// it. Plain C: the program and the library agree on these structures and
// on nothing else. Each side creates and frees its own objects.

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The name under which the library exports its entry point.
#define VELTRION_APP_ENTRY_POINT "veltrionAppMain"

// Raised whenever a structure below changes its layout or meaning.
#define VELTRION_APP_INTERFACE_VERSION 1

// Receives the reply to a platform-channel message: bytes (none when the
// receiver had no answer) and their count. Called exactly once per message,
// possibly later, on the UI thread.
typedef void (*VeltrionReplyHandler)(void* replyContext, const uint8_t* bytes, size_t count);

// What the program hands to the library.
typedef struct VeltrionHostInterface {
    uint32_t interfaceVersion;
    // The main window, a QWidget created by the program.
    void* window;
    // The command-line arguments in UTF-8, without the program path.
    int argumentCount;
    const char* const* arguments;
    void* hostContext;
    // Puts the library's root widget into the window, filling it.
    void (*setChildContent)(void* hostContext, void* widget);
    // The page has been built and painted once: the window may be shown.
    void (*firstFrameReady)(void* hostContext);
} VeltrionHostInterface;

// What the library hands back.
typedef struct VeltrionAppInterface {
    void* appContext;
    // Delivers a message on the named platform channel to the library.
    void (*sendPlatformMessage)(void* appContext, const char* channel, const uint8_t* bytes, size_t count,
                                VeltrionReplyHandler reply, void* replyContext);
    // Ends the application: when it returns, no object of the library
    // remains and the library may be unloaded.
    void (*shutdown)(void* appContext);
} VeltrionAppInterface;

// Starts the application in the program's window. Answers 0 and fills app
// when the application runs; any other value when it could not start (app
// is then left untouched).
typedef int (*VeltrionAppMain)(const VeltrionHostInterface* host, VeltrionAppInterface* app);

#ifdef __cplusplus
}
#endif
