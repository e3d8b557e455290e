// Projects through the real file format: sample files of every version
// opened through the controller, and a project saved to disk by the
// desktop storage, checked by other ZIP readers and reopened.

#include "project_io/velt_project_file_format.h"

#include "project_io/layered_project_fixtures.h"
#include "project_io/project_file_error_matchers.h"
#include "project_io/project_file_exception.h"
#include "project_io/project_file_controller.h"
#include "project_io/project_file_storage.h"
#include "project_io/project_manifest_fixtures.h"
#include "project_io/project_persistence_snapshot.h"
#include "project_io/project_zip_archive.h"
#include "project_io/safe_project_file_writer.h"
#include "project_io/v7/project_file_mapper_v7.h"
#include "support/many_connector_project.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <vector>

namespace veltrion {
namespace {

using testing_support::jpegSampleAssets;
using testing_support::layeredProject;
using testing_support::pngSampleAssets;
using testing_support::projectContainerOf;
using testing_support::projectManifestFixture;

// Open dialogs that choose a fixed file; save dialogs that answer a fixed
// path and would confirm every replacement.
class ScriptedDialogs final : public ProjectFileDialogs {
public:
    std::optional<QString> openPath;
    std::optional<QString> savePath;
    int saveDialogs = 0;

    std::optional<ChosenProjectFile> chooseFileToOpen(const std::vector<ProjectFileTypeGroup>&) override {
        if (!openPath) return std::nullopt;
        return chosenProjectFileAtPath(*openPath);
    }
    std::optional<QString> chooseSavePath(const std::vector<ProjectFileTypeGroup>&, const QString&) override {
        ++saveDialogs;
        return savePath;
    }
    bool confirmOverwrite(const QString&) override { return true; }
};

// A storage that hands out bytes as the chosen file.
class BytesStorage final : public ProjectFileStorage {
public:
    QByteArray bytes;

    std::optional<ProjectFileSelection> chooseProjectToOpen() override {
        return ProjectFileSelection{.bytes = bytes,
                                    .fileName = QStringLiteral("sample.velt"),
                                    .location = ProjectNativeLocation{QStringLiteral("/samples/sample.velt")}};
    }
    std::optional<ProjectFileSaveResult> saveProjectAs(const QByteArray&, const QString&) override {
        return std::nullopt;
    }
    void saveProjectToLocation(const QByteArray&, const ProjectNativeLocation&) override {}
};

struct OpenedFile {
    ProjectFileActionResult result;
    std::unique_ptr<CableProject> project;
};

OpenedFile openBytes(const QByteArray& bytes) {
    auto storage = std::make_shared<BytesStorage>();
    storage->bytes = bytes;
    ProjectFileController controller(storage, std::make_shared<VeltProjectFileFormat>());
    std::unique_ptr<CableProject> project;
    const ProjectFileActionResult result =
        controller.open([&project](std::unique_ptr<CableProject> opened) { project = std::move(opened); });
    return {result, std::move(project)};
}

TEST(VeltProjectFileFormat, OpensTheSampleFileOfEveryVersion) {
    const struct {
        const char* file;
        int version;
        ProjectAssetMap assets;
    } cases[] = {
        {"format1_full_project.json", 1, pngSampleAssets()},
        {"format1_early_writer.json", 1, {}},
        {"format2_project.json", 2, jpegSampleAssets()},
        {"format3_project.json", 3, pngSampleAssets()},
        {"format4_project.json", 4, pngSampleAssets()},
        {"format5_project.json", 5, {}},
        {"format6_project.json", 6, {}},
        {"format7_full_project.json", 7, pngSampleAssets()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QByteArray bytes = projectContainerOf(projectManifestFixture(QString::fromUtf8(c.file)), c.assets);
        EXPECT_EQ(projectContainerCodec().decodeVersioned(bytes)->formatVersion(), c.version);

        const OpenedFile opened = openBytes(bytes);
        ASSERT_EQ(opened.result.status(), ProjectFileActionStatus::succeeded) << opened.result.errorText()->toStdString();
        ASSERT_NE(opened.project, nullptr);
        // Whatever was opened saves as format 7.
        EXPECT_NO_THROW(VeltProjectFileFormat().writeProject(*opened.project));
    }
}

TEST(VeltProjectFileFormat, AskForAMigrationSaveExactlyWhenReadingAddedReviews) {
    // Format 4 keeps no preparations, so reading adds a review for every
    // conductor end whose strip length is now unknown.
    const OpenedFile legacy = openBytes(
        projectContainerOf(projectManifestFixture(QStringLiteral("format4_project.json")), pngSampleAssets()));
    ASSERT_EQ(legacy.result.status(), ProjectFileActionStatus::succeeded);
    EXPECT_FALSE(legacy.project->engineeringReviews().empty());
    EXPECT_TRUE(legacy.result.requiresMigrationSave());

    // A file this system wrote stores every review it holds.
    const auto project = layeredProject();
    ASSERT_FALSE(project->engineeringReviews().empty());
    const OpenedFile current = openBytes(VeltProjectFileFormat().writeProject(*project));
    ASSERT_EQ(current.result.status(), ProjectFileActionStatus::succeeded);
    EXPECT_FALSE(current.result.requiresMigrationSave());
    EXPECT_EQ(current.project->engineeringReviews(), project->engineeringReviews());

    // Reading the saved legacy project again adds nothing.
    const OpenedFile resaved = openBytes(VeltProjectFileFormat().writeProject(*legacy.project));
    EXPECT_FALSE(resaved.result.requiresMigrationSave());
}

TEST(VeltProjectFileFormat, FailsOpeningWithTheFileLayersOwnError) {
    const QByteArray futureVersion =
        projectContainerOf(QStringLiteral(R"({"format":"veltrion-project","formatVersion":8,"application":"Veltrion"})"), {});
    const OpenedFile future = openBytes(futureVersion);
    EXPECT_EQ(future.result.status(), ProjectFileActionStatus::failed);
    EXPECT_TRUE(future.result.isUnsupportedFormatVersion());
    EXPECT_EQ(future.project, nullptr);

    const OpenedFile corrupt = openBytes(QByteArrayLiteral("PK\x03\x04 not a project"));
    EXPECT_EQ(corrupt.result.status(), ProjectFileActionStatus::failed);
    ASSERT_TRUE(corrupt.result.projectFileError());
    EXPECT_EQ(corrupt.result.projectFileError()->kind(), ProjectFileErrorKind::corruptContainer);
    EXPECT_EQ(corrupt.project, nullptr);
}

// --- Whatever opens saves as a file that opens again ---

// The real format with a manifest limit small enough for quick tests.
VeltContainerCodec codecWithManifestLimit(qsizetype limit) {
    VeltContainerCodecOptions options = projectEnvelopeReaders();
    options.maxManifestBytes = static_cast<std::uint64_t>(limit);
    return VeltContainerCodec(std::move(options));
}

QByteArray savedManifestOf(const CableProject& project) {
    return ProjectFileMapperV7::toFile(project).file().encodeUtf8();
}

// Opens the file, saves the project and opens the saved file: both opens
// give the same project, and saving again gives the same bytes.
void expectOpensSavesAndReopensEqual(const VeltProjectFileFormat& format, const QByteArray& file) {
    const LoadedProjectFile opened = format.readProject(file);
    const QByteArray saved = format.writeProject(*opened.project);
    const LoadedProjectFile reopened = format.readProject(saved);
    EXPECT_EQ(ProjectPersistenceSnapshot::capture(*reopened.project),
              ProjectPersistenceSnapshot::capture(*opened.project));
    EXPECT_EQ(format.writeProject(*reopened.project), saved);
}

// A format-1 file of single wires as an early writer stored them: reading
// registers two preparation reviews per wire, so the saved manifest is
// several times the file's.
QString legacySingleWireManifest(int count) {
    QString wires;
    for (int i = 1; i <= count; ++i) {
        if (i > 1) wires += u',';
        wires += QStringLiteral(
                     R"({"id":"singleWire_%1","values":{"customLabel":"","color":{"name":"Red","argb":[4294901760]},)"
                     R"("lengthMm":200,"crossSectionMm2":0.75,"useAwg":false,"awg":18,)"
                     R"("sideA":{"terminationType":"stripped","insulated":false,"terminationLengthMm":7},)"
                     R"("sideB":{"terminationType":"stripped","insulated":false,"terminationLengthMm":7}}})")
                     .arg(i);
    }
    return QStringLiteral(R"({"format":"veltrion-project","formatVersion":1,"application":"Veltrion","project":{)"
                          R"("cableRuns":[],"singleWires":[)") +
           wires +
           QStringLiteral(R"(],"electricalSplices":[],"purchasedPartAssociations":[],"generalNotes":"",)"
                          R"("manufacturingNotes":"","testSpecification":"","document":{"metadata":{"title":"Jumpers",)"
                          R"("documentNumber":"J-1","legalOwner":"","revision":"1","status":"","drawnBy":"",)"
                          R"("approvedBy":"","issueDate":"02.11.2023"},"sheetFormat":"a3Landscape",)"
                          R"("showTitleBlock":true,"titleBlockSize":"large","companyIdentity":{"companyName":"W"}},)"
                          R"("drawingPresentation":{"wireLabelMode":"numbers","showDimensionLabels":true}}})");
}

// With the manifest limit at the size the opened file saves to, it opens
// and keeps saving; one byte less, and although the file itself is far
// within the limit, a project that could never be saved is refused at
// opening.
void expectCheckedAtItsSavedSize(const QByteArray& file, qsizetype savedSize) {
    expectOpensSavesAndReopensEqual(VeltProjectFileFormat(codecWithManifestLimit(savedSize)), file);
    const VeltContainerCodec tighter = codecWithManifestLimit(savedSize - 1);
    EXPECT_TRUE(testing_support::raisesProjectFileError(
        [&] { VeltProjectFileFormat(tighter).readProject(file); }, ProjectFileErrorKind::malformedSchema,
        QStringLiteral("manifest.json"),
        QStringLiteral("Manifest exceeds the %1 byte limit when saved.").arg(savedSize - 1)));
}

TEST(VeltProjectFileFormat, AMigratedLegacyFileOpensSavesAndReopensEqual) {
    const QString legacy = legacySingleWireManifest(60);
    const QByteArray file = projectContainerOf(legacy, {});
    const QByteArray migrated = savedManifestOf(*VeltProjectFileFormat().readProject(file).project);
    ASSERT_GT(migrated.size(), 3 * legacy.toUtf8().size());

    expectCheckedAtItsSavedSize(file, migrated.size());
}

// The format-1 sample with its cable run under an ID of the given length,
// named once in the file (the purchased parts, which name it again, are
// left out). Every review that reading derives for the run repeats the ID,
// so the saved manifest is many times the file's.
QString legacyManifestWithLongRunId(qsizetype idLength) {
    QString manifest = projectManifestFixture(QStringLiteral("format1_full_project.json"));
    manifest.replace(QRegularExpression(QStringLiteral(R"("purchasedPartAssociations": \[.*?\n    \],)"),
                                        QRegularExpression::DotMatchesEverythingOption),
                     QStringLiteral(R"("purchasedPartAssociations": [],)"));
    EXPECT_EQ(manifest.count(QStringLiteral("cableRun_1")), 1);
    return manifest.replace(QStringLiteral("cableRun_1"), QStringLiteral("cableRun_") + QString(idLength, u'x'));
}

TEST(VeltProjectFileFormat, AMigratedFileThatGrowsManyFoldIsCheckedAtOpening) {
    const QString legacy = legacyManifestWithLongRunId(20000);
    const QByteArray file = projectContainerOf(legacy, pngSampleAssets());
    const LoadedProjectFile opened = VeltProjectFileFormat().readProject(file);
    const QByteArray migrated = savedManifestOf(*opened.project);
    // Growth beyond 32-fold: a check that estimates from the file's size
    // alone would pass this file and leave it unsavable.
    ASSERT_GT(migrated.size(), 32 * legacy.toUtf8().size());

    expectCheckedAtItsSavedSize(file, migrated.size());
}

TEST(VeltProjectFileFormat, AFormatSevenFileAtTheManifestLimitOpensSavesAndReopensEqual) {
    constexpr qsizetype limit = 120000;
    const VeltContainerCodec codec = codecWithManifestLimit(limit);
    const VeltProjectFileFormat format(codec);
    const auto project = layeredProject();
    // Notes fill the manifest up to the limit.
    project->generalNotes.clear();
    project->generalNotes = QString(limit - savedManifestOf(*project).size(), u'x');
    const QByteArray atLimit = format.writeProject(*project);
    ASSERT_EQ(savedManifestOf(*project).size(), limit);
    expectOpensSavesAndReopensEqual(format, atLimit);

    // Another writer's file of the same project with its reals written as
    // integers ("40" for "40.0") is shorter; saved again it reaches the
    // limit, and it opens, saves and reopens equal.
    const ProjectAssetMap assets = ProjectFileMapperV7::toFile(*project).assets();
    const auto integerReals = [](QString text) {
        return text.replace(QRegularExpression(QStringLiteral(R"((\d)\.0(?=[,}\]]))")), QStringLiteral(R"(\1)"));
    };
    const QString shorter = integerReals(QString::fromUtf8(savedManifestOf(*project)));
    const qsizetype growth = limit - shorter.toUtf8().size();
    ASSERT_GT(growth, 10);
    expectOpensSavesAndReopensEqual(format, projectContainerOf(shorter, assets));
    EXPECT_EQ(format.writeProject(*format.readProject(projectContainerOf(shorter, assets)).project), atLimit);

    // Such a file at the limit would save beyond it: refused at opening.
    project->generalNotes += QString(growth, u'x');
    const QString grows = integerReals(QString::fromUtf8(savedManifestOf(*project)));
    ASSERT_EQ(grows.toUtf8().size(), limit);
    EXPECT_TRUE(testing_support::raisesProjectFileError(
        [&] { format.readProject(projectContainerOf(grows, assets)); }, ProjectFileErrorKind::malformedSchema,
        QStringLiteral("manifest.json"), QStringLiteral("Manifest exceeds the 120000 byte limit when saved.")));
}

TEST(VeltProjectFileFormat, AProjectOfManyConnectorsWithContactsOpensEqual) {
    const auto project = testing_support::buildManyConnectorProject(150);
    const VeltProjectFileFormat format;
    const QByteArray file = format.writeProject(*project);
    const LoadedProjectFile opened = format.readProject(file);
    ASSERT_EQ(opened.project->connectors().size(), 150u);
    EXPECT_EQ(opened.project->connectors(), project->connectors());
    EXPECT_EQ(opened.project->purchasedPartAssociations().size(), 150u);
    EXPECT_EQ(format.writeProject(*opened.project), file);
}

TEST(VeltProjectFileFormat, WritesTheManifestAndTheLogoOfTheProject) {
    const auto withLogo = layeredProject();
    const QByteArray bytes = VeltProjectFileFormat().writeProject(*withLogo);
    EXPECT_EQ(VeltProjectFileFormat().writeProject(*withLogo), bytes);
    const ProjectZipArchive archive(bytes);
    ASSERT_EQ(archive.entries().size(), 2u);
    EXPECT_EQ(archive.entries()[0].name, QStringLiteral("manifest.json"));
    EXPECT_EQ(archive.entries()[0].compressionMethod, zipMethodDeflated);
    EXPECT_EQ(archive.entries()[1].name, QStringLiteral("assets/company-logo.png"));
    EXPECT_EQ(archive.entries()[1].compressionMethod, zipMethodStored);
    EXPECT_EQ(archive.readContent(1, maxProjectAssetBytes), withLogo->companyIdentity.logo()->bytes());

    withLogo->companyIdentity = CompanyIdentity(QStringLiteral("Owner AG"));
    EXPECT_EQ(ProjectZipArchive(VeltProjectFileFormat().writeProject(*withLogo)).entries().size(), 1u);
}

// The desktop storage on a real folder, with dialogs that answer by script.
class SavedProjectFileTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
    ProjectFileController controller{
        std::make_shared<NativeProjectFileStorage>(
            dialogs, SafeProjectFileWriter(std::make_shared<IoProjectNativeFileSystem>(), currentProjectFileTimeToken)),
        std::make_shared<VeltProjectFileFormat>()};

    QString pathOf(const QString& name) const { return QDir(folder.path()).filePath(name); }

    static QByteArray fileBytes(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(SavedProjectFileTest, ARealisticProjectSavesToDiskAndReopensEqual) {
    ASSERT_TRUE(folder.isValid());
    const auto project = layeredProject();
    dialogs->savePath = pathOf(QStringLiteral("Cable"));
    const ProjectFileActionResult saved = controller.saveAs(*project);
    ASSERT_EQ(saved.status(), ProjectFileActionStatus::succeeded) << saved.errorText()->toStdString();
    const QString path = pathOf(QStringLiteral("Cable.velt"));
    EXPECT_EQ(controller.session().fileName(), std::optional<QString>(QStringLiteral("Cable.velt")));
    EXPECT_EQ(fileBytes(path), VeltProjectFileFormat().writeProject(*project));

    // A second save writes to the same file without a dialog and leaves no
    // temporary or backup file beside it.
    EXPECT_EQ(controller.save(*project).status(), ProjectFileActionStatus::succeeded);
    EXPECT_EQ(dialogs->saveDialogs, 1);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("Cable.velt")});

    dialogs->openPath = path;
    std::unique_ptr<CableProject> reopened;
    const ProjectFileActionResult opened =
        controller.open([&reopened](std::unique_ptr<CableProject> p) { reopened = std::move(p); });
    ASSERT_EQ(opened.status(), ProjectFileActionStatus::succeeded) << opened.errorText()->toStdString();
    EXPECT_FALSE(opened.requiresMigrationSave());
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(ProjectPersistenceSnapshot::capture(*reopened), ProjectPersistenceSnapshot::capture(*project));
}

TEST_F(SavedProjectFileTest, OtherZipReadersAcceptTheSavedFile) {
    ASSERT_TRUE(folder.isValid());
    const auto project = layeredProject();
    dialogs->savePath = pathOf(QStringLiteral("Cable.velt"));
    ASSERT_EQ(controller.saveAs(*project).status(), ProjectFileActionStatus::succeeded);
    const QString path = pathOf(QStringLiteral("Cable.velt"));

    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (unzip.isEmpty() || python.isEmpty()) GTEST_SKIP() << "unzip or python3 is not installed";

    QProcess test;
    test.start(unzip, {QStringLiteral("-t"), path});
    ASSERT_TRUE(test.waitForFinished(60000));
    const QString output = QString::fromUtf8(test.readAllStandardOutput());
    EXPECT_EQ(test.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("No errors detected"))) << output.toStdString();

    // Python's reader gets the very manifest text that was saved.
    QProcess read;
    read.start(python, {QStringLiteral("-c"), QStringLiteral(R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as archive:
    sys.stdout.buffer.write(archive.read("manifest.json"))
)"),
                        path});
    ASSERT_TRUE(read.waitForFinished(60000));
    EXPECT_EQ(read.exitCode(), 0) << read.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(read.readAllStandardOutput()), testing_support::manifestOf(*project));
}

}  // namespace
}  // namespace veltrion
