#include "import/company_logo_stream_reads.h"

#include "import/company_logo_importer.h"
#include "utils/shared_indices.h"
#include "utils/worker_pools.h"

#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>  // before jpeglib.h, which uses FILE
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <optional>
#include <vector>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

extern "C" {
#include <jerror.h>
#include <jpeglib.h>
#include <png.h>
#include <zlib.h>
}

// The libraries report errors by jumping back to the function that set
// the jump. Nothing with a destructor lives between the jump and its
// target: the two decoding functions below are plain C in C++ syntax, and
// the hooks the libraries call hold only plain data.

namespace veltrion {

namespace {

bool stopRequested(const std::function<bool()>& stopped) { return stopped && stopped(); }

// Memory handed out already zeroed, for a whole-image coefficient array.
struct LogoZeroedRegion {
    void* base = nullptr;
    std::size_t bytes = 0;
};

// Zeroed memory of at least `bytes`, advised for 2 MB pages; null when
// there is none. Fresh pages come zeroed from the kernel, so nothing is
// filled, and a few large pages cost a fraction of the first touches of
// tens of thousands of small ones.
void* takeZeroedRegion(std::size_t bytes, LogoZeroedRegion& region) {
#ifdef Q_OS_LINUX
    constexpr std::size_t largePage = std::size_t{2} << 20;
    // Room to start on a large page's boundary.
    const std::size_t mapped = (bytes + 2 * largePage - 1) / largePage * largePage;
    void* base = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) return nullptr;
    // Only advice: refused, the pages are ordinary ones.
    madvise(base, mapped, MADV_HUGEPAGE);
    region = {base, mapped};
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(base);
    return reinterpret_cast<void*>((address + largePage - 1) / largePage * largePage);
#else
    void* memory = std::calloc(bytes, 1);
    if (memory) region = {memory, bytes};
    return memory;
#endif
}

// Memory of a coefficient array in use: from its first block to its last.
struct LogoUsedMemory {
    char* begin;
    char* end;
};

// Threads that fault in the pages of the coefficient arrays while the
// decoder begins. Fresh pages are cleared by the kernel as they are first
// touched, which on some virtual machines costs a third to a half of the
// decoding of a dense photograph's coefficients; a few threads that take
// that clearing a large page at a time, in the order the decoder's first
// scan reaches them, leave the decoder little of it. They only ask the
// kernel for the pages (never touching their contents, which the decoder
// is writing); a kernel without that request leaves it all to the
// decoder. The reader holds it through a pointer, so that the frame the
// library jumps back to keeps only plain data.
struct LogoPageFaulting {
    explicit LogoPageFaulting(std::vector<LogoUsedMemory> taken) : chunks(std::move(taken)), next(chunks.size()) {}

    // Large pages, ordered by how far into its array each begins, so that
    // the arrays are covered at the pace the decoder walks them all.
    const std::vector<LogoUsedMemory> chunks;
    SharedIndices next;
    std::optional<WorkerHelpers> helpers;
};

void faultInChunks(LogoPageFaulting* faulting) {
#if defined(Q_OS_LINUX) && defined(MADV_POPULATE_WRITE)
    faulting->next.work([faulting](std::size_t at) {
        const LogoUsedMemory chunk = faulting->chunks[at];
        // Refused (a kernel without the request): the decoder faults them,
        // and no helper asks again.
        if (madvise(chunk.begin, std::size_t(chunk.end - chunk.begin), MADV_POPULATE_WRITE) != 0)
            faulting->next.stop();
    });
#else
    Q_UNUSED(faulting);
#endif
}

// Starts the threads over the arrays' memory; null when too little memory
// is taken to be worth them or none can be started.
LogoPageFaulting* startFaultingIn(const LogoUsedMemory* used, int count) noexcept {
#if defined(Q_OS_LINUX) && defined(MADV_POPULATE_WRITE)
    constexpr std::size_t largePage = std::size_t{2} << 20;
    // Below this the decoder's own first touches cost little.
    constexpr std::size_t worthBytes = std::size_t{16} << 20;
    std::size_t total = 0;
    for (int i = 0; i < count; ++i) total += std::size_t(used[i].end - used[i].begin);
    if (total < worthBytes) return nullptr;
    LogoPageFaulting* faulting = nullptr;
    try {
        struct Placed {
            double fraction;
            LogoUsedMemory chunk;
        };
        std::vector<Placed> placed;
        placed.reserve(total / largePage + std::size_t(count) * 2);
        for (int i = 0; i < count; ++i) {
            const double bytes = double(used[i].end - used[i].begin);
            for (char* at = used[i].begin; at < used[i].end; at += largePage)
                placed.push_back({double(at - used[i].begin) / bytes,
                                  {at, std::min(at + largePage, used[i].end)}});
        }
        std::stable_sort(placed.begin(), placed.end(),
                         [](const Placed& a, const Placed& b) { return a.fraction < b.fraction; });
        std::vector<LogoUsedMemory> chunks;
        chunks.reserve(placed.size());
        for (const Placed& p : placed) chunks.push_back(p.chunk);
        faulting = new LogoPageFaulting(std::move(chunks));
        faulting->helpers.emplace(3, [faulting] { faultInChunks(faulting); });
        return faulting;
    } catch (...) {
        // No memory or no thread: whatever started is stopped, and the
        // decoder faults the pages in.
        if (faulting) {
            faulting->next.stop();
            faulting->helpers.reset();
            delete faulting;
        }
        return nullptr;
    }
#else
    Q_UNUSED(used);
    Q_UNUSED(count);
    return nullptr;
#endif
}

// Waits for the threads, if any, before the memory they fault in is given back.
void stopFaultingIn(LogoPageFaulting*& faulting) noexcept {
    if (!faulting) return;
    faulting->next.stop();
    faulting->helpers.reset();
    delete faulting;
    faulting = nullptr;
}

void releaseZeroedRegion(LogoZeroedRegion& region) {
    if (!region.base) return;
#ifdef Q_OS_LINUX
    munmap(region.base, region.bytes);
#else
    std::free(region.base);
#endif
    region = {};
}

// One whole-image coefficient array the decompressor asked for, standing
// in for the library's own (which it only ever reaches through the memory
// manager's methods). Its rows are all in memory, zeroed when taken.
struct LogoCoefficientArray {
    JBLOCKARRAY rows;
    JDIMENSION rowCount;
    JDIMENSION blocksPerRow;
    JDIMENSION maxAccess;
    JDIMENSION firstUndefinedRow;
    LogoZeroedRegion region;
};

// The decompressor's memory manager as this reader changes it: the
// library's methods, and the coefficient arrays taken over from it. At
// most one array a component is asked for.
struct LogoJpegMemory {
    jpeg_memory_mgr library;
    LogoCoefficientArray arrays[MAX_COMPONENTS];
    int arrayCount;
    LogoPageFaulting* faulting;
};

LogoJpegMemory& logoJpegMemory(j_common_ptr cinfo) { return *static_cast<LogoJpegMemory*>(cinfo->client_data); }

LogoCoefficientArray* ownCoefficientArray(j_common_ptr cinfo, jvirt_barray_ptr array) {
    LogoJpegMemory& memory = logoJpegMemory(cinfo);
    for (int i = 0; i < memory.arrayCount; ++i)
        if (reinterpret_cast<jvirt_barray_ptr>(&memory.arrays[i]) == array) return &memory.arrays[i];
    return nullptr;
}

void releaseCoefficientArrays(LogoJpegMemory& memory) {
    stopFaultingIn(memory.faulting);
    for (int i = 0; i < memory.arrayCount; ++i) releaseZeroedRegion(memory.arrays[i].region);
    memory.arrayCount = 0;
}

jvirt_barray_ptr logoRequestCoefficients(j_common_ptr cinfo, int pool, boolean preZero, JDIMENSION blocksPerRow,
                                         JDIMENSION rowCount, JDIMENSION maxAccess) {
    LogoJpegMemory& memory = logoJpegMemory(cinfo);
    // Anything but the image's zeroed arrays the library keeps as before
    // (and refuses as before).
    if (pool != JPOOL_IMAGE || !preZero || memory.arrayCount == MAX_COMPONENTS)
        return memory.library.request_virt_barray(cinfo, pool, preZero, blocksPerRow, rowCount, maxAccess);
    LogoCoefficientArray& array = memory.arrays[memory.arrayCount++];
    array = {nullptr, rowCount, blocksPerRow, maxAccess, 0, {}};
    return reinterpret_cast<jvirt_barray_ptr>(&array);
}

void logoRealizeArrays(j_common_ptr cinfo) {
    LogoJpegMemory& memory = logoJpegMemory(cinfo);
    memory.library.realize_virt_arrays(cinfo);
    LogoUsedMemory taken[MAX_COMPONENTS];
    int takenCount = 0;
    for (int i = 0; i < memory.arrayCount; ++i) {
        LogoCoefficientArray& array = memory.arrays[i];
        if (array.rows) continue;
        const std::size_t bytes = std::size_t{array.blocksPerRow} * array.rowCount * sizeof(JBLOCK);
        auto* blocks = static_cast<JBLOCKROW>(takeZeroedRegion(bytes, array.region));
        if (!blocks) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 100);
        auto* rows = static_cast<JBLOCKARRAY>(
            memory.library.alloc_large(cinfo, JPOOL_IMAGE, std::size_t{array.rowCount} * sizeof(JBLOCKROW)));
        for (JDIMENSION row = 0; row < array.rowCount; ++row) rows[row] = blocks + std::size_t{row} * array.blocksPerRow;
        array.rows = rows;
        taken[takenCount++] = {reinterpret_cast<char*>(blocks), reinterpret_cast<char*>(blocks) + bytes};
    }
    if (!memory.faulting) memory.faulting = startFaultingIn(taken, takenCount);
}

JBLOCKARRAY logoAccessCoefficients(j_common_ptr cinfo, jvirt_barray_ptr handle, JDIMENSION startRow,
                                   JDIMENSION rowCount, boolean writable) {
    LogoCoefficientArray* array = ownCoefficientArray(cinfo, handle);
    if (!array) return logoJpegMemory(cinfo).library.access_virt_barray(cinfo, handle, startRow, rowCount, writable);
    // The library's own checks: within the array and the access it asked
    // for, and a writer that skips rows is a fault.
    const JDIMENSION endRow = startRow + rowCount;
    if (endRow < startRow || endRow > array->rowCount || rowCount > array->maxAccess || !array->rows)
        ERREXIT(cinfo, JERR_BAD_VIRTUAL_ACCESS);
    if (array->firstUndefinedRow < endRow) {
        if (array->firstUndefinedRow < startRow && writable) ERREXIT(cinfo, JERR_BAD_VIRTUAL_ACCESS);
        if (writable) array->firstUndefinedRow = endRow;
        // Rows never written read as zeros, which they already are.
    }
    return array->rows + startRow;
}

void logoFreePool(j_common_ptr cinfo, int pool) {
    LogoJpegMemory& memory = logoJpegMemory(cinfo);
    if (pool == JPOOL_IMAGE) releaseCoefficientArrays(memory);
    memory.library.free_pool(cinfo, pool);
}

void logoSelfDestruct(j_common_ptr cinfo) {
    LogoJpegMemory& memory = logoJpegMemory(cinfo);
    releaseCoefficientArrays(memory);
    memory.library.self_destruct(cinfo);
}

struct LogoJpegErrors {
    jpeg_error_mgr library;
    std::jmp_buf jump;
};

void logoJpegErrorExit(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<LogoJpegErrors*>(cinfo->err)->jump, 1); }

// Warnings (data ended early, corrupt data skipped) do not stop a read.
void logoJpegMessage(j_common_ptr) {}

// Asked by the library at every row of blocks it decodes and every row it
// puts out: a read no longer wanted ends there, as a fault does.
struct LogoJpegProgress {
    jpeg_progress_mgr library;
    const std::function<bool()>* stopped;
};

void logoJpegProgress(j_common_ptr cinfo) {
    const auto* progress = reinterpret_cast<const LogoJpegProgress*>(cinfo->progress);
    if (stopRequested(*progress->stopped)) cinfo->err->error_exit(cinfo);
}

// A fault ends the read at `errors.jump` (set by the caller); warnings are
// let pass.
void attachLogoJpegErrors(jpeg_decompress_struct& cinfo, LogoJpegErrors& errors) {
    cinfo.err = jpeg_std_error(&errors.library);
    errors.library.error_exit = logoJpegErrorExit;
    errors.library.output_message = logoJpegMessage;
}

// Starts a read of the JPEG for decodeJpegReduced and jpegComponentsFromDc:
// the header, and the scale of an eighth of the size. Called under the
// caller's jump target.
void startReducedJpegRead(jpeg_decompress_struct& cinfo, const unsigned char* data, unsigned long size) {
    // Data ended early gets a fake end-of-image marker, as Qt's reader's.
    jpeg_mem_src(&cinfo, data, size);
    // The segments Qt's reader keeps (comments, Exif, colour profile): kept
    // or skipped, a segment is read differently.
    jpeg_save_markers(&cinfo, JPEG_COM, 0xFFFF);
    jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_save_markers(&cinfo, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(&cinfo, TRUE);
    cinfo.scale_num = 1;
    cinfo.scale_denom = 8;
    cinfo.do_block_smoothing = FALSE;
    jpeg_calc_output_dimensions(&cinfo);
}

// 1 when the library reads the JPEG through to its end, at an eighth of
// its size and keeping nothing, 0 when it refuses it or `stopped` ends the
// read.
int decodeJpegReduced(const unsigned char* data, unsigned long size, const std::function<bool()>* stopped) {
    jpeg_decompress_struct cinfo;
    std::memset(&cinfo, 0, sizeof cinfo);
    LogoJpegErrors errors;
    LogoJpegMemory memory{};
    LogoJpegProgress progress{};
    progress.library.progress_monitor = logoJpegProgress;
    progress.stopped = stopped;
    attachLogoJpegErrors(cinfo, errors);
    if (setjmp(errors.jump)) {
        // Frees the library's pools and, through the hooks, the arrays.
        jpeg_destroy_decompress(&cinfo);
        return 0;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.client_data = &memory;
    memory.library = *cinfo.mem;
    cinfo.mem->request_virt_barray = logoRequestCoefficients;
    cinfo.mem->realize_virt_arrays = logoRealizeArrays;
    cinfo.mem->access_virt_barray = logoAccessCoefficients;
    cinfo.mem->free_pool = logoFreePool;
    cinfo.mem->self_destruct = logoSelfDestruct;
    cinfo.progress = &progress.library;
    startReducedJpegRead(cinfo, data, size);
    // Grey, colour and CMYK only, as Qt's reader.
    if (cinfo.output_components != 1 && cinfo.output_components != 3 && cinfo.output_components != 4) {
        jpeg_destroy_decompress(&cinfo);
        return 0;
    }
    JSAMPARRAY row = cinfo.mem->alloc_sarray(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                             cinfo.output_width * JDIMENSION(cinfo.output_components), 1);
    jpeg_start_decompress(&cinfo);
    while (cinfo.output_scanline < cinfo.output_height) jpeg_read_scanlines(&cinfo, row, 1);
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return 1;
}

// A progressive Huffman-coded JPEG read as decodeJpegReduced reads it
// reads the same without the entropy-coded data of the AC scans of the
// components that the read puts out from their DC coefficients alone.
// Those are the components it scales by a 1 x 1 inverse transform, which
// reads no other coefficient (smoothing, which would, is off): at an
// eighth of the size every component of an image that is not subsampled,
// and the full-resolution ones (luma) of one that is; a subsampled
// component it scales by a larger transform rather than upsample it, and
// that reads AC coefficients. A scan of an AC band never writes a DC
// coefficient, and nothing in its data is a fault the decoder refuses: a
// bad code, data that ends early and restart markers out of place are
// warnings, after which it decodes zeros. Only a DC scan's data can be
// refused (a DC value that overflows), and those are kept whole. All else
// the decoder checks (frame, tables, scan headers, their order) is kept
// byte for byte, so it is checked as before, as long as the decoder meets
// the same markers with the data left out: where each scan's data ends
// at the marker the file's layout shows, not at one the decoder might
// find or skip only while decoding. So data is left out only of a plainly
// laid out file: the image start, then nothing but whole segments of
// tables, restart intervals, application data, comments, one progressive
// Huffman frame and its scans, without stray bytes between them, each
// scan's data holding no marker but restart markers and ending at one of
// those segments or at the image end. A dense 4:2:0 photograph keeps five
// sixths of its data in the luma's AC scans.

// The frame components' identifiers that the read puts out from DC
// coefficients alone, as true in `dcAlone` (indexed by identifier; an
// identifier two components share only where both are read so): 1 when
// the header reads and names one, else 0.
int jpegComponentsFromDc(const unsigned char* data, unsigned long size, bool* dcAlone) {
    jpeg_decompress_struct cinfo;
    std::memset(&cinfo, 0, sizeof cinfo);
    LogoJpegErrors errors;
    attachLogoJpegErrors(cinfo, errors);
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return 0;
    }
    jpeg_create_decompress(&cinfo);
    startReducedJpegRead(cinfo, data, size);
    // Only a progressive Huffman-coded frame; an identifier that
    // components share only where each of them is scaled 1 x 1.
    const bool progressiveHuffman = cinfo.progressive_mode && !cinfo.arith_code;
    for (int c = 0; c < cinfo.num_components; ++c)
        dcAlone[cinfo.comp_info[c].component_id & 0xFF] = progressiveHuffman;
    for (int c = 0; c < cinfo.num_components; ++c) {
        const jpeg_component_info& component = cinfo.comp_info[c];
#if JPEG_LIB_VERSION >= 70
        const bool oneByOne = component.DCT_h_scaled_size == 1 && component.DCT_v_scaled_size == 1;
#else
        const bool oneByOne = component.DCT_scaled_size == 1;
#endif
        if (!oneByOne) dcAlone[component.component_id & 0xFF] = false;
    }
    int named = 0;
    for (int c = 0; c < cinfo.num_components; ++c)
        if (dcAlone[cinfo.comp_info[c].component_id & 0xFF]) named = 1;
    jpeg_destroy_decompress(&cinfo);
    return named;
}

bool isRestartMarker(unsigned char code) { return code >= 0xD0 && code <= 0xD7; }

// Where the entropy-coded data from `at` ends: the first 0xFF of the next
// marker other than a restart marker (stuffed zeros and fill bytes are
// data); `size` where no such marker follows.
std::size_t entropyDataEnd(const unsigned char* data, std::size_t size, std::size_t at) {
    while (at < size) {
        const void* found = std::memchr(data + at, 0xFF, size - at);
        if (!found) return size;
        const auto marker = std::size_t(static_cast<const unsigned char*>(found) - data);
        std::size_t code = marker + 1;
        while (code < size && data[code] == 0xFF) ++code;
        if (code >= size) return size;
        if (data[code] != 0x00 && !isRestartMarker(data[code])) return marker;
        at = code + 1;
    }
    return size;
}

// Segments a plain progressive file holds besides its frame and scans:
// Huffman and quantisation tables, the restart interval, application data
// and comments.
bool isPlainProgressiveSegment(unsigned char code) {
    return code == 0xC4 || code == 0xDB || code == 0xDD || (code >= 0xE0 && code <= 0xEF) || code == 0xFE;
}

// The JPEG up to its image end without the entropy-coded data of the AC
// scans (a band past the DC coefficient) of one component marked in
// `dcAlone`, as above; empty where the file is not laid out plainly or
// holds no such data.
std::vector<unsigned char> progressiveJpegWithoutAcData(const unsigned char* data, std::size_t size,
                                                        const bool* dcAlone) {
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return {};
    std::vector<unsigned char> kept(data, data + 2);
    bool frame = false;
    bool leftOut = false;
    std::size_t at = 2;
    while (true) {
        // A marker: 0xFF, any fill bytes, its code.
        if (at >= size || data[at] != 0xFF) return {};
        std::size_t code = at + 1;
        while (code < size && data[code] == 0xFF) ++code;
        if (code >= size) return {};
        const unsigned char marker = data[code];
        if (marker == 0xD9) {
            if (!leftOut) return {};
            kept.insert(kept.end(), data + at, data + code + 1);
            return kept;
        }
        const bool firstFrame = marker == 0xC2 && !frame;
        const bool scan = marker == 0xDA && frame;
        if (!firstFrame && !scan && !isPlainProgressiveSegment(marker)) return {};
        if (code + 2 >= size) return {};
        const std::size_t length = (std::size_t{data[code + 1]} << 8) | data[code + 2];
        const std::size_t end = code + 1 + length;
        if (length < 3 || end > size) return {};
        if (!scan) {
            frame = frame || firstFrame;
            kept.insert(kept.end(), data + at, data + end);
            at = end;
            continue;
        }
        // The scan header: its component count, two bytes a component, then
        // the band's first and last coefficient and the approximation.
        const std::size_t components = data[code + 3];
        if (components < 1 || components > 4 || length != 6 + 2 * components) return {};
        const bool leaveOut = components == 1 && dcAlone[data[code + 4]] && data[end - 3] != 0;
        const std::size_t dataEnd = entropyDataEnd(data, size, end);
        if (dataEnd >= size) return {};
        kept.insert(kept.end(), data + at, data + (leaveOut ? end : dataEnd));
        leftOut = leftOut || (leaveOut && dataEnd > end);
        at = dataEnd;
    }
}

// As decodeJpegReduced, without the AC data that it does not need where
// that reads the same. Without memory for the copy, it reads all of it.
int decodeJpegReducedQuickly(const unsigned char* data, unsigned long size, const std::function<bool()>* stopped) {
    bool dcAlone[256] = {};
    if (jpegComponentsFromDc(data, size, dcAlone) == 1) {
        std::vector<unsigned char> kept;
        try {
            kept = progressiveJpegWithoutAcData(data, size, dcAlone);
        } catch (const std::bad_alloc&) {
            kept.clear();
        }
        if (!kept.empty()) return decodeJpegReduced(kept.data(), static_cast<unsigned long>(kept.size()), stopped);
    }
    return decodeJpegReduced(data, size, stopped);
}

// A PNG's bytes as libpng reads them: the file's own, or the file with the
// image data standing in for it (see checkPngImageData below): from
// `spliceAt`, where the first image data chunk begins, `spliceLength`
// bytes of `standIn`, and then the file again from `resumeAt`. Positions
// (`at`) count the bytes as libpng reads them.
struct LogoPngInput {
    const unsigned char* data;
    std::size_t size;
    std::size_t at;
    // Past the image data: a file that lacks its final checksum gets it.
    bool readingEnd;
    std::size_t spliceAt;
    const unsigned char* standIn;
    std::size_t spliceLength;  // 0: the file's own bytes
    std::size_t resumeAt;
    // Asked before every read: a read no longer wanted fails there.
    const std::function<bool()>* stopped;
};

std::size_t logoPngInputSize(const LogoPngInput& input) {
    if (input.spliceLength == 0) return input.size;
    return input.spliceAt + input.spliceLength + (input.size - input.resumeAt);
}

void logoPngRead(png_structp png, png_bytep out, std::size_t length) {
    auto* input = static_cast<LogoPngInput*>(png_get_io_ptr(png));
    if (stopRequested(*input->stopped)) png_error(png, "Stopped");
    const std::size_t size = logoPngInputSize(*input);
    const std::size_t remaining = size - input->at;
    if (input->readingEnd && remaining < 4 && length == 4) {
        // The checksum of an empty end chunk, as Qt's reader supplies it.
        static const unsigned char endChecksum[4] = {0xAE, 0x42, 0x60, 0x82};
        std::memcpy(out, endChecksum, 4);
        input->at = size;
        return;
    }
    if (length > remaining) png_error(png, "Read Error");
    while (length > 0) {
        // The stretch that `at` lies in: before, in or after the stand-in.
        const unsigned char* from = nullptr;
        std::size_t available = 0;
        const std::size_t at = input->at;
        if (input->spliceLength == 0 || at < input->spliceAt) {
            from = input->data + at;
            available = (input->spliceLength == 0 ? input->size : input->spliceAt) - at;
        } else if (at < input->spliceAt + input->spliceLength) {
            from = input->standIn + (at - input->spliceAt);
            available = input->spliceAt + input->spliceLength - at;
        } else {
            from = input->data + input->resumeAt + (at - input->spliceAt - input->spliceLength);
            available = size - at;
        }
        const std::size_t taken = std::min(available, length);
        std::memcpy(out, from, taken);
        out += taken;
        length -= taken;
        input->at += taken;
    }
}

// ---- A PNG's image data, as libpng's sequential reader takes it ----------
//
// libpng spends most of a large PNG's reading on undoing the rows' filters,
// and more on some filters than others; whether the file reads depends on
// none of it. The image data is checked here as the reader takes it when it
// reads every row (decodePngRows' loop) and then the end: the same chunks
// read in the same pieces with the same checks (chunk type and length,
// checksum), the compressed stream inflated the same way, the rows' filter
// types checked, and what follows the image's last row taken as the reader
// takes it there, where only a failure to read a chunk is fatal. libpng then
// reads the file with a short complete stream standing in for that data:
// all that comes before and after it is read by libpng itself, exactly as
// before.

constexpr std::uint32_t logoPngImageDataType = 0x49444154;  // "IDAT"
constexpr std::uint32_t logoPngLargestLength = 0x7FFFFFFF;
// The pieces libpng reads image data in (pnglibconf.h: PNG_IDAT_READ_SIZE).
constexpr std::uint32_t logoPngDataPiece = 8192;

std::uint32_t logoPngBigEndian(const unsigned char* at) {
    return std::uint32_t{at[0]} << 24 | std::uint32_t{at[1]} << 16 | std::uint32_t{at[2]} << 8 | at[3];
}

// Where the first image data chunk begins (its length), found by walking
// the chunks from the signature by their lengths as libpng walks them; 0
// where the walk finds none.
std::size_t firstPngImageData(const unsigned char* data, std::size_t size) {
    std::size_t at = 8;
    while (size >= 8 && at <= size - 8) {
        if (logoPngBigEndian(data + at + 4) == logoPngImageDataType) return at;
        const std::uint32_t length = logoPngBigEndian(data + at);
        if (length > logoPngLargestLength || size - at - 8 < std::size_t{length} + 4) return 0;
        at += std::size_t{length} + 12;
    }
    return 0;
}

// The image as libpng lays out its data: the size, bits a pixel, and the
// interlaced passes.
struct LogoPngLayout {
    std::uint32_t width;
    std::uint32_t height;
    int channels;
    int bitDepth;
    bool interlaced;
};

// The data of a pass's rows: rows, bytes a row after its filter type.
struct LogoPngPass {
    std::uint64_t rows;
    std::uint64_t rowBytes;
};

// The passes that hold pixels, in order (one without interlacing).
int logoPngPasses(const LogoPngLayout& layout, LogoPngPass* passes) {
    const std::uint64_t pixelBits = std::uint64_t(layout.channels) * std::uint64_t(layout.bitDepth);
    const auto rowBytes = [&](std::uint64_t columns) { return (columns * pixelBits + 7) / 8; };
    if (!layout.interlaced) {
        passes[0] = {layout.height, rowBytes(layout.width)};
        return 1;
    }
    int count = 0;
    for (int pass = 0; pass < 7; ++pass) {
        const std::uint64_t columns = PNG_PASS_COLS(std::uint64_t{layout.width}, pass);
        const std::uint64_t rows = PNG_PASS_ROWS(std::uint64_t{layout.height}, pass);
        if (columns != 0 && rows != 0) passes[count++] = {rows, rowBytes(columns)};
    }
    return count;
}

// The image data chunks as libpng reads them: the current chunk's unread
// length and its checksum so far.
struct LogoPngChunks {
    const unsigned char* data;
    std::size_t size;
    std::size_t at;
    std::uint32_t unread;
    uLong checksum;
};

// The next chunk's header, which must begin an image data chunk. (One
// longer than libpng expects for the image is only warned about.)
bool startPngImageDataChunk(LogoPngChunks& chunks) {
    if (chunks.size - chunks.at < 8) return false;
    const unsigned char* header = chunks.data + chunks.at;
    const std::uint32_t length = logoPngBigEndian(header);
    if (length > logoPngLargestLength || logoPngBigEndian(header + 4) != logoPngImageDataType) return false;
    chunks.checksum = crc32(crc32(0, nullptr, 0), header + 4, 4);
    chunks.at += 8;
    chunks.unread = length;
    return true;
}

// The rest of the current chunk and its checksum, which must match.
bool finishPngImageDataChunk(LogoPngChunks& chunks) {
    if (chunks.size - chunks.at < std::size_t{chunks.unread} + 4) return false;
    chunks.checksum = crc32(chunks.checksum, chunks.data + chunks.at, chunks.unread);
    chunks.at += chunks.unread;
    chunks.unread = 0;
    const std::uint32_t stored = logoPngBigEndian(chunks.data + chunks.at);
    chunks.at += 4;
    return stored == chunks.checksum;
}

// Gives the inflater libpng's next piece of compressed data, going on to
// the next chunk (which must be image data) where the current one is read.
bool nextPngImageDataPiece(LogoPngChunks& chunks, z_stream& stream) {
    while (chunks.unread == 0)
        if (!finishPngImageDataChunk(chunks) || !startPngImageDataChunk(chunks)) return false;
    const std::uint32_t piece = std::min(chunks.unread, logoPngDataPiece);
    if (chunks.size - chunks.at < piece) return false;
    stream.next_in = const_cast<Bytef*>(chunks.data + chunks.at);
    stream.avail_in = piece;
    chunks.checksum = crc32(chunks.checksum, chunks.data + chunks.at, piece);
    chunks.at += piece;
    chunks.unread -= piece;
    return true;
}

// ---- What a PNG makes its reader inflate and hold ---------------------------
//
// A small file can make a PNG reader work for minutes or take gigabytes:
// a chunk that declares more bytes than the file holds (the reader
// allocates by the declaration before it finds the bytes missing),
// compressed texts and colour profiles that inflate to gigabytes, image
// data that inflates far past the image's last row (the reader inflates
// all of it and throws it away), or chunks by the hundred thousand. Qt's
// reader lifts libpng's own limits, so the file's chunks are walked before
// any reader meets them, and the file is read only when they are within
// bounds (company_logo_importer.h).

// Bytes the image data's stream must give for every row, filter types
// included.
std::uint64_t pngImageDataBytes(const LogoPngLayout& layout) {
    LogoPngPass passes[7];
    const int passCount = logoPngPasses(layout, passes);
    std::uint64_t bytes = 0;
    for (int i = 0; i < passCount; ++i) bytes += passes[i].rows * (passes[i].rowBytes + 1);
    return bytes;
}

// The largest stream of image data the bounds allow.
std::uint64_t mostPngImageDataBytes(const LogoPngLayout& layout) {
    return pngImageDataBytes(layout) + std::uint64_t(maxCompanyLogoPngExtraImageData);
}

// Inflates `stream` from its next input on, where `more` gives further
// input when the stream has used what it has (false: there is none), and
// answers what it gives, counted to its end, to a fault, to the end of its
// input, or to one byte past `most`; nothing where `stopped` asks to stop
// first. The output is thrown away.
template <typename More>
std::optional<std::uint64_t> inflatedBytes(z_stream& stream, std::uint64_t most, More more,
                                           const std::function<bool()>& stopped) {
    unsigned char out[16384];
    std::uint64_t given = 0;
    while (given <= most) {
        if (stream.avail_in == 0 && !more()) break;
        if (stopRequested(stopped)) return std::nullopt;
        stream.next_out = out;
        stream.avail_out = uInt(std::min<std::uint64_t>(sizeof out, most - given + 1));
        const uInt room = stream.avail_out;
        const int result = inflate(&stream, Z_NO_FLUSH);
        given += room - stream.avail_out;
        if (result != Z_OK) break;
    }
    return given;
}

// What the image data's stream inflates to, counted as inflatedBytes
// counts, from the run of image data chunks that begins at `first`, the
// one libpng reads.
std::optional<std::uint64_t> pngImageDataInflated(const unsigned char* data, std::size_t size, std::size_t first,
                                                  std::uint64_t most, const std::function<bool()>& stopped) {
    LogoPngChunks chunks{data, size, first, 0, 0};
    if (!startPngImageDataChunk(chunks)) return 0;
    z_stream stream{};
    // A stream whose header understates its window is read as libpng reads
    // it for Qt's reader, with the largest window.
    if (inflateInit2(&stream, 15) != Z_OK) return 0;
    const std::optional<std::uint64_t> given =
        inflatedBytes(stream, most, [&] { return nextPngImageDataPiece(chunks, stream); }, stopped);
    inflateEnd(&stream);
    return given;
}

// The image's layout from its header chunk, where it is one libpng reads.
std::optional<LogoPngLayout> pngLayout(const unsigned char* data, std::size_t size) {
    if (size < 29 || logoPngBigEndian(data + 8) != 13 || std::memcmp(data + 12, "IHDR", 4) != 0) return std::nullopt;
    const std::uint32_t width = logoPngBigEndian(data + 16);
    const std::uint32_t height = logoPngBigEndian(data + 20);
    const int bitDepth = data[24];
    const bool wholeBytes = bitDepth == 8 || bitDepth == 16;
    const bool smallSamples = bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8;
    int channels = 0;
    switch (data[25]) {
        case 0: channels = smallSamples || bitDepth == 16 ? 1 : 0; break;  // grey
        case 2: channels = wholeBytes ? 3 : 0; break;                        // colour
        case 3: channels = smallSamples ? 1 : 0; break;                      // palette
        case 4: channels = wholeBytes ? 2 : 0; break;                        // grey and alpha
        case 6: channels = wholeBytes ? 4 : 0; break;                        // colour and alpha
        default: break;
    }
    // libpng refuses any other header; a size beyond the pixel limit is
    // refused by it before any data is read.
    if (channels == 0 || width == 0 || height == 0 || data[28] > 1 ||
        std::uint64_t{width} * height > std::uint64_t(maxCompanyLogoPixels))
        return std::nullopt;
    return LogoPngLayout{width, height, channels, bitDepth, data[28] == 1};
}

bool isPngChunk(const unsigned char* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

// What an ancillary chunk's compressed part inflates to (counted as
// inflatedBytes counts), for the kinds libpng inflates as it reads them:
// texts (zTXt, and iTXt where flagged compressed) and the colour profile
// (iCCP, whose own header may declare more than it inflates to: libpng
// takes memory for the declaration); 0 for others.
std::optional<std::uint64_t> pngAncillaryInflated(const unsigned char* type, const unsigned char* chunk,
                                                  std::size_t length, std::uint64_t most,
                                                  const std::function<bool()>& stopped) {
    const bool text = isPngChunk(type, "zTXt");
    const bool international = isPngChunk(type, "iTXt");
    const bool profile = isPngChunk(type, "iCCP");
    if (!text && !international && !profile) return 0;
    // A keyword of 1 to 79 characters and its terminator come first.
    const auto* keywordEnd = static_cast<const unsigned char*>(std::memchr(chunk, 0, std::min<std::size_t>(length, 80)));
    if (!keywordEnd) return 0;
    std::size_t at = std::size_t(keywordEnd - chunk) + 1;
    if (international) {
        // Compression flag and method, then the language tag and the
        // translated keyword, each ended by a zero.
        if (length - at < 2 || chunk[at] != 1) return 0;
        at += 2;
        for (int field = 0; field < 2; ++field) {
            const void* end = at < length ? std::memchr(chunk + at, 0, length - at) : nullptr;
            if (!end) return 0;
            at = std::size_t(static_cast<const unsigned char*>(end) - chunk) + 1;
        }
    } else {
        // The compression method.
        if (at >= length) return 0;
        ++at;
    }
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return 0;
    stream.next_in = const_cast<Bytef*>(chunk + at);
    stream.avail_in = uInt(length - at);
    std::uint64_t declared = 0;
    std::optional<std::uint64_t> given;
    if (profile) {
        // The profile's first four bytes declare its length.
        unsigned char head[4];
        stream.next_out = head;
        stream.avail_out = 4;
        const int result = inflate(&stream, Z_NO_FLUSH);
        const uInt taken = 4 - stream.avail_out;
        if (taken == 4) declared = logoPngBigEndian(head);
        given = result == Z_OK && taken == 4 ? inflatedBytes(stream, most, [] { return false; }, stopped)
                                             : std::optional<std::uint64_t>(0);
        if (given) *given += taken;
    } else {
        given = inflatedBytes(stream, most, [] { return false; }, stopped);
    }
    inflateEnd(&stream);
    if (!given) return std::nullopt;
    return std::max(*given, declared);
}

// Walks the chunks from the signature to the end chunk as libpng meets
// them, judging each as company_logo_importer.h bounds them; the image
// data's stream is inflated (and counted) only where `countImageData`.
PngLogoBounds walkPngChunks(const unsigned char* data, std::size_t size, bool countImageData,
                            const std::function<bool()>& stopped) {
    const std::optional<LogoPngLayout> layout = pngLayout(data, size);
    std::size_t at = 8;
    std::int64_t ancillaryChunks = 0;
    std::uint64_t ancillaryBytes = 0;
    bool imageDataMet = false;
    while (size >= 8 && at <= size - 8) {
        if (stopRequested(stopped)) return PngLogoBounds::stopped;
        const unsigned char* type = data + at + 4;
        const std::uint32_t length = logoPngBigEndian(data + at);
        if (length > logoPngLargestLength) return PngLogoBounds::beyond;
        if (size - at - 8 < std::size_t{length} + 4) {
            // The readers supply the checksum of an empty end chunk that a
            // file lacks; any other chunk claims more than the file holds.
            return isPngChunk(type, "IEND") && length == 0 && size - at - 8 < 4 ? PngLogoBounds::within
                                                                                 : PngLogoBounds::beyond;
        }
        if (logoPngBigEndian(type) == logoPngImageDataType) {
            // libpng reads the first run of image data chunks; any later
            // one it passes over.
            if (!imageDataMet && countImageData && layout) {
                const std::uint64_t most = mostPngImageDataBytes(*layout);
                const std::optional<std::uint64_t> given = pngImageDataInflated(data, size, at, most, stopped);
                if (!given) return PngLogoBounds::stopped;
                if (*given > most) return PngLogoBounds::beyond;
            }
            imageDataMet = true;
        } else if (type[0] & 0x20) {
            // Ancillary (its first letter lower case).
            if (++ancillaryChunks > maxCompanyLogoPngAncillaryChunks) return PngLogoBounds::beyond;
            ancillaryBytes += length;
            if (ancillaryBytes > std::uint64_t(maxCompanyLogoPngAncillaryBytes)) return PngLogoBounds::beyond;
            const std::optional<std::uint64_t> inflated = pngAncillaryInflated(
                type, data + at + 8, length, std::uint64_t(maxCompanyLogoPngAncillaryBytes) - ancillaryBytes, stopped);
            if (!inflated) return PngLogoBounds::stopped;
            ancillaryBytes += *inflated;
            if (ancillaryBytes > std::uint64_t(maxCompanyLogoPngAncillaryBytes)) return PngLogoBounds::beyond;
        }
        at += std::size_t{length} + 12;
        if (isPngChunk(type, "IEND")) break;
    }
    return PngLogoBounds::within;
}

// Checks the rows' filter types in the next `count` bytes of image data;
// `passes`, `pass`, `rowsLeft` and `toFilter` (bytes up to the next filter
// type) carry the place in the rows from one stretch to the next.
bool pngFilterTypesValid(const unsigned char* bytes, std::size_t count, const LogoPngPass* passes, int passCount,
                         int& pass, std::uint64_t& rowsLeft, std::uint64_t& toFilter) {
    std::size_t i = 0;
    while (pass < passCount) {
        if (toFilter >= count - i) {
            toFilter -= count - i;
            return true;
        }
        i += std::size_t(toFilter);
        // Types 0 to 4: None, Sub, Up, Average, Paeth.
        if (bytes[i] > 4) return false;
        ++i;
        toFilter = passes[pass].rowBytes;
        if (--rowsLeft == 0 && ++pass < passCount) rowsLeft = passes[pass].rows;
    }
    return true;
}

// Inflates and checks the image data from the first image data chunk at
// `first`, as libpng reads it for decodePngRows; 1 and, in `resume`, the
// end of the chunk where libpng leaves the image data, when it reads, else
// 0. Plain C++ with nothing of libpng's, so that no jump crosses it.
int checkPngImageData(const unsigned char* data, std::size_t size, std::size_t first, const LogoPngLayout& layout,
                      std::size_t* resume, const std::function<bool()>& stopped) {
    LogoPngPass passes[7];
    const int passCount = logoPngPasses(layout, passes);
    std::uint64_t imageBytes = pngImageDataBytes(layout);
    LogoPngChunks chunks{data, size, first, 0, 0};
    if (!startPngImageDataChunk(chunks)) return 0;
    z_stream stream{};
    // As libpng inflates with its option for the largest window, set as
    // Qt's reader sets it.
    if (inflateInit2(&stream, 15) != Z_OK) return 0;
    std::vector<unsigned char> out;
    try {
        out.resize(std::size_t{1} << 18);
    } catch (const std::bad_alloc&) {
        inflateEnd(&stream);
        return 0;
    }
    int pass = 0;
    std::uint64_t rowsLeft = passes[0].rows;
    std::uint64_t toFilter = 0;
    bool ended = false;
    bool reads = true;
    // The rows: the stream must give all of their bytes without a fault.
    while (reads && imageBytes > 0) {
        if (stream.avail_in == 0 && (stopRequested(stopped) || !nextPngImageDataPiece(chunks, stream))) {
            reads = false;
            break;
        }
        stream.next_out = out.data();
        stream.avail_out = uInt(std::min<std::uint64_t>(out.size(), imageBytes));
        const uInt given = stream.avail_out;
        const int result = inflate(&stream, Z_NO_FLUSH);
        const std::size_t produced = given - stream.avail_out;
        imageBytes -= produced;
        reads = pngFilterTypesValid(out.data(), produced, passes, passCount, pass, rowsLeft, toFilter);
        if (result == Z_STREAM_END) {
            ended = true;
            reads = reads && imageBytes == 0;
        } else if (result != Z_OK) {
            reads = false;
        }
        if (ended) break;
    }
    // After the last row libpng reads on until the stream ends, fails (only
    // a warning then) or gives nothing on its first call; only running out
    // of image data chunks first is fatal. What it gives is thrown away.
    std::uint64_t extra = 0;
    while (reads && !ended) {
        if (stream.avail_in == 0 && (stopRequested(stopped) || !nextPngImageDataPiece(chunks, stream))) {
            reads = false;
            break;
        }
        stream.next_out = out.data();
        // Its own first call has room for 1024 bytes (PNG_INFLATE_BUF_SIZE);
        // whether a call gives any byte does not depend on the room.
        stream.avail_out = uInt(extra == 0 ? 1024 : out.size());
        const uInt given = stream.avail_out;
        const int result = inflate(&stream, Z_NO_FLUSH);
        extra += given - stream.avail_out;
        ended = result == Z_STREAM_END;
        if (result != Z_OK || extra == 0) {
            // A stream that libpng leaves neither ended nor failed still
            // counts whole toward the bound.
            if (result == Z_OK && extra <= std::uint64_t(maxCompanyLogoPngExtraImageData)) {
                LogoPngChunks after = chunks;
                const std::uint64_t most = std::uint64_t(maxCompanyLogoPngExtraImageData) - extra;
                const std::optional<std::uint64_t> rest =
                    inflatedBytes(stream, most, [&] { return nextPngImageDataPiece(after, stream); }, stopped);
                if (!rest) reads = false;
                extra += rest.value_or(0);
            }
            break;
        }
        if (extra > std::uint64_t(maxCompanyLogoPngExtraImageData)) break;
    }
    inflateEnd(&stream);
    // Data past the last row beyond the small margin the bounds allow.
    if (extra > std::uint64_t(maxCompanyLogoPngExtraImageData)) return 0;
    // The rest of the chunk it stopped in is skipped, its checksum checked.
    if (!reads || !finishPngImageDataChunk(chunks)) return 0;
    *resume = chunks.at;
    return 1;
}

// An image data chunk holding a complete, empty compressed stream, at
// `chunk` (20 bytes): what libpng reads in place of the image data that
// checkPngImageData checked.
void makePngStandInImageData(unsigned char* chunk) {
    static const unsigned char chunkData[] = {'\0', '\0', '\0', 8, 'I', 'D', 'A', 'T',
                                              0x78, 0x01, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01};
    std::memcpy(chunk, chunkData, sizeof chunkData);
    const uLong checksum = crc32(crc32(0, nullptr, 0), chunk + 4, 12);
    for (int i = 0; i < 4; ++i) chunk[16 + i] = static_cast<unsigned char>(checksum >> (24 - 8 * i));
}

void logoPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// Warnings (an ancillary chunk dropped) do not stop a read.
void logoPngWarning(png_structp, png_const_charp) {}

// The reader and its two info structures; false (nothing left behind)
// when there is no memory for them.
bool createPngReader(png_structp& png, png_infop& info, png_infop& endInfo) {
    png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, logoPngError, logoPngWarning);
    if (!png) return false;
    info = png_create_info_struct(png);
    endInfo = info ? png_create_info_struct(png) : nullptr;
    if (!endInfo) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return false;
    }
    // The library's own limits, as the bounds set them, so that a chunk the
    // walk over the file would let pass still costs no more: memory for one
    // chunk, and ancillary chunks kept.
    png_set_chunk_malloc_max(png, png_alloc_size_t(maxCompanyLogoPngAncillaryBytes));
    png_set_chunk_cache_max(png, png_uint_32(maxCompanyLogoPngAncillaryChunks));
    return true;
}

// Reads the header from `input`. Called under the caller's jump target:
// libpng leaves through it on a damaged header.
void startPngRead(png_structp png, png_infop info, LogoPngInput* input) {
#if defined(PNG_SET_OPTION_SUPPORTED) && defined(PNG_MAXIMUM_INFLATE_WINDOW)
    // As Qt's reader: a stream whose header understates its window reads.
    png_set_option(png, PNG_MAXIMUM_INFLATE_WINDOW, PNG_OPTION_ON);
#endif
    png_set_read_fn(png, input, logoPngRead);
    png_read_info(png, info);
}

// Sets the input up for libpng to read the stand-in (20 bytes at
// `standIn`) in place of the image data, where the file's chunks lead to
// image data.
void standInForPngImageData(LogoPngInput& input, unsigned char* standIn) {
    const std::size_t first = firstPngImageData(input.data, input.size);
    if (first == 0) return;
    makePngStandInImageData(standIn);
    input.spliceAt = first;
    input.standIn = standIn;
    input.spliceLength = 20;
    // Until the image data is checked, nothing after the stand-in.
    input.resumeAt = input.size;
}

// 1 when libpng reads every row of the PNG and the chunks after them, 0
// when it refuses the file. Where the input has a stand-in for the image
// data, checkPngImageData checks that data and libpng the rest.
int decodePngRows(LogoPngInput* input) {
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_infop endInfo = nullptr;
    if (!createPngReader(png, info, endInfo)) return 0;
    png_bytep volatile row = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        png_free(png, row);
        png_destroy_read_struct(&png, &info, &endInfo);
        return 0;
    }
    startPngRead(png, info, input);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (input->spliceLength != 0) {
        const LogoPngLayout layout{width, height, png_get_channels(png, info), png_get_bit_depth(png, info),
                                   png_get_interlace_type(png, info) == PNG_INTERLACE_ADAM7};
        std::size_t resume = 0;
        if (checkPngImageData(input->data, input->size, input->spliceAt, layout, &resume, *input->stopped) != 1) {
            png_destroy_read_struct(&png, &info, &endInfo);
            return 0;
        }
        input->resumeAt = resume;
        // The rows' state as after reading them, then the end: the stand-in
        // ends its stream where the image data ended.
        png_start_read_image(png);
        input->readingEnd = true;
        png_read_end(png, endInfo);
        png_destroy_read_struct(&png, &info, &endInfo);
        return 1;
    }
    // Raw rows, no wider than the image's.
    row = static_cast<png_bytep>(png_malloc(png, png_get_rowbytes(png, info)));
    // Unconverted, an interlaced image comes as its passes' own rows.
    std::uint64_t rows = height;
    if (png_get_interlace_type(png, info) == PNG_INTERLACE_ADAM7) {
        rows = 0;
        for (int pass = 0; pass < 7; ++pass)
            if (PNG_PASS_COLS(width, pass) != 0) rows += PNG_PASS_ROWS(height, pass);
    }
    for (std::uint64_t at = 0; at < rows; ++at) png_read_row(png, row, nullptr);
    input->readingEnd = true;
    png_read_end(png, endInfo);
    png_free(png, row);
    row = nullptr;
    png_destroy_read_struct(&png, &info, &endInfo);
    return 1;
}

}  // namespace

bool jpegLogoDecodes(QByteArrayView bytes, const std::function<bool()>& stopped) {
    if (bytes.isEmpty()) return false;
    return decodeJpegReducedQuickly(reinterpret_cast<const unsigned char*>(bytes.data()),
                                    static_cast<unsigned long>(bytes.size()), &stopped) == 1;
}

PngLogoBounds pngLogoBounds(QByteArrayView bytes, bool countImageData, const std::function<bool()>& stopped) {
    return walkPngChunks(reinterpret_cast<const unsigned char*>(bytes.data()), std::size_t(bytes.size()),
                         countImageData, stopped);
}

bool pngLogoDecodes(QByteArrayView bytes, const std::function<bool()>& stopped) {
    LogoPngInput input{reinterpret_cast<const unsigned char*>(bytes.data()),
                       std::size_t(bytes.size()),
                       0,
                       false,
                       0,
                       nullptr,
                       0,
                       0,
                       &stopped};
    unsigned char standIn[20];
    standInForPngImageData(input, standIn);
    return decodePngRows(&input) == 1;
}

}  // namespace veltrion
