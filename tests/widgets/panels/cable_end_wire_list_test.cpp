/*
 * Checks the list of wires at one end of a cable together with the termination and preparation
 * editors of the selected wire. The fixture plays the main page: the section's reports are
 * recorded and written into the shared end at once, while the section learns of them when update()
 * hands it a new set of arguments. Selecting a wire is the exception, since its callback updates
 * straight away. Tests therefore change the end or tap a row, update where needed, and then read
 * the rows, the editors and the recorded reports. Others call free functions directly or record
 * what the row delegate paints.
 */
#include "widgets/panels/cable_end_wire_list.h"

#include "models/cable.h"
#include "models/cable_end.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "models/connector.h"
#include "models/wire.h"
#include "pages/main_page_controller.h"
#include "rendering/recording_paint_device.h"
#include "utils/enum_info.h"
#include "support/pictures.h"
#include "widgets/conductor_preparation_editor.h"
#include "widgets/editor_test_support.h"
#include "widgets/length_editor.h"
#include "widgets/panels/settings_section.h"
#include "widgets/wire_end_termination_editor.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>

namespace veltrion {
namespace {

using testing_support::ScopedCatalogue;
using testing_support::typeInto;

// An empty length means that none is set, which is not the same as 0. The defaulted comparison
// covers all four members, so a test can compare a whole report in one step, empty lengths
// included.
struct PreparationReport {
    CableSide side;
    int index;
    std::optional<double> stripMm;
    std::optional<double> tinningMm;
    friend bool operator==(const PreparationReport&, const PreparationReport&) = default;
};

// Colours follow the basic list and start over at its end. Tests rely on that order: index 1 is
// brown and index 10 is green and yellow, so eleven wires are needed to reach the two-colour one.
std::vector<std::shared_ptr<Wire>> colouredWires(std::size_t count) {
    std::vector<std::shared_ptr<Wire>> wires;
    for (std::size_t i = 0; i < count; ++i)
        wires.push_back(std::make_shared<Wire>(basicWireColors()[i % basicWireColors().size()], 0, 0, 50, 50));
    return wires;
}

// The section over a cable end whose reports change the end as the main
// page would; the page's update follows only when update() is called, as
// the page's deferred rebuild does.
class CableEndWireEndsSectionTest : public ::testing::Test {
protected:
    // Wires, end and side are set first because arguments() reads them from the fixture. A second
    // call replaces them and the section, but selected keeps its value.
    void makeSection(std::size_t wireCount, CableSide side = CableSide::a) {
        wires = colouredWires(wireCount);
        end = CableEnd::forWireCount(wireCount);
        side_ = side;
        section = std::make_unique<CableEndWireEndsSection>(arguments());
        section->resize(360, 900);
        section->show();
    }

    // Takes a snapshot of the fixture's members, so a change to selected, project or cableRunId
    // reaches the section with the next call. The callbacks hold the fixture itself and so write
    // to whichever end is current when they run.
    CableEndWireEndsArguments arguments() {
        return {
            .side = side_,
            .cableEnd = end,
            .wires = wires,
            .wireLabelMode = WireLabelMode::numbers,
            .lengthDisplaySystem = LengthDisplaySystem::metric,
            .project = project,
            .cableRunId = cableRunId,
            .selectedIndex = selected,
            .onSelectWire =
                [this](int index) {
                    // Stored before update(), which copies it into the new arguments. The other
                    // way round, the section would be given the old selection again.
                    selected = index;
                    update();
                },
            .onTerminationTypeChanged =
                [this](CableSide side, int index, TerminationType type) {
                    typeReports.push_back({side, index});
                    // There is no update() here, so the end already has the new type while the
                    // section has not been told. Tests use that gap to look at the time before the
                    // page's rebuild.
                    end->wireEnds[std::size_t(index)]->termination->setType(type);
                },
            .onPreparationChanged =
                [this](CableSide side, int index, std::optional<double> stripMm, std::optional<double> tinningMm) {
                    // The report is recorded as it came and then both lengths are stored, an empty
                    // one included. The next report can therefore find these values in the end
                    // even without an update in between.
                    preparations.push_back({side, index, stripMm, tinningMm});
                    auto& wireEnd = *end->wireEnds[std::size_t(index)];
                    wireEnd.stripLengthMm = stripMm;
                    wireEnd.tinningLengthMm = tinningMm;
                },
        };
    }

    void update() { section->setArguments(arguments()); }

    // Builds the row's key from the side and the index counted from 0, such as b-wire-end-row-7,
    // and asks the model where that row is.
    int rowOf(int index) const {
        const QString key = (side_ == CableSide::a ? u"a"_qs : u"b"_qs) + u"-wire-end-row-"_qs + QString::number(index);
        return section->wireListModel()->rowForKey(key);
    }

    std::unique_ptr<CableEndWireEndsSection> section;
    std::vector<std::shared_ptr<Wire>> wires;
    std::shared_ptr<CableEnd> end;
    CableSide side_ = CableSide::a;
    int selected = 0;
    // A plain pointer that owns nothing. A test that sets it keeps the project alive itself and
    // has to destroy the section before the project goes.
    const CableProject* project = nullptr;
    std::optional<QString> cableRunId;
    std::vector<std::pair<CableSide, int>> typeReports;
    std::vector<PreparationReport> preparations;
};

// A row is 40 high and the box shows at least one and at most six: three wires give 120, eight
// give 6 times 40, which is 240, and no wires still give 40.
TEST(WireListBoxTest, ShowsOneToSixRows) {
    EXPECT_EQ(wireListBoxHeight(0), 40);
    EXPECT_EQ(wireListBoxHeight(1), 40);
    EXPECT_EQ(wireListBoxHeight(3), 120);
    EXPECT_EQ(wireListBoxHeight(8), 240);
}

TEST_F(CableEndWireEndsSectionTest, ListsEveryWireInOneScrollingViewOfAtMostSixRows) {
    ScopedCatalogue catalogue("en");
    makeSection(8, CableSide::b);
    QListView* list = section->findChild<QListView*>(u"b-wire-end-list"_qs);
    ASSERT_EQ(list, section->wireList());
    EXPECT_EQ(list->height(), 240);
    EXPECT_EQ(section->wireListModel()->rowCount(), 8);
    EXPECT_EQ(rowOf(7), 7);
    EXPECT_EQ(section->listSection()->title(), u"Wire list"_qs);
    EXPECT_EQ(list->visualRect(section->wireListModel()->index(0)).height(), 40);
    // Eight rows need 320 and the box has 240, so the scroll bar must have a range.
    EXPECT_GT(list->verticalScrollBar()->maximum(), 0);

    const QModelIndex second = section->wireListModel()->index(1);
    // The row shows the wire's number counted from 1, so index 1 reads 2.
    EXPECT_EQ(second.data(Qt::DisplayRole).toString(), u"2"_qs);
    EXPECT_EQ(second.data(CableEndWireListModel::ColorNameRole).toString(), u"Brown"_qs);
    EXPECT_EQ(second.data(CableEndWireListModel::TerminationLabelRole).toString(), u"None"_qs);
    EXPECT_TRUE(section->wireListModel()->index(0).data(CableEndWireListModel::SelectedRole).toBool());

    makeSection(1);
    EXPECT_EQ(section->wireList()->height(), 40);
}

TEST_F(CableEndWireEndsSectionTest, ATwoColourWireHasTwoSwatchColoursAndItsCombinedName) {
    ScopedCatalogue catalogue("en");
    makeSection(11);
    const QModelIndex last = section->wireListModel()->index(10);
    EXPECT_EQ(last.data(CableEndWireListModel::ColorNameRole).toString(), u"Green / Yellow"_qs);
    EXPECT_EQ(last.data(CableEndWireListModel::ColorsRole).toList().size(), 2);

    // The painted row: the swatch at its place holds both colours.
    section->wireList()->scrollTo(last);
    const QRect row = section->wireList()->visualRect(last);
    const QImage scrolled = section->wireList()->viewport()->grab().toImage();
    // The swatch starts after a margin of 10 and the label column. The two samples, 3 and 12
    // pixels further in, fall on its two halves: green has more green than red, while yellow needs
    // a strong red.
    const int swatchLeft = row.left() + 10 + CableEndWireListDelegate::labelWidth;
    const QColor left = scrolled.pixelColor(swatchLeft + 3, row.center().y());
    const QColor right = scrolled.pixelColor(swatchLeft + 12, row.center().y());
    EXPECT_GT(left.green(), left.red());
    EXPECT_GT(right.red(), 150);
}

// At the panel's width, and at the width of its list in the smallest
// column, a green/yellow wire with the longest termination label shows its
// whole colour name and its whole termination (under the name where both
// do not fit in one line), both within the row.
TEST_F(CableEndWireEndsSectionTest, NeitherTheColourNameNorTheTerminationIsCut) {
    for (const char* language : {"en", "de"}) {
      for (const int width : {296, 254}) {
        SCOPED_TRACE(std::string(language) + " " + std::to_string(width));
        ScopedCatalogue catalogue(language);
        makeSection(11);
        section->resize(width, 900);
        // The longest label depends on the language, so it is looked for inside the loop, after
        // the catalogue of this pass has been set.
        TerminationType longest = TerminationType::none;
        for (const TerminationType type : enumValues<TerminationType>()) {
            if (localizedTerminationTypeLabel(type).size() > localizedTerminationTypeLabel(longest).size()) {
                longest = type;
            }
        }
        end->wireEnds[10]->termination->setType(longest);
        update();
        // Lets the layout settle, because the width of the viewport is read next and becomes the
        // width of the painted row.
        QCoreApplication::processEvents();

        const QModelIndex last = section->wireListModel()->index(10);
        const QString name = last.data(CableEndWireListModel::ColorNameRole).toString();
        ASSERT_TRUE(name.contains(u'/')) << name.toStdString();
        QStyleOptionViewItem option;
        option.initFrom(section->wireList()->viewport());
        // The row is placed at the origin and not at its place in the list, so the recorded boxes
        // can be compared with this rectangle directly.
        option.rect = QRect(0, 0, section->wireList()->viewport()->width(), 40);
        // Makes sure that the test is still about a narrow row. In a wide one both texts would fit
        // with ease and the checks below would prove little.
        ASSERT_LE(option.rect.width(), 300);
        RecordingPaintDevice device;
        {
            // The painter has its own scope so that painting has ended before the recorded
            // operations are read.
            QPainter painter(&device);
            section->wireList()->itemDelegate()->paint(&painter, option, last);
        }
        QStringList texts;
        for (const RecordedOperation& op : device.operations()) {
            if (op.kind != RecordedOperation::Kind::text) continue;
            texts << op.text;
            // The box is mapped through the transform in force when the text was drawn, which
            // gives its place in the row. The extent of the ink is preferred, and the layout
            // rectangle stands in where no ink extent is valid.
            const QRectF box = op.transform().mapRect(op.inkRect.isValid() ? op.inkRect : op.rect);
            EXPECT_TRUE(QRectF(option.rect).contains(box)) << op.text.toStdString() << " runs out of the row";
        }
        // The full strings have to be among the painted ones. A shortened text would be recorded
        // with its ellipsis and would not match.
        EXPECT_TRUE(texts.contains(name)) << texts.join(u" | "_qs).toStdString();
        EXPECT_TRUE(texts.contains(localizedTerminationTypeLabel(longest))) << texts.join(u" | "_qs).toStdString();
      }
    }
}

TEST_F(CableEndWireEndsSectionTest, TappingARowSelectsItAndMakesTheEditorsAfresh) {
    ScopedCatalogue catalogue("en");
    makeSection(3, CableSide::b);
    EXPECT_EQ(section->detailsSection()->objectName(), u"b-wire-end-details-0"_qs);
    EXPECT_EQ(section->detailsSection()->title(), u"Side B · Wire 1"_qs);
    ConductorPreparationEditor* first = section->preparationEditor();
    // The 4 is typed but not committed. It must not turn up in the field of the wire selected
    // next, which is why that field is expected to be empty.
    typeInto(first->stripField(), u"4"_qs, false);

    QSignalSpy changed(section->wireListModel(), &QAbstractItemModel::dataChanged);
    // The tap calls onSelectWire, which stores 2 and updates, so the section already has its new
    // arguments when tapRow returns.
    section->tapRow(2);
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(section->detailsSection()->objectName(), u"b-wire-end-details-2"_qs);
    // Titles count wires from 1 and object names from 0, so index 2 is Wire 3 in the one and ends
    // in 2 in the other.
    EXPECT_EQ(section->detailsSection()->title(), u"Side B · Wire 3"_qs);
    EXPECT_NE(section->preparationEditor(), first);
    EXPECT_EQ(section->preparationEditor()->stripField()->objectName(), u"b-preparation-2-strip-length"_qs);
    EXPECT_EQ(section->preparationEditor()->stripField()->text(), QString());
    EXPECT_EQ(section->terminationEditor()->typeBox()->objectName(), u"b-termination-2"_qs);
    EXPECT_EQ(section->terminationEditor()->insulatedBox()->objectName(), u"b-termination-insulated-2"_qs);
    // Only the two rows whose selection changed are repainted.
    int rows = 0;
    // Adds up the length of each reported range. Separate signals for rows 0 and 2 give 1 + 1 = 2,
    // while one signal from row 0 to row 2 would give 3 and fail.
    for (const auto& arguments : changed)
        rows += arguments[1].toModelIndex().row() - arguments[0].toModelIndex().row() + 1;
    EXPECT_EQ(rows, 2);
    EXPECT_TRUE(section->wireListModel()->index(2).data(CableEndWireListModel::SelectedRole).toBool());
    // Carries out deletions put off with deleteLater, so that an old editor waiting for its end is
    // not counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(section->findChildren<ConductorPreparationEditor*>().size(), 1);
}

TEST_F(CableEndWireEndsSectionTest, TheVisualExtentKeyEndsInTheTypeName) {
    makeSection(2);
    end->wireEnds[0]->termination->setType(TerminationType::stripped);
    update();
    LengthEditor* stripped = section->terminationEditor()->lengthEditor();
    ASSERT_NE(stripped, nullptr);
    EXPECT_EQ(stripped->field()->objectName(), u"a-termination-length-0-stripped"_qs);

    // Sent by hand because activated stands for a choice by the user. The type's number is used as
    // the index, so the entries of the box have to follow the order of the enum.
    Q_EMIT section->terminationEditor()->typeBox()->activated(int(TerminationType::tinned));
    EXPECT_EQ(typeReports, (std::vector<std::pair<CableSide, int>>{{CableSide::a, 0}}));
    // The callback has stored the type in the end. After this update the field's key and the row's
    // label have to follow it.
    update();
    EXPECT_EQ(section->terminationEditor()->lengthEditor()->field()->objectName(),
              u"a-termination-length-0-tinned"_qs);
    EXPECT_EQ(section->wireListModel()->index(0).data(CableEndWireListModel::TerminationLabelRole).toString(),
              localizedTerminationTypeLabel(TerminationType::tinned));
}

TEST_F(CableEndWireEndsSectionTest, AConnectorDisablesTheTerminationButNotThePreparation) {
    ScopedCatalogue catalogue("de");
    makeSection(2);
    end->setConnector(Connector(u"X1"_qs));
    // The connector was set on the end in place, which the section does not learn of until it gets
    // its arguments again.
    update();
    EXPECT_FALSE(section->terminationEditor()->typeBox()->isEnabled());
    EXPECT_TRUE(section->preparationEditor()->stripField()->isEnabled());
    QLabel* help = section->findChild<QLabel*>(u"a-termination-help"_qs);
    ASSERT_EQ(help, section->helpLabel());
    EXPECT_EQ(help->text(),
              u"Ein separater Aderabschluss ist nicht verfügbar, solange ein Steckverbinder aktiv ist."_qs);
}

TEST_F(CableEndWireEndsSectionTest, TheHelpLineDescribesTheTermination) {
    struct Case {
        const char* language;
        TerminationType type;
        bool insulated;
        QString expected;  // empty: the catalogue's own text, not the fallback
    };
    const Case cases[] = {
        // No catalogue key of its own: the fallback in both languages.
        {"en", TerminationType::ferrule, true, u"Generic schematic cord-end sleeve."_qs},
        {"de", TerminationType::ferrule, true, u"Generic schematic cord-end sleeve."_qs},
        {"en", TerminationType::ringTerminal, true, QString()},
    };
    for (const Case& c : cases) {
        ScopedCatalogue catalogue(c.language);
        WireTermination termination({.type = c.type, .insulated = c.insulated});
        const QString text = terminationHelpText(termination, false);
        // Where no text is given, it is enough that some help text comes back, so a change of the
        // catalogue's wording does not break the test.
        if (c.expected.isEmpty()) {
            EXPECT_FALSE(text.isEmpty());
        } else {
            EXPECT_EQ(text, c.expected);
        }
    }
    // The insulated flag alone picks between these two texts. Leaving it out has to give the plain
    // one.
    EXPECT_EQ(terminationDescription(WireTermination({.type = TerminationType::bulletMale})),
              u"Generic male bullet terminal."_qs);
    EXPECT_EQ(terminationDescription(WireTermination({.type = TerminationType::bulletMale, .insulated = true})),
              u"Generic schematic insulated male bullet terminal."_qs);
}

TEST_F(CableEndWireEndsSectionTest, APreparationReportCarriesTheOtherLengthAsStoredWhenReported) {
    makeSection(3, CableSide::b);
    end->wireEnds[1]->termination->setType(TerminationType::stripped);
    // The lengths are set before the tap because the tap also updates the section, so the new
    // editors start from 5 and 3.
    end->wireEnds[1]->stripLengthMm = 5.0;
    end->wireEnds[1]->tinningLengthMm = 3.0;
    section->tapRow(1);
    typeInto(section->preparationEditor()->stripField(), u"8"_qs);
    ASSERT_EQ(preparations.size(), 1u);
    // The typed 8 replaces the 5, and the 3 comes along unchanged. Both lengths are stored from
    // one report, so leaving out the tinning would erase it.
    EXPECT_EQ(preparations[0], (PreparationReport{CableSide::b, 1, 8.0, 3.0}));

    // The tinning report goes out before the page's update: the strip
    // length it carries is the one just stored, not the one last shown.
    typeInto(section->preparationEditor()->tinField(), u"2"_qs);
    ASSERT_EQ(preparations.size(), 2u);
    EXPECT_EQ(preparations[1], (PreparationReport{CableSide::b, 1, 8.0, 2.0}));

    // A stripped end without tinning reports none for it.
    section->tapRow(0);
    // The type is set after the tap here, so an explicit update() is needed before the editor can
    // take the stripped end into account.
    end->wireEnds[0]->termination->setType(TerminationType::stripped);
    update();
    typeInto(section->preparationEditor()->stripField(), u"6"_qs);
    EXPECT_EQ(preparations.back(), (PreparationReport{CableSide::b, 0, 6.0, std::nullopt}));
}

TEST_F(CableEndWireEndsSectionTest, TheEndpointNamesTheRunOnlyWhenItIsGiven) {
    const auto owned = MainPageController::createDefaultProject();
    project = owned.get();
    const auto run = owned->primaryCableRun();
    wires = run->cable()->wires;
    end = owned->endFor(CableSide::a);
    // Built directly and not through makeSection, which would replace the project's own wires and
    // end with fresh ones.
    section = std::make_unique<CableEndWireEndsSection>(arguments());
    EXPECT_EQ(section->preparationEditor()->releaseStatusBox(), nullptr);

    // The project alone is not enough for an endpoint. Once the run's id is given as well, an
    // update brings up the status box without a new section.
    cableRunId = run->id();
    update();
    ASSERT_NE(section->preparationEditor()->releaseStatusBox(), nullptr);
    EXPECT_EQ(section->preparationEditor()->arguments().endpoint,
              ConductorEndpointReference::cableCore(run->id(), wires[0]->id(), CableSide::a));
    // The project belongs to this test and the section holds a plain pointer to it, so the section
    // goes first.
    section.reset();
}

TEST_F(CableEndWireEndsSectionTest, LeavingAnOpenDraftByTappingAnotherRowCommitsItForItsOwnWire) {
    makeSection(3);
    section->activateWindow();
    // A field receives keyboard focus when its window is active. The commit on leaving depends on
    // real focus changes, so the test waits for that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(section.get()));
    typeInto(section->preparationEditor()->stripField(), u"4"_qs, false);
    ASSERT_TRUE(section->preparationEditor()->stripField()->hasFocus());
    // Moves the focus as a mouse press on the list would, before the tap is handled. The field is
    // left while row 0 is still selected, so the 4 is reported for wire 0 and not for the row
    // tapped.
    section->wireList()->setFocus(Qt::MouseFocusReason);
    section->tapRow(2);
    EXPECT_EQ(preparations, (std::vector<PreparationReport>{{CableSide::a, 0, 4.0, std::nullopt}}));

    // Going away with a focused draft reports nothing.
    typeInto(section->preparationEditor()->tinField(), u"1"_qs, false);
    ASSERT_TRUE(section->preparationEditor()->tinField()->hasFocus());
    // Destroying the section takes the focus away from the open draft, which must not pass for the
    // user leaving the field. The single report is still the one for the strip length.
    section.reset();
    EXPECT_EQ(preparations.size(), 1u);
}

// A picture of the section to look at.
VELTRION_FIXTURE_PICTURE(CableEndWireEndsSectionTest, cable_end_wire_ends) {
    ScopedCatalogue catalogue("en");
    const auto owned = MainPageController::createDefaultProject();
    project = owned.get();
    const auto run = owned->primaryCableRun();
    cableRunId = run->id();
    wires = run->cable()->wires;
    // The extra wire goes into the fixture's copy of the list, so the cable of the run keeps its
    // own number of wires.
    wires.push_back(std::make_shared<Wire>(basicWireColor(u"Green / Yellow"), 0, 0, 50, 50));
    end = owned->endFor(CableSide::a);
    // The end is brought to the new wire count before its wire ends are used, so that the added
    // wire has one too.
    end->synchronizeWithWireCount(wires.size());
    end->wireEnds[1]->termination->setType(TerminationType::tinned);
    // The tinning of 9 is longer than the strip of 6. The review registered below names this same
    // wire and side, so the picture is taken with the two lengths in disagreement.
    end->wireEnds[1]->stripLengthMm = 6.0;
    end->wireEnds[1]->tinningLengthMm = 9.0;
    end->wireEnds[2]->termination->setType(TerminationType::ringTerminal);
    owned->registerEngineeringReview(
        u"LEGACY_PREPARATION_LENGTH_CONFLICT"_qs, u"The stored strip and tinning lengths disagree."_qs,
        EngineeringReviewSource::cableCore(run->id(), wires[1]->id()),
        {.endpoint = ConductorEndpointReference::cableCore(run->id(), wires[1]->id(), CableSide::a)});
    // Set before arguments() reads it, so the section opens on the wire with the review.
    selected = 1;
    section = std::make_unique<CableEndWireEndsSection>(arguments());
    section->resize(380, 1100);
    section->show();
    // Left as an open draft, so the picture is taken while the field is being edited and nothing
    // is stored.
    typeInto(section->preparationEditor()->tinField(), u"12"_qs, false);
    QCoreApplication::processEvents();
    section->grab().save(folder.file(QStringLiteral("cable_end_wire_ends.png")));
    // The section goes before the project it points to, which this function owns.
    section.reset();
}

}  // namespace
}  // namespace veltrion
