/*
 * Tests the card panel's rebuild rules and the painted list it fills. A scripted subclass supplies
 * rows from test functions and counts builds, while the tests switch visibility, mark changes and
 * turn the event loop by hand. Failures in a whole build or in one lazy row are followed to the
 * message shown and to the error reporter. The last test compares the delegate's row heights with
 * heights measured directly from the font.
 */
#include "widgets/panels/card_panel.h"

#include "widgets/app_theme.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QStyleOptionViewItem>
#include <QTest>

#include <stdexcept>
#include <vector>

namespace veltrion {
namespace {

// A panel whose rows come from a test function.
class ScriptedPanel : public CardPanel {
public:
    ScriptedPanel()
        : CardPanel(QStringLiteral("scripted-panel"), QStringLiteral("scripted-scroll"),
                    CardPanelTexts{.title = QStringLiteral("Title"),
                                   .subtitle = QStringLiteral("Subtitle"),
                                   .failure = {QStringLiteral("It failed."), QStringLiteral("Es schlug fehl."),
                                               QStringLiteral("while testing")}}) {}
    // Must be set before the first build, since calling an empty std::function throws.
    std::function<std::vector<CardRow>()> rows;
    // Rows built only when first shown.
    std::function<CardRow()> lazy;
    // Counted on entry to buildRows, so a build that throws counts as well.
    int builds = 0;

protected:
    // The lazy row comes after the ready ones, so with an empty rows result it is row 0.
    std::vector<LazyCardRow> buildRows() override {
        ++builds;
        std::vector<LazyCardRow> result;
        for (CardRow& row : rows()) result.push_back(LazyCardRow::of(std::move(row)));
        if (lazy) result.push_back(lazyRow(QStringLiteral("lazy"), {}, lazy));
        return result;
    }
};

void turnEventLoop() { QCoreApplication::processEvents(); }

// Each step turns the event loop before it counts, because a change merely schedules a build.
// Three marks in one turn therefore take the count from 1 to 2, not to 4.
TEST(CardPanelTest, RebuildsOncePerTurnWhileShownAndOnlyWhenShownAgainAfterChanges) {
    ScriptedPanel panel;
    panel.rows = [] { return std::vector<CardRow>{CardRow{.key = QStringLiteral("row")}}; };
    panel.markProjectChanged();
    turnEventLoop();
    EXPECT_EQ(panel.builds, 0) << "hidden panels do not build";

    panel.show();
    turnEventLoop();
    EXPECT_EQ(panel.builds, 1);
    panel.markProjectChanged();
    panel.markProjectChanged();
    panel.markProjectChanged();
    EXPECT_EQ(panel.builds, 1) << "never inside the change";
    turnEventLoop();
    EXPECT_EQ(panel.builds, 2) << "three changes, one build";
    turnEventLoop();
    panel.update();
    turnEventLoop();
    EXPECT_EQ(panel.builds, 2) << "repaints do not build";

    // A change made while hidden is remembered without building; the next show has to make up for
    // it.
    panel.hide();
    panel.markProjectChanged();
    turnEventLoop();
    EXPECT_EQ(panel.builds, 2);
    panel.show();
    turnEventLoop();
    EXPECT_EQ(panel.builds, 3) << "shown again after a change: never stale";
    panel.hide();
    panel.show();
    turnEventLoop();
    EXPECT_EQ(panel.builds, 3) << "shown again without a change: nothing to do";
    EXPECT_EQ(panel.cardModel().rowForKey(QStringLiteral("row")), 0);
}

TEST(CardPanelTest, AFailingBuildShowsAMessageReportsOnceAndRetriesAtTheNextChange) {
    ScriptedPanel panel;
    bool fail = true;
    // The flag is captured by reference, so the same row function can fail first and succeed
    // later.
    panel.rows = [&fail] {
        if (fail) throw std::runtime_error("generator broke");
        return std::vector<CardRow>{CardRow{.key = QStringLiteral("row")}};
    };
    std::vector<QString> reports;
    panel.setErrorReporter([&reports](std::exception_ptr error, const QString& context) {
        try {
            // An exception_ptr cannot be read directly; rethrowing it is the way to reach its
            // message.
            std::rethrow_exception(error);
        } catch (const std::exception& caught) {
            reports.push_back(context + QStringLiteral(": ") + QString::fromUtf8(caught.what()));
        }
    });
    panel.show();
    turnEventLoop();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], u"while testing: generator broke");
    // The error message takes the place of the rows as a single card.
    EXPECT_EQ(panel.cardModel().rowCount(), 1);
    EXPECT_EQ(panel.cardModel().lineText(QStringLiteral("panel-error-text")), u"It failed.");
    // repaint paints at once, on the panel and on the list's viewport, so a build triggered by
    // painting would show up as a second report.
    panel.repaint();
    panel.listView().viewport()->repaint();
    turnEventLoop();
    EXPECT_EQ(reports.size(), 1u) << "not retried on repaint";

    fail = false;
    panel.markProjectChanged();
    turnEventLoop();
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(panel.cardModel().rowForKey(QStringLiteral("row")), 0);
}

TEST(CardPanelTest, LazyRowsFailLikeTheBuildAndNeverReadAChangedProject) {
    ScriptedPanel panel;
    panel.rows = [] { return std::vector<CardRow>{}; };
    int lazyBuilds = 0;
    panel.lazy = [&lazyBuilds]() -> CardRow {
        ++lazyBuilds;
        throw std::runtime_error("row broke");
    };
    int reports = 0;
    panel.setErrorReporter([&reports](std::exception_ptr, const QString&) { ++reports; });
    // Builds directly, without showing the panel or turning the event loop, so reading a row is
    // what triggers the lazy function below.
    panel.refreshNow();
    EXPECT_EQ(lazyBuilds, 0) << "not built before it is needed";
    EXPECT_EQ(panel.cardModel().row(0).lines.at(0).text, u"It failed.");
    // The failed row keeps its own key and changes only its content. This second read must not
    // call the function again either: one report in total.
    EXPECT_EQ(panel.cardModel().row(0).key, u"lazy");
    EXPECT_EQ(reports, 1);

    // The refresh puts a new, unbuilt lazy row in place, and the change makes it outdated before
    // anyone reads it. Reading it now gives an empty card, and the count stays at 1.
    panel.refreshNow();
    panel.markProjectChanged();
    EXPECT_TRUE(panel.cardModel().row(0).lines.empty()) << "the project may be gone: nothing is read";
    EXPECT_EQ(lazyBuilds, 1);
}

TEST(CardPanelTest, TheListIsOneViewWhateverTheNumberOfRowsAndButtonsAreClickedByKey) {
    ScriptedPanel panel;
    panel.resize(CardPanel::panelWidth, 600);
    panel.rows = [] {
        std::vector<CardRow> rows;
        for (int i = 0; i < 300; ++i) {
            rows.push_back(CardRow{.key = QStringLiteral("card-%1").arg(i),
                                   .lines = {CardLine{.text = QStringLiteral("Line %1").arg(i)}},
                                   .button = CardButton{QStringLiteral("button-%1").arg(i), QStringLiteral("Go")}});
        }
        return rows;
    };
    panel.show();
    // Counted before the 300 rows are built. An equal count afterwards shows that cards and
    // buttons are painted, not created as widgets.
    const auto widgetsBefore = panel.findChildren<QWidget*>().size();
    panel.refreshNow();
    EXPECT_EQ(panel.findChildren<QWidget*>().size(), widgetsBefore);
    EXPECT_EQ(panel.cardModel().rowCount(), 300);

    QStringList clicked;
    QObject::connect(&panel.listView(), &CardListView::buttonClicked,
                     [&clicked](const QString& key) { clicked << key; });
    // The rectangle is in the viewport's coordinates, which is why the clicks go to the viewport
    // and not to the list view.
    const QRect button = panel.listView().buttonRectForKey(QStringLiteral("button-250"));
    ASSERT_FALSE(button.isEmpty());
    QTest::mouseClick(panel.listView().viewport(), Qt::LeftButton, {}, button.center());
    EXPECT_EQ(clicked, QStringList{QStringLiteral("button-250")});
    // A click on the card beside the button is no button click.
    QTest::mouseClick(panel.listView().viewport(), Qt::LeftButton, {}, button.topLeft() - QPoint(40, 0));
    EXPECT_EQ(clicked.size(), 1);
}

// A line's height is that of its text on one line when it fits, else of
// the text wrapped to the card: measured once and then remembered, with
// texts that are surely too wide not measured on one line, the heights
// stay those of the font's own measures, at the edge of fitting too.
TEST(CardListTest, ALinesHeightIsThatOfItsTextOnOneLineOrWrapped) {
    // Has to match the font the delegate uses for body text, otherwise the expected heights mean
    // nothing.
    QFont font = appFont();
    font.setPixelSize(13);
    font.setWeight(QFont::Normal);
    const QFontMetrics metrics(font);
    const QString texts[] = {
        QStringLiteral("Core 12"),
        QStringLiteral("Crimp · Strip 5 mm · X1 / 12 · Ready · insulated"),
        QStringLiteral("Stiftkontakt · Abisolieren 5 mm · Verzinnen 3 mm · X1 / 12 · Bereit · isoliert · Prüfung offen"),
        QStringLiteral("AVAVAVAV WAWAWA To Ty Yo fifl ffi VA"),
        QStringLiteral("Провод · Жила 12 · Ψ 0.5 mm²"),
        QStringLiteral("Two\nlines"),
        QStringLiteral("W"),
        // Wrapped from their words' widths where they break only at spaces.
        QStringLiteral("Ring terminal · Strip 5 mm · Tin 3 mm · X12 / 4 · Ready · insulated · W1234"),
        QStringLiteral("Aderendhülse · Abisolieren 7,5 mm · Verzinnen 2 mm · Steckverbinder / ? · nicht isoliert"),
        QStringLiteral("Crimp (0.5 mm²) × 2, Ø 1.6 mm; 20 °C: ±0.1 mm — \"verified\" & 'sealed' 100% #7"),
        // Texts that may break elsewhere too, or hold a word too wide.
        QStringLiteral("Side-A twisted-pair X1/12 W1/W2 ok!Next what?Then a|b semi\u00ADautomatic"),
        QStringLiteral("Overlong Wire_Identifier_Without_Any_Breaks_1234567890_ABCDEFGHIJ end"),
        QStringLiteral("Two  spaces and a trailing space "),
    };
    // One delegate serves both passes, so the second one also meets heights remembered from the
    // first.
    CardDelegate delegate;
    CardListModel model;
    std::vector<CardRow> rows;
    for (const QString& text : texts)
        rows.push_back(CardRow{.key = text, .lines = {CardLine{.text = text, .style = CardTextStyle::body}}});
    model.setRows(std::move(rows));
    // The width that margins and padding take on both sides; a card's width minus this is what the
    // text gets.
    constexpr int chrome = 2 * CardDelegate::outerMargin + 2 * CardDelegate::padding;
    for (int pass = 0; pass < 2; ++pass) {
        for (int row = 0; row < model.rowCount(); ++row) {
            const QString& text = texts[row];
            const int advance = metrics.horizontalAdvance(text);
            // Just wide enough, a pixel short, far wider, and every width
            // from the narrowest to a little beyond the text (each in
            // the second pass only). A card is never narrower than 120.
            std::vector<int> widths{advance, advance - 1, advance * 2, advance / 3};
            // For a text 300 wide, the list above holds 300, 299, 600 and 100; this sweep adds
            // every width from the minimum up to 304, to catch an error at a single line break.
            if (pass == 1)
                for (int width = 120 - chrome; width <= advance + 4; ++width) widths.push_back(width);
            for (int available : widths) {
                available = std::max(available, 120 - chrome);
                // A line break in the text forces the wrapped measure however wide the card is.
                const bool fits = advance <= available && !text.contains(u'\n');
                // The 100000 leaves the height unlimited, so only the width makes the text wrap.
                // The result is never less than one line of the font.
                const int lineHeight =
                    fits ? metrics.height()
                         : std::max(metrics.boundingRect(QRect(0, 0, available, 100000),
                                                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text)
                                        .height(),
                                    metrics.height());
                QStyleOptionViewItem option;
                option.rect = QRect(0, 0, available + chrome, 10);
                // Across the height the padding counts twice but the outer margin once, unlike the
                // width, where both count twice.
                EXPECT_EQ(delegate.sizeHint(option, model.index(row)).height(),
                          2 * CardDelegate::padding + lineHeight + CardDelegate::outerMargin)
                    << text.toStdString() << " in " << available << ", pass " << pass;
            }
        }
    }
}

}  // namespace
}  // namespace veltrion
