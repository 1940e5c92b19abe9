/*
 * Reads TIFF directories into pixel planes, image facts and metadata, and answers which colour
 * models, data types and channels a save may use. A load opens a TiffFileStruct on the device and
 * has ReadIFDs build the directory tree; ReadImage copies one directory's tags into the stream's
 * fields. Those fields are the shared state: CreateCodec, ColorClass, ColorModel and ReadSamples
 * work from them, so they must describe the wanted directory before samples are read. ReadSamples
 * picks a reader from a table by depth and sample format, and turns the finished plane to its
 * orientation afterwards.
 */
#include "formats/tiff/FileFormatTiff.h"

#include "colour/ProfileRegistry.h"
#include "formats/FileFormatError.h"
#include "formats/FileFormatHelpers.h"
#include "formats/ImageList.h"
#include "formats/Orientation.h"
#include "formats/jpeg/JpegFileStruct.h"
#include "formats/tiff/HalfSamples.h"
#include "formats/tiff/SampleDepth.h"
#include "formats/tiff/TiffFileStruct.h"
#include "formats/tiff/codecs/TiffCCITTCodec.h"
#include "formats/tiff/codecs/TiffCodec.h"
#include "formats/tiff/codecs/TiffJpegCodec.h"
#include "formats/tiff/codecs/TiffLZWCodec.h"
#include "formats/tiff/codecs/TiffLZWYCbCrCodec.h"
#include "formats/tiff/codecs/TiffPackBitsCodec.h"
#include "formats/tiff/codecs/TiffSGILogCodec.h"
#include "formats/tiff/codecs/TiffThunderScanCodec.h"
#include "formats/tiff/codecs/TiffYCbCrCodec.h"
#include "formats/tiff/codecs/TiffZipCodec.h"
#include "imagebridge/ImageBridge.h"
#include "pixels/DataChannel.h"
#include "pixels/PixelPlane.h"

#include <QBuffer>
#include <QFile>
#include <QIODevice>
#include <QImage>

#include <algorithm>
#include <memory>
#include <vector>

namespace Zenfa::Document::FileFormat {

QByteArray FileFormatTiff::GetFilterString()
{
    return QByteArrayLiteral("Tagged Image File Format (*.tif *.tiff)");
}

// Tests the name first and the four signature bytes last. The peek leaves the device at position 0
// for whoever reads it next. The refusals in this body set m_lastError, while a failed open
// returns before them.
bool FileFormatTiff::Check(QIODevice* device)
{
    if (!OpenForProbe(device, true))
        return false;
    const QString badFormat = FileFormatText(QT_TRANSLATE_NOOP("FileFormat", "Bad File Format"));
    // Only the name's end counts: no dot is needed. A file opened from a descriptor (as the
    // registry opens paths) has no name to test and is probed like any other device.
    const auto* file = qobject_cast<const QFile*>(device);
    if (file && !file->fileName().isEmpty()) {
        const QString name = file->fileName();
        // The test ignores case, so "SCAN.TIF" and "a.tiff" pass, and so does "motif".
        if (!name.endsWith(QLatin1String("tif"), Qt::CaseInsensitive) &&
            !name.endsWith(QLatin1String("tiff"), Qt::CaseInsensitive)) {
            m_lastError = badFormat;
            return false;
        }
    }
    // The signature counts only at the very start. A sequential device cannot seek and is refused
    // here.
    if (!device->seek(0)) {
        m_lastError = badFormat;
        return false;
    }
    // Classic TIFF in either byte order; BigTIFF (43) is not read.
    const QByteArray head = device->peek(4);
    // The explicit length 4 is needed because the literals contain a zero byte, at which a
    // QByteArray built from a plain character pointer would end. A file shorter than four bytes
    // gives a shorter peek and matches neither.
    if (head != QByteArray("II*\0", 4) && head != QByteArray("MM\0*", 4)) {
        m_lastError = badFormat;
        return false;
    }
    return true;
}

// The range test relies on the enumerators from ColorModelGray to ColorModelLab being contiguous
// and all of them savable; a model added between them would be let through.
int FileFormatTiff::GetSaveColorModel(int colorModel)
{
    return colorModel >= ColorModelGray && colorModel <= ColorModelLab ? colorModel : ColorModelRGB;
}

// Codes -1, -2 and -3 are kept and -4 becomes -3. Any other code, 0 and positive ones included,
// becomes -1.
int FileFormatTiff::GetSaveDataType(int dataType)
{
    if (dataType == -4)
        return -3;
    return dataType == -1 || dataType == -2 || dataType == -3 ? dataType : -1;
}

Zenfa::DataStorage::ChannelSet FileFormatTiff::GetSaveChannels(Zenfa::DataStorage::ChannelSet channels)
{
    return SaveChannelsWithAlpha(channels);
}

namespace {

[[noreturn]] void unsupportedCompression(const QString& what)
{
    throw FileFormatError(
        FileFormatText(QT_TRANSLATE_NOOP("FileFormat", "Unsupported compression: %1")).arg(what));
}

// ColorClass ends switch branches with this call and nothing after it. Because it never returns,
// control cannot slide into the next case; keep it noreturn.
[[noreturn]] void unsupportedColorSpace()
{
    ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Unsupported color space!"));
}

// The tag engine stores BYTE, ASCII and UNDEFINED values as one byte array and every other
// type as one value per element.
std::vector<uint32_t> unsignedValues(const DataNode& node)
{
    std::vector<uint32_t> values;
    for (const QVariant& v : node.Values()) {
        if (v.userType() == QMetaType::QByteArray) {
            // Each byte becomes one number. The cast through uint8_t matters where char is signed:
            // byte 0xFF must give 255, not 4294967295.
            const QByteArray bytes = v.toByteArray();
            for (char c : bytes)
                values.push_back(uint8_t(c));
        } else if (v.userType() == QMetaType::Double || v.userType() == QMetaType::Float) {
            const double d = v.toDouble();
            // Converting a double outside the range of uint32_t is undefined in C++, so negative
            // and too large values become 0, as does not-a-number, which fails both comparisons.
            // 2.9 gives 2.
            values.push_back(d > 0 && d < 4294967296.0 ? uint32_t(d) : 0);
        } else {
            // A value that cannot be converted counts as 0 but keeps its place, so the n-th offset
            // still pairs with the n-th byte count.
            values.push_back(v.toUInt());
        }
    }
    return values;
}

// A short-lived view of one directory for ReadImage. It holds only a reference, so the node must
// outlive it. The result of GetData is used without a null test: an absent tag has to come back as
// an empty node.
struct Directory {
    const ContainerNode& node;

    DataNodePtr data(const char* name) const { return node.GetData(QByteArray(name)); }
    bool present(const char* name) const { return !data(name)->IsEmpty(); }
    std::vector<uint32_t> values(const char* name) const { return unsignedValues(*data(name)); }
    // The first value, or `fallback` when the tag is absent or has no value.
    uint32_t first(const char* name, uint32_t fallback) const
    {
        const std::vector<uint32_t> v = values(name);
        return v.empty() ? fallback : v.front();
    }
    // Goes round unsignedValues, which would cut the fraction: a resolution of 72.5 stays 72.5.
    // The fallback also serves when the first value is not convertible to a number.
    double number(const char* name, double fallback) const
    {
        const DataNodePtr d = data(name);
        if (d->ValueCount() == 0)
            return fallback;
        bool ok = false;
        const double v = d->GetValue(0).toDouble(&ok);
        return ok ? v : fallback;
    }
};

// Covers only codes that acceptedCompression refuses, for the text of the error. A null result
// makes the caller print the number instead.
const char* compressionName(uint32_t value)
{
    switch (value) {
    case 32766:
        return "NeXT";
    case 32895:
        return "IT8 CT w/padding";
    case 32896:
        return "IT8 Linework RLE";
    case 32897:
        return "IT8 Monochrome picture";
    case 32898:
        return "IT8 Binary line art";
    case 32908:
        return "PixarFilm";
    case 32909:
        return "PixarLog";
    case 32947:
        return "Kodak DCS";
    case 34661:
        return "ISO JBIG";
    case 34712:
        return "JP2000";
    case 34925:
        return "LZMA";
    default:
        return nullptr;
    }
}

// Must agree with CreateCodec: each code accepted here has a case there. A code added only here
// would pass ReadImage and leave the stream without a codec of its own.
bool acceptedCompression(uint32_t value)
{
    return (value >= 1 && value <= 8) || value == 32771 || value == 32773 || value == 32809 ||
           value == 32946 || value == 34676 || value == 34677;
}

// Together with the order test in ReadImage this leaves six pairs: 1,1; 2,1; 2,2; 4,1; 4,2 and
// 4,4.
bool subsamplingFactor(uint32_t v)
{
    return v == 1 || v == 2 || v == 4;
}

// Whether SamplesPerPixel is no more than the photometric interpretation's colour samples and
// the declared extra samples, plus one (writers leave an alpha sample undeclared). A larger count
// describes no layout a reader knows, and the codecs keep the count in 8 bits. Fewer samples than
// the colour needs are the readers' business: they stay inside the row.
bool samplesFit(uint32_t photometric, uint32_t inkSet, uint32_t inks, uint32_t samples, size_t extras)
{
    // Interpretations not listed below, gray and palette among them, have one colour sample.
    uint32_t colour = 1;
    switch (photometric) {
    case 2:
    case 6:
    case 8:
    case 9:
    case 10:
    case 32845:
        colour = 3;
        break;
    case 5:
        // With ink set 2 the colour count comes from the number of inks, clamped so that 0 still
        // allows one sample. Six inks and no extra samples allow up to seven samples.
        colour = inkSet == 2 ? std::clamp<uint32_t>(inks, 1, 255) : 4;
        break;
    default:
        break;
    }
    // RGB without declared extras allows 3 + 0 + 1 = 4 samples, so 4 passes and 5 is refused.
    // Capping the extras at 255 changes no answer, since the sample count itself may not exceed
    // 255.
    return samples <= 255 && samples <= colour + std::min<size_t>(extras, 255) + 1;
}

} // namespace

// Refuses in two ways. False means the directory is not an image this reader takes, and callers
// can go on to another one; a zero size, an unaccepted compression or a bad depth throws. Either
// way the stream may be left half filled, or still hold the previous directory when this one is
// empty, so its fields count only after true.
bool FileFormatTiff::ReadImage(TiffFileStruct& stream, const ContainerNodePtr& directory,
                               uint32_t defaultOrientation)
{
    if (!directory || directory->IsEmpty())
        return false;
    const Directory dir{*directory};
    // One stream serves several directories in turn, so the fields return to their defaults first.
    // Below, many absent or out-of-range tags are simply skipped and leave the default standing.
    stream.ResetDirectoryFields(defaultOrientation);

    // The fallback 0 lies outside 1 to 8, so a directory without the tag keeps the orientation
    // given to the reset.
    const uint32_t orientation = dir.first("Orientation", 0);
    if (orientation >= 1 && orientation <= 8)
        stream.Orientation = orientation;

    stream.ImageWidth = dir.first("ImageWidth", 0);
    if (stream.ImageWidth == 0)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Image width is zero!"));
    stream.ImageLength = dir.first("ImageLength", 0);
    // Without a RowsPerStrip tag the whole image is one strip; the tag, read further down,
    // replaces this.
    stream.RowsPerStrip = stream.ImageLength;
    if (stream.ImageLength == 0)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Image height is zero!"));

    const uint32_t compression = dir.first("Compression", 1);
    if (!acceptedCompression(compression)) {
        const char* name = compressionName(compression);
        unsupportedCompression(name ? QString::fromLatin1(name) : QString::number(compression));
    }
    stream.Compression = compression;

    const uint32_t predictor = dir.first("Predictor", 1);
    if (predictor >= 1 && predictor <= 3)
        stream.Predictor = predictor;

    if (dir.present("BitsPerSample")) {
        // Only the first depth is kept and serves all samples: 8, 8, 8 gives 8. Passing here does
        // not mean a reader exists: 17 is accepted now and refused by prepareRead when samples are
        // wanted.
        const uint32_t bits = dir.first("BitsPerSample", 0);
        if (bits == 0 || bits > 64)
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Invalid bit depth!"));
        stream.BitsPerSample = bits;
    }

    stream.SamplesPerPixel = dir.first("SamplesPerPixel", 1);
    const uint32_t planar = dir.first("PlanarConfiguration", 1);
    if (planar == 1 || planar == 2)
        stream.PlanarConfiguration = planar;
    const uint32_t inkSet = dir.first("InkSet", 1);
    if (inkSet == 1 || inkSet == 2)
        stream.InkSet = inkSet;
    // Only the kinds 0 to 2 are kept. The samplesFit call below counts the unfiltered values
    // instead, so an unknown kind still makes room for its sample.
    for (uint32_t v : dir.values("ExtraSamples"))
        if (v <= 2)
            stream.ExtraSamples.push_back(v);
    const uint32_t sampleFormat = dir.first("SampleFormat", 1);
    if (sampleFormat >= 1 && sampleFormat <= 6)
        stream.SampleFormat = sampleFormat;

    // Strips and tiles share the same two block lists, and strips win when both are present. With
    // neither there is no pixel data to read.
    if (dir.present("StripOffsets"))
        stream.BlockOffsets = dir.values("StripOffsets");
    else if (dir.present("TileOffsets"))
        stream.BlockOffsets = dir.values("TileOffsets");
    else
        return false;
    if (dir.present("StripByteCounts"))
        stream.BlockByteCounts = dir.values("StripByteCounts");
    else if (dir.present("TileByteCounts"))
        stream.BlockByteCounts = dir.values("TileByteCounts");

    // Tiling is decided by the two size tags, not by which offset tag was found: strip offsets
    // together with TileWidth and TileLength are treated as tiles.
    if (dir.present("TileWidth") && dir.present("TileLength")) {
        stream.Tiled = true;
        stream.TileWidth = dir.first("TileWidth", 0);
        stream.TileLength = dir.first("TileLength", 0);
        stream.TileDepth = dir.first("TileDepth", 1);
    }

    if (dir.present("RowsPerStrip"))
        stream.RowsPerStrip = dir.first("RowsPerStrip", stream.ImageLength);

    const std::vector<uint32_t> map = dir.values("ColorMap");
    // The map stores all reds, then all greens, then all blues. With 768 values there are 256
    // entries, and colour 5 is made of values 5, 261 and 517. One or two values left over are
    // ignored.
    const size_t entries = map.size() / 3;
    if (map.size() >= 3) {
        stream.ColorMap.resize(entries);
        for (size_t i = 0; i < entries; ++i)
            stream.ColorMap[i] = {uint16_t(map[i]), uint16_t(map[i + entries]),
                                  uint16_t(map[i + 2 * entries])};
    }

    if (dir.present("YCbCrSubSampling")) {
        const std::vector<uint32_t> sub = dir.values("YCbCrSubSampling");
        // TIFF wants the vertical factor no larger than the horizontal one, so 2,1 passes and 1,2
        // is refused.
        if (sub.size() != 2 || !subsamplingFactor(sub[0]) || !subsamplingFactor(sub[1]) || sub[1] > sub[0])
            return false;
        stream.YCbCrSubSampling[0] = uint16_t(sub[0]);
        stream.YCbCrSubSampling[1] = uint16_t(sub[1]);
    }

    // A directory without JPEGTables has none: the tables of a directory read before it on the
    // same stream belong to that image, not to this one.
    const DataNodePtr tables = dir.data("JPEGTables");
    if (tables->ValueCount() > 0)
        stream.JPEGTables = tables->GetValue(0).toByteArray();
    stream.JPEGQTables = dir.values("JPEGQTables");
    stream.JPEGDCTables = dir.values("JPEGDCTables");
    stream.JPEGACTables = dir.values("JPEGACTables");

    if (dir.present("PhotometricInterpretation")) {
        const uint32_t p = dir.first("PhotometricInterpretation", 0);
        // Acceptance is no promise of pixels: 9, 10 and 32803 pass, so such an image's size and
        // tags can be reported, but ColorClass refuses them once samples are wanted.
        const bool accepted = p <= 5 || p == 8 || p == 9 || p == 10 || p == 32803 || p == 32844 ||
                              p == 32845 ||
                              (p == 6 && (stream.BitsPerSample == 8 || stream.BitsPerSample == 12));
        if (!accepted)
            return false;
        stream.PhotometricInterpretation = p;
    } else {
        // Without the tag the interpretation is guessed from the sample count. One sample is
        // palette when a colour map was read and white-is-zero gray otherwise; two are the same
        // plus a declared extra. Four are CMYK, or RGB when an extra sample is declared. The
        // colour map and extra samples must therefore be read before this point.
        const uint32_t palette = stream.ColorMap.empty() ? 0 : 3;
        switch (stream.SamplesPerPixel) {
        case 1:
            stream.PhotometricInterpretation = palette;
            break;
        case 2:
            if (stream.ExtraSamples.empty())
                return false;
            stream.PhotometricInterpretation = palette;
            break;
        case 3:
            stream.PhotometricInterpretation = 2;
            break;
        case 4:
            stream.PhotometricInterpretation = stream.ExtraSamples.empty() ? 5 : 2;
            break;
        default:
            return false;
        }
    }

    // Has to wait until the interpretation is settled, guessed ones included, because the
    // permitted sample count depends on it.
    if (!samplesFit(stream.PhotometricInterpretation, stream.InkSet, dir.first("NumberOfInks", 4),
                    stream.SamplesPerPixel, dir.values("ExtraSamples").size()))
        return false;

    if (dir.first("FillOrder", 1) == 2)
        stream.FillOrder = 2;
    stream.T4Options = dir.first("T4Options", 0);
    const uint32_t unit = dir.first("ResolutionUnit", 2);
    if (unit >= 1 && unit <= 3)
        stream.ResolutionUnit = uint16_t(unit);
    // Together with the default unit 2, inches in TIFF, missing tags give 72 dots per inch.
    stream.XResolution = dir.number("XResolution", 72.0);
    stream.YResolution = dir.number("YResolution", 72.0);
    return true;
}

// Needs the compression, photometric interpretation and JPEG tables already in the stream. Each
// codec keeps a plain pointer to the stream that holds it, so it must not be used after the stream
// is gone.
void FileFormatTiff::CreateCodec(TiffFileStruct& stream)
{
    switch (stream.Compression) {
    case 1:
        // Interpretation 6 is YCbCr. Its codec has to do the conversion, because ColorClass gives
        // the readers the same class 2 as for RGB.
        if (stream.PhotometricInterpretation == 6)
            stream.SetCodec(std::make_shared<Codecs::TiffYCbCrCodec>(&stream));
        else
            stream.SetCodec(std::make_shared<Codecs::TiffCodec>(&stream));
        return;
    case 5:
        if (stream.PhotometricInterpretation == 6)
            stream.SetCodec(std::make_shared<Codecs::TiffLZWYCbCrCodec>(&stream));
        else
            stream.SetCodec(std::make_shared<Codecs::TiffLZWCodec>(&stream));
        return;
    // Both codes stand for Deflate data. There is no YCbCr variant, and ColorClass refuses that
    // pairing.
    case 8:
    case 32946:
        stream.SetCodec(std::make_shared<Codecs::TiffZipCodec>(&stream));
        return;
    case 32773:
        stream.SetCodec(std::make_shared<Codecs::TiffPackBitsCodec>(&stream));
        return;
    case 2:
        stream.SetCodec(std::make_shared<Codecs::TiffCCITTRLECodec>(&stream));
        return;
    case 32771:
        stream.SetCodec(std::make_shared<Codecs::TiffCCITTRLEWCodec>(&stream));
        return;
    case 3:
        stream.SetCodec(std::make_shared<Codecs::TiffCCITT_T4Codec>(&stream));
        return;
    case 4:
        stream.SetCodec(std::make_shared<Codecs::TiffCCITT_T6Codec>(&stream));
        return;
    case 32809:
        stream.SetCodec(std::make_shared<Codecs::TiffThunderScanCodec>(&stream));
        return;
    case 34676:
        // This compression carries both logarithmic forms: 32844 holds luminance alone, while the
        // other form holds colour too and needs a different codec.
        if (stream.PhotometricInterpretation == 32844)
            stream.SetCodec(std::make_shared<Codecs::TiffSGILogCodec>(&stream));
        else
            stream.SetCodec(std::make_shared<Codecs::TiffSGILog32Codec>(&stream));
        return;
    case 34677:
        stream.SetCodec(std::make_shared<Codecs::TiffSGILog24Codec>(&stream));
        return;
    case 6:
    case 7:
        // Shared JPEGTables win. The three separate lists count only when all of them are filled,
        // since a partial set cannot describe the decoder. Otherwise the codec starts without
        // outside tables.
        if (!stream.JPEGTables.isEmpty())
            stream.SetCodec(std::make_shared<Codecs::TiffJpegCodec>(&stream, stream.JPEGTables));
        else if (!stream.JPEGQTables.empty() && !stream.JPEGDCTables.empty() && !stream.JPEGACTables.empty())
            stream.SetCodec(std::make_shared<Codecs::TiffJpegCodec>(
                &stream, stream.JPEGQTables, stream.JPEGDCTables, stream.JPEGACTables));
        else
            stream.SetCodec(std::make_shared<Codecs::TiffJpegCodec>(&stream));
        return;
    default:
        return;
    }
}

// Reduces the interpretation to the class the sample readers work by: 1 gray, 2 RGB, 3 CMYK, 4
// Lab. Palette images count as RGB because their map holds RGB colours, and masks as gray. Keep
// the grouping in step with ColorModel.
uint32_t FileFormatTiff::ColorClass(const TiffFileStruct& stream)
{
    switch (stream.PhotometricInterpretation) {
    case 0:
    case 1:
    case 4:
        return 1;
    case 2:
    case 3:
        return 2;
    case 5:
        return 3;
    case 6:
        switch (stream.Compression) {
        case 1:
        case 5:
            // The YCbCr codecs convert 8-bit samples, three to a pixel, and nothing else.
            if (stream.BitsPerSample != 8 || stream.SamplesPerPixel != 3)
                unsupportedColorSpace();
            return 2;
        case 6:
        case 7:
            return 2;
        // YCbCr in another packing, PackBits for example, has no codec that converts it, so
        // reading it as RGB would give false colours.
        default:
            unsupportedColorSpace();
        }
    case 8:
        return 4;
    case 32844:
        return stream.SamplesPerPixel == 1 ? 1 : 2;
    case 32845:
        return 2;
    default:
        unsupportedColorSpace();
    }
}

namespace {

// One form's reader of a depth and sample format: the integer readers of 1 to 16 bits indexed by
// depth, the 24-, 32- and 64-bit integer readers, and the float readers of 16, 24, 32 and 64 bits
// (SampleFormat 3 counts only at those four depths).
template <class Reader, size_t N>
Reader chooseReader(const Reader (&integers)[N], Reader int24, Reader int32, Reader int64,
                    const Reader (&floats)[4], uint32_t bitsPerSample, uint32_t sampleFormat)
{
    // Other sample formats, signed integers included, go to the same readers as unsigned ones.
    const bool ieee = sampleFormat == 3;
    switch (bitsPerSample) {
    case 16:
        return ieee ? floats[0] : integers[16];
    case 24:
        return ieee ? floats[1] : int24;
    case 32:
        return ieee ? floats[2] : int32;
    case 64:
        return ieee ? floats[3] : int64;
    default:
        // N is deduced from the table, 17 for the two callers. Depths 1 to 15 index it directly,
        // and float format is ignored for them; 0 hits the empty first slot and 17 or 20 fall
        // outside, all giving null.
        return bitsPerSample < N ? integers[bitsPerSample] : nullptr;
    }
}

} // namespace

FileFormatTiff::PlaneSampleReader FileFormatTiff::OnePlaneReader(uint32_t bitsPerSample,
                                                                 uint32_t sampleFormat)
{
    // The position in this table is the bit depth, which is why slot 0 is an empty filler. Leaving
    // out or swapping an entry would hand every depth it shifts the wrong reader.
    static constexpr PlaneSampleReader integers[] = {nullptr,
                                                     ReadPlaneSamples1,
                                                     ReadPlaneSamples2,
                                                     ReadPlaneSamples3,
                                                     ReadPlaneSamples4,
                                                     ReadPlaneSamples5,
                                                     ReadPlaneSamples6,
                                                     ReadPlaneSamples7,
                                                     ReadPlaneSamples8,
                                                     ReadPlaneSamples9,
                                                     ReadPlaneSamples10,
                                                     ReadPlaneSamples11,
                                                     ReadPlaneSamples12,
                                                     ReadPlaneSamples13,
                                                     ReadPlaneSamples14,
                                                     ReadPlaneSamples15,
                                                     ReadPlaneSamples16};
    // The order is 16, 24, 32, 64 bits, as chooseReader indexes it.
    static constexpr PlaneSampleReader floats[] = {ReadPlaneSamplesFloat16, ReadPlaneSamplesFloat24,
                                                   ReadPlaneSamplesFloat32, ReadPlaneSamplesFloat64};
    return chooseReader(integers, ReadPlaneSamples24, ReadPlaneSamples32, ReadPlaneSamples64, floats,
                        bitsPerSample, sampleFormat);
}

FileFormatTiff::SampleReader FileFormatTiff::TwoPlaneReader(uint32_t bitsPerSample, uint32_t sampleFormat)
{
    static constexpr SampleReader integers[] = {
        nullptr,       ReadSamples1,  ReadSamples2,  ReadSamples3,  ReadSamples4,  ReadSamples5,
        ReadSamples6,  ReadSamples7,  ReadSamples8,  ReadSamples9,  ReadSamples10, ReadSamples11,
        ReadSamples12, ReadSamples13, ReadSamples14, ReadSamples15, ReadSamples16};
    static constexpr SampleReader floats[] = {ReadSamplesFloat16, ReadSamplesFloat24, ReadSamplesFloat32,
                                              ReadSamplesFloat64};
    return chooseReader(integers, ReadSamples24, ReadSamples32, ReadSamples64, floats, bitsPerSample,
                        sampleFormat);
}

namespace {

// The dispatch's refusals, in their order: codec, colour class, depth, predictor.
template <class Reader>
uint32_t prepareRead(TiffFileStruct& stream, Reader (*choose)(uint32_t, uint32_t), Reader& reader)
{
    // The codec is set before the checks that follow, so a refused stream may already carry a new
    // one; the planes have not been touched by then.
    FileFormatTiff::CreateCodec(stream);
    const uint32_t colorClass = FileFormatTiff::ColorClass(stream);
    reader = choose(stream.BitsPerSample, stream.SampleFormat);
    if (!reader)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Unsupported bit depth!"));
    // Floating-point differencing reorders the bytes of each row; read as plain samples it
    // would be noise.
    if (stream.Predictor == 3)
        unsupportedCompression(FileFormatText(QT_TRANSLATE_NOOP("FileFormat", "floating point predictor")));
    return colorClass;
}

} // namespace

// The reader fills the plane in stored order and knows nothing of orientation. The turn comes last
// and may swap width and height, so callers must take the final size from the plane, not from the
// stream's fields.
void FileFormatTiff::ReadSamples(TiffFileStruct& stream, Zenfa::DataStorage::PixelPlane& plane,
                                 uint32_t division, Zenfa::DataStorage::ProgressData* progress)
{
    PlaneSampleReader reader = nullptr;
    const uint32_t colorClass = prepareRead(stream, &OnePlaneReader, reader);
    reader(stream, colorClass, plane, division, progress);
    ApplyOrientation(plane, int(stream.Orientation));
}

// One pass over the file fills both planes, so the image need not be decoded twice. Each plane is
// then turned on its own.
void FileFormatTiff::ReadSamples(TiffFileStruct& stream, Zenfa::DataStorage::PixelPlane& image,
                                 Zenfa::DataStorage::PixelPlane& preview, uint32_t previewSize,
                                 Zenfa::DataStorage::ProgressData* progress)
{
    SampleReader reader = nullptr;
    const uint32_t colorClass = prepareRead(stream, &TwoPlaneReader, reader);
    reader(stream, colorClass, image, preview, previewSize, progress);
    ApplyOrientation(image, int(stream.Orientation));
    ApplyOrientation(preview, int(stream.Orientation));
}

// Groups the interpretations as ColorClass does, but answers ColorModelNone where that one throws,
// so an image whose samples cannot be read can still be described. It does not test the depth and
// sample count of YCbCr data.
int FileFormatTiff::ColorModel(const TiffFileStruct& stream)
{
    switch (stream.PhotometricInterpretation) {
    case 0:
    case 1:
    case 4:
        return ColorModelGray;
    case 2:
    case 3:
        return ColorModelRGB;
    case 5:
        return ColorModelCMYK;
    case 6:
        switch (stream.Compression) {
        case 1:
        case 5:
        case 6:
        case 7:
            return ColorModelRGB;
        default:
            return ColorModelNone;
        }
    case 8:
        return ColorModelLab;
    case 32844:
        return stream.SamplesPerPixel == 1 ? ColorModelGray : ColorModelRGB;
    case 32845:
        return ColorModelRGB;
    default:
        return ColorModelNone;
    }
}

namespace {

using Zenfa::DataStorage::PixelPlane;
using Zenfa::DataStorage::ProgressData;

[[noreturn]] void damagedFile()
{
    ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
}

void defaultProfile(Zenfa::CMM::cProfile::ptr_t& profile, int colorModel)
{
    auto* registry = Zenfa::DataStorage::cManagerCMM_Profile::instance();
    profile = registry->GetProfile(Zenfa::DataStorage::cManagerCMM_Profile::DefaultProfileName(colorModel));
}

// The file's embedded profile checked against the colour model, else the model's default.
void readProfile(TiffFileStruct& stream, const ContainerNodePtr& root, int colorModel,
                 Zenfa::CMM::cProfile::ptr_t& profile)
{
    if (stream.ReadIccProfile(root, profile))
        SetDefaultProfile(profile, colorModel);
    else
        defaultProfile(profile, colorModel);
}

bool present(const ContainerNode& node, const char* name)
{
    return !node.GetData(QByteArray(name))->IsEmpty();
}

// Callers test the tag with present or hasEmbeddedJpeg first, so the answer for an absent tag is
// not relied on.
uint32_t firstValue(const ContainerNode& node, const char* name)
{
    return node.GetData(QByteArray(name))->GetUInt(0);
}

// The JPEG data a directory embeds: the tag engine's copy when it kept one, else the bytes at
// JPEGInterchangeFormat in the file itself.
class EmbeddedJpeg {
public:
    EmbeddedJpeg(TiffFileStruct& stream, const ContainerNode& directory)
    {
        const DataNodePtr array = directory.GetData("JPEGInterchangeFormatArray");
        if (array->ValueCount() > 0) {
            // The data must be set before the buffer is opened: QBuffer ignores setData while it
            // is open.
            m_buffer.setData(array->GetValue(0).toByteArray());
            m_buffer.open(QIODevice::ReadOnly);
            m_jpeg = std::make_unique<JpegFileStruct>(&m_buffer);
        } else {
            // Here the JPEG reader works on the TIFF stream itself, which must outlive this
            // object.
            m_jpeg =
                std::make_unique<JpegFileStruct>(&stream, firstValue(directory, "JPEGInterchangeFormat"));
        }
    }
    JpegFileStruct& jpeg() { return *m_jpeg; }

private:
    // Declared before m_jpeg so that it is destroyed after it: the JPEG reader holds a pointer to
    // this buffer.
    QBuffer m_buffer;
    std::unique_ptr<JpegFileStruct> m_jpeg;
};

bool hasEmbeddedJpeg(const ContainerNode& directory)
{
    // An offset without a length does not count; such a directory is then tried as a plain TIFF
    // image.
    return present(directory, "JPEGInterchangeFormat") && present(directory, "JPEGInterchangeFormatLength");
}

} // namespace

// Walks the image list from its end and fills the plane from the first image that is large enough
// and readable. A directory ReadImage turns down is passed over for the next larger one, while an
// exception ends the search. False means nothing could be used.
bool FileFormatTiff::LoadThumbnailPlane(TiffFileStruct& stream, const ContainerNodePtr& root,
                                        PixelPlane& plane, uint32_t kindMask, uint32_t size,
                                        ProgressData* progress)
{
    const QList<QByteArray> paths = ImageListPaths(stream, root, kindMask);
    if (paths.isEmpty())
        return false;

    // The camera's value outranks the one in IFD0, and 1, upright, holds when neither is present.
    // The result is only a default: an image directory with its own Orientation keeps that.
    uint32_t orientation = 1;
    const ContainerNodePtr ifd0 = root->GetContainerByPath("/TMP/IFD0");
    if (present(*ifd0, "Orientation"))
        orientation = firstValue(*ifd0, "Orientation");
    const ContainerNodePtr camera = root->GetContainerByPath("/TMP/MakerNote/CameraInfo");
    if (present(*camera, "CameraOrientation")) {
        // Turns the camera's codes 0, 1 and 2 into the TIFF orientations 1, 6 and 8, upright and
        // the two quarter turns. Larger codes leave the orientation as it was.
        static constexpr uint32_t turned[] = {1, 6, 8};
        const uint32_t value = firstValue(*camera, "CameraOrientation");
        if (value <= 2)
            orientation = turned[value];
    }

    // From the smallest image up: the first one large enough serves.
    for (int i = paths.size() - 1; i >= 0; --i) {
        const ContainerNodePtr directory = root->GetContainerByPath(paths[i]);
        uint32_t width = 0, height = 0;
        const bool jpeg = hasEmbeddedJpeg(*directory);
        if (present(*directory, "ImageWidth") && present(*directory, "ImageLength")) {
            width = firstValue(*directory, "ImageWidth");
            height = firstValue(*directory, "ImageLength");
        } else if (jpeg) {
            // Opened only to learn the size; the read below starts afresh with another object.
            EmbeddedJpeg embedded(stream, *directory);
            embedded.jpeg().ReadHeader(0, false);
            width = embedded.jpeg().GetWidth();
            height = embedded.jpeg().GetHeight();
        } else {
            // An image of unknown size cannot be measured against the wanted one, so it is passed
            // over even when it is the last candidate.
            continue;
        }
        // The longer side decides. With sides of 4000, 1600 and 160 and a wanted size of 512, the
        // 160 image is skipped and the 1600 one serves. Entry 0 is exempt, so a picture smaller
        // than asked for is still returned when there is nothing larger.
        if (std::max(width, height) < size && i != 0)
            continue;

        if (jpeg) {
            EmbeddedJpeg embedded(stream, *directory);
            embedded.jpeg().ReadHeader(1, false);
            // The size comes from the JPEG header, which need not agree with the directory's tags,
            // and is checked before any pixels are decoded.
            CheckImageSize(embedded.jpeg().GetWidth(), embedded.jpeg().GetHeight());
            const uint32_t own =
                present(*directory, "Orientation") ? firstValue(*directory, "Orientation") : orientation;
            embedded.jpeg().ReadPlane(plane, 1, false, uint16_t(own), progress);
            return true;
        }
        if (!ReadImage(stream, directory, orientation))
            continue;
        ReadSamples(stream, plane, 1, progress);
        // The model is taken from the channels the plane really holds, so the profile suits the
        // pixels even where the stream's fields describe them differently.
        const int model = ColorModelOfChannels(plane.channels());
        Zenfa::CMM::cProfile::ptr_t profile;
        readProfile(stream, root, model, profile);
        plane.setProfile(profile);
        return true;
    }
    return false;
}

// Loads the image that ReadIFDs left described in the stream's fields, with an optional preview
// and metadata. Both the preview pointer and the metadata may be null, and their steps are then
// left out.
bool FileFormatTiff::LoadPlane(QIODevice* device, PixelPlane& plane, Zenfa::CMM::cProfile::ptr_t& profile,
                               Zenfa::Document::MetaData::ptr_t& metadata, QImage* preview,
                               ProgressData* progress)
{
    if (!Check(device))
        return false;
    return Guarded("LoadPlane", LogCatch::Yes, [&] {
        TiffFileStruct stream(device);
        const ContainerNodePtr root = std::make_shared<ContainerNode>();
        if (!stream.ReadIFDs(root))
            damagedFile();
        // The samples go into a plane of our own: a strip that fails half-way leaves the
        // caller's plane and profile as they were.
        Zenfa::CMM::cProfile::ptr_t loadedProfile = profile;
        // Comes before the samples because the small plane needs its profile before it is turned
        // into a QImage.
        readProfile(stream, root, ColorModel(stream), loadedProfile);
        PixelPlane loaded;
        QImage smallImage;
        if (preview) {
            PixelPlane small;
            // The small plane is requested at 512 and the picture made from it at 256, so the last
            // reduction starts from more detail than it keeps.
            ReadSamples(stream, loaded, small, 512, progress);
            small.setProfile(loadedProfile);
            planeToQImage(smallImage, small, 256);
        } else {
            ReadSamples(stream, loaded, 1, progress);
        }
        // "/STD" reports the loaded, turned size.
        stream.ImageWidth = uint32_t(loaded.width());
        stream.ImageLength = uint32_t(loaded.height());
        if (metadata) {
            stream.ReadStdInfo(root);
            SetDocumentMetaData(metadata, *root);
        }
        ResolvePlaneTiles(loaded);
        // Moving the plane in avoids a copy of the pixels, and from here on the local plane must
        // not be used.
        plane = std::move(loaded);
        profile = loadedProfile;
        if (preview)
            *preview = smallImage;
        return true;
    });
}

// Reads tags only and decodes no samples. When ReadIFDs gives false, the caller's metadata is left
// as it was.
bool FileFormatTiff::LoadMetaInfo(QIODevice* device, Zenfa::Document::MetaData::ptr_t& metadata)
{
    if (!Check(device) || !metadata)
        return false;
    return Guarded("LoadMetaInfo", LogCatch::No, [&] {
        TiffFileStruct stream(device);
        const ContainerNodePtr root = std::make_shared<ContainerNode>();
        if (!stream.ReadIFDs(root))
            return false;
        stream.ReadStdInfo(root);
        SetDocumentMetaData(metadata, *root);
        return true;
    });
}

// Describes the image without decoding it. A null info is allowed, and the call then only tells
// whether there is an image with a size.
bool FileFormatTiff::GetImageInfo(QIODevice* device, ImageInfo* info)
{
    if (!Check(device))
        return false;
    return Guarded("GetImageInfo", LogCatch::No, [&] {
        TiffFileStruct stream(device);
        const ContainerNodePtr root = std::make_shared<ContainerNode>();
        if (!stream.ReadIFDs(root))
            return false;
        // Orientations 5 to 8 include a quarter turn, so width and height change places: a stored
        // 4000 by 3000 image with orientation 8 is reported as 3000 by 4000. 1 to 4 only mirror or
        // turn by half.
        const bool turned = stream.Orientation >= 5;
        if (info) {
            info->width = turned ? stream.ImageLength : stream.ImageWidth;
            info->height = turned ? stream.ImageWidth : stream.ImageLength;
            info->bitsPerSample = stream.BitsPerSample;
            info->channels = stream.SamplesPerPixel;
            info->colorModel = uint32_t(ColorModel(stream));
        }
        return stream.ImageWidth != 0 && stream.ImageLength != 0;
    });
}

QList<QSize> FileFormatTiff::GetThumbnailSizes(QIODevice* device)
{
    QList<QSize> sizes;
    if (!Check(device))
        return sizes;
    // The guarded result is not looked at; a failure shows only as an empty list.
    Guarded("GetThumbnailSizes", LogCatch::No, [&] {
        TiffFileStruct stream(device);
        const ContainerNodePtr root = std::make_shared<ContainerNode>();
        if (stream.ReadIFDs(root))
            sizes = ImageListSizes(stream, root, ImageListEntry::Reduced | ImageListEntry::Full);
        return true;
    });
    return sizes;
}

bool FileFormatTiff::LoadThumbnail(QIODevice* device, QImage* image, uint32_t maxSide, ProgressData* progress)
{
    if (!Check(device))
        return false;
    return Guarded("LoadThumbnail", LogCatch::No, [&] {
        TiffFileStruct stream(device);
        const ContainerNodePtr root = std::make_shared<ContainerNode>();
        // The result is not tested, as a reduced image may be usable where the main one is not.
        // LoadThumbnailPlane runs ReadImage itself for a plain TIFF directory, so it does not
        // depend on the fields left here.
        stream.ReadIFDs(root);
        PixelPlane plane;
        if (!LoadThumbnailPlane(stream, root, plane, ImageListEntry::Reduced | ImageListEntry::Full, maxSide,
                                progress))
            return false;
        QImage picture;
        // The picture's side is an int. A caller passing 4294967295 to mean no limit would
        // otherwise ask for -1, so the value is capped at 2147483647.
        if (!planeToQImage(picture, plane, int(std::min<uint32_t>(maxSide, 0x7FFFFFFF))))
            return false;
        if (image)
            *image = picture;
        return true;
    });
}

// The mask channel must arrive with the wanted size, since only a stored mask of exactly that
// width and height is taken. On the returns of false in this body it is left unchanged.
bool FileFormatTiff::LoadMask(QIODevice* device, Zenfa::DataStorage::DataChannel& mask)
{
    return Guarded("LoadMask", LogCatch::No, [&] {
        TiffFileStruct stream(device);
        const ContainerNodePtr root = std::make_shared<ContainerNode>();
        // A mask is looked for even when the main image cannot be read.
        try {
            stream.ReadIFDs(root);
        } catch (const FileFormatError&) {
        }
        bool found = false;
        for (const QByteArray& path : ImageListPaths(stream, root, ImageListEntry::Mask)) {
            const ContainerNodePtr directory = root->GetContainerByPath(path);
            // A directory without the tag counts as 0 and so is not taken for a mask, which needs
            // 4.
            const uint32_t photometric = present(*directory, "PhotometricInterpretation")
                                             ? firstValue(*directory, "PhotometricInterpretation")
                                             : 0;
            const bool sized = present(*directory, "ImageWidth") && present(*directory, "ImageLength");
            const uint32_t width = sized ? firstValue(*directory, "ImageWidth") : 0;
            const uint32_t height = sized ? firstValue(*directory, "ImageLength") : 0;
            // ReadImage stands last because it overwrites the stream's fields, and the loop must
            // stop once it succeeds, so that they still describe this directory when ReadSamples
            // runs. The default orientation 1 keeps a mask without its own tag unturned.
            if (photometric == 4 && int64_t(width) == mask.width() && int64_t(height) == mask.height() &&
                ReadImage(stream, directory, 1)) {
                found = true;
                break;
            }
        }
        if (!found)
            return false;
        PixelPlane read;
        ReadSamples(stream, read, 1, nullptr);
        // A mask is read with the gray class; a plane that has no channel 1 gives null, and the
        // caller gets false.
        Zenfa::DataStorage::DataChannel* gray = read.channelForWrite(1);
        if (!gray)
            return false;
        // The swap hands over the samples without copying them, and the caller's former contents
        // go away with the local plane.
        mask.swap(*gray);
        return true;
    });
}

} // namespace Zenfa::Document::FileFormat
