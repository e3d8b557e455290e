// Saving and opening the large project as a project file, against the
// floor of bare zlib and one JSON parse on the same manifest bytes:
// - save path: map the project, make the manifest text, build the
//   container; compare with deflating the manifest (level 1);
// - open path: read the container, parse and check the manifest, map it
//   back to a project; compare with inflating plus parsing the manifest.
// Also the unsaved-changes snapshot, taken after every edit.

#include "large_project_generator.h"
#include "zlib_floor.h"

#include "models/cable_project.h"
#include "project_io/project_json.h"
#include "project_io/project_persistence_snapshot.h"
#include "project_io/v7/project_file_mapper_v7.h"
#include "project_io/velt_project_file_format.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace veltrion;

const CableProject& project() {
    static const std::unique_ptr<CableProject> instance = bench::buildLargeProject();
    return *instance;
}

const QString& manifestText() {
    static const QString text = ProjectFileMapperV7::toFile(project()).file().encode();
    return text;
}

const QByteArray& manifestBytes() {
    static const QByteArray bytes = manifestText().toUtf8();
    return bytes;
}

const QByteArray& projectFile() {
    static const QByteArray bytes = VeltProjectFileFormat().writeProject(project());
    return bytes;
}

void addSizes(benchmark::State& state) {
    state.counters["manifestBytes"] = static_cast<double>(manifestBytes().size());
    state.counters["fileBytes"] = static_cast<double>(projectFile().size());
}

void BM_FloorDeflateManifest(benchmark::State& state) {
    addSizes(state);
    for (auto _ : state) benchmark::DoNotOptimize(bench::rawDeflate(manifestBytes()));
}
BENCHMARK(BM_FloorDeflateManifest)->Unit(benchmark::kMillisecond);

void BM_FloorInflateManifest(benchmark::State& state) {
    const QByteArray deflated = bench::rawDeflate(manifestBytes());
    for (auto _ : state) benchmark::DoNotOptimize(bench::rawInflate(deflated, manifestBytes().size()));
}
BENCHMARK(BM_FloorInflateManifest)->Unit(benchmark::kMillisecond);

void BM_FloorParseManifest(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(parseProjectJson(manifestText()));
}
BENCHMARK(BM_FloorParseManifest)->Unit(benchmark::kMillisecond);

void BM_FloorInflateAndParseManifest(benchmark::State& state) {
    const QByteArray deflated = bench::rawDeflate(manifestBytes());
    for (auto _ : state) {
        const QByteArray bytes = bench::rawInflate(deflated, manifestBytes().size());
        benchmark::DoNotOptimize(parseProjectJson(QString::fromUtf8(bytes)));
    }
}
BENCHMARK(BM_FloorInflateAndParseManifest)->Unit(benchmark::kMillisecond);

void BM_ManifestText(benchmark::State& state) {
    project();
    for (auto _ : state) benchmark::DoNotOptimize(ProjectFileMapperV7::toFile(project()).file().encode());
}
BENCHMARK(BM_ManifestText)->Unit(benchmark::kMillisecond);

// The manifest bytes as saves and snapshots make them: the mapping written
// straight to text. Checked once against the text of the document.
void BM_ManifestBytes(benchmark::State& state) {
    const ProjectFileBundleV7 bundle = ProjectFileMapperV7::toFile(project());
    if (bundle.file().encodeUtf8() != encodeProjectJsonUtf8(bundle.file().toJson())) {
        state.SkipWithError("the manifest written straight differs from the text of its document");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(ProjectFileMapperV7::toFile(project()).file().encodeUtf8());
}
BENCHMARK(BM_ManifestBytes)->Unit(benchmark::kMillisecond);

// Its second stage alone: the mapped manifest written to text.
void BM_ManifestWriting(benchmark::State& state) {
    const ProjectFileBundleV7 bundle = ProjectFileMapperV7::toFile(project());
    for (auto _ : state) benchmark::DoNotOptimize(bundle.file().encodeUtf8());
}
BENCHMARK(BM_ManifestWriting)->Unit(benchmark::kMillisecond);

// The stages of the manifest text: the format-7 mapping, and, for
// comparison, a JSON document of it and the text of that document.
void BM_ManifestMapping(benchmark::State& state) {
    project();
    for (auto _ : state) benchmark::DoNotOptimize(ProjectFileMapperV7::toFile(project()));
}
BENCHMARK(BM_ManifestMapping)->Unit(benchmark::kMillisecond);

void BM_ManifestDocument(benchmark::State& state) {
    const ProjectFileBundleV7 bundle = ProjectFileMapperV7::toFile(project());
    for (auto _ : state) benchmark::DoNotOptimize(bundle.file().toJson());
}
BENCHMARK(BM_ManifestDocument)->Unit(benchmark::kMillisecond);

void BM_ManifestSerialisation(benchmark::State& state) {
    const nlohmann::ordered_json document = ProjectFileMapperV7::toFile(project()).file().toJson();
    for (auto _ : state) benchmark::DoNotOptimize(encodeProjectJsonUtf8(document));
}
BENCHMARK(BM_ManifestSerialisation)->Unit(benchmark::kMillisecond);

void BM_SaveToBytes(benchmark::State& state) {
    addSizes(state);
    const VeltProjectFileFormat format;
    for (auto _ : state) benchmark::DoNotOptimize(format.writeProject(project()));
}
BENCHMARK(BM_SaveToBytes)->Unit(benchmark::kMillisecond);

void BM_DecodeLargeProjectContainer(benchmark::State& state) {
    projectFile();
    for (auto _ : state) benchmark::DoNotOptimize(projectContainerCodec().decodeVersioned(projectFile()));
}
BENCHMARK(BM_DecodeLargeProjectContainer)->Unit(benchmark::kMillisecond);

void BM_OpenFromBytes(benchmark::State& state) {
    addSizes(state);
    const VeltProjectFileFormat format;
    for (auto _ : state) {
        LoadedProjectFile loaded = format.readProject(projectFile());
        benchmark::DoNotOptimize(loaded.project.get());
        state.PauseTiming();
        loaded.project.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenFromBytes)->Unit(benchmark::kMillisecond);

void BM_SnapshotCapture(benchmark::State& state) {
    project();
    for (auto _ : state) benchmark::DoNotOptimize(ProjectPersistenceSnapshot::capture(project()));
}
BENCHMARK(BM_SnapshotCapture)->Unit(benchmark::kMillisecond);

}  // namespace
