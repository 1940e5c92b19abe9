#pragma once
// The TIFF stream of one read or write: the tag engine's byte stream, plus the decoded fields of
// the current image directory. The codec factory, the codecs and the sample readers take every
// layout decision from these fields alone, so a directory is read into them (FileFormatTiff::
// ReadImage) before any of those runs. Each directory read starts from the defaults below.

#include "colour/cProfile.h"
#include "formats/tags/TagsFileStruct.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

class QIODevice;

namespace Zenfa::Document::FileFormat {

class TiffFileStruct : public TagsFileStruct {
public:
    struct ColorMapEntry {
        uint16_t red = 0;
        uint16_t green = 0;
        uint16_t blue = 0;
    };

    // Read form: "II" until the header has been read. Throws "Can not create TiffFileStruct!"
    // for a null device.
    explicit TiffFileStruct(QIODevice* device);
    // Write form: 0x4D4D gives "MM", anything else "II".
    TiffFileStruct(QIODevice* device, uint32_t byteOrder);
    ~TiffFileStruct() override;

    // The byte order of the reads and writes that follow; the codecs that parse big-endian
    // segments inside a block switch to it for the segment and back.
    void SetByteOrder(uint16_t order) { m_byteOrder = order; }

    // Back to the defaults of a fresh directory (RowsReadInStrip and ColorClass excepted).
    void ResetDirectoryFields(uint32_t defaultOrientation);

    // The tag engine's walk, then the main image: the first directory of the chain whose
    // NewSubfileType is neither reduced nor a mask; for one that is, its first such SubIFD;
    // directories and SubIFDs without the tag are passed over; IFD0 when nothing qualifies. True
    // when the main directory's fields were read (FileFormatTiff::ReadImage, whose refusals it
    // throws).
    bool ReadIFDs(const ContainerNodePtr& root) override;
    // The profile embedded in IFD0, whichever directory is the main image. False leaves the
    // pointer as it was when IFD0 has none, and empties it when the bytes do not parse.
    bool ReadIccProfile(const ContainerNodePtr& root, Zenfa::CMM::cProfile::ptr_t& profile) const;
    // "/STD" from the current directory's fields and IFD0's texts; "/TMP/FileHints" "FileFormat".
    void ReadStdInfo(const ContainerNodePtr& root) const;

    // ReadData without the copy, for a device whose bytes are in memory (a readable QBuffer
    // opened without Text): data points at up to size bytes from the device's position, got is
    // their number (0 at the end), and the device moves past them as a read would. holder shares
    // the buffer's bytes, so that data stays valid whatever is later written to the buffer. False,
    // with nothing changed, for any other device; the caller then reads into memory of its own.
    bool ReadInPlace(int64_t size, QByteArray& holder, const uint8_t*& data, int64_t& got);

    uint32_t ImageWidth = 0;
    uint32_t ImageLength = 0;
    uint32_t Compression = 1;
    uint32_t SamplesPerPixel = 1;
    uint32_t PhotometricInterpretation = 2;
    uint32_t SampleFormat = 1;
    uint32_t Predictor = 1;
    uint32_t TileWidth = 0;
    uint32_t TileLength = 0;
    // Index of the next strip or tile in BlockOffsets; every sample reader starts it at 0.
    uint32_t NextBlock = 0;
    uint32_t RowsPerStrip = 0;
    // Rows read so far from the current strip; kept by the sample readers only.
    uint32_t RowsReadInStrip = 0;
    // Strip or tile offsets, plane after plane for separate planes.
    std::vector<uint32_t> BlockOffsets;
    std::vector<uint32_t> BlockByteCounts;
    uint32_t Orientation = 1;
    uint32_t BitsPerSample = 1;
    uint32_t TileDepth = 1;
    // Only the values 0, 1 and 2 of the tag.
    std::vector<uint32_t> ExtraSamples;
    uint32_t PlanarConfiguration = 1;
    uint32_t InkSet = 1;
    uint16_t YCbCrSubSampling[2] = {1, 1}; // horizontal, vertical
    uint32_t T4Options = 0;
    uint32_t FillOrder = 1;
    bool Tiled = false;
    // The colour class of an image being written (1 gray, 2 RGB, 3 CMYK, 4 Lab).
    uint32_t ColorClass = 0;
    std::vector<ColorMapEntry> ColorMap;
    QByteArray JPEGTables;
    std::vector<uint32_t> JPEGQTables;
    std::vector<uint32_t> JPEGDCTables;
    std::vector<uint32_t> JPEGACTables;
    double XResolution = 72.0;
    double YResolution = 72.0;
    uint16_t ResolutionUnit = 2;
};

} // namespace Zenfa::Document::FileFormat
