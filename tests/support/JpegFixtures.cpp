#include "support/JpegFixtures.h"

#include <cstdlib>

namespace vftest {

QByteArray encodeJpeg(const std::vector<uint8_t>& pixels, int width, int height, int components, J_COLOR_SPACE space,
                      const JpegEncodeOptions& options)
{
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = components;
    info.in_color_space = space;
    jpeg_set_defaults(&info);
    if (options.keepColorSpace)
        jpeg_set_colorspace(&info, space);
    if (options.quality >= 0)
        jpeg_set_quality(&info, options.quality, TRUE);
    if (options.progressive)
        jpeg_simple_progression(&info);
    info.arith_code = options.arithmetic ? TRUE : FALSE;
    info.density_unit = UINT8(options.densityUnit);
    info.X_density = UINT16(options.xDensity);
    info.Y_density = UINT16(options.yDensity);
    jpeg_start_compress(&info, TRUE);
    for (const auto& [marker, data] : options.markers)
        jpeg_write_marker(&info, marker, reinterpret_cast<const JOCTET*>(data.constData()), unsigned(data.size()));
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<uint8_t*>(pixels.data()) + size_t(info.next_scanline) * width * components;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    QByteArray bytes(reinterpret_cast<const char*>(out), int(size));
    jpeg_destroy_compress(&info);
    free(out);
    return bytes;
}

QByteArray flatGrayJpeg(int width, int height, uint8_t value)
{
    return encodeJpeg(std::vector<uint8_t>(size_t(width) * height, value), width, height, 1, JCS_GRAYSCALE);
}

} // namespace vftest
