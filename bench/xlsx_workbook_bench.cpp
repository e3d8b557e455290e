// The engineering workbook of the large benchmark project: the mapper, and
// the writer side by side with its floor, raw deflate (the writer's level)
// of the same XML parts taken from a written workbook.

#include "large_project_generator.h"
#include "zlib_floor.h"

#include "document/engineering_export_snapshot.h"
#include "export/engineering_xlsx_workbook_mapper.h"
#include "export/xlsx_openxml_writer.h"
#include "models/cable_project.h"
#include "project_io/project_zip_archive.h"

#include <benchmark/benchmark.h>

#include <limits>

namespace {

using namespace veltrion;

// The members initialise in the order they are declared, and each later one reads an earlier one:
// the snapshot needs the project, the workbook needs both. Reordering them would read members that
// do not exist yet.
struct MappedProject {
    std::unique_ptr<CableProject> project = bench::buildLargeProject();
    std::shared_ptr<const EngineeringExportSnapshot> snapshot =
        EngineeringExportSnapshotBuilder::buildWithTexts(*project);
    XlsxWorkbook workbook = EngineeringXlsxWorkbookMapper::buildWorkbook(
        *snapshot, LengthDisplaySystem::metric, *project, ExportTextCatalog::english(), WireGaugeDisplaySystem::metric);
};

// Built on the first call and then shared read-only by the benchmarks here. Each caller asks for
// it before its timed loop, so the one-off construction is not measured.
const MappedProject& mappedProject() {
    static const MappedProject mapped;
    return mapped;
}

void BM_XlsxMapper(benchmark::State& state) {
    const MappedProject& mapped = mappedProject();
    // The text catalogue is made once here, so the loop times the mapping without it.
    const ExportTextCatalog texts = ExportTextCatalog::english();
    for (auto _ : state) {
        auto workbook = EngineeringXlsxWorkbookMapper::buildWorkbook(
            *mapped.snapshot, LengthDisplaySystem::metric, *mapped.project, texts, WireGaugeDisplaySystem::metric);
        benchmark::DoNotOptimize(workbook.worksheets.data());
    }
}
BENCHMARK(BM_XlsxMapper)->Unit(benchmark::kMillisecond);

void BM_XlsxWriter(benchmark::State& state) {
    const XlsxWorkbook& workbook = mappedProject().workbook;
    qsizetype size = 0;
    for (auto _ : state) {
        const QByteArray bytes = XlsxOpenXmlWriter::write(workbook);
        // Overwritten in each iteration, so the counter shows the size of the last file written.
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.constData());
    }
    state.counters["fileBytes"] = static_cast<double>(size);
}
BENCHMARK(BM_XlsxWriter)->Unit(benchmark::kMillisecond);

// The floor: deflating the written parts, nothing else.
void BM_XlsxDeflateFloor(benchmark::State& state) {
    const ProjectZipArchive archive(XlsxOpenXmlWriter::write(mappedProject().workbook));
    std::vector<QByteArray> parts;
    qsizetype xmlBytes = 0;
    for (std::size_t i = 0; i < archive.entries().size(); ++i) {
        // The largest possible limit means no entry is refused for its size. An entry that yields
        // no content is kept as an empty part.
        parts.push_back(archive.readContent(i, std::numeric_limits<std::uint64_t>::max()).value_or(QByteArray()));
        // Sums the uncompressed sizes: parts of 1000 and 500 bytes give 1500. The writer's
        // fileBytes counter is the size of the finished file instead, so the two are not the same
        // measure.
        xmlBytes += parts.back().size();
    }
    for (auto _ : state)
        for (const QByteArray& part : parts) {
            // Each part gets its own deflate stream, as the entries of a ZIP file do.
            QByteArray deflated = bench::rawDeflate(part, 1);
            benchmark::DoNotOptimize(deflated.constData());
        }
    state.counters["xmlBytes"] = static_cast<double>(xmlBytes);
}
BENCHMARK(BM_XlsxDeflateFloor)->Unit(benchmark::kMillisecond);

}  // namespace
