// The container's share of saving and opening a project: zlib on the bare
// manifest text is the floor that the whole save path is compared against;
// the container adds the ZIP layer, the limits and the entry checks.

#include "project_io/project_json.h"
#include "project_io/project_zip_archive.h"
#include "project_io/velt_container_codec.h"
#include "zlib_floor.h"

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <random>
#include <string>

namespace {

using namespace veltrion;
using nlohmann::ordered_json;
using bench::rawDeflate;
using bench::rawInflate;

const QString logoPath = QStringLiteral("assets/company-logo.png");

// "prefix_n". Built by appending: GCC 12 warns falsely (-Wrestrict) about
// a literal prepended to a temporary string.
std::string numbered(const char* prefix, int number) {
    std::string text(prefix);
    text += std::to_string(number);
    return text;
}

// About 1 MB of compact JSON shaped like a manifest: cable runs with wires,
// ends and lengths, with the repetition of real projects.
const QString& manifestText() {
    static const QString text = [] {
        ordered_json runs = ordered_json::array();
        for (int run = 0; run < 120; ++run) {
            ordered_json wires = ordered_json::array();
            for (int wire = 0; wire < 48; ++wire)
                wires.push_back({{"id", numbered("wire_", run * 48 + wire + 1)},
                                 {"label", numbered("W", wire + 1)},
                                 {"color", {{"name", "Red"}, {"argb", {4294901760u}}}},
                                 {"crossSectionMm2", 0.25 + wire % 4 * 0.25},
                                 {"lengthMm", 1250.0 + run * 10 + wire},
                                 {"termination", {{"type", "crimpContact"}, {"stripLengthMm", 4.5}}}});
            runs.push_back({{"id", numbered("cableRun_", run + 1)},
                            {"cable", {{"id", numbered("cable_", run + 1)}, {"wires", wires}}},
                            {"ends", {{"left", {{"connectorId", nullptr}}}, {"right", {{"connectorId", nullptr}}}}}});
        }
        const ordered_json manifest{{"format", "veltrion-project"},
                                    {"formatVersion", 7},
                                    {"application", "Veltrion"},
                                    {"project", {{"cableRuns", runs}, {"logo", logoPath.toStdString()}}}};
        return encodeProjectJson(manifest);
    }();
    return text;
}

const QByteArray& manifestBytes() {
    static const QByteArray bytes = manifestText().toUtf8();
    return bytes;
}

// 200 KB that do not compress, like the bytes of a PNG image.
const QByteArray& logoBytes() {
    static const QByteArray bytes = [] {
        QByteArray data(200 * 1024, '\0');
        std::mt19937 random(7);
        for (char& byte : data) byte = static_cast<char>(random() & 0xFF);
        return data;
    }();
    return bytes;
}

// The container with a format-7 reader that only names the logo, so that
// decoding measures the container and its one JSON parse of the manifest.
struct BenchManifest {};

const VeltContainerCodec& codec() {
    static const VeltContainerCodec instance = [] {
        VeltContainerCodecOptions options;
        options.envelopeReaders[6] = makeProjectEnvelopeReader<7, BenchManifest>(
            [](const ProjectManifestInput&) { return BenchManifest{}; },
            [](const BenchManifest&) { return std::optional<QString>(logoPath); });
        return VeltContainerCodec(std::move(options));
    }();
    return instance;
}

const QByteArray& container() {
    static const QByteArray bytes =
        codec().encodeContainer(manifestText(), logoPath, ProjectAssetMap{{logoPath, logoBytes()}});
    return bytes;
}

void setBytes(benchmark::State& state, qsizetype bytesPerIteration) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytesPerIteration);
}

void BM_ZlibDeflateManifest(benchmark::State& state) {
    manifestBytes();  // built once, outside the timing
    for (auto _ : state) benchmark::DoNotOptimize(rawDeflate(manifestBytes()));
    setBytes(state, manifestBytes().size());
    state.counters["compressed"] = static_cast<double>(rawDeflate(manifestBytes()).size());
}
BENCHMARK(BM_ZlibDeflateManifest)->Unit(benchmark::kMicrosecond);

void BM_ZlibInflateManifest(benchmark::State& state) {
    const QByteArray deflated = rawDeflate(manifestBytes());
    for (auto _ : state) benchmark::DoNotOptimize(rawInflate(deflated, manifestBytes().size()));
    setBytes(state, manifestBytes().size());
}
BENCHMARK(BM_ZlibInflateManifest)->Unit(benchmark::kMicrosecond);

void BM_EncodeContainer(benchmark::State& state) {
    const ProjectAssetMap assets{{logoPath, logoBytes()}};
    for (auto _ : state) benchmark::DoNotOptimize(codec().encodeContainer(manifestText(), logoPath, assets));
    setBytes(state, manifestBytes().size() + logoBytes().size());
    state.counters["container"] = static_cast<double>(container().size());
}
BENCHMARK(BM_EncodeContainer)->Unit(benchmark::kMicrosecond);

void BM_ReadZipLayer(benchmark::State& state) {
    for (auto _ : state) {
        const ProjectZipArchive archive(container());
        benchmark::DoNotOptimize(archive.readContent(0, archive.entries()[0].declaredSize));
        benchmark::DoNotOptimize(archive.readContent(1, archive.entries()[1].declaredSize));
    }
    setBytes(state, manifestBytes().size() + logoBytes().size());
}
BENCHMARK(BM_ReadZipLayer)->Unit(benchmark::kMicrosecond);

void BM_DecodeContainerOfManifestAndLogo(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(codec().decodeVersioned(container()));
    setBytes(state, manifestBytes().size() + logoBytes().size());
}
BENCHMARK(BM_DecodeContainerOfManifestAndLogo)->Unit(benchmark::kMicrosecond);

}  // namespace
