/*
 * Keeps one set of already seen IDs per kind and refuses blank or repeated ones with a
 * ProjectFileException.
 */
#include "project_io/project_id_registry.h"

#include "project_io/project_file_exception.h"
#include "utils/text.h"

namespace veltrion {

void ProjectIdRegistry::registerId(const QString& id, const QString& kind,
                                   RegisterIdOptions options) {
    if (isBlank(id))
        throw ProjectFileException(ProjectFileErrorKind::invalidValue,
                                   QStringLiteral("ID must not be blank."),
                                   {.path = options.path, .value = id.toStdString()});
    // A kind seen for the first time gets an empty set here, so "a" may be registered once under
    // each of two kinds.
    QSet<QString>& ids = idsByKind_[kind];
    if (ids.contains(id))
        throw ProjectFileException(
            ProjectFileErrorKind::duplicateId,
            QStringLiteral("Duplicate ") + kind + QStringLiteral(" ID \"") + id + QStringLiteral("\"."),
            {.path = std::move(options.path), .value = id.toStdString()});
    ids.insert(id);
}

}  // namespace veltrion
