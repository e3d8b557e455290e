/*
 * Exercises the document metadata panel against a real, started page: typed texts, title block
 * choices, and the import, preview and removal of a company logo. A fake picker supplies the file,
 * the importer checks it, the page's callbacks store the result in the project, and sync() then
 * hands the panel the new state. File checks and previews finish later through the event loop, so
 * the tests wait for signals. A spy has to be created before the action whose signal it should
 * catch.
 */
#include "widgets/panels/document_metadata_panel.h"

#include "import/company_logo_image_decoder.h"
#include "import/company_logo_importer.h"
#include "models/cable_project.h"
#include "pages/document_edits.h"
#include "pages/document_metadata_callbacks.h"
#include "pages/main_page_controller.h"
#include "preferences/preference_test_stores.h"
#include "widgets/editor_test_support.h"

#include <gtest/gtest.h>

#include <utility>

#include <QBuffer>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <stdexcept>
#include <vector>

namespace veltrion {
namespace {

using testing_support::deliverPendingEvents;
using testing_support::ScopedCatalogue;

// Encodes a PNG of the given size in memory, so imports need no file on disk and a test can look
// for the pixel width it asked for.
QByteArray pngBytes(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::darkBlue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Answers what the test asks for: a file, nothing (cancelled), or an error.
class FakeLogoPicker final : public CompanyLogoPicker {
public:
    std::optional<PickedCompanyLogoFile> pickLogo() const override { return answer(); }
    std::function<std::optional<PickedCompanyLogoFile>()> answer = [] { return std::nullopt; };

    // With `deferred`, the dialog stays open until answerNow() is called.
    bool deferred = false;
    // Mutable, like the pending call, because the picker interface is const while the fake has to
    // record what happens to it.
    mutable int dialogsOpened = 0;
    mutable std::function<void()> pending;
    // Both modes end in the base class's askLogo, so a result or an error is passed on the same
    // way whether the answer comes at once or later. The deferred call keeps copies of the
    // callbacks, because the parameters are gone by then.
    void askLogo(std::function<void(std::optional<PickedCompanyLogoFile>)> picked,
                 std::function<void(std::exception_ptr)> failed) const override {
        // Counted before the deferral, so a test can prove that a second click opened nothing.
        ++dialogsOpened;
        if (!deferred) return CompanyLogoPicker::askLogo(picked, failed);
        pending = [this, picked, failed] { CompanyLogoPicker::askLogo(picked, failed); };
    }
    // Empties pending before running the stored call, so a new askLogo made during that call can
    // store its own without losing it. With nothing pending, this throws std::bad_function_call.
    void answerNow() const { std::exchange(pending, {})(); }
};

// Claims a size far over the pixel limit for any image.
class HugeLogoDecoder final : public CompanyLogoDecoder {
public:
    // The bytes are ignored, so a 4 by 4 PNG is enough to stand for 400 million pixels.
    CompanyLogoDimensions decode(const QByteArray&) const override { return {20000, 20000}; }
};

// The panel over a started page, with a logo importer whose picker the
// test controls. sync() hands the panel the page's configuration again, as
// the page's rebuild after each change does.
class DocumentMetadataPanelTest : public ::testing::Test {
protected:
    DocumentMetadataPanelTest()
        : page(MainPageServices{.errorReporter = [this](std::exception_ptr, const QString& context) {
              reportedContexts.push_back(context);
          }}) {
        page.start();
        // The preference loads answer on the first turn.
        deliverPendingEvents();
        // Built last, because the configuration is read from the page and should already reflect
        // the loaded preferences.
        panel = std::make_unique<DocumentMetadataPanel>(documentMetadataPanelConfig(page, importer));
    }

    void sync() { panel->setConfig(documentMetadataPanelConfig(page, importer)); }
    // Fetched anew on each call, so it follows a replaced project. Do not keep the reference
    // across a change of the page.
    const CompanyIdentity& identity() { return page.project().companyIdentity; }
    // Widgets are found by object name. A name that no longer exists gives a null pointer, so
    // renaming a widget in the panel means changing the keys in these tests.
    QPushButton* button(const char* key) const { return panel->findChild<QPushButton*>(QString::fromLatin1(key)); }
    QLineEdit* field(const char* key) const { return panel->findChild<QLineEdit*>(QString::fromLatin1(key)); }
    // Asks isHidden() and not isVisible(), because the panel itself is never shown here and
    // isVisible() would be false for all its children. A missing widget counts as not shown.
    bool shown(const char* key) const {
        QWidget* widget = panel->findChild<QWidget*>(QString::fromLatin1(key));
        return widget && !widget->isHidden();
    }
    void pickFile(QByteArray bytes, QString name = u"logo.png"_qs) {
        // Captures copies, since the answer is asked for after pickFile() has returned.
        picker->answer = [bytes, name] { return PickedCompanyLogoFile{name, bytes}; };
    }
    // Clicks, waits for the import to end and hands the panel the new state. A failed ASSERT
    // leaves only this helper, not the calling test.
    void importLogo(const char* buttonKey) {
        QSignalSpy finished(panel.get(), &DocumentMetadataPanel::logoImportFinished);
        button(buttonKey)->click();
        // An import may finish inside click(), as a cancelled one can. wait() sees only signals
        // sent after it starts, so the count is looked at first.
        ASSERT_TRUE(finished.count() == 1 || finished.wait(10000));
        sync();
    }

    // The order of these members matters, since they are destroyed from the bottom up: the panel
    // goes before the importer and the page, and the page goes before the list its error reporter
    // writes to.
    ScopedCatalogue catalogue{"en"};
    std::vector<QString> reportedContexts;
    MainPageController page;
    std::shared_ptr<FakeLogoPicker> picker = std::make_shared<FakeLogoPicker>();
    std::shared_ptr<CompanyLogoImporter> importer =
        std::make_shared<CompanyLogoImporter>(picker, std::make_shared<EngineCompanyLogoDecoder>());
    std::unique_ptr<DocumentMetadataPanel> panel;
};

TEST_F(DocumentMetadataPanelTest, EveryKeystrokeSendsAllNineTextsUntrimmed) {
    std::vector<DocumentMetadata> sent;
    DocumentMetadataPanelConfig config = documentMetadataPanelConfig(page, importer);
    config.metadata = DocumentMetadata{.legalOwner = u"ACME"_qs, .title = u"Harness"_qs, .revision = u"B"_qs};
    // Edits go into the list instead of the page, and nothing is handed back, so the panel has to
    // build each report from its own fields.
    config.setDocumentMetadata = [&](const DocumentMetadata& metadata) { sent.push_back(metadata); };
    panel = std::make_unique<DocumentMetadataPanel>(config);

    // Two characters are two keystrokes and two reports: the number is first one space, then a
    // space and a 7. Trimming would swallow the space while the user is still typing.
    QTest::keyClicks(field("document-documentNumber"), u" 7"_qs);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], (DocumentMetadata{.legalOwner = u"ACME"_qs, .documentNumber = u" "_qs,
                                         .title = u"Harness"_qs, .revision = u"B"_qs}));
    EXPECT_EQ(sent[1].documentNumber, u" 7"_qs);
    // No type was configured, so this is the default of DocumentMetadata, sent along with the
    // typed text.
    EXPECT_EQ(sent[1].documentType, u"Cable Assembly Drawing"_qs);

    // Every field reaches its own member.
    const auto before = DocumentMetadataPanel::values(sent.back());
    for (std::size_t index = 0; index < before.size(); ++index) {
        const QString& key = before[index].first;
        QTest::keyClicks(panel->findChild<QLineEdit*>(u"document-"_qs + key), u"x "_qs);
        EXPECT_EQ(DocumentMetadataPanel::values(sent.back())[index].second, before[index].second + u"x "_qs)
            << key.toStdString();
    }
}

TEST_F(DocumentMetadataPanelTest, RefreshReplacesOnlyDifferingTextsAndNeverReports) {
    std::vector<DocumentMetadata> sent;
    DocumentMetadataPanelConfig config = documentMetadataPanelConfig(page, importer);
    config.metadata = DocumentMetadata{.documentNumber = u"DN-1"_qs, .title = u"Old"_qs};
    config.setDocumentMetadata = [&](const DocumentMetadata& metadata) { sent.push_back(metadata); };
    panel = std::make_unique<DocumentMetadataPanel>(config);
    QLineEdit* number = field("document-documentNumber");
    number->setFocus();
    // Position 2 lies inside the four characters of "DN-1". Setting a text moves the cursor to the
    // end, so a cursor still at 2 after the refresh shows that the field was not rewritten.
    number->setCursorPosition(2);

    config.metadata.title = u"New"_qs;
    panel->setConfig(config);
    EXPECT_EQ(field("document-title")->text(), u"New"_qs);
    EXPECT_EQ(number->cursorPosition(), 2);

    // Also the focused field takes a value that differs.
    config.metadata.documentNumber = u"DN-2"_qs;
    panel->setConfig(config);
    EXPECT_EQ(number->text(), u"DN-2"_qs);
    // Texts set from the configuration must not come back as edits, or a mere refresh would change
    // the project.
    EXPECT_TRUE(sent.empty());

    // The company name follows the identity the same way.
    config.companyIdentity = CompanyIdentity(u"Renamed GmbH"_qs);
    panel->setConfig(config);
    EXPECT_EQ(field("company-name")->text(), u"Renamed GmbH"_qs);
    EXPECT_TRUE(sent.empty());
}

TEST_F(DocumentMetadataPanelTest, SwitchSegmentsNameAndDerivedRowsThroughThePage) {
    panel->findChild<QCheckBox*>(u"show-title-block"_qs)->click();
    EXPECT_TRUE(page.project().showTitleBlock);
    button("title-block-size-large")->click();
    EXPECT_EQ(page.project().titleBlockSize, TitleBlockSize::large);
    // The click has already changed the project; the checked state of the buttons is compared
    // after the panel has been given that state.
    sync();
    EXPECT_TRUE(button("title-block-size-large")->isChecked());
    EXPECT_FALSE(button("title-block-size-medium")->isChecked());

    pickFile(pngBytes(40, 20));
    // The logo is imported before the name is typed, so the check below shows that editing the
    // name carries the logo along.
    importLogo("choose-company-logo");
    QTest::keyClicks(field("company-name"), u"ACME "_qs);
    EXPECT_EQ(identity().companyName(), u"ACME "_qs);
    EXPECT_TRUE(identity().logo().has_value());

    const auto value = [&](const char* key) { return panel->findChild<QLabel*>(QString::fromLatin1(key))->text(); };
    EXPECT_EQ(value("derived-row-scale"), u"NTS"_qs);
    EXPECT_EQ(value("derived-row-drawing-units"), u"mm"_qs);
    // The units row turns from mm to in, while the scale row must keep its text.
    page.setLengthDisplaySystem(LengthDisplaySystem::imperial);
    sync();
    EXPECT_EQ(value("derived-row-drawing-units"), u"in"_qs);
    EXPECT_EQ(value("derived-row-scale"), u"NTS"_qs);
}

TEST_F(DocumentMetadataPanelTest, LogoIsImportedReplacedAndRemovedKeepingTheName) {
    page.documentEdits().setCompanyIdentity(CompanyIdentity(u"ACME"_qs));
    sync();
    EXPECT_TRUE(shown("choose-company-logo"));
    EXPECT_FALSE(shown("company-logo-preview"));

    pickFile(pngBytes(200, 100), u"first.png"_qs);
    QSignalSpy finished(panel.get(), &DocumentMetadataPanel::logoImportFinished);
    button("choose-company-logo")->click();
    // Busy while the file is checked off the UI thread.
    EXPECT_TRUE(panel->logoImportBusy());
    EXPECT_FALSE(button("choose-company-logo")->isEnabled());
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_FALSE(panel->logoImportBusy());
    sync();
    ASSERT_TRUE(identity().logo().has_value());
    EXPECT_EQ(identity().companyName(), u"ACME"_qs);
    EXPECT_EQ(identity().logo()->pixelWidth(), 200);
    // The preview box is expected as soon as the panel has the logo, without waiting for the
    // decoded picture, which has a signal of its own.
    EXPECT_TRUE(shown("company-logo-preview"));
    EXPECT_FALSE(shown("choose-company-logo"));
    EXPECT_EQ(panel->findChild<QLabel*>(u"company-logo-file-name"_qs)->text(), u"first.png"_qs);
    EXPECT_TRUE(button("replace-company-logo")->isEnabled());

    pickFile(pngBytes(30, 60), u"second.png"_qs);
    importLogo("replace-company-logo");
    EXPECT_EQ(identity().logo()->originalFileName(), u"second.png"_qs);
    EXPECT_EQ(identity().companyName(), u"ACME"_qs);

    // Removing needs no file check, so there is no signal to wait for. Only the logo goes; the
    // name stays.
    button("remove-company-logo")->click();
    sync();
    EXPECT_FALSE(identity().logo().has_value());
    EXPECT_EQ(identity().companyName(), u"ACME"_qs);
    EXPECT_TRUE(shown("choose-company-logo"));
    EXPECT_FALSE(shown("company-logo-preview"));
}

struct LogoErrorCase {
    const char* name;
    QByteArray bytes;
    // Selects the decoder that reports an oversized image, because the bytes of that case are a
    // valid small PNG.
    bool hugeDecoder;
    QString message;
};

TEST_F(DocumentMetadataPanelTest, EachErrorKindShowsItsEnglishTextInBothLanguages) {
    // The lengths are given because the GIF bytes contain zeros, where a plain string would end.
    // The broken PNG is the 8-byte PNG signature plus 10 bytes of text, 18 in all: it is
    // recognised as PNG and fails only when it is read.
    const std::vector<LogoErrorCase> cases{
        {"gif", QByteArray("GIF89a\x01\x00\x01\x00", 10), false,
         u"Unsupported image format. Choose a PNG or JPEG image."_qs},
        {"broken png", QByteArray("\x89PNG\r\n\x1a\nnot really", 18), false,
         u"The selected image could not be read."_qs},
        {"huge", pngBytes(4, 4), true, u"The selected image is too large."_qs},
    };
    // The expected message is the same English text in both rounds, so it must not vary with the
    // catalogue.
    for (const char* language : {"en", "de"}) {
        ScopedCatalogue scoped(language);
        for (const LogoErrorCase& errorCase : cases) {
            SCOPED_TRACE(std::string(language) + " " + errorCase.name);
            if (errorCase.hugeDecoder)
                importer = std::make_shared<CompanyLogoImporter>(picker, std::make_shared<HugeLogoDecoder>());
            else
                importer = std::make_shared<CompanyLogoImporter>(picker, std::make_shared<EngineCompanyLogoDecoder>());
            // The panel gets the exchanged importer with the configuration built here; without
            // this it would go on using the one from the round before.
            sync();
            // A new spy for each case, so exactly one message per failure can be required.
            QSignalSpy messages(&page, &MainPageController::projectMessageRequested);
            pickFile(errorCase.bytes);
            importLogo("choose-company-logo");
            ASSERT_EQ(messages.count(), 1);
            EXPECT_EQ(messages.at(0).at(0).toString(), errorCase.message);
            EXPECT_FALSE(identity().logo().has_value());
            EXPECT_TRUE(button("choose-company-logo")->isEnabled());
        }
    }
    // These failures are the user's to solve: they are shown, but do not go to the error reporter
    // as an unexpected exception does.
    EXPECT_TRUE(reportedContexts.empty());
}

TEST_F(DocumentMetadataPanelTest, CancelledDialogChangesNothing) {
    QSignalSpy messages(&page, &MainPageController::projectMessageRequested);
    QSignalSpy changes(&page, &MainPageController::changed);
    picker->answer = [] { return std::nullopt; };
    // A cancelled dialog must also send logoImportFinished, otherwise this helper would run into
    // its time limit.
    importLogo("choose-company-logo");
    EXPECT_EQ(messages.count(), 0);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_FALSE(panel->logoImportBusy());
    EXPECT_TRUE(button("choose-company-logo")->isEnabled());
}

// The dialog answers later: the panel stays busy meanwhile and opens no
// second one; a panel gone before the answer ignores it.
TEST_F(DocumentMetadataPanelTest, TheLogoDialogAnswersLaterWithoutALoopOfItsOwn) {
    QSignalSpy messages(&page, &MainPageController::projectMessageRequested);
    picker->deferred = true;
    pickFile(pngBytes(40, 20));
    QSignalSpy finished(panel.get(), &DocumentMetadataPanel::logoImportFinished);
    button("choose-company-logo")->click();
    EXPECT_TRUE(panel->logoImportBusy());
    EXPECT_FALSE(button("choose-company-logo")->isEnabled());
    // click() on a disabled button does nothing, so the count of dialogs stays at one.
    button("choose-company-logo")->click();
    EXPECT_EQ(picker->dialogsOpened, 1);
    picker->answerNow();
    ASSERT_TRUE(finished.count() == 1 || finished.wait(10000));
    sync();
    ASSERT_TRUE(identity().logo().has_value());
    EXPECT_EQ(identity().logo()->pixelWidth(), 40);
    EXPECT_FALSE(panel->logoImportBusy());

    // The picker is still deferred, so this error is thrown only in answerNow(), after the panel
    // has been destroyed.
    picker->answer = []() -> std::optional<PickedCompanyLogoFile> { throw std::runtime_error("dialog failed"); };
    button("replace-company-logo")->click();
    panel.reset();
    picker->answerNow();
    // Gives a queued message or report the chance to arrive before the test claims there is none.
    deliverPendingEvents();
    EXPECT_EQ(messages.count(), 0);
    EXPECT_TRUE(reportedContexts.empty());
}

// A failing dialog or file read used to leave the command and end the
// program; now it is reported and shown like an unreadable image.
TEST_F(DocumentMetadataPanelTest, OtherErrorsAreReportedAndShownAsUnreadable) {
    QSignalSpy messages(&page, &MainPageController::projectMessageRequested);
    picker->answer = []() -> std::optional<PickedCompanyLogoFile> { throw std::runtime_error("dialog failed"); };
    // The error is handled inside click(), so the message can be checked at once without waiting
    // for a signal.
    button("choose-company-logo")->click();
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.at(0).at(0).toString(), u"The selected image could not be read."_qs);
    // An unexpected exception goes both ways: the user gets the general message, and the reporter
    // gets the context of the failure.
    EXPECT_EQ(reportedContexts, std::vector<QString>{u"while importing a company logo"_qs});
    EXPECT_FALSE(panel->logoImportBusy());
    EXPECT_TRUE(button("choose-company-logo")->isEnabled());
    EXPECT_TRUE(identity().isEmpty());
}

// A logo chosen for one project must never land in the next one.
TEST_F(DocumentMetadataPanelTest, ResultForAProjectThatIsGoneIsDropped) {
    page.documentEdits().setCompanyIdentity(CompanyIdentity(u"Old project"_qs));
    sync();
    pickFile(pngBytes(20, 20));
    QSignalSpy finished(panel.get(), &DocumentMetadataPanel::logoImportFinished);
    button("choose-company-logo")->click();
    // Another project is installed before the result arrives.
    page.update([&] {
        // The test runs no event loop between the click and this replacement, so the result finds
        // the new project in place. The clean baseline set next makes a stray write visible
        // through isDirty().
        page.replaceProject(MainPageController::createDefaultProject(), false, true);
        page.establishCleanBaseline();
    });
    // The import still signals its end although its result is dropped, so the panel does not stay
    // busy.
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_TRUE(identity().isEmpty());
    EXPECT_FALSE(page.isDirty());
}

TEST_F(DocumentMetadataPanelTest, LateResultJoinsTheIdentityOfItsArrival) {
    page.documentEdits().setCompanyIdentity(CompanyIdentity(u"Before"_qs));
    sync();
    pickFile(pngBytes(20, 20));
    button("choose-company-logo")->click();
    // The name changes while the logo is checked, and the panel goes away
    // (another section was chosen): the result still reaches the project.
    page.documentEdits().setCompanyIdentity(CompanyIdentity(u"Typed meanwhile"_qs));
    // Unlike a dialog still open when the panel goes, the file was already picked here, so the
    // import carries on without the panel.
    panel.reset();
    // Created after the name edit, so that change is not mistaken for the logo's arrival. The
    // page's signal is used because the panel and its finished signal are gone.
    QSignalSpy changes(&page, &MainPageController::changed);
    ASSERT_TRUE(changes.wait(10000));
    // The logo is added to the identity found on arrival. Using the one from the moment of the
    // click would bring back "Before".
    EXPECT_EQ(identity().companyName(), u"Typed meanwhile"_qs);
    EXPECT_TRUE(identity().logo().has_value());
}

TEST_F(DocumentMetadataPanelTest, PreviewIsDecodedOncePerLogoAndEmptyWhenUndecodable) {
    pickFile(pngBytes(400, 100));
    QSignalSpy previews(panel.get(), &DocumentMetadataPanel::logoPreviewFinished);
    // The counter is not reset for a test, so only the difference from this value counts.
    const int decodings = companyLogoDecodingCount();
    QSignalSpy finished(panel.get(), &DocumentMetadataPanel::logoImportFinished);
    button("choose-company-logo")->click();
    ASSERT_TRUE(finished.count() == 1 || finished.wait(10000));
    // Handed the logo on a later turn, as the page's rebuild hands it, once
    // the import's own work is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    sync();
    ASSERT_TRUE(previews.count() == 1 || previews.wait(10000));
    // The import's check decoded the small logo whole; the preview is made
    // from that image.
    EXPECT_EQ(companyLogoDecodingCount() - decodings, 1);
    ASSERT_FALSE(panel->logoPreview().isNull());
    // The pixmap is measured in device pixels, hence the factor: at a ratio of 2 it may be twice
    // the nominal height.
    EXPECT_LE(panel->logoPreview().height(), DocumentMetadataPanel::logoPreviewHeight * panel->devicePixelRatioF());
    // Each round changes the title and hands over a new configuration with the same logo, which
    // must not start another decoding.
    for (int round = 0; round < 5; ++round) {
        QTest::keyClicks(field("document-title"), u"t"_qs);
        sync();
    }
    deliverPendingEvents();
    EXPECT_EQ(panel->logoPreviewDecodeCount(), 1);

    // A stored logo whose bytes no codec can read shows an empty box.
    DocumentMetadataPanelConfig config = documentMetadataPanelConfig(page, importer);
    // The format and the 10 by 10 size are merely stated here; the 15 bytes are a PNG signature
    // and seven letters, so the failure comes up only when the preview is decoded.
    config.companyIdentity = CompanyIdentity(
        u"X"_qs, {.logo = CompanyLogo(QByteArray("\x89PNG\r\n\x1a\ngarbage", 15), CompanyLogoFormat::png, 10, 10)});
    panel->setConfig(config);
    // The spy already holds the first preview, so its count is no help and a further signal is
    // awaited. A failed decoding sends it too.
    ASSERT_TRUE(previews.wait(10000));
    EXPECT_TRUE(panel->logoPreview().isNull());
    EXPECT_TRUE(panel->findChild<QLabel*>(u"company-logo-preview"_qs)->pixmap().isNull());
    // The failed attempt counts as well: one for the imported logo and one for this one.
    EXPECT_EQ(panel->logoPreviewDecodeCount(), 2);
}

TEST_F(DocumentMetadataPanelTest, GermanLabels) {
    ScopedCatalogue german("de");
    // The panel was built in English, so this also shows that a new configuration relabels
    // existing widgets.
    sync();
    const QList<QLabel*> labels = panel->findChildren<QLabel*>();
    const auto hasLabel = [&](const QString& text) {
        return std::any_of(labels.begin(), labels.end(), [&](QLabel* label) { return label->text() == text; });
    };
    // The nine document fields, followed by two of the derived rows.
    for (const QString& text : {u"Titel"_qs, u"Dokumentnummer"_qs, u"Rechteinhaber"_qs, u"Revision"_qs, u"Status"_qs,
                                u"Gezeichnet von"_qs, u"Freigegeben von"_qs, u"Ausgabedatum"_qs, u"Dokumenttyp"_qs,
                                u"Maßstab"_qs, u"Zeichnungseinheiten"_qs})
        EXPECT_TRUE(hasLabel(text)) << text.toStdString();
}

}  // namespace
}  // namespace veltrion
