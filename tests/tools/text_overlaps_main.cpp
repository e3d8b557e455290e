// Prints every text of a project's cable drawing that covers another text,
// a wire, a dimension or a part it does not label, one pair a line:
//   veltrion_text_overlaps <project file> [--language de]
// Exits with 0 when nothing is covered, 1 when something is, 2 on errors.

#include "support/text_overlaps.h"

#include "l10n/drawing_text_catalog.h"
#include "l10n/app_localizations.h"
#include "models/cable_project.h"
#include "project_io/project_file_storage.h"
#include "project_io/velt_project_file_format.h"
#include "painters/cable_painter_factory.h"

#include <QGuiApplication>
#include <QTextStream>

#include <exception>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    QString path;
    QString language = QStringLiteral("en");
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QStringLiteral("--language") && i + 1 < arguments.size()) {
            language = arguments[++i];
        } else if (path.isEmpty() && !arguments[i].startsWith(u'-')) {
            path = arguments[i];
        } else {
            path.clear();
            break;
        }
    }
    if (path.isEmpty()) {
        err << "usage: veltrion_text_overlaps <project file> [--language en|de]\n";
        return 2;
    }
    using namespace veltrion;
    try {
        const LoadedProjectFile loaded = VeltProjectFileFormat().readProject(readProjectFileBytes(path));
        const DrawingTextCatalog catalog = DrawingTextCatalog::fromLocalizations(lookupAppLocalizations(language));
        const std::shared_ptr<CablePainter> painter =
            createProjectCablePainter(*loaded.project, catalog, LengthDisplaySystem::metric);
        if (!painter) {
            out << "The project has no cable run.\n";
            return 0;
        }
        const auto overlaps = testing_support::textOverlaps(testing_support::recordedCableParts(*painter));
        for (const auto& overlap : overlaps) out << testing_support::describeTextOverlap(overlap) << '\n';
        out << overlaps.size() << " covered text(s)\n";
        return overlaps.empty() ? 0 : 1;
    } catch (const std::exception& error) {
        err << "veltrion_text_overlaps: " << error.what() << '\n';
        return 2;
    }
}
