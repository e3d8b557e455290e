#pragma once

// A started main page over a scripted project storage, with helpers to find
// and answer its dialogs; shared by the tests of the page's commands.

#include "models/cable.h"
#include "models/wire.h"
#include "pages/main_page_controller.h"
#include "pages/main_page_exports.h"
#include "pages/main_page_file_session.h"
#include "project_io/project_file_controller.h"
#include "project_io/velt_project_file_format.h"
#include "preferences/preference_test_stores.h"
#include "support/scoped_app_localizations.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace veltrion::testing_support {

// The storage behind the file controller, scripted per test. Without a
// script every dialog is cancelled.
class ScriptedStorage final : public ProjectFileStorage {
public:
    std::function<std::optional<ProjectFileSelection>()> open;
    std::function<std::optional<ProjectFileSaveResult>(const QByteArray&)> saveAs;
    std::function<void(const QByteArray&)> saveTo;
    int openDialogs = 0;
    int saveDialogs = 0;
    int writes = 0;

    std::optional<ProjectFileSelection> chooseProjectToOpen() override {
        ++openDialogs;
        return open ? open() : std::nullopt;
    }
    std::optional<ProjectFileSaveResult> saveProjectAs(const QByteArray& bytes, const QString&) override {
        ++saveDialogs;
        return saveAs ? saveAs(bytes) : std::nullopt;
    }
    void saveProjectToLocation(const QByteArray& bytes, const ProjectNativeLocation&) override {
        ++writes;
        if (saveTo) saveTo(bytes);
    }
};

inline ProjectFileSelection selectionOf(const QByteArray& bytes) {
    return {bytes, QStringLiteral("sample.velt"), ProjectNativeLocation{QStringLiteral("/samples/sample.velt")}};
}

inline ProjectFileSaveResult savedAt(const QString& name) {
    return {name, ProjectNativeLocation{QStringLiteral("/projects/") + name}};
}

// Lets the page's file actions end (reading and writing run on a worker)
// and their outcomes be applied, one after another.
inline void finishFileActionsOf(const MainPageController* page) {
    deliverPendingEvents();
    while (page && page->fileActionInProgress()) {
        QSignalSpy finished(&page->fileSession(), &MainPageFileSession::actionFinished);
        ASSERT_TRUE(finished.wait(10000)) << "the file action did not end";
        deliverPendingEvents();
    }
}

class MainPageCommandsTest : public ::testing::Test {
protected:
    MainPageCommandsTest() { startPage({}); }

    // A started page over the scripted storage, the file format and a
    // preferences store in memory; services gives the rest. A page started
    // before is replaced.
    void startPage(MainPageServices services,
                   std::shared_ptr<const ProjectFileFormat> format = std::make_shared<VeltProjectFileFormat>()) {
        page.reset();
        auto controller = std::make_unique<ProjectFileController>(storage, std::move(format));
        files = controller.get();
        if (!services.preferences) services.preferences = std::make_shared<MemoryPreferenceKeyValueStore>();
        services.projectFileController = std::move(controller);
        services.errorReporter = [this](std::exception_ptr, const QString& context) { reported << context; };
        page = std::make_unique<MainPageController>(std::move(services));
        page->start();
        page->setDialogParent(&window);
        QObject::connect(page.get(), &MainPageController::projectMessageRequested,
                         [this](const QString& text) { messages << text; });
        deliverPendingEvents();
    }

    Wire& firstWire() { return *page->project().cable()->wires.front(); }
    void makeDirty() {
        page->updateDrawing([&](CableProject&) { firstWire().left = 95; });
        ASSERT_TRUE(page->isDirty());
    }

    // The page's dialog of that key while it is shown.
    QDialog* shownDialog(const QString& key) {
        deliverPendingEvents();
        for (QDialog* dialog : window.findChildren<QDialog*>(key))
            if (dialog->isVisible()) return dialog;
        return nullptr;
    }
    // Lets the file actions that run end (reading and writing run on a
    // worker) and their outcomes be applied, one after another.
    void finishFileActions() { finishFileActionsOf(page.get()); }
    // Saves (or saves as) and answers the result once the save has ended.
    ProjectFileActionResult save(bool saveAs) {
        std::optional<ProjectFileActionResult> result;
        page->fileSession().saveProject(saveAs, [&](const ProjectFileActionResult& given) { result = given; });
        finishFileActions();
        if (!result) ADD_FAILURE() << "the save gave no result";
        return result.value_or(ProjectFileActionResult::cancelledResult());
    }
    // Clicks the button of that key in the shown dialog; a file action it
    // starts runs to its end.
    void click(const QString& dialogKey, const QString& buttonKey) {
        QDialog* dialog = shownDialog(dialogKey);
        ASSERT_NE(dialog, nullptr) << dialogKey.toStdString() << " is not shown";
        auto* button = dialog->findChild<QPushButton*>(buttonKey);
        ASSERT_NE(button, nullptr) << buttonKey.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        finishFileActions();
    }

    ScopedAppLocalizations english{u"en"};
    QWidget window;
    std::shared_ptr<ScriptedStorage> storage = std::make_shared<ScriptedStorage>();
    ProjectFileController* files = nullptr;
    std::unique_ptr<MainPageController> page;
    QStringList messages;
    QStringList reported;
};

}  // namespace veltrion::testing_support
