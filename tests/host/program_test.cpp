/*
 * Runs the built program as a separate process and checks its exit code, its standard error and a
 * file it leaves behind. environment() copies the real environment, removes the display settings
 * and moves the data folders to temporary ones; a test that needs a display setting puts it back.
 * The failing starts go through runToEnd, while the successful one drives QProcess itself, because
 * that program runs until it is told to end.
 */
#include "host/display_check.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace veltrion::host {
namespace {

const QString programPath = QStringLiteral(VELTRION_PROGRAM_DIR "/Veltrion");

// The built program, started as the user starts it.
class ProgramTest : public ::testing::Test {
protected:
    QProcessEnvironment environment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Left in place, a desktop's own display would let the program start in the test without
        // one.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_LOGGING_RULES"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), folder.path() + QStringLiteral("/data"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.path() + QStringLiteral("/config"));
        // A legacy location, so that the preferences start-up has work to do.
        environment.insert(QStringLiteral("APPDATA"), folder.path() + QStringLiteral("/roaming"));
        // Qt warns on standard error when this variable is unset or its folder is open to others.
        // A QTemporaryDir belongs to its owner alone, so no such line upsets the tests that
        // compare or count lines.
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder.path());
        return environment;
    }

    // Runs the program to its end; answers its standard error.
    QString runToEnd(const QString& program, const QProcessEnvironment& environment, int* exitCode) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program, {});
        EXPECT_TRUE(process.waitForFinished(20000));
        // After a crash the exit code has no meaning, so the status is checked separately.
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << "never an abort";
        *exitCode = process.exitCode();
        return QString::fromLocal8Bit(process.readAllStandardError());
    }

    QTemporaryDir folder;
    QTemporaryDir runtimeFolder;
};

TEST_F(ProgramTest, StartsOffscreenAndEndsWithZeroWhenItsWindowIsClosed) {
    QProcessEnvironment environment = this->environment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("veltrion.host.debug=true"));
    QProcess process;
    process.setProcessEnvironment(environment);
    // waitForReadyRead watches the current read channel, which is standard output unless changed;
    // the loop below needs standard error.
    process.setReadChannel(QProcess::StandardError);
    process.start(programPath, {QStringLiteral("an argument")});
    ASSERT_TRUE(process.waitForStarted(10000));

    QByteArray errors;
    QElapsedTimer timer;
    timer.start();
    // The text may arrive in pieces, so they are gathered and searched together. The time is
    // checked before each wait: one begun just under 20 s may last another 20 s, so the loop can
    // take nearly 40 s.
    while (!errors.contains("Main window shown") && timer.elapsed() < 20000 && process.waitForReadyRead(20000))
        errors += process.readAllStandardError();
    ASSERT_TRUE(errors.contains("Main window shown")) << errors.toStdString();
    EXPECT_TRUE(QFile::exists(folder.path() + QStringLiteral("/data/Ombrevale Software/Veltrion/"
                                                             ".preferences-migration.lock")))
        << "the preferences start-up ran in the application-support folder";

    process.terminate();  // closes the window as its close button does
    ASSERT_TRUE(process.waitForFinished(20000));
    // On Unix, terminate sends SIGTERM, which would count as a crash if the program did not handle
    // it.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << (errors + process.readAllStandardError()).toStdString();
}

TEST_F(ProgramTest, WithoutADisplayStopsWithItsMessage) {
    int exitCode = -1;
    const QString errors = runToEnd(programPath, environment(), &exitCode);
    EXPECT_EQ(exitCode, 1);
    EXPECT_EQ(errors, noDisplayMessage() + u'\n');
}

TEST_F(ProgramTest, ADisplayThatCannotBeOpenedStopsWithAMessageInsteadOfAnAbort) {
    QProcessEnvironment environment = this->environment();
    // A filled DISPLAY satisfies displayIsConfigured, so the start gets past that check and fails
    // when the display is opened.
    environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":7391"));
    int exitCode = -1;
    const QString errors = runToEnd(programPath, environment, &exitCode);
    EXPECT_EQ(exitCode, 1);
    EXPECT_TRUE(errors.startsWith(QStringLiteral("Veltrion cannot start: the display could not be opened")))
        << errors.toStdString();
    EXPECT_EQ(errors.count(u'\n'), 1) << errors.toStdString();
}

TEST_F(ProgramTest, WithoutItsLibraryStopsWithOneLine) {
    const QString copy = folder.path() + QStringLiteral("/Veltrion");
    // The copy keeps the file's permissions, so it can run, but the library is not copied with it.
    // The offscreen platform set below gets the start past the display check to the loading.
    ASSERT_TRUE(QFile::copy(programPath, copy));
    QProcessEnvironment environment = this->environment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    int exitCode = -1;
    const QString errors = runToEnd(copy, environment, &exitCode);
    EXPECT_EQ(exitCode, 1);
    EXPECT_TRUE(errors.startsWith(QStringLiteral("Veltrion cannot start: the application library could not be loaded")))
        << errors.toStdString();
    EXPECT_EQ(errors.count(u'\n'), 1) << errors.toStdString();
}

}  // namespace
}  // namespace veltrion::host
