#include "project_io/project_file_bundle.h"

#include <gtest/gtest.h>

namespace veltrion {
namespace {

// Stands in for the manifest model of one format version.
struct StandInFile {
    QString label;
};
using StandInBundle = ProjectFileBundle<StandInFile>;

// The asset map is read-only through the bundle.
template <typename Bundle>
concept AssetsCanBeChanged = requires(Bundle bundle) {
    bundle.assets().insert(QString(), QByteArray());
} || requires(Bundle bundle) { bundle.assets().remove(QString()); } ||
    requires(Bundle bundle) { bundle.assets().clear(); } ||
    requires(Bundle bundle) { *bundle.assets().find(QString()) = QByteArray(); };
static_assert(!AssetsCanBeChanged<StandInBundle>);
static_assert(!AssetsCanBeChanged<const StandInBundle>);

const QString logoPng = QStringLiteral("assets/company-logo.png");
const QString logoJpg = QStringLiteral("assets/company-logo.jpg");

TEST(ProjectFileBundle, KeepsFileAndAssetOrder) {
    const StandInBundle empty(StandInFile{QStringLiteral("v1")}, {});
    EXPECT_EQ(empty.file().label, QStringLiteral("v1"));
    EXPECT_TRUE(empty.assets().empty());

    ProjectAssetMap assets;
    assets.insert(logoPng, QByteArray("png"));
    assets.insert(logoJpg, QByteArray("jpg"));
    const StandInBundle bundle(StandInFile{QStringLiteral("v7")}, assets);
    EXPECT_EQ(bundle.assets().keys(), (std::vector<QString>{logoPng, logoJpg}));
    EXPECT_EQ(*bundle.assets().find(logoJpg), QByteArray("jpg"));
}

TEST(ProjectFileBundle, OwnsCopiesThatNoCallerShares) {
    // A raw-data array reads the caller's buffer in place; a shallow copy
    // would follow every later change of that buffer.
    char buffer[] = {'a', 'b', 'c'};
    QByteArray given = QByteArray::fromRawData(buffer, 3);
    ProjectAssetMap assets;
    assets.insert(logoPng, given);
    const StandInBundle bundle(StandInFile{}, assets);
    buffer[0] = 'x';
    given[1] = 'y';
    assets.find(logoPng)->data()[2] = 'z';
    EXPECT_EQ(*bundle.assets().find(logoPng), QByteArray("abc"));

    // A bundle made from another bundle's assets copies them again.
    const StandInBundle next(StandInFile{}, bundle.assets());
    EXPECT_NE(next.assets().find(logoPng)->constData(), bundle.assets().find(logoPng)->constData());
    EXPECT_EQ(*next.assets().find(logoPng), QByteArray("abc"));

    // Bytes read out of a bundle and changed leave the bundle unchanged.
    QByteArray readOut = *bundle.assets().find(logoPng);
    readOut[0] = 'q';
    EXPECT_EQ(*bundle.assets().find(logoPng), QByteArray("abc"));
}

}  // namespace
}  // namespace veltrion
