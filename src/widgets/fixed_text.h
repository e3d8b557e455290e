#pragma once

#include <QString>

namespace veltrion {

class AppLocalizations;

// The text of a fixed English/German pair for the application's active
// catalogue: the English text exactly when it is the English catalogue.
QString fixedText(const QString& english, const QString& german);
// The same for a given catalogue.
QString fixedText(const AppLocalizations& localizations, const QString& english, const QString& german);

}  // namespace veltrion
