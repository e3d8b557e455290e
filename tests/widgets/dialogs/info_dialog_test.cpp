#include "widgets/dialogs/info_dialog.h"
#include "support/pictures.h"
#include "widgets/dialogs/preferences_dialog.h"

#include "support/scoped_app_localizations.h"
#include "widgets/project_message_bar.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace veltrion {
namespace {

using testing_support::ScopedAppLocalizations;

class InfoDialogTest : public ::testing::Test {
protected:
    // An opener that records the URIs and answers later, when told.
    UrlOpener opener() {
        return [this](const QUrl& uri, std::function<void(bool)> answer) {
            opened << uri;
            answers.push_back(std::move(answer));
        };
    }
    void clickLink(InfoDialog& dialog, const char* key) {
        QTest::mouseClick(dialog.findChild<QPushButton*>(QString::fromUtf8(key)), Qt::LeftButton);
    }

    ScopedAppLocalizations english{u"en"};
    QList<QUrl> opened;
    std::vector<std::function<void(bool)>> answers;
};

TEST_F(InfoDialogTest, LinksOpenThroughTheOpenerAndAFailureIsShownWhileTheDialogStaysOpen) {
    InfoDialog dialog(QStringLiteral("2.0.1 (Build 7)"), opener());
    dialog.show();
    clickLink(dialog, "info-email-link");
    clickLink(dialog, "info-website-link");
    clickLink(dialog, "info-imprint-link");
    EXPECT_EQ(opened, (QList<QUrl>{InfoDialog::emailUri, InfoDialog::websiteUri, InfoDialog::imprintUri}));
    EXPECT_EQ(InfoDialog::emailUri.scheme(), u"mailto");
    EXPECT_TRUE(InfoDialog::websiteUri.host().endsWith(u".example")) << "a reserved example domain";

    answers[1](true);
    EXPECT_FALSE(dialog.messageBar().isVisible());
    // No mail handler: said so, the dialog stays.
    answers[0](false);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.messageBar().isVisible());
    EXPECT_EQ(dialog.messageBar().text(), u"The link could not be opened.");

    // An answer after the dialog went says nothing.
    dialog.hide();
    auto late = std::make_unique<InfoDialog>(QStringLiteral("2.0.1"), opener());
    late->show();
    clickLink(*late, "info-email-link");
    late.reset();
    answers.back()(false);
}

TEST_F(InfoDialogTest, ShowsNameVersionLegalNoticeAndGermanTexts) {
    {
        InfoDialog dialog(QStringLiteral("2.0.1"), opener());
        EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("info-version"))->text(), u"Version 2.0.1");
        EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("info-logo"))->accessibleName(), u"Veltrion logo");
        EXPECT_FALSE(dialog.findChild<QLabel*>(QStringLiteral("info-logo"))->pixmap().isNull());
        const QLabel* notice = dialog.findChild<QLabel*>(QStringLiteral("info-legal-notice"));
        EXPECT_EQ(InfoDialog::legalNoticeLines.size(), 5);
        EXPECT_TRUE(notice->textInteractionFlags() & Qt::TextSelectableByMouse);
        EXPECT_LE(dialog.maximumWidth(), InfoDialog::maxDialogWidth);
    }
    ScopedAppLocalizations german{u"de"};
    InfoDialog dialog(QStringLiteral("2.0.1"), opener());
    EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("close-info-dialog"))->text(), u"Schließen");
    EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("info-imprint-link"))->text(),
              u"Vollständiges Impressum auf unserer Webseite");
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("info-logo"))->accessibleName(), u"Veltrion-Logo");
}

TEST_F(InfoDialogTest, MarginsAndHeaderFollowTheSpace) {
    EXPECT_EQ(InfoDialog::windowInsets({480, 600}), QMargins(40, 24, 40, 24));
    EXPECT_EQ(InfoDialog::windowInsets({479, 599}), QMargins(12, 12, 12, 12));
    EXPECT_EQ(InfoDialog::windowInsets({1280, 500}), QMargins(40, 12, 40, 12));

    QWidget narrowWindow;
    narrowWindow.resize(320, 700);
    InfoDialog dialog(QStringLiteral("2.0.1"), opener(), &narrowWindow);
    dialog.show();
    EXPECT_LE(dialog.maximumWidth(), 320 - 24);
    dialog.resize(300, 600);
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog.headerStacked()) << "the logo stands above the text";
    dialog.setMaximumWidth(InfoDialog::maxDialogWidth);
    dialog.resize(540, 600);
    EXPECT_FALSE(dialog.headerStacked());
}

}  // namespace
}  // namespace veltrion

namespace veltrion {
namespace {

// For looking at: the information and preferences dialogs, in German.
VELTRION_PICTURE(info_and_preferences_dialogs) {
    ScopedAppLocalizations german{u"de"};
    InfoDialog info(QStringLiteral("2.0.1 (Build 1)"), [](const QUrl&, std::function<void(bool)>) {});
    info.resize(560, 640);
    info.show();
    QCoreApplication::processEvents();
    info.grab().save(folder.file(QStringLiteral("info_dialog_de.png")));
    PreferencesDialog preferences(WireGaugeDisplaySystem::metric, LengthDisplaySystem::imperial, LanguageMode::german);
    preferences.show();
    QCoreApplication::processEvents();
    preferences.grab().save(folder.file(QStringLiteral("preferences_dialog_de.png")));
}

}  // namespace
}  // namespace veltrion
