/*
 * Stands in for the file dialogs in tests: a test sets the reply fields first, runs the code that
 * asks, then reads back what was recorded. Nothing resets the counter or the list of asked paths,
 * so both accumulate for as long as one instance lives.
 */
#pragma once

#include "project_io/project_file_storage.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace veltrion::testing_support {

// Save dialogs that answer as told and remember what they were shown.
class ScriptedDialogs final : public ProjectFileDialogs {
public:
    std::optional<ChosenProjectFile> chooseFileToOpen(const std::vector<ProjectFileTypeGroup>&) override {
        return std::nullopt;
    }
    std::optional<QString> chooseSavePath(const std::vector<ProjectFileTypeGroup>& typeGroups,
                                          const QString& suggestedFileName) override {
        // A later call replaces the groups and the suggestion; only the counter tells of earlier
        // calls.
        groups = typeGroups;
        suggested = suggestedFileName;
        ++saveDialogs;
        return answer;
    }
    bool confirmOverwrite(const QString& path) override {
        asked.push_back(path);
        return allowOverwrite;
    }

    std::optional<QString> answer;
    bool allowOverwrite = false;
    int saveDialogs = 0;
    std::vector<ProjectFileTypeGroup> groups;
    QString suggested;
    QStringList asked;
};

}  // namespace veltrion::testing_support
