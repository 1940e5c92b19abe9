/*
 * Makes JPEG data for tests in two ways: by driving libjpeg's compressor over samples in memory,
 * and by editing finished files as bytes. encodeJpeg does the compression and flatGrayJpeg feeds
 * it a constant image. progressiveScanScript writes only text for the command-line tools, and
 * withLastScanRepeated splices scans without decoding them.
 */
#include "support/JpegFixtures.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace vftest {

// pixels must hold width * height * components samples. The standard error handler ends the
// process on a fatal libjpeg error, so there is no failure result.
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
    // Needs the input colour space set first, and resets the other parameters, so every option is
    // applied after it.
    jpeg_set_defaults(&info);
    if (options.keepColorSpace)
        jpeg_set_colorspace(&info, space);
    if (options.quality >= 0)
        jpeg_set_quality(&info, options.quality, TRUE);
    // Follows the colour space choice, because the simple script depends on it. The scans below
    // replace that script and are borrowed from options until compression finishes.
    if (options.progressive)
        jpeg_simple_progression(&info);
    if (!options.scans.empty()) {
        info.scan_info = options.scans.data();
        info.num_scans = int(options.scans.size());
    }
    info.arith_code = options.arithmetic ? TRUE : FALSE;
    info.density_unit = UINT8(options.densityUnit);
    info.X_density = UINT16(options.xDensity);
    info.Y_density = UINT16(options.yDensity);
    jpeg_start_compress(&info, TRUE);
    // libjpeg accepts extra markers only between the start of compression and the first scanline.
    for (const auto& [marker, data] : options.markers)
        jpeg_write_marker(&info, marker, reinterpret_cast<const JOCTET*>(data.constData()), unsigned(data.size()));
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<uint8_t*>(pixels.data()) + size_t(info.next_scanline) * width * components;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    // The buffer and its size are final only after finishing. Destroying the compressor doesn't
    // release it, hence the free after the copy.
    QByteArray bytes(reinterpret_cast<const char*>(out), int(size));
    jpeg_destroy_compress(&info);
    free(out);
    return bytes;
}

QByteArray flatGrayJpeg(int width, int height, uint8_t value)
{
    return encodeJpeg(std::vector<uint8_t>(size_t(width) * height, value), width, height, 1, JCS_GRAYSCALE);
}

std::string progressiveScanScript(int count, int components)
{
    std::vector<int> bands(size_t(components), 1);
    // Scans left after one DC scan and one AC band per component. Earlier components take them
    // first: 10 scans for 3 components give 7, 1 and 1 bands. A count below 1 + components still
    // gives that minimum.
    int extra = count - 1 - components;
    for (int& n : bands) {
        const int add = std::min(62, std::max(extra, 0));
        n += add;
        extra -= add;
    }
    std::ostringstream script;
    for (int c = 0; c < components; ++c)
        script << (c ? "," : "") << c;
    script << ": 0-0, 0, 0;\n";
    for (int c = 0; c < components; ++c) {
        for (int b = 0; b < bands[size_t(c)]; ++b) {
            // Bands join without gap or overlap over coefficients 1 to 63: two bands are 1-31 and
            // 32-63.
            const int first = 1 + 63 * b / bands[size_t(c)];
            const int last = 63 * (b + 1) / bands[size_t(c)];
            script << c << ": " << first << "-" << last << ", 0, 0;\n";
        }
    }
    return script.str();
}

QByteArray withLastScanRepeated(const QByteArray& jpeg, int copies)
{
    // Entropy-coded data holds no marker, and cjpeg's tables hold no 0xFF 0xDA: the last such
    // pair starts the last scan, which runs to the end of image.
    const int scan = jpeg.lastIndexOf(QByteArray("\xFF\xDA", 2));
    // Without a scan, or with bytes after the end of image, the input comes back unchanged.
    if (scan < 0 || !jpeg.endsWith(QByteArray("\xFF\xD9", 2)))
        return jpeg;
    // Excludes the two-byte end marker: in 1000 bytes with the scan at 900 it is 98 bytes, and
    // three copies give 1294.
    const QByteArray last = jpeg.mid(scan, jpeg.size() - 2 - scan);
    QByteArray out = jpeg.left(jpeg.size() - 2);
    out.reserve(out.size() + copies * last.size() + 2);
    for (int i = 0; i < copies; ++i)
        out += last;
    return out + jpeg.right(2);
}

} // namespace vftest
