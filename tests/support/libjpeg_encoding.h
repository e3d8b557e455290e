#pragma once

#include <QByteArray>

#include <cstdio>  // before jpeglib.h, which uses FILE
#include <cstdlib>

#include <jpeglib.h>

namespace veltrion::testing_support {

// A JPEG that libjpeg's own encoder writes into memory (for kinds Qt
// writes none of): the compressor is set up for the size, the components
// and the colour space, then `compress` sets what else it needs and
// writes the image (from jpeg_set_defaults on, up to but not including
// jpeg_finish_compress).
template <typename Compress>
QByteArray libjpegEncoded(int width, int height, int components, J_COLOR_SPACE space, Compress compress) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&cinfo, &out, &outSize);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = components;
    cinfo.in_color_space = space;
    compress(cinfo);
    jpeg_finish_compress(&cinfo);
    QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(outSize));
    jpeg_destroy_compress(&cinfo);
    std::free(out);
    return bytes;
}

}  // namespace veltrion::testing_support
