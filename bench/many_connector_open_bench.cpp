// Opening a project of many small connectors, each with contacts and wire
// ends, at two sizes: the time per connector stays flat when the open
// grows linearly with the file. Each size is also measured against its
// floor, inflating and parsing the same manifest.

#include "zlib_floor.h"

#include "models/cable_project.h"
#include "project_io/project_json.h"
#include "project_io/v7/project_file_mapper_v7.h"
#include "project_io/velt_project_file_format.h"
#include "support/many_connector_project.h"

#include <benchmark/benchmark.h>

#include <QHash>

namespace {

using namespace veltrion;

// Both forms come from one project, so the open and its floor work on the same content: the whole
// project file, and its manifest alone as uncompressed UTF-8 text.
struct ManyConnectorFile {
    QByteArray bytes;
    QByteArray manifest;
};

// Builds the file on the first request for a size and keeps it for later ones. The reference
// points into the hash, where inserting another size may move entries, so use it only until the
// next call with a new size.
const ManyConnectorFile& manyConnectorFile(std::size_t connectorCount) {
    static QHash<std::size_t, ManyConnectorFile> files;
    if (!files.contains(connectorCount)) {
        const std::unique_ptr<CableProject> project = testing_support::buildManyConnectorProject(connectorCount);
        const VeltProjectFileFormat format;
        files.insert(connectorCount, {format.writeProject(*project),
                                      ProjectFileMapperV7::toFile(*project).file().encodeUtf8()});
    }
    return files[connectorCount];
}

void addPerConnector(benchmark::State& state, std::size_t connectorCount, const ManyConnectorFile& file) {
    state.counters["connectors"] = static_cast<double>(connectorCount);
    state.counters["fileBytes"] = static_cast<double>(file.bytes.size());
    state.counters["manifestBytes"] = static_cast<double>(file.manifest.size());
    // The rate is count times iterations over time, and inverting it gives seconds per connector:
    // 1000 connectors at 20 ms an iteration and 4000 at 80 ms both show 20 µs.
    state.counters["perConnector"] = benchmark::Counter(static_cast<double>(connectorCount),
                                                        benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}

void BM_OpenManyConnectors(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const ManyConnectorFile& file = manyConnectorFile(count);
    const VeltProjectFileFormat format;
    for (auto _ : state) {
        LoadedProjectFile loaded = format.readProject(file.bytes);
        benchmark::DoNotOptimize(loaded.project.get());
        // Destroying the project is kept out of the time; without the reset here, it would happen
        // at the end of the loop body with the clock running.
        state.PauseTiming();
        loaded.project.reset();
        state.ResumeTiming();
    }
    addPerConnector(state, count, file);
}
BENCHMARK(BM_OpenManyConnectors)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

void BM_FloorInflateAndParseManyConnectors(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const ManyConnectorFile& file = manyConnectorFile(count);
    const QByteArray deflated = bench::rawDeflate(file.manifest);
    for (auto _ : state) {
        // A raw deflate stream does not record its unpacked length, so the manifest's size is
        // passed along.
        const QByteArray bytes = bench::rawInflate(deflated, file.manifest.size());
        // The conversion to UTF-16 and the release of the parsed result are timed too.
        benchmark::DoNotOptimize(parseProjectJson(QString::fromUtf8(bytes)));
    }
    addPerConnector(state, count, file);
}
BENCHMARK(BM_FloorInflateAndParseManyConnectors)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace
