#include "import/company_logo_stream_reads.h"

#include <QtGlobal>

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>  // before jpeglib.h, which uses FILE
#include <cstdlib>
#include <cstring>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

extern "C" {
#include <jerror.h>
#include <jpeglib.h>
#include <png.h>
}

// The libraries report errors by jumping back to the function that set
// the jump. Nothing with a destructor lives between the jump and its
// target: the two decoding functions below are plain C in C++ syntax, and
// the hooks the libraries call hold only plain data.

namespace veltrion {

namespace {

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
};

LogoJpegMemory& logoJpegMemory(j_common_ptr cinfo) { return *static_cast<LogoJpegMemory*>(cinfo->client_data); }

LogoCoefficientArray* ownCoefficientArray(j_common_ptr cinfo, jvirt_barray_ptr array) {
    LogoJpegMemory& memory = logoJpegMemory(cinfo);
    for (int i = 0; i < memory.arrayCount; ++i)
        if (reinterpret_cast<jvirt_barray_ptr>(&memory.arrays[i]) == array) return &memory.arrays[i];
    return nullptr;
}

void releaseCoefficientArrays(LogoJpegMemory& memory) {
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
    }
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

// 1 when the library reads the JPEG through to its end at an eighth of its
// size, 0 when it refuses it.
int decodeJpegAtEighth(const unsigned char* data, unsigned long size) {
    jpeg_decompress_struct cinfo;
    std::memset(&cinfo, 0, sizeof cinfo);
    LogoJpegErrors errors;
    LogoJpegMemory memory{};
    cinfo.err = jpeg_std_error(&errors.library);
    errors.library.error_exit = logoJpegErrorExit;
    errors.library.output_message = logoJpegMessage;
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

// A PNG's bytes as libpng reads them.
struct LogoPngInput {
    const unsigned char* data;
    std::size_t size;
    std::size_t at;
    // Past the image data: a file that lacks its final checksum gets it.
    bool readingEnd;
};

void logoPngRead(png_structp png, png_bytep out, std::size_t length) {
    auto* input = static_cast<LogoPngInput*>(png_get_io_ptr(png));
    const std::size_t remaining = input->size - input->at;
    if (input->readingEnd && remaining < 4 && length == 4) {
        // The checksum of an empty end chunk, as Qt's reader supplies it.
        static const unsigned char endChecksum[4] = {0xAE, 0x42, 0x60, 0x82};
        std::memcpy(out, endChecksum, 4);
        input->at = input->size;
        return;
    }
    if (length > remaining) png_error(png, "Read Error");
    std::memcpy(out, input->data + input->at, length);
    input->at += length;
}

void logoPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// Warnings (an ancillary chunk dropped) do not stop a read.
void logoPngWarning(png_structp, png_const_charp) {}

// 1 when libpng reads every row of the PNG and the chunks after them, 0
// when it refuses the file.
int decodePngRows(LogoPngInput* input) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, logoPngError, logoPngWarning);
    if (!png) return 0;
    png_infop info = png_create_info_struct(png);
    png_infop endInfo = info ? png_create_info_struct(png) : nullptr;
    if (!endInfo) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return 0;
    }
    png_bytep volatile row = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        png_free(png, row);
        png_destroy_read_struct(&png, &info, &endInfo);
        return 0;
    }
#if defined(PNG_SET_OPTION_SUPPORTED) && defined(PNG_MAXIMUM_INFLATE_WINDOW)
    // As Qt's reader: a stream whose header understates its window reads.
    png_set_option(png, PNG_MAXIMUM_INFLATE_WINDOW, PNG_OPTION_ON);
#endif
    png_set_read_fn(png, input, logoPngRead);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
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

bool jpegLogoDecodes(QByteArrayView bytes) {
    if (bytes.isEmpty()) return false;
    return decodeJpegAtEighth(reinterpret_cast<const unsigned char*>(bytes.data()),
                              static_cast<unsigned long>(bytes.size())) == 1;
}

bool pngLogoDecodes(QByteArrayView bytes) {
    LogoPngInput input{reinterpret_cast<const unsigned char*>(bytes.data()), std::size_t(bytes.size()), 0, false};
    return decodePngRows(&input) == 1;
}

}  // namespace veltrion
