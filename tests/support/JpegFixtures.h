#pragma once
// JPEG files the tests make with libjpeg itself, from samples they draw: the embedded images of
// TIFF blocks, files with markers spliced in, colour spaces cjpeg cannot write.

#include <QByteArray>

#include <cstdio> // jpeglib.h needs FILE
#include <jpeglib.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vftest {

struct JpegEncodeOptions {
    int quality = -1;                // libjpeg's default when negative
    bool keepColorSpace = false;     // store the input's colour space (no YCbCr conversion)
    int densityUnit = 0;             // JFIF density, libjpeg's defaults
    int xDensity = 1;
    int yDensity = 1;
    bool progressive = false;        // libjpeg's simple progression
    bool arithmetic = false;         // arithmetic coding instead of Huffman
    // A progression of its own, when not empty, in place of the simple one.
    std::vector<jpeg_scan_info> scans;
    std::vector<std::pair<int, QByteArray>> markers; // written right after the start of the file
};

// Encodes width x height interleaved samples of `components` components in `space`.
QByteArray encodeJpeg(const std::vector<uint8_t>& pixels, int width, int height, int components, J_COLOR_SPACE space,
                      const JpegEncodeOptions& options = {});

// A uniform gray JPEG of that size and value.
QByteArray flatGrayJpeg(int width, int height, uint8_t value);

// A progressive scan script of `count` scans for cjpeg's and jpegtran's -scans (which read at
// most 100): the DC coefficients of every component in one scan, then each component's AC
// coefficients in bands, split finer until the count is reached (1 + 63 a component at most). Its
// last scan codes the first bits of a band.
std::string progressiveScanScript(int count, int components);

// The JPEG (as cjpeg ends one) with its last scan repeated `copies` more times before its end of
// image. A last scan that codes the first bits of a band codes them again at each repeat, which
// libjpeg decodes without a warning.
QByteArray withLastScanRepeated(const QByteArray& jpeg, int copies);

} // namespace vftest
