/*
 * Loads the application library, resolves its entry point and exchanges two interface structs with
 * it: the window's goes in, the application's comes back and is handed to the window. Each failing
 * step returns early with its reason, so the window learns of an application only after a
 * successful start.
 */
#include "host/app_library.h"

#include "host/engine_window.h"

#include <QCoreApplication>

namespace veltrion::host {

QString AppLibrary::defaultPath() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/data/veltrion_app");
}

AppLibrary::AppLibrary(const QString& path) : library_(path) {}

AppLibrary::~AppLibrary() {
    if (library_.isLoaded()) library_.unload();
}

std::optional<QString> AppLibrary::start(EngineWindow& window, const std::vector<std::string>& arguments) {
    if (!library_.load())
        return QStringLiteral("the application library could not be loaded (%1).").arg(library_.errorString());
    const auto entryPoint = reinterpret_cast<VeltrionAppMain>(library_.resolve(VELTRION_APP_ENTRY_POINT));
    if (!entryPoint)
        return QStringLiteral("the application library %1 has no entry point %2.")
            .arg(library_.fileName(), QStringLiteral(VELTRION_APP_ENTRY_POINT));
    const VeltrionHostInterface host = window.hostInterface(arguments);
    // Zeroed first, so a function the library leaves unset stays null, which the window tests
    // before calling.
    VeltrionAppInterface application{};
    if (entryPoint(&host, &application) != 0) return QStringLiteral("the application could not be started.");
    window.setApplication(application);
    return std::nullopt;
}

}  // namespace veltrion::host
