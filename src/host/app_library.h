#pragma once

#include "app/app_entry_point.h"

#include <QLibrary>
#include <QString>

#include <optional>

namespace veltrion::host {

class EngineWindow;

// The application library in the "data" folder beside the program.
class AppLibrary {
public:
    // The library's path without its platform suffix.
    static QString defaultPath();

    explicit AppLibrary(const QString& path = defaultPath());
    ~AppLibrary();  // unloads; the application must have been shut down

    // Loads the library and starts the application in the window. Answers
    // the reason when it could not (one line for the user).
    std::optional<QString> start(EngineWindow& window, const std::vector<std::string>& arguments);

private:
    QLibrary library_;
};

}  // namespace veltrion::host
