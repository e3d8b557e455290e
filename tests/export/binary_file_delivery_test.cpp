/*
 * Tests the path of an export from suggested file name to bytes on disk. Scripted dialogs stand in
 * for the user: a test sets the chosen path and the overwrite answer, calls saveBytes, then looks
 * at the returned status, what the dialogs were asked and what the temporary folder holds.
 * Cancelling is reported as a status, while a failed write is an exception. The PDF and PNG
 * wrappers are tested against a recording delivery that touches no files.
 */
#include "export/binary_file_delivery.h"

#include "export/binary_file_delivery_native.h"
#include "export/pdf_file_delivery.h"
#include "export/png_file_delivery.h"
#include "export/scripted_file_dialogs.h"
#include "project_io/project_file_storage.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace veltrion {
namespace {

using namespace Qt::StringLiterals;
using namespace testing_support;

TEST(BinaryFileDeliveryTest, CleansSuggestedNames) {
    const struct {
        QString base;
        QString extension;
        QString expected;
    } cases[] = {
        {QString(), u"pdf"_s, u"cable_drawing.pdf"_s},
        {u"  \t "_s, u"pdf"_s, u"cable_drawing.pdf"_s},
        {u"single-wires"_s, u"pdf"_s, u"single-wires.pdf"_s},
        {u"W1/W2"_s, u"pdf"_s, u"W1_W2.pdf"_s},
        {u"a<>b"_s, u"pdf"_s, u"a_b.pdf"_s},
        {u"a_<b"_s, u"pdf"_s, u"a__b.pdf"_s},
        {u"tab\there"_s, u"pdf"_s, u"tab_here.pdf"_s},
        {u"report.PDF"_s, u"pdf"_s, u"report.pdf"_s},
        {u"report.pdf.pdf"_s, u"pdf"_s, u"report.pdf.pdf"_s},
        {u"plan. ."_s, u"pdf"_s, u"plan.pdf"_s},
        {u"..."_s, u"pdf"_s, u"cable_drawing.pdf"_s},
        {u"__W1__"_s, u"pdf"_s, u"W1.pdf"_s},
        {u"??"_s, u"pdf"_s, u"cable_drawing.pdf"_s},
        {u"con"_s, u"pdf"_s, u"cable_con.pdf"_s},
        {u"Lpt9"_s, u"pdf"_s, u"cable_Lpt9.pdf"_s},
        {u"COM10"_s, u"pdf"_s, u"COM10.pdf"_s},
        {u"CON1"_s, u"pdf"_s, u"CON1.pdf"_s},
        // Windows opens the device whatever follows the first dot.
        {u"CON.v2"_s, u"pdf"_s, u"cable_CON.v2.pdf"_s},
        {u"nul.1"_s, u"xlsx"_s, u"cable_nul.1.xlsx"_s},
        {u"W1.png"_s, u".png"_s, u"W1.png"_s},
        {u"W1"_s, u".xlsx"_s, u"W1.xlsx"_s},
    };
    for (const auto& test : cases)
        EXPECT_EQ(normalizeExportFileName(test.base, test.extension), test.expected) << test.base.toStdString();
    EXPECT_EQ(normalizePdfFileName(u"W1"_s), u"W1.pdf"_s);
    EXPECT_EQ(normalizePngFileName(u"W1"_s), u"W1.png"_s);
    EXPECT_EQ(safeExportBaseName(u" W1.xlsx "_s, u".xlsx"_s), u"W1"_s);
}

// The marker text lets a comparison tell a file that cannot be opened from one that is empty.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // ASSERT_TRUE returns from the enclosing function, which must therefore be void. It ends this
    // helper but not the test that called it.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The delivery's initializer uses dialogs, so the members must stay in this order. The test and
// the delivery share the same dialogs object, which lets a test change the answer between two
// saves.
struct DeliveryFixture {
    QTemporaryDir dir;
    std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
    std::shared_ptr<BinaryFileDelivery> delivery = createNativeBinaryFileDelivery(dialogs);
    QString path(const QString& name) const { return dir.filePath(name); }
};

TEST(BinaryFileDeliveryTest, SavesThroughOneTypeGroupAndCompletesTheExtension) {
    DeliveryFixture f;
    f.dialogs->answer = f.path(u"plan"_s);
    EXPECT_EQ(f.delivery->saveBytes("pdf bytes", BinaryFileType::pdf(), u"W1/W2"_s), FileDeliveryStatus::saved);
    EXPECT_EQ(f.dialogs->suggested, u"W1_W2.pdf"_s);
    ASSERT_EQ(f.dialogs->groups.size(), 1u);
    EXPECT_EQ(f.dialogs->groups[0], (ProjectFileTypeGroup{u"PDF document"_s, {u"pdf"_s}, {}}));
    EXPECT_EQ(contentOf(f.path(u"plan.pdf"_s)), "pdf bytes");

    // An extension counts in any letter case, so a.PNG is kept. Just the last one is looked at:
    // b.png.txt ends in txt and therefore gets .png added.
    const struct {
        QString chosen;
        QString written;
    } paths[] = {{u"a.PNG"_s, u"a.PNG"_s}, {u"b.png.txt"_s, u"b.png.txt.png"_s}, {u"c.png"_s, u"c.png"_s}};
    for (const auto& test : paths) {
        f.dialogs->answer = f.path(test.chosen);
        EXPECT_EQ(f.delivery->saveBytes("png", BinaryFileType::png(), u"x"_s), FileDeliveryStatus::saved);
        EXPECT_EQ(contentOf(f.path(test.written)), "png") << test.chosen.toStdString();
    }
    // None of the completed names existed before, so no overwrite question may have been put.
    EXPECT_TRUE(f.dialogs->asked.isEmpty());
}

TEST(BinaryFileDeliveryTest, CancelledDialogWritesNothing) {
    DeliveryFixture f;
    // No answer was set on the dialogs, which stands for a user who closes the save dialog.
    EXPECT_EQ(f.delivery->saveBytes("x", BinaryFileType::xlsx(), u"W1"_s), FileDeliveryStatus::cancelled);
    EXPECT_TRUE(QDir(f.dir.path()).isEmpty());
}

// A name completed after the dialog is another file than the one the
// dialog asked about: the user is asked before it is replaced.
TEST(BinaryFileDeliveryTest, CompletedNameOfAnExistingFileIsOnlyReplacedWhenTheUserAgrees) {
    DeliveryFixture f;
    writeFile(f.path(u"W1.pdf"_s), "old");
    f.dialogs->answer = f.path(u"W1"_s);
    // The chosen W1 is completed to W1.pdf, which exists. The overwrite question must name that
    // completed path, and a refusal counts as a cancelled save.
    EXPECT_EQ(f.delivery->saveBytes("new", BinaryFileType::pdf(), u"W1"_s), FileDeliveryStatus::cancelled);
    EXPECT_EQ(f.dialogs->asked, QStringList{f.path(u"W1.pdf"_s)});
    EXPECT_EQ(contentOf(f.path(u"W1.pdf"_s)), "old");

    f.dialogs->allowOverwrite = true;
    EXPECT_EQ(f.delivery->saveBytes("new", BinaryFileType::pdf(), u"W1"_s), FileDeliveryStatus::saved);
    EXPECT_EQ(contentOf(f.path(u"W1.pdf"_s)), "new");
    // Only the crash-safe writer's result is left: no temporary or backup files.
    EXPECT_EQ(QDir(f.dir.path()).entryList(QDir::Files), QStringList{u"W1.pdf"_s});
}

TEST(BinaryFileDeliveryTest, WriteFailuresReachTheCallerAndKeepTheOldFile) {
    DeliveryFixture f;
    // A missing folder must not be created on the way; the save fails instead.
    f.dialogs->answer = f.path(u"missing-folder/W1.pdf"_s);
    EXPECT_THROW(f.delivery->saveBytes("x", BinaryFileType::pdf(), u"W1"_s), NativeFileSystemError);

    writeFile(f.path(u"locked.pdf"_s), "old");
    // On POSIX systems a rename over a file depends on the folder's permissions, not the file's,
    // so a writer that replaces files by renaming has to respect the read-only flag itself.
    QFile::setPermissions(f.path(u"locked.pdf"_s), QFile::ReadOwner);
    f.dialogs->answer = f.path(u"locked.pdf"_s);
    // Overwriting is not allowed in the script, yet an exception is expected and not a cancelled
    // status: the chosen name already has its extension, so no second question comes before the
    // write.
    EXPECT_THROW(f.delivery->saveBytes("new", BinaryFileType::pdf(), u"W1"_s), NativeFileSystemError);
    EXPECT_EQ(contentOf(f.path(u"locked.pdf"_s)), "old");
}

TEST(BinaryFileDeliveryTest, PdfAndPngDeliveriesUseTheirTypes) {
    class Recording final : public BinaryFileDelivery {
    public:
        FileDeliveryStatus saveBytes(const QByteArray&, const BinaryFileType& type, const QString& name) override {
            // Keeps the type's extension beside the name as received. The expected pdf:a shows
            // that the wrapper passes the bare name on and leaves completing it to the delivery.
            types.push_back(type.extension + u':' + name);
            return FileDeliveryStatus::saved;
        }
        QStringList types;
    };
    auto recording = std::make_shared<Recording>();
    BinaryPdfFileDelivery(recording).savePdf("x", u"a"_s);
    BinaryPngFileDelivery(recording).savePng("x", u"b"_s);
    EXPECT_EQ(recording->types, (QStringList{u"pdf:a"_s, u"png:b"_s}));
    EXPECT_EQ(BinaryFileType::xlsx(),
              (BinaryFileType{u"xlsx"_s, u"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"_s,
                              u"Excel Workbook"_s}));
    EXPECT_EQ(enumText(FileDeliveryStatus::cancelled), u"FileDeliveryStatus.cancelled"_s);
}

}  // namespace
}  // namespace veltrion
