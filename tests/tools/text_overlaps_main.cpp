// Prints every text of a drawing sheet that covers another text, a wire, a
// dimension or a part it does not label, or that the sheet's edge or a
// clip cuts, one pair a line; pairs in which a note the user placed takes
// part are listed apart and do not count:
//   veltrion_text_overlaps <project file or manifest .json> [--language de] [--shown]
//   veltrion_text_overlaps --generated <wires> [--reversed] [--language de] [--shown]
//   veltrion_text_overlaps --enriched [--reversed] [--language de]
//   veltrion_text_overlaps --seeded <seed> [--count <n>] [--language de] [--shown]
//   veltrion_text_overlaps --random <seed> [--count <n>] [--jobs <n>] [--language de] [--shown]
// With --png <file> the sheet is drawn with every covered text framed, at
// --scale <s>, only the part --crop x,y,w,h (in the pairs' coordinates)
// when given. With --pdf <file> a project's drawing package (A3 sheet with title block
// and cross-section pages) is written too, to look at as printed.
// The project's sheet as printed (the drawing with its units note), or with
// --shown as shown on screen (without units note, with the title block when
// the project shows it). --generated builds the benchmarks' large project
// with that many cable wires, --enriched takes the benchmarks' 500-wire
// cable drawing with group sleeves; --reversed seats side B reversed.
// --seeded builds the small projects of the seeds <seed> to <seed> + n - 1
// (tests/support/seeded_projects.h), --random the random projects as wide
// as the model (tests/support/random_projects.h), and lists each sheet's
// findings under a line that names the seed, its shape and the language
// (sheets without findings are only counted); without --language each is
// drawn in English and in German. --jobs <n> lists that many projects at
// once, on threads of their own; the output is the same, in seed order.
// A long run can also be split over processes by seed ranges:
// scripts/list-random-sheets.sh <first> <count> [jobs] does so and adds up
// their counts. --png and --pdf take a single project (a count of 1), in
// English unless --language says otherwise.
// With --dimensions every dimension is listed too, with what each end of
// its line reaches (an extension line's far end, or the tick), then the
// dimensions standing more than three lanes off what they measure without
// an extension line to it and the leaders crossing a dimension.
// A list of seeds ends with the counts: sheets with covered text, the
// dimensions off what they measure and the leaders across a dimension
// with the sheets they are on, and the projects that could not be built
// or drawn. Exits with 0 when nothing is covered, 1 when something is, 2 on
// errors (a project of a list that could not be built or drawn among them).

#include "support/drawn_dimensions.h"
#include "support/random_projects.h"
#include "support/sample_project_container.h"
#include "support/seeded_projects.h"
#include "support/text_overlaps.h"

#include "document/export_text_catalog.h"
#include "document/professional_document_plan.h"
#include "enriched_cable_drawing.h"
#include "export/professional_drawing_pdf_renderer.h"
#include "large_project_generator.h"
#include "l10n/app_localizations.h"
#include "l10n/drawing_text_catalog.h"
#include "models/cable_project.h"
#include "painters/cable_painter.h"
#include "painters/cable_painter_factory.h"
#include "project_io/project_file_storage.h"
#include "project_io/project_zip_archive.h"
#include "project_io/velt_project_file_format.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextStream>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// A project file, or a bare manifest (the samples the project file tests
// read), packed as those tests pack it: the manifest and the assets it
// names, nothing else.
QByteArray projectBytes(const QString& path) {
    if (!path.endsWith(QStringLiteral(".json"))) return veltrion::readProjectFileBytes(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + path.toStdString());
    return veltrion::testing_support::sampleProjectContainer(file.readAll());
}

veltrion::ProjectDrawingRequest drawingRequestFor(const veltrion::CableProject& project,
                                                  const veltrion::DrawingTextCatalog& catalog, bool shown) {
    const veltrion::DrawingPresentationSettings& presentation = project.drawingPresentation;
    return {.catalog = catalog,
            .includeUnitsNote = !shown,
            .lengthDisplaySystem = veltrion::LengthDisplaySystem::metric,
            .showDimensionLabels = presentation.showDimensionLabels,
            .showStripTinningLengths = presentation.showStripTinningLengths,
            .wireLabelMode = presentation.wireLabelMode};
}

std::shared_ptr<const veltrion::ProductionDrawingPainter> drawingStackFor(const veltrion::CableProject& project,
                                                                          const veltrion::DrawingTextCatalog& catalog,
                                                                          bool shown) {
    const veltrion::ProjectDrawingRequest request = drawingRequestFor(project, catalog, shown);
    return shown ? veltrion::createDrawingCompositionPainter(project, request, nullptr, QSizeF(1600, 1000))
                 : veltrion::createProjectDrawingPainter(project, request);
}

// What the lister found on one sheet of a project made from a seed.
struct ListedSheet {
    QString header;
    QStringList findings;
    bool covered = false;
    qsizetype floating = 0;
    qsizetype leaders = 0;
    bool failed = false;
};

// The sheets of one project, one per language, each with its pairs and,
// under `dimensions`, the dimensions off what they measure and the leaders
// crossing one. A project the generator or the drawing fails on is one
// failed sheet that says why.
std::vector<ListedSheet> listProject(const std::function<std::unique_ptr<veltrion::CableProject>()>& build,
                                     const QString& description,
                                     const std::vector<std::pair<QString, veltrion::DrawingTextCatalog>>& catalogs,
                                     bool shown, bool dimensions) {
    using namespace veltrion;
    std::vector<ListedSheet> sheets;
    std::unique_ptr<CableProject> project;
    try {
        project = build();
    } catch (const std::exception& error) {
        sheets.push_back({description, {QStringLiteral("the project could not be built: ") + QString::fromUtf8(error.what())},
                          false, 0, 0, true});
        return sheets;
    }
    for (const auto& [language, catalog] : catalogs) {
        ListedSheet sheet{description + QStringLiteral(" (") + language + u')', {}, false, 0, 0, false};
        try {
            const auto stack = drawingStackFor(*project, catalog, shown);
            if (!stack) continue;
            if (const auto cable = primaryCablePainterOf(stack); cable && cable->recordingError()) {
                sheet.failed = true;
                sheet.findings << QStringLiteral("the cable drawing failed: ") + *cable->recordingError();
                sheets.push_back(std::move(sheet));
                continue;
            }
            const testing_support::RecordedSheet recorded = testing_support::recordedSheet(stack);
            const auto covered =
                testing_support::drawingOverlaps(testing_support::textOverlaps(recorded.operations, recorded.sheet));
            for (const auto& overlap : covered) sheet.findings << testing_support::describeTextOverlap(overlap);
            sheet.covered = !covered.empty();
            if (dimensions) {
                const auto drawn = testing_support::drawnDimensions(recorded.operations);
                const QStringList floating = testing_support::floatingDimensions(drawn, recorded.operations);
                const QStringList leaders = testing_support::leadersAcrossDimensions(drawn, recorded.operations);
                sheet.floating = floating.size();
                sheet.leaders = leaders.size();
                sheet.findings << floating << leaders;
            }
        } catch (const std::exception& error) {
            sheet.failed = true;
            sheet.findings << QStringLiteral("the drawing could not be listed: ") + QString::fromUtf8(error.what());
        }
        sheets.push_back(std::move(sheet));
    }
    return sheets;
}

// The projects of the seeds `first` to `first` + `count` - 1 in the given
// languages, on `jobs` threads (the drawing is made and recorded on any
// thread), printed in seed order: under a line naming the seed, what its
// project holds and the language, the findings of each sheet that has
// some; then the counts. Answers 0 when nothing is covered, 1 when
// something is, 2 when a project could not be built or drawn.
int listProjects(std::uint32_t first, int count, const QStringList& languages, bool shown, bool dimensions, int jobs,
                 const std::function<std::unique_ptr<veltrion::CableProject>(std::uint32_t)>& build,
                 const std::function<QString(std::uint32_t)>& describe, QTextStream& out) {
    using namespace veltrion;
    std::vector<std::pair<QString, DrawingTextCatalog>> catalogs;
    for (const QString& language : languages)
        catalogs.emplace_back(language, DrawingTextCatalog::fromLocalizations(lookupAppLocalizations(language)));
    int sheets = 0;
    int coveredSheets = 0;
    int floatingSheets = 0;
    int leaderSheets = 0;
    int failedSheets = 0;
    qsizetype floatingCount = 0;
    qsizetype leaderCount = 0;
    const auto print = [&](const std::vector<ListedSheet>& listed) {
        for (const ListedSheet& sheet : listed) {
            ++sheets;
            coveredSheets += sheet.covered ? 1 : 0;
            floatingSheets += sheet.floating > 0 ? 1 : 0;
            leaderSheets += sheet.leaders > 0 ? 1 : 0;
            failedSheets += sheet.failed ? 1 : 0;
            floatingCount += sheet.floating;
            leaderCount += sheet.leaders;
            if (sheet.findings.isEmpty()) continue;
            out << sheet.header << '\n';
            for (const QString& line : sheet.findings) out << "  " << line << '\n';
        }
        out.flush();
    };
    // Each thread takes the next seed; the results are printed in seed
    // order as soon as those before them are. The threads are the lister's
    // own, not the worker pool's: the drawing hands its own work to the
    // pool (measuring wires, releasing what a painter kept), which a pool
    // busy with whole projects would leave no thread for.
    std::vector<std::optional<std::vector<ListedSheet>>> results(static_cast<std::size_t>(count));
    std::atomic<int> next{0};
    std::mutex printing;
    std::size_t printed = 0;
    const auto work = [&] {
        for (int i = next++; i < count; i = next++) {
            const auto seed = static_cast<std::uint32_t>(first + static_cast<std::uint32_t>(i));
            std::vector<ListedSheet> listed =
                listProject([&] { return build(seed); }, describe(seed), catalogs, shown, dimensions);
            const std::lock_guard lock(printing);
            results[static_cast<std::size_t>(i)] = std::move(listed);
            for (; printed < results.size() && results[printed]; ++printed) {
                print(*results[printed]);
                results[printed]->clear();
            }
        }
    };
    std::vector<std::thread> helpers;
    for (int j = 1; j < std::min(jobs, count); ++j) helpers.emplace_back(work);
    work();
    for (std::thread& helper : helpers) helper.join();

    out << coveredSheets << " of " << sheets << " sheet(s) with covered text\n";
    if (dimensions) {
        out << floatingCount << " dimension(s) off what they measure without an extension line to it, on "
            << floatingSheets << " sheet(s)\n";
        out << leaderCount << " leader(s) across a dimension, on " << leaderSheets << " sheet(s)\n";
    }
    if (failedSheets > 0) out << failedSheets << " project sheet(s) not drawn\n";
    if (failedSheets > 0) return 2;
    return coveredSheets == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    QString path;
    QString language;
    int generatedWires = 0;
    std::optional<std::uint32_t> seed;
    std::optional<std::uint32_t> randomSeed;
    int count = 1;
    int jobs = 1;
    bool enriched = false;
    bool reversed = false;
    bool shown = false;
    bool dimensions = false;
    QString picture;
    QString pdf;
    double scale = 1;
    std::optional<QRectF> crop;
    bool valid = true;
    for (qsizetype i = 0; i < arguments.size() && valid; ++i) {
        const QString& argument = arguments[i];
        if (argument == QStringLiteral("--language") && i + 1 < arguments.size()) {
            language = arguments[++i];
        } else if (argument == QStringLiteral("--generated") && i + 1 < arguments.size()) {
            generatedWires = arguments[++i].toInt();
            valid = generatedWires > 0 && generatedWires % 2 == 0;
        } else if (argument == QStringLiteral("--seeded") && i + 1 < arguments.size()) {
            bool number = false;
            seed = arguments[++i].toUInt(&number);
            valid = number;
        } else if (argument == QStringLiteral("--random") && i + 1 < arguments.size()) {
            bool number = false;
            randomSeed = arguments[++i].toUInt(&number);
            valid = number;
        } else if (argument == QStringLiteral("--count") && i + 1 < arguments.size()) {
            count = arguments[++i].toInt();
            valid = count > 0;
        } else if (argument == QStringLiteral("--jobs") && i + 1 < arguments.size()) {
            jobs = arguments[++i].toInt();
            valid = jobs > 0 && jobs <= 256;
        } else if (argument == QStringLiteral("--enriched")) {
            enriched = true;
        } else if (argument == QStringLiteral("--reversed")) {
            reversed = true;
        } else if (argument == QStringLiteral("--png") && i + 1 < arguments.size()) {
            picture = arguments[++i];
        } else if (argument == QStringLiteral("--pdf") && i + 1 < arguments.size()) {
            pdf = arguments[++i];
        } else if (argument == QStringLiteral("--scale") && i + 1 < arguments.size()) {
            scale = arguments[++i].toDouble();
            valid = scale > 0 && scale <= 8;
        } else if (argument == QStringLiteral("--crop") && i + 1 < arguments.size()) {
            const QStringList parts = arguments[++i].split(u',');
            bool numbers = parts.size() == 4;
            std::array<double, 4> values{};
            for (qsizetype p = 0; numbers && p < 4; ++p) values[static_cast<std::size_t>(p)] = parts[p].toDouble(&numbers);
            valid = numbers && values[2] > 0 && values[3] > 0;
            if (valid) crop = QRectF(values[0], values[1], values[2], values[3]);
        } else if (argument == QStringLiteral("--shown")) {
            shown = true;
        } else if (argument == QStringLiteral("--dimensions")) {
            dimensions = true;
        } else if (path.isEmpty() && !argument.startsWith(u'-')) {
            path = argument;
        } else {
            valid = false;
        }
    }
    const int sources = (path.isEmpty() ? 0 : 1) + (generatedWires > 0 ? 1 : 0) + (enriched ? 1 : 0) + (seed ? 1 : 0) +
                        (randomSeed ? 1 : 0);
    const bool pictures = !picture.isEmpty() || !pdf.isEmpty();
    const bool seeds = seed || randomSeed;
    if (!valid || sources != 1 || (enriched && !pdf.isEmpty()) || (count > 1 && (!seeds || pictures))) {
        err << "usage: veltrion_text_overlaps <project file> | --generated <even wire count> | --enriched\n"
               "       | --seeded <seed> [--count <n>] | --random <seed> [--count <n>] [--jobs <n>]\n"
               "       [--reversed] [--language en|de] [--shown] [--png <file> [--scale <s>] [--crop x,y,w,h]]\n"
               "       [--pdf <file>] [--dimensions]\n";
        return 2;
    }
    using namespace veltrion;
    try {
        if (seeds && (count > 1 || language.isEmpty()) && !pictures) {
            const QStringList languages =
                language.isEmpty() ? QStringList{QStringLiteral("en"), QStringLiteral("de")} : QStringList{language};
            if (randomSeed) {
                return listProjects(*randomSeed, count, languages, shown, dimensions, jobs,
                                    testing_support::buildRandomProject, testing_support::describeRandomProject, out);
            }
            return listProjects(*seed, count, languages, shown, dimensions, jobs, testing_support::buildSeededProject,
                                testing_support::describeSeededProject, out);
        }
        if (language.isEmpty()) language = QStringLiteral("en");
        const DrawingTextCatalog catalog = DrawingTextCatalog::fromLocalizations(lookupAppLocalizations(language));
        std::shared_ptr<const ProductionDrawingPainter> stack;
        if (enriched) {
            stack = std::make_shared<CablePainter>(bench::enrichedDrawingValues(
                true, reversed ? bench::SideBSeating::reversed : bench::SideBSeating::inOrder, catalog));
        } else {
            std::unique_ptr<CableProject> project;
            if (generatedWires > 0) {
                project = bench::buildLargeProject(
                    {.cableWires = static_cast<std::size_t>(generatedWires), .sideBReversed = reversed});
            } else if (seed) {
                project = testing_support::buildSeededProject(*seed);
            } else if (randomSeed) {
                project = testing_support::buildRandomProject(*randomSeed);
            } else {
                project = VeltProjectFileFormat().readProject(projectBytes(path)).project;
            }
            const ProjectDrawingRequest request = drawingRequestFor(*project, catalog, shown);
            stack = drawingStackFor(*project, catalog, shown);
            if (!pdf.isEmpty() && stack) {
                const ExportTextCatalog texts = ExportTextCatalog::fromLocalizations(lookupAppLocalizations(language));
                const ProfessionalDocumentExportSettings settings{.format = ProfessionalSheetFormat::a3Landscape,
                                                                  .includeTitleBlock = true,
                                                                  .includeCableCrossSection = true,
                                                                  .texts = texts};
                ProjectDrawingRequest printedRequest = request;
                printedRequest.includeUnitsNote = true;
                const auto printed = shown ? createProjectDrawingPainter(*project, printedRequest) : stack;
                QFuture<ProfessionalDrawingPdfResult> future = ProfessionalDrawingPdfRenderer().renderPackageToPdf(
                    LengthDisplaySystem::metric, printed, *project, settings, project->titleBlockSize,
                    WireGaugeDisplaySystem::metric);
                future.waitForFinished();
                QFile file(pdf);
                if (!file.open(QIODevice::WriteOnly) || file.write(future.result().bytes) < 0)
                    throw std::runtime_error("cannot write " + pdf.toStdString());
            }
        }
        if (!stack) {
            out << "The project has no drawing.\n";
            return 0;
        }
        if (const auto cable = primaryCablePainterOf(stack); cable && cable->recordingError()) {
            err << "veltrion_text_overlaps: the cable drawing failed: " << *cable->recordingError() << '\n';
            return 2;
        }
        const testing_support::RecordedSheet recorded = testing_support::recordedSheet(stack);
        const auto all = testing_support::textOverlaps(recorded.operations, recorded.sheet);
        const auto drawing = testing_support::drawingOverlaps(all);
        const auto notes = testing_support::userNoteOverlaps(all);
        for (const auto& overlap : drawing) out << testing_support::describeTextOverlap(overlap) << '\n';
        out << drawing.size() << " covered text(s)\n";
        if (!notes.empty()) {
            out << "Where notes placed by the user take part:\n";
            for (const auto& overlap : notes) out << "  " << testing_support::describeTextOverlap(overlap) << '\n';
        }
        if (dimensions) {
            const auto drawn = testing_support::drawnDimensions(recorded.operations);
            const auto reaches = testing_support::dimensionEndReaches(drawn, recorded.operations);
            for (std::size_t i = 0; i < drawn.size(); ++i) {
                out << testing_support::describeDimensionReach(drawn[i], reaches[i]) << '\n';
            }
            const QStringList floating = testing_support::floatingDimensions(drawn, recorded.operations);
            out << floating.size() << " dimension(s) off what they measure without an extension line to it\n";
            for (const QString& line : floating) out << "  " << line << '\n';
            const QStringList leaders = testing_support::leadersAcrossDimensions(drawn, recorded.operations);
            out << leaders.size() << " leader(s) across a dimension\n";
            for (const QString& line : leaders) out << "  " << line << '\n';
        }
        if (!picture.isEmpty()) {
            // The sheet with every covered text framed in red and what
            // covers it in blue.
            // A crop is given in the sheet's coordinates, as the pairs are.
            const QRectF sheetBounds = stack->productionVisualBounds();
            const QRectF bounds =
                crop ? crop->translated(sheetBounds.topLeft() - recorded.sheet.topLeft()).intersected(sheetBounds)
                     : sheetBounds;
            QImage image((bounds.size() * scale).toSize() + QSize(1, 1), QImage::Format_ARGB32);
            image.fill(Qt::white);
            QPainter canvas(&image);
            canvas.setRenderHint(QPainter::Antialiasing);
            canvas.scale(scale, scale);
            canvas.translate(-bounds.topLeft());
            stack->paintProductionLogical(canvas);
            canvas.translate(sheetBounds.topLeft() - recorded.sheet.topLeft());
            canvas.setBrush(Qt::NoBrush);
            for (const auto& overlap : drawing) {
                canvas.setPen(QPen(Qt::blue, 0.5));
                canvas.drawRect(overlap.otherBounds);
                canvas.setPen(QPen(Qt::red, 1));
                canvas.drawRect(overlap.textBounds);
            }
            canvas.end();
            if (!image.save(picture)) err << "veltrion_text_overlaps: cannot write " << picture << '\n';
        }
        return drawing.empty() ? 0 : 1;
    } catch (const std::exception& error) {
        err << "veltrion_text_overlaps: " << error.what() << '\n';
        return 2;
    }
}
