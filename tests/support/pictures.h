#pragma once

#include <QDir>
#include <QImage>
#include <QString>

#include <functional>
#include <map>
#include <string>

// Pictures to look at: scenes of the tests, rendered on request by the
// picture writer (tests/pictures/picture_writer.cpp) into a folder of the
// caller's choosing. They live next to the tests whose scenes and fixtures
// they use, but are no tests: the test executables register them and never
// run them, so a test run writes no files.
namespace veltrion::testing_support {

// The folder the pictures go to.
class PictureFolder {
public:
    explicit PictureFolder(QString path) : path_(std::move(path)) {}

    // The path of a file of this name in the folder.
    QString file(const QString& name) const { return QDir(path_).filePath(name); }

    // Saves the image under this name (its suffix gives the format);
    // false when it could not be written.
    bool save(const QImage& image, const QString& name) const { return image.save(file(name)); }

private:
    QString path_;
};

using PictureWriter = std::function<void(const PictureFolder&)>;

// Every registered picture by name, in name order.
inline std::map<std::string, PictureWriter>& registeredPictures() {
    static std::map<std::string, PictureWriter> pictures;
    return pictures;
}

inline bool registerPicture(const char* name, PictureWriter writer) {
    registeredPictures().emplace(name, std::move(writer));
    return true;
}

}  // namespace veltrion::testing_support

// Defines the picture `name`, written by the function body that follows;
// its parameter `folder` is the PictureFolder.
#define VELTRION_PICTURE(name)                                                                           \
    static void veltrionPicture_##name(const ::veltrion::testing_support::PictureFolder& folder);        \
    [[maybe_unused]] static const bool veltrionPictureRegistered_##name =                                \
        ::veltrion::testing_support::registerPicture(#name, &veltrionPicture_##name);                    \
    static void veltrionPicture_##name(const ::veltrion::testing_support::PictureFolder& folder)

// As VELTRION_PICTURE, with the body run as a member of a fresh test fixture
// that is set up before and torn down after, as for a test.
#define VELTRION_FIXTURE_PICTURE(Fixture, name)                                                          \
    class VeltrionPicture_##name : public Fixture {                                                      \
    public:                                                                                              \
        void TestBody() override {}                                                                      \
        void run(const ::veltrion::testing_support::PictureFolder& folder) {                             \
            SetUp();                                                                                     \
            write(folder);                                                                               \
            TearDown();                                                                                  \
        }                                                                                                \
        void write(const ::veltrion::testing_support::PictureFolder& folder);                            \
    };                                                                                                   \
    [[maybe_unused]] static const bool veltrionPictureRegistered_##name =                                \
        ::veltrion::testing_support::registerPicture(                                                    \
            #name, [](const ::veltrion::testing_support::PictureFolder& folder) {                        \
                VeltrionPicture_##name picture;                                                          \
                picture.run(folder);                                                                     \
            });                                                                                          \
    void VeltrionPicture_##name::write(const ::veltrion::testing_support::PictureFolder& folder)
