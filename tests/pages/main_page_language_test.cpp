// After the language changes, every section of the main page shows its texts
// in the new language: no label, button, field or card still shows a text
// of the other catalogue.

#include "l10n/app_localizations.h"
#include "l10n/app_localizations_context.h"
#include "l10n/catalogue_data.h"
#include "l10n/technical_text.h"
#include "pages/main_page_controller.h"
#include "pages/main_page_panels.h"
#include "pages/main_page_view.h"
#include "preferences/preference_test_stores.h"
#include "widgets/panels/card_list.h"
#include "widgets/panels/drawing_panel.h"
#include "widgets/panels/editor_section.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QTextDocument>

#include <memory>

namespace veltrion {
namespace {

using testing_support::deliverPendingEvents;

// Every German text of the catalogues that no English text equals: shown
// on an English screen, it is a leftover.
const QSet<QString>& germanOnlyTexts() {
    static const QSet<QString> texts = [] {
        QSet<QString> german;
        QSet<QString> english;
        for (int index = 0; index < textCatalogueCount; ++index) {
            for (const CatalogueEntry& entry : catalogueEntries(static_cast<TextCatalogue>(index))) {
                german.insert(QString(staticText(entry.german).constData(), staticText(entry.german).size()));
                english.insert(QString(staticText(entry.english).constData(), staticText(entry.english).size()));
            }
        }
        return german - english;
    }();
    return texts;
}

// Texts the screens keep in one language: the side cards of the marking
// panel are titled "Side A" and "Side B" in both.
bool keptInOneLanguage(const QString& text) {
    return text == u"Side A" || text == u"Side B";
}

// Whether a text shown in `language` belongs to the other catalogue.
bool fromOtherCatalogue(const QString& text, QStringView language, const AppLocalizations& german) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || keptInOneLanguage(trimmed)) return false;
    if (language == u"de") return technicalText(german, trimmed) != trimmed;
    return germanOnlyTexts().contains(trimmed);
}

QString plainText(const QLabel& label) {
    if (label.textFormat() == Qt::PlainText || !Qt::mightBeRichText(label.text())) return label.text();
    QTextDocument document;
    document.setHtml(label.text());
    return document.toPlainText();
}

// The texts a user sees on the page: labels, buttons, field texts and
// placeholders, the shown item of drop-downs, group titles and the lines of
// cards.
QStringList shownTexts(const QWidget& root) {
    QStringList texts;
    const auto visible = [&](const QWidget* widget) { return widget->isVisibleTo(&root); };
    for (const QLabel* label : root.findChildren<QLabel*>())
        if (visible(label)) texts << plainText(*label).split(u'\n');
    for (const QAbstractButton* button : root.findChildren<QAbstractButton*>())
        if (visible(button)) texts << button->text().remove(u'&');
    for (const QLineEdit* field : root.findChildren<QLineEdit*>())
        if (visible(field)) texts << field->text() << field->placeholderText();
    for (const QComboBox* box : root.findChildren<QComboBox*>())
        if (visible(box)) texts << box->currentText();
    for (const QGroupBox* box : root.findChildren<QGroupBox*>())
        if (visible(box)) texts << box->title();
    for (const CardListView* list : root.findChildren<CardListView*>()) {
        if (!visible(list)) continue;
        const CardListModel& model = list->cardModel();
        for (int row = 0; row < model.rowCount(); ++row) {
            for (const CardLine& line : model.row(row).lines) texts << line.text << line.label;
            if (model.row(row).button) texts << model.row(row).button->text;
        }
    }
    return texts;
}

struct LanguageSwitch {
    const char16_t* from;
    const char16_t* to;
};

class MainPageLanguageTest : public ::testing::TestWithParam<std::tuple<EditorSection, LanguageSwitch>> {
protected:
    ~MainPageLanguageTest() override { AppLocalizationsContext::setApplicationLocalizations(nullptr); }

    static void install(QStringView language) {
        AppLocalizationsContext::setApplicationLocalizations(lookupAppLocalizations(language));
    }
};

TEST_P(MainPageLanguageTest, NoTextOfTheOtherLanguageRemainsAfterTheChange) {
    const auto [section, change] = GetParam();
    install(change.from);
    MainPageController page;
    page.start();
    MainPageView view(page);
    view.resize(1600, 1000);
    view.show();
    page.setDrawingShown(true);
    page.selectEditorSection(section);
    deliverPendingEvents();
    ASSERT_EQ(page.selectedSection(), section);
    const QWidget* panelBefore = view.panels().panel();
    ASSERT_NE(panelBefore, nullptr);

    // What the application does when the language is chosen: the new
    // catalogue, then one update of the page's view state.
    install(change.to);
    page.update([] {}, MainPageChange::viewState);
    deliverPendingEvents();
    deliverPendingEvents();

    const std::shared_ptr<const AppLocalizations> german = lookupAppLocalizations(u"de");
    QStringList leftovers;
    for (const QString& text : shownTexts(view))
        if (fromOtherCatalogue(text, change.to, *german)) leftovers << text;
    leftovers.removeDuplicates();
    EXPECT_TRUE(leftovers.isEmpty()) << "section " << int(section) << ", now "
                                     << QString::fromUtf16(change.to).toStdString() << ": "
                                     << leftovers.join(QStringLiteral(" | ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    EverySectionBothWays, MainPageLanguageTest,
    ::testing::Combine(::testing::Values(EditorSection::cable, EditorSection::wires, EditorSection::singleWires,
                                         EditorSection::sideA, EditorSection::sideB, EditorSection::heatShrink,
                                         EditorSection::splices, EditorSection::marking, EditorSection::document,
                                         EditorSection::partsList, EditorSection::cutList, EditorSection::wiring,
                                         EditorSection::generalNotes, EditorSection::drawingNotes,
                                         EditorSection::manufacturing, EditorSection::testSpecification,
                                         EditorSection::designCheck),
                       ::testing::Values(LanguageSwitch{u"en", u"de"}, LanguageSwitch{u"de", u"en"})));

}  // namespace
}  // namespace veltrion
