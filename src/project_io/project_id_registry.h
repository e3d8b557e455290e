#pragma once

#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

namespace veltrion {

struct RegisterIdOptions {
    // Where the ID was read; reported with the error.
    std::optional<QString> path = std::nullopt;
};

// Checks that IDs are unique per kind while one file is read; made for one
// read and dropped afterwards. Each kind is a name space of its own, and IDs
// compare exactly as passed (case-sensitive, untrimmed).
class ProjectIdRegistry {
public:
    // Registers id under kind. Throws a ProjectFileException: invalidValue
    // for a blank ID (before any set is touched), duplicateId when the kind
    // already holds the ID.
    void registerId(const QString& id, const QString& kind, RegisterIdOptions options = {});

private:
    QHash<QString, QSet<QString>> idsByKind_;
};

}  // namespace veltrion
