/*
 * Checks that the preferences dialog fits its window, starts from the values it is given and hands
 * back a result on Save alone. Choices made with the radio buttons go into drafts held by the
 * dialog's state; Save turns these into the result, while Cancel and Escape leave the result
 * empty. Texts are taken from the language active when the dialog is built and stay the same if
 * that language changes later.
 */
#include "widgets/dialogs/preferences_dialog.h"

#include "support/scoped_app_localizations.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace veltrion {
namespace {

using testing_support::ScopedAppLocalizations;

// The key must match the button's object name exactly, since findChild() returns null otherwise
// and the callers use the pointer at once.
QRadioButton* radio(const QDialog& dialog, const char* key) {
    return dialog.findChild<QRadioButton*>(QString::fromUtf8(key));
}

// Every line of the dialog shows, whole, without scrolling in a window of
// 1280 x 800; in a low window the content scrolls beside its bar.
TEST(PreferencesDialogTest, OpensAtTheSizeOfItsWholeContentInBothLanguages) {
    // Both languages are measured because text lengths differ, and with them the line breaks and
    // the height needed.
    for (const char16_t* language : {u"en", u"de"}) {
        ScopedAppLocalizations localizations{language};
        QWidget window;
        window.resize(1280, 800);
        PreferencesDialog dialog(WireGaugeDisplaySystem::metric, LengthDisplaySystem::metric, LanguageMode::automatic,
                                 &window);
        dialog.show();
        // Runs queued layout work so that the sizes read below are the final ones.
        QCoreApplication::processEvents();
        const auto* scroll = dialog.findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        // With no travel on the scroll bar the whole height is visible.
        EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
        const QWidget* content = scroll->widget();
        EXPECT_LE(content->width(), scroll->viewport()->width());
        for (const QLabel* label : content->findChildren<QLabel*>()) {
            // Labels hidden on purpose have no meaningful place to check. Asking relative to the
            // content ignores whether the widgets above it are shown.
            if (!label->isVisibleTo(content)) continue;
            // The label's rectangle is moved into viewport coordinates, because its own position
            // is relative to its parent and could not be compared with the visible area.
            const QRect inViewport(label->mapTo(scroll->viewport(), QPoint(0, 0)), label->size());
            EXPECT_TRUE(scroll->viewport()->rect().contains(inViewport)) << label->text().toStdString();
            // A wrapping label can lie inside the viewport and still cut off its last lines.
            // heightForWidth() gives the height the text needs at the present width, and the label
            // must have at least that.
            if (label->wordWrap()) {
                EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
            }
        }

        // A second dialog is built for the low window instead of reusing the first, so that its
        // opening size comes from the 400 pixels now available.
        window.resize(1280, 400);
        PreferencesDialog low(WireGaugeDisplaySystem::metric, LengthDisplaySystem::metric, LanguageMode::automatic,
                              &window);
        low.show();
        QCoreApplication::processEvents();
        const auto* lowScroll = low.findChild<QScrollArea*>();
        EXPECT_LE(low.height(), 400);
        // Here the bar must have travel, the opposite of the check in the high window.
        EXPECT_GT(lowScroll->verticalScrollBar()->maximum(), 0);
        // The content must not be wider than the viewport, which excludes the space taken by the
        // scroll bar, so the bar does not cover any text.
        EXPECT_LE(lowScroll->widget()->width(), lowScroll->viewport()->width());
    }
}

// Two dialogs are used: one saved untouched, which has to return exactly what it was given, and
// one saved after changes in all three groups.
TEST(PreferencesDialogTest, StartsFromTheCurrentValuesAndSaveAnswersTheDrafts) {
    ScopedAppLocalizations english{u"en"};
    PreferencesDialog dialog(WireGaugeDisplaySystem::awg, LengthDisplaySystem::metric, LanguageMode::english);
    EXPECT_EQ(dialog.objectName(), u"preferences-dialog");
    EXPECT_EQ(dialog.windowTitle(), u"Preferences");
    EXPECT_TRUE(radio(dialog, "wire-gauge-awg")->isChecked());
    EXPECT_TRUE(radio(dialog, "length-display-metric")->isChecked());
    EXPECT_TRUE(radio(dialog, "language-english")->isChecked());
    EXPECT_LE(dialog.findChild<QWidget*>(QStringLiteral("preferences-content"))->maximumWidth(),
              PreferencesDialog::maxContentWidth);

    // Save without changes answers the current values.
    dialog.show();
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("preferences-save")), Qt::LeftButton);
    // Here too result() is an optional and not QDialog's integer code; it must hold a value before
    // the next line dereferences it.
    ASSERT_TRUE(dialog.result().has_value());
    EXPECT_EQ(*dialog.result(),
              (PreferencesDialogResult{WireGaugeDisplaySystem::awg, LengthDisplaySystem::metric, LanguageMode::english}));

    PreferencesDialog changed(WireGaugeDisplaySystem::metric, LengthDisplaySystem::metric, LanguageMode::automatic);
    changed.show();
    radio(changed, "wire-gauge-awg")->click();
    radio(changed, "length-display-imperial")->click();
    // German is chosen and then automatic again, so the last click in a group counts and the draft
    // ends where it began.
    radio(changed, "language-german")->click();
    radio(changed, "language-auto")->click();
    // The draft is already up to date before Save is clicked.
    EXPECT_EQ(changed.state().languageDraft, LanguageMode::automatic);
    QTest::mouseClick(changed.findChild<QPushButton*>(QStringLiteral("preferences-save")), Qt::LeftButton);
    EXPECT_EQ(*changed.result(), (PreferencesDialogResult{WireGaugeDisplaySystem::awg, LengthDisplaySystem::imperial,
                                                          LanguageMode::automatic}));
}

// The first dialog has a changed draft when it is cancelled, which shows that the change does not
// leak into the result. The second is left by key, because QDialog treats Escape as a rejection.
TEST(PreferencesDialogTest, CancelAndEscapeAnswerNone) {
    ScopedAppLocalizations english{u"en"};
    PreferencesDialog cancelled(WireGaugeDisplaySystem::metric, LengthDisplaySystem::metric, LanguageMode::automatic);
    cancelled.show();
    radio(cancelled, "wire-gauge-awg")->click();
    QTest::mouseClick(cancelled.findChild<QPushButton*>(QStringLiteral("preferences-cancel")), Qt::LeftButton);
    EXPECT_FALSE(cancelled.isVisible());
    EXPECT_FALSE(cancelled.result().has_value());

    PreferencesDialog escaped(WireGaugeDisplaySystem::metric, LengthDisplaySystem::metric, LanguageMode::automatic);
    escaped.show();
    // The key goes to the dialog itself and not to a button inside it.
    QTest::keyClick(&escaped, Qt::Key_Escape);
    EXPECT_FALSE(escaped.isVisible());
    EXPECT_FALSE(escaped.result().has_value());
}

TEST(PreferencesDialogTest, TextsOfBothLanguagesStayInTheOpeningLanguage) {
    // The expected texts are UTF-8 and contain characters such as "²", so they are converted with
    // fromUtf8() before each comparison.
    const struct {
        const char16_t* language;
        const char* title;
        const char* gaugeMetric;
        const char* lengthMetric;
        const char* automatic;
        const char* automaticLine;
        const char* save;
    } cases[] = {
        {u"en", "Preferences", "Metric (mm²)", "Metric (mm)", "Automatic", "Use the operating system or browser language.",
         "Save"},
        {u"de", "Einstellungen", "Metrisch (mm²)", "Metrisch (mm)", "Automatisch",
         "Betriebssystem- oder Browsersprache verwenden.", "Speichern"},
    };
    for (const auto& c : cases) {
        // Declared outside the inner block so that the dialog outlives the language scope it is
        // built in.
        std::unique_ptr<PreferencesDialog> dialog;
        {
            // This scope ends with the block, right after the constructor has run.
            ScopedAppLocalizations language{c.language};
            dialog = std::make_unique<PreferencesDialog>(WireGaugeDisplaySystem::metric, LengthDisplaySystem::metric,
                                                         LanguageMode::automatic);
        }
        // The language changed meanwhile: the dialog keeps its texts.
        ScopedAppLocalizations other{QStringView(c.language) == u"en" ? u"de" : u"en"};
        // Were the title looked up at this point, the English case would read "Einstellungen", as
        // the other language is active by now.
        EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(radio(*dialog, "wire-gauge-metric")->text(), QString::fromUtf8(c.gaugeMetric));
        EXPECT_EQ(radio(*dialog, "length-display-metric")->text(), QString::fromUtf8(c.lengthMetric));
        EXPECT_EQ(radio(*dialog, "language-auto")->text(), QString::fromUtf8(c.automatic));
        EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("language-auto-description"))->text(),
                  QString::fromUtf8(c.automaticLine));
        EXPECT_EQ(dialog->findChild<QPushButton*>(QStringLiteral("preferences-save"))->text(),
                  QString::fromUtf8(c.save));
        EXPECT_NE(dialog->findChild<QLabel*>(QStringLiteral("language-section-title")), nullptr);
    }
}

}  // namespace
}  // namespace veltrion
