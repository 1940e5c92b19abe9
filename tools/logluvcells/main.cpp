// Writes the cell table of the 24-bit LogLuv encoding, measured from libtiff's decoder as a
// black box: one row of raw 24-bit pixels holding every 14-bit cell index at a luminance near
// 1 is written and read back as float XYZ, from which each cell's (u', v') follows. The cells
// of one band of v' are consecutive; a row's first u' is the mean, over its cells, of u' less
// the cell's offset in the row. The totals (163 rows, 16289 cells) are checked before anything
// is written.
//
// Usage: vestiform-logluv-cells OUTPUT.cpp

#include <tiffio.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int Cells = 16384;
constexpr double Square = 0.0035;
constexpr double FirstV = 0.01694;
constexpr uint32_t Le = 768; // L = 2^(768.5 / 64 - 12), close to 1

struct Row {
    int first = -1;
    int count = 0;
    double sumFirstU = 0.0;
};

bool decodeCells(const char* path, std::vector<float>& xyz)
{
    TIFF* out = TIFFOpen(path, "w");
    if (!out)
        return false;
    TIFFSetField(out, TIFFTAG_IMAGEWIDTH, uint32_t(Cells));
    TIFFSetField(out, TIFFTAG_IMAGELENGTH, uint32_t(1));
    TIFFSetField(out, TIFFTAG_SAMPLESPERPIXEL, uint16_t(3));
    TIFFSetField(out, TIFFTAG_BITSPERSAMPLE, uint16_t(32));
    TIFFSetField(out, TIFFTAG_COMPRESSION, COMPRESSION_SGILOG24);
    TIFFSetField(out, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_LOGLUV);
    TIFFSetField(out, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(out, TIFFTAG_ROWSPERSTRIP, uint32_t(1));
    TIFFSetField(out, TIFFTAG_SGILOGDATAFMT, SGILOGDATAFMT_RAW);
    std::vector<uint32_t> raw(Cells);
    for (int c = 0; c < Cells; ++c)
        raw[size_t(c)] = Le << 14 | uint32_t(c);
    const bool written = TIFFWriteScanline(out, raw.data(), 0, 0) == 1;
    TIFFClose(out);
    if (!written)
        return false;
    TIFF* in = TIFFOpen(path, "r");
    if (!in)
        return false;
    TIFFSetField(in, TIFFTAG_SGILOGDATAFMT, SGILOGDATAFMT_FLOAT);
    xyz.assign(size_t(Cells) * 3, 0.0f);
    const bool read = TIFFReadScanline(in, xyz.data(), 0, 0) == 1;
    TIFFClose(in);
    return read;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.cpp\n", argv[0]);
        return 2;
    }
    const std::string scratch = std::string(argv[1]) + ".tif";
    std::vector<float> xyz;
    const bool ok = decodeCells(scratch.c_str(), xyz);
    std::remove(scratch.c_str());
    if (!ok) {
        std::fprintf(stderr, "libtiff could not write or read the cells\n");
        return 1;
    }
    // The neutral point that indices past the table decode to, where the table ends.
    std::map<int, Row> rows;
    int cells = 0;
    for (int c = 0; c < Cells; ++c) {
        const double X = xyz[size_t(c) * 3], Y = xyz[size_t(c) * 3 + 1], Z = xyz[size_t(c) * 3 + 2];
        const double d = X + 15.0 * Y + 3.0 * Z;
        const double u = 4.0 * X / d, v = 9.0 * Y / d;
        if (std::fabs(u - 4.0 / 19.0) < 1e-6 && std::fabs(v - 9.0 / 19.0) < 1e-6 && c > 16000)
            break;
        const int band = int(std::lround((v - FirstV) / Square - 0.5));
        Row& row = rows[band];
        if (row.first < 0)
            row.first = c;
        if (row.first + row.count != c) {
            std::fprintf(stderr, "cell %d of band %d is not next to the band's others\n", c, band);
            return 1;
        }
        row.sumFirstU += u - (c - row.first + 0.5) * Square;
        ++row.count;
        ++cells;
    }
    if (rows.size() != 163 || cells != 16289 || rows.begin()->first != 0 || rows.rbegin()->first != 162) {
        std::fprintf(stderr, "%zu rows and %d cells instead of 163 and 16289\n", rows.size(), cells);
        return 1;
    }
    int before = 0;
    for (const auto& [band, row] : rows) {
        if (row.first != before) {
            std::fprintf(stderr, "band %d starts at cell %d instead of %d\n", band, row.first, before);
            return 1;
        }
        before += row.count;
    }
    FILE* f = std::fopen(argv[1], "w");
    if (!f)
        return 1;
    std::fprintf(f,
                 "// The (u', v') cell table of the 24-bit LogLuv encoding: first u', cells, cells before.\n"
                 "// Measured by tools/logluvcells; data only.\n\n"
                 "#include \"formats/tiff/codecs/TiffSGILogCodec.h\"\n\n"
                 "namespace Zenfa::Document::FileFormat::Codecs {\n\n"
                 "const LogLuvCellRow LogLuvCellTable[LogLuvCellRows] = {\n");
    for (const auto& [band, row] : rows)
        std::fprintf(f, "    {%.9gf, %d, %d},\n", row.sumFirstU / row.count, row.count, row.first);
    std::fprintf(f, "};\n\n} // namespace Zenfa::Document::FileFormat::Codecs\n");
    std::fclose(f);
    return 0;
}
