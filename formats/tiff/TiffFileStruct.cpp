#include "formats/tiff/TiffFileStruct.h"

#include "formats/FileFormatError.h"

namespace Zenfa::Document::FileFormat {

namespace {

QIODevice* checkedDevice(QIODevice* device)
{
    if (!device)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Can not create TiffFileStruct!"));
    return device;
}

} // namespace

TiffFileStruct::TiffFileStruct(QIODevice* device) : TagsFileStruct(checkedDevice(device), LittleEndian) {}

TiffFileStruct::TiffFileStruct(QIODevice* device, uint32_t byteOrder)
    : TagsFileStruct(checkedDevice(device), (byteOrder & 0xFFFF) == BigEndian ? BigEndian : LittleEndian)
{
}

TiffFileStruct::~TiffFileStruct() = default;

void TiffFileStruct::ResetDirectoryFields(uint32_t defaultOrientation)
{
    ImageWidth = 0;
    ImageLength = 0;
    Compression = 1;
    SamplesPerPixel = 1;
    PhotometricInterpretation = 2;
    SampleFormat = 1;
    Predictor = 1;
    TileWidth = 0;
    TileLength = 0;
    NextBlock = 0;
    RowsPerStrip = 0;
    BlockOffsets.clear();
    BlockByteCounts.clear();
    Orientation = defaultOrientation;
    BitsPerSample = 1;
    TileDepth = 1;
    ExtraSamples.clear();
    PlanarConfiguration = 1;
    InkSet = 1;
    YCbCrSubSampling[0] = 1;
    YCbCrSubSampling[1] = 1;
    T4Options = 0;
    FillOrder = 1;
    Tiled = false;
    ColorMap.clear();
    JPEGTables.clear();
    JPEGQTables.clear();
    JPEGDCTables.clear();
    JPEGACTables.clear();
    XResolution = 72.0;
    YResolution = 72.0;
    ResolutionUnit = 2;
}

} // namespace Zenfa::Document::FileFormat
