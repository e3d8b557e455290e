/*
 * Checks how text is wrapped to a width and how the wrapped lines are spread over pages. Wrapping
 * first splits at line breaks, then breaks lines that are too wide, and the joined lines of a
 * wrapped paragraph give back its text without loss. Pagination wraps each section and fills pages
 * up to a fixed number of lines, marking the follow-up pages as continued. Limits are derived from
 * measured text widths, so no test depends on fixed glyph sizes.
 */
#include "document/professional_text_paginator.h"

#include <gtest/gtest.h>

namespace veltrion {
namespace {

using namespace Qt::StringLiterals;
using Section = ProfessionalDocumentSection;
using TextPaginator = ProfessionalTextPaginator;

QStringList texts(const std::vector<TextDocumentLine>& lines) {
    QStringList result;
    for (const TextDocumentLine& line : lines) {
        result.push_back(line.text);
    }
    return result;
}

// Numbers start at 0, so a line's text is also its index in the section. There is no break after
// the last number, as that would add an empty line.
QString numberedLines(int count) {
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        lines.push_back(QString::number(i));
    }
    return lines.join(u'\n');
}

// Measures at the paginator's own text size; with another size the limits built from it would not
// match where lines break.
double width(const QString& text) {
    return ProfessionalPdfTextMeasure::width(text, TextPaginator::textSize);
}

TEST(ProfessionalTextPaginatorTest, LineBreaksOfEveryKindAndEmptyParagraphs) {
    // A carriage return followed by a line feed is one break, so two such pairs give one empty
    // line between the texts, not three. A break at the very end still opens a last, empty line.
    const struct {
        QString text;
        QStringList lines;
    } cases[] = {
        {u"a\r\nb\rc\nd"_s, {u"a"_s, u"b"_s, u"c"_s, u"d"_s}},
        {u"a\n\nb"_s, {u"a"_s, QString(), u"b"_s}},
        {u"a\r\n\r\nb"_s, {u"a"_s, QString(), u"b"_s}},
        {u"a\n"_s, {u"a"_s, QString()}},
        {u"\n\nnotes"_s, {QString(), QString(), u"notes"_s}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(texts(TextPaginator::wrap(c.text, TextPaginator::lineWidth)), c.lines) << c.text.toStdString();
    }
}

TEST(ProfessionalTextPaginatorTest, LinesBreakAfterTheLastSpaceThatFitsOrWhereTheWordIsCut) {
    // The limit includes the trailing space, so a line that fills the width exactly still fits.
    const double limit = width(u"Crimp the "_s);
    EXPECT_EQ(texts(TextPaginator::wrap(u"Crimp the contacts"_s, limit)), (QStringList{u"Crimp the "_s, u"contacts"_s}));
    // Without the trailing space the break falls after "Crimp ".
    EXPECT_EQ(texts(TextPaginator::wrap(u"Crimp the contacts"_s, limit - 0.5)).front(), u"Crimp "_s);
    // A space at the start of the line is no break point.
    EXPECT_EQ(texts(TextPaginator::wrap(u" Crimpthe  x"_s, width(u" Crimp"_s))),
              (QStringList{u" Crimp"_s, u"the  x"_s}));
    // A word longer than the line is cut at the last character that fits.
    const QString word = u"Schrumpfschlauchkennzeichnung"_s;
    // The small margin keeps the eight letters fitting despite rounding, yet is far too narrow for
    // a ninth.
    const auto cut = texts(TextPaginator::wrap(word, width(u"Schrumpf"_s) + 0.01));
    ASSERT_GE(cut.size(), 3);
    EXPECT_EQ(cut[0], u"Schrumpf"_s);
    EXPECT_EQ(cut.join(QString()), word);
    // Not even one character fits: one character per line.
    EXPECT_EQ(texts(TextPaginator::wrap(u"abc"_s, 0)), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
}

TEST(ProfessionalTextPaginatorTest, CharactersOutsideTheBmpAreNeverSplit) {
    // Mathematical script capitals, set in the fallback font, two UTF-16
    // code units each.
    const QString letter = u"\U0001D49C"_s;
    const QString text = u"x "_s + letter.repeated(200);
    // The limits run from no room at all, through one and a half letters, to a line that mixes
    // both fonts. A cut inside a pair would show as a line that starts with a low or ends with a
    // high surrogate.
    for (const double limit : {0.0, width(letter) * 1.5, width(u"x "_s + letter.repeated(3)) + 0.1, 100.0}) {
        const auto lines = texts(TextPaginator::wrap(text, limit));
        EXPECT_EQ(lines.join(QString()), text);
        for (const QString& line : lines) {
            ASSERT_FALSE(line.isEmpty());
            EXPECT_FALSE(line.front().isLowSurrogate()) << limit;
            EXPECT_FALSE(line.back().isHighSurrogate()) << limit;
        }
    }
    EXPECT_EQ(texts(TextPaginator::wrap(letter.repeated(2), 0)), (QStringList{letter, letter}));
}

TEST(ProfessionalTextPaginatorTest, PagesHold53LinesAndEverySectionStartsANewPage) {
    EXPECT_EQ(TextPaginator::linesPerPage, 53);
    const std::vector<TextDocumentSection> sections{
        {Section::generalNotes, u"General Notes"_s, numberedLines(54)},
        {Section::manufacturingNotes, u"Manufacturing Notes"_s, u"Crimp."_s},
        {Section::testSpecification, u"Test Specification"_s, u"Test."_s},
    };
    // The 54 lines give a page with 0 to 52 and one with only 53. The short sections don't use the
    // room left there, so there are four pages.
    const auto pages = TextPaginator::paginate(sections);
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_EQ(pages[0].lines.size(), 53u);
    EXPECT_FALSE(pages[0].continued);
    EXPECT_EQ(pages[1].lines.size(), 1u);
    EXPECT_EQ(pages[1].lines[0].text, u"53"_s);
    EXPECT_TRUE(pages[1].continued);
    EXPECT_EQ(pages[1].title, u"General Notes"_s);
    EXPECT_EQ(pages[2].section, Section::manufacturingNotes);
    EXPECT_FALSE(pages[2].continued);
    EXPECT_EQ(pages[3].section, Section::testSpecification);
    EXPECT_EQ(pages[3].lines, std::vector<TextDocumentLine>{{u"Test."_s}});
}

TEST(ProfessionalTextPaginatorTest, AParagraphOf54FullLinesTakesTwoPages) {
    // Words of one line's width each, separated by one blank.
    QString word = u"W"_s;
    // Grows the word until one more letter plus the blank would be too wide, so that each line
    // holds exactly one word.
    while (width(word + u"W "_s) <= TextPaginator::lineWidth) {
        word += u'W';
    }
    // Trimming removes the blank after the last word, which is why the line on the second page is
    // compared without it.
    const QString paragraph = (word + u' ').repeated(54).trimmed();
    const auto pages = TextPaginator::paginate({{Section::generalNotes, u"Notes"_s, paragraph}});
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].lines.size(), 53u);
    EXPECT_EQ(pages[0].lines[0].text, word + u' ');
    EXPECT_EQ(pages[1].lines, std::vector<TextDocumentLine>{{word}});
    EXPECT_TRUE(pages[1].continued);
}

}  // namespace
}  // namespace veltrion
