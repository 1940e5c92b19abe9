#pragma once
// TIFF fixtures for the TIFF reader's tests: whole files built here from block bytes (any depth,
// layout and byte order, with the fields a test wants wrong), the command-line writers that make
// independent fixtures (ImageMagick, tiffcp, raw2tiff, tiffset), and libtiff's decode of a file
// into interleaved raw samples, the oracle every pixel comparison starts from.

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Zenfa::DataStorage {
class PixelPlane;
class ProgressData;
} // namespace Zenfa::DataStorage

namespace Zenfa::Document::FileFormat {
class TiffFileStruct;
}

namespace vftest {

struct TiffSpec {
    bool littleEndian = true;
    uint32_t width = 1;
    uint32_t height = 1;
    uint32_t bitsPerSample = 8;
    uint32_t samplesPerPixel = 1;
    int photometric = 1; // negative: no tag
    uint32_t planar = 1;
    uint32_t predictor = 1;
    uint32_t compression = 1;
    uint32_t rowsPerStrip = 0; // 0: no tag
    uint32_t tileWidth = 0;    // tiled when both tile sizes are given
    uint32_t tileLength = 0;
    uint32_t fillOrder = 0;    // 0: no tag
    uint32_t orientation = 0;  // 0: no tag
    uint32_t sampleFormat = 0; // 0: no tag
    std::vector<uint16_t> extraSamples;
    std::vector<uint16_t> colorMap; // all reds, then greens, then blues
    // Strips or tiles in file order; their offsets and byte counts are written for them, and
    // extraOffsets are appended to the offsets (entries pointing anywhere a test likes).
    std::vector<QByteArray> blocks;
    std::vector<uint32_t> extraOffsets;
    // Offsets to use instead of the blocks' own (the blocks are still stored).
    std::vector<uint32_t> offsetsOverride;
};

QByteArray makeTiff(const TiffSpec& spec);

// A further entry of a built directory: values for numeric types (RATIONAL as numerator,
// denominator pairs), bytes for BYTE (1), ASCII (2) and UNDEFINED (7).
struct TiffTag {
    uint16_t tag;
    uint16_t type;
    std::vector<uint32_t> values;
    QByteArray bytes;
};
TiffTag asciiTag(uint16_t tag, const QByteArray& text); // NUL added
TiffTag longTag(uint16_t tag, uint32_t value);

// One directory of a chain: the image's entries and blocks (none when image.width is 0, as in
// noImage()), further tags, an embedded JPEG (JPEGInterchangeFormat and its length) and SubIFDs.
struct TiffDirectory {
    TiffSpec image;
    std::vector<TiffTag> tags;
    QByteArray jpeg;
    std::vector<TiffDirectory> subIfds;
};
TiffSpec noImage();
// The directories linked in order (IFD0, IFD1, ...), all in the chain's byte order.
QByteArray makeTiffChain(const std::vector<TiffDirectory>& chain, bool littleEndian = true);

// Samples packed most significant bit first at `bits` bits each, the last byte padded with zeros;
// 16-bit samples are written as words in the given byte order.
QByteArray packSamples(const std::vector<uint32_t>& samples, int bits, bool littleEndian = true);

// Rows packed one by one (each row starts on a byte), `rowSamples` samples a row.
QByteArray packRows(const std::vector<uint32_t>& samples, uint32_t rowSamples, int bits,
                    bool littleEndian = true);

// Samples of 3, 4 or 8 bytes (24-, 32- and 64-bit integers or float bit patterns), each in the
// given byte order.
QByteArray packWords(const std::vector<uint64_t>& words, int bytes, bool littleEndian = true);
uint64_t floatBits(float v);
uint64_t doubleBits(double v);

// A file of the layout a TiffSpec describes (strips of rowsPerStrip rows or tiles, chunky or planar,
// any depth) whose sample s of pixel (x, y) is value(x, y, s), a bit pattern of that depth;
// tiles beyond the image's edge hold samples too, as writers leave them.
QByteArray makeLayoutTiff(TiffSpec spec, const std::function<uint64_t(uint32_t, uint32_t, uint32_t)>& value);

// Runs a program with the arguments; true when it exits with 0 (its error output goes to the
// test's log otherwise).
bool runTool(const QString& program, const QStringList& arguments);

// libtiff's view of a file: the directory's fields and every sample as stored (after libtiff's
// own decompression, predictor and fill order), interleaved pixel by pixel, row-major.
struct TiffDecoded {
    bool ok = false;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bitsPerSample = 0;
    uint32_t samplesPerPixel = 0;
    uint32_t photometric = 0;
    uint32_t planar = 1;
    std::vector<uint16_t> extraSamples;
    std::vector<uint16_t> red, green, blue; // the ColorMap, empty when there is none
    std::vector<uint32_t> samples;          // width x height x samplesPerPixel
    // SampleFormat, and for samples of more than 16 bits every sample's whole bit pattern
    // (samples then holds its low 32 bits).
    uint32_t sampleFormat = 1;
    std::vector<uint64_t> wide;

    uint32_t at(uint32_t x, uint32_t y, uint32_t sample) const
    {
        return samples[(size_t(y) * width + x) * samplesPerPixel + sample];
    }
    uint64_t wideAt(uint32_t x, uint32_t y, uint32_t sample) const
    {
        return wide[(size_t(y) * width + x) * samplesPerPixel + sample];
    }
};

TiffDecoded decodeWithLibtiff(const QString& path);
// The same for a file in memory (written to a temporary file for libtiff).
TiffDecoded decodeWithLibtiff(const QByteArray& file);
// libtiff's decode of one block of the given compression as the single strip of a gray 8-bit
// image of that size: the image's bytes, empty when libtiff refused it.
QByteArray libtiffGrayBytes(const QByteArray& block, uint32_t width, uint32_t height, uint32_t compression);

// An image that libtiff itself writes, row by row, with its own encoder for the compression:
// the fields below (0 leaves a field unset) and the rows as libtiff's scanline writer takes them
// (for the SGI Log encodings with sgilogDataFormat 0, float XYZ or Y).
struct LibtiffImage {
    uint32_t width = 1;
    uint32_t height = 1;
    uint16_t samplesPerPixel = 1;
    uint16_t bitsPerSample = 8;
    uint16_t photometric = 1;
    uint16_t compression = 1;
    uint32_t rowsPerStrip = 0;
    uint32_t t4Options = 0;
    uint16_t fillOrder = 0;
    uint16_t sampleFormat = 0;
    int sgilogDataFormat = -1;
    QByteArray rows;
};
// The file's bytes; empty when libtiff refused something.
QByteArray writeWithLibtiff(const LibtiffImage& image);
// libtiff's decode of a LogL or LogLuv file's first directory (strips only) as float Y or XYZ.
std::vector<float> libtiffLogFloats(const QByteArray& file);

// The file's first directory read into a stream by the tag engine and the directory reader, as a
// test that then changes a field or calls the dispatch itself needs it.
class OpenedTiff {
public:
    explicit OpenedTiff(const QByteArray& file);
    ~OpenedTiff();
    // False when there is no header or the directory reader refused the directory.
    bool ok() const { return m_ok; }
    Zenfa::Document::FileFormat::TiffFileStruct& stream() { return *m_stream; }

private:
    QByteArray m_bytes;
    QBuffer m_device;
    std::unique_ptr<Zenfa::Document::FileFormat::TiffFileStruct> m_stream;
    bool m_ok = false;
};

// The format's own one-plane read of the file's first directory (tag engine, directory reader,
// dispatch) into the plane; the error text, empty on success. "not an image" when the directory
// reader refuses the directory.
QString readTiffPlane(const QByteArray& file, Zenfa::DataStorage::PixelPlane& plane,
                      Zenfa::DataStorage::ProgressData* progress = nullptr, uint32_t division = 1);

// The same through the two-plane dispatch into the image and preview planes; `nextBlock`, when
// given, receives the stream's block counter after the read.
QString readTiffPlanes(const QByteArray& file, Zenfa::DataStorage::PixelPlane& image,
                       Zenfa::DataStorage::PixelPlane& preview, uint32_t previewSize,
                       Zenfa::DataStorage::ProgressData* progress = nullptr, uint32_t* nextBlock = nullptr);

// True when `small` (smallWidth pixels a row) holds pixel (i x divisor, j x divisor) of `full`
// (fullWidth pixels a row) as its pixel (i, j); both interleave `channels` elements a pixel.
bool isDecimation(const std::vector<uint32_t>& small, uint32_t smallWidth, const std::vector<uint32_t>& full,
                  uint32_t fullWidth, uint32_t channels, uint32_t divisor);

// Every element of the plane's channels (alpha last), interleaved pixel by pixel, row-major.
std::vector<uint32_t> planeElements(const Zenfa::DataStorage::PixelPlane& plane);
// The same for a float plane.
std::vector<float> planeFloats(const Zenfa::DataStorage::PixelPlane& plane);
// planeElements, or for a float plane the elements' bit patterns (NaN equals NaN, -0 is not +0).
std::vector<uint32_t> comparableElements(const Zenfa::DataStorage::PixelPlane& plane);

} // namespace vftest
