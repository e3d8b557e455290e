// veltrion_pictures: renders the pictures that the tests register (scenes
// of drawings, dialogs and panels) into a folder, to look at them.
//
//   veltrion_pictures [--list] [<folder>] [<name> ...]
//
// The folder is the first argument, else VELTRION_PICTURE_DIR. Names pick
// pictures (all when none is given); --list prints the names.

#include "models/stable_id_allocator.h"
#include "support/pictures.h"
#include "support/pinned_test_environment.h"
#include "utils/worker_pools.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QThreadPool>

#include <cstdio>
#include <memory>
#include <set>
#include <string>

using veltrion::testing_support::PictureFolder;
using veltrion::testing_support::registeredPictures;

int main(int argc, char** argv) {
    const veltrion::testing_support::PinnedTestEnvironment environment;
    QApplication app(argc, argv);
    // Fixtures and scenes use the test framework's checks; their failures
    // count against the run.
    testing::InitGoogleTest(&argc, argv);

    bool list = false;
    QString folder = qEnvironmentVariable("VELTRION_PICTURE_DIR");
    std::set<std::string> chosen;
    bool folderGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--list") {
            list = true;
        } else if (!folderGiven && registeredPictures().count(argument) == 0) {
            folder = QString::fromLocal8Bit(argv[i]);
            folderGiven = true;
        } else {
            chosen.insert(argument);
        }
    }
    if (list) {
        for (const auto& [name, writer] : registeredPictures()) std::printf("%s\n", name.c_str());
        return 0;
    }
    if (folder.isEmpty()) {
        std::fprintf(stderr, "usage: veltrion_pictures [--list] <folder> [<name> ...]\n"
                             "       (or set VELTRION_PICTURE_DIR to the folder)\n");
        return 2;
    }
    for (const std::string& name : chosen) {
        if (registeredPictures().count(name) == 0) {
            std::fprintf(stderr, "No picture named %s (see --list).\n", name.c_str());
            return 2;
        }
    }
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "Cannot make the folder %s.\n", qPrintable(folder));
        return 1;
    }

    const PictureFolder pictures(QDir(folder).absolutePath());
    int written = 0;
    for (const auto& [name, writer] : registeredPictures()) {
        if (!chosen.empty() && chosen.count(name) == 0) continue;
        std::printf("%s\n", name.c_str());
        std::fflush(stdout);
        // Every picture starts with fresh ID allocators, as every test does.
        const auto ids = std::make_unique<veltrion::StableIdAllocator::TestScope>();
        writer(pictures);
        ++written;
    }
    veltrion::waitForWorkerPools();
    QThreadPool::globalInstance()->waitForDone();
    const bool failed = testing::UnitTest::GetInstance()->ad_hoc_test_result().Failed();
    std::printf("%d pictures in %s%s\n", written, qPrintable(QDir(folder).absolutePath()),
                failed ? ", with failures" : "");
    return failed ? 1 : 0;
}
