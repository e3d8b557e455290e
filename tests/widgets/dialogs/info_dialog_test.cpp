/*
 * Checks the information dialog against an opener that merely records each address and keeps the
 * callback, so the test decides when and in which order links succeed or fail. The other tests
 * read the texts in English and German and measure the layout: the size at opening, the margins
 * for a given window and the switch between a logo beside or above the text. The closing part
 * saves images of this dialog and the preferences dialog.
 */
#include "widgets/dialogs/info_dialog.h"
#include "support/pictures.h"
#include "widgets/dialogs/preferences_dialog.h"

#include "support/scoped_app_localizations.h"
#include "widgets/project_message_bar.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace veltrion {
namespace {

using testing_support::ScopedAppLocalizations;

// The opener's lambda holds a pointer to the fixture. Dialogs are locals of the test body and are
// therefore destroyed before the lists that the lambda writes to.
class InfoDialogTest : public ::testing::Test {
protected:
    // An opener that records the URIs and answers later, when told.
    UrlOpener opener() {
        // Both lists grow together, so answers[i] replies to the address in opened[i].
        return [this](const QUrl& uri, std::function<void(bool)> answer) {
            opened << uri;
            answers.push_back(std::move(answer));
        };
    }
    void clickLink(InfoDialog& dialog, const char* key) {
        QTest::mouseClick(dialog.findChild<QPushButton*>(QString::fromUtf8(key)), Qt::LeftButton);
    }

    // English is in place before each test body starts; a test that needs German puts a second
    // scope on top of it.
    ScopedAppLocalizations english{u"en"};
    QList<QUrl> opened;
    std::vector<std::function<void(bool)>> answers;
};

TEST_F(InfoDialogTest, OpensThroughTheOpenerAndAFailureIsShownWhileTheDialogStaysOpen) {
    InfoDialog dialog(QStringLiteral("2.0.1 (Build 7)"), opener());
    dialog.show();
    const QUrl first(QStringLiteral("https://first.invalid"));
    const QUrl second(QStringLiteral("mailto:second@second.invalid"));
    dialog.open(first);
    dialog.open(second);
    EXPECT_EQ(opened, (QList<QUrl>{first, second}));

    // The replies come in reverse order. The second link succeeds first and must leave the bar
    // hidden; the failure of the first one then shows it.
    answers[1](true);
    EXPECT_FALSE(dialog.messageBar().isVisible());
    // No handler: said so, the dialog stays.
    answers[0](false);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.messageBar().isVisible());
    EXPECT_EQ(dialog.messageBar().text(), u"The link could not be opened.");

    // An answer after the dialog went says nothing.
    dialog.hide();
    // Held by pointer so that the dialog can be destroyed while its request is still waiting for
    // an answer.
    auto late = std::make_unique<InfoDialog>(QStringLiteral("2.0.1"), opener());
    late->show();
    late->open(first);
    late.reset();
    // This is the callback of the dialog just destroyed, so it must not reach into that dialog. No
    // expectation follows, as the call itself is the check.
    answers.back()(false);
}

TEST_F(InfoDialogTest, ShowsNameVersionPublisherAndGermanTexts) {
    {
        // The inner block ends the English dialog before the German scope begins.
        InfoDialog dialog(QStringLiteral("2.0.1"), opener());
        EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("info-version"))->text(), u"Version 2.0.1");
        EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("info-logo"))->accessibleName(), u"Veltrion logo");
        EXPECT_FALSE(dialog.findChild<QLabel*>(QStringLiteral("info-logo"))->pixmap().isNull());
        const QLabel* publisher = dialog.findChild<QLabel*>(QStringLiteral("info-publisher"));
        EXPECT_EQ(publisher->text(), u"Ombrevale Software");
        EXPECT_TRUE(publisher->textInteractionFlags() & Qt::TextSelectableByMouse);
        // Nothing that stands in for a value the product does not have: no
        // example address, no link to an example site.
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            EXPECT_FALSE(label->text().contains(u"Example", Qt::CaseInsensitive)) << label->text().toStdString();
        // The search covers nested children too, so a push button added at any depth makes this
        // fail.
        EXPECT_TRUE(dialog.findChildren<QPushButton*>().size() == 1) << "only Close";
        EXPECT_LE(dialog.maximumWidth(), InfoDialog::maxDialogWidth);
    }
    ScopedAppLocalizations german{u"de"};
    // A new dialog is built under the German scope, so its texts come from that language from the
    // start.
    InfoDialog dialog(QStringLiteral("2.0.1"), opener());
    EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("close-info-dialog"))->text(), u"Schließen");
    const QStringList labels = [&] {
        QStringList texts;
        for (const QLabel* label : dialog.findChildren<QLabel*>()) texts << label->text();
        return texts;
    }();
    EXPECT_TRUE(labels.contains(u"Herausgeber"));
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("info-logo"))->accessibleName(), u"Veltrion-Logo");
}

TEST_F(InfoDialogTest, OpensAtTheSizeOfItsContentInBothLanguages) {
    for (const char16_t* language : {u"en", u"de"}) {
        ScopedAppLocalizations localizations{language};
        // The window is given a size but is not shown; it serves as the space the dialog has to
        // fit into.
        QWidget window;
        window.resize(1280, 800);
        InfoDialog dialog(QStringLiteral("2.0.1 (Build 7)"), opener(), &window);
        dialog.show();
        // Layout work can still be queued after show(), and the measurements below need the final
        // geometry.
        QCoreApplication::processEvents();
        EXPECT_LE(dialog.width(), InfoDialog::maxDialogWidth);
        EXPECT_FALSE(dialog.headerStacked()) << "the logo beside the text";
        // Everything shows at once: nothing to scroll, no room left over.
        const auto* scroll = dialog.findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        // A maximum of 0 means the scroll bar has no travel, so the content fits its viewport in
        // height.
        EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
        const QWidget* close = dialog.findChild<QPushButton*>(QStringLiteral("close-info-dialog"));
        // geometry() is relative to the button's parent, so putting the button into another
        // container changes what this distance means.
        EXPECT_LE(dialog.height() - close->geometry().bottom(), 40);
        const QWidget* publisher = dialog.findChild<QLabel*>(QStringLiteral("info-publisher"));
        EXPECT_LE(scroll->widget()->height() - publisher->geometry().bottom(), 40);
    }
}

// Width and height are judged separately. From 480 wide the side margins are 40, below that 12;
// from 600 high the top and bottom margins are 24, below that 12. A window of 1280 by 500
// therefore mixes 40 with 12.
TEST_F(InfoDialogTest, MarginsAndHeaderFollowTheSpace) {
    EXPECT_EQ(InfoDialog::windowInsets({480, 600}), QMargins(40, 24, 40, 24));
    EXPECT_EQ(InfoDialog::windowInsets({479, 599}), QMargins(12, 12, 12, 12));
    EXPECT_EQ(InfoDialog::windowInsets({1280, 500}), QMargins(40, 12, 40, 12));

    QWidget narrowWindow;
    narrowWindow.resize(320, 700);
    InfoDialog dialog(QStringLiteral("2.0.1"), opener(), &narrowWindow);
    dialog.show();
    // 320 is below 480, so 12 is taken off on either side and at most 296 is left.
    EXPECT_LE(dialog.maximumWidth(), 320 - 24);
    // Qt holds the width to the maximum checked above, so the dialog ends up no wider than 296
    // although 300 is asked for.
    dialog.resize(300, 600);
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog.headerStacked()) << "the logo stands above the text";
    // The maximum has to be raised first, or the next resize would be held at the narrow width.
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
    // This opener does nothing, since no link is followed while the picture is taken.
    InfoDialog info(QStringLiteral("2.0.1 (Build 1)"), [](const QUrl&, std::function<void(bool)>) {});
    info.resize(560, 640);
    info.show();
    QCoreApplication::processEvents();
    // folder is not declared in this body; it comes from the VELTRION_PICTURE macro.
    info.grab().save(folder.file(QStringLiteral("info_dialog_de.png")));
    PreferencesDialog preferences(WireGaugeDisplaySystem::metric, LengthDisplaySystem::imperial, LanguageMode::german);
    preferences.show();
    QCoreApplication::processEvents();
    preferences.grab().save(folder.file(QStringLiteral("preferences_dialog_de.png")));
}

}  // namespace
}  // namespace veltrion
