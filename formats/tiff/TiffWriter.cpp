// The TIFF writer: FileFormatTiff::Save and its directory-and-blocks steps, and the save-options
// records the format makes.
//
// File layout: header (IFD0 at 8), IFD0 with its values and its EXIF and GPS directories, the
// full image's blocks, IFD1, the thumbnail's one Deflate strip. Every offset is taken from the
// device's size, so the device must be empty when the save starts.

#include "colour/ProfileRegistry.h"
#include "formats/DataTree.h"
#include "formats/FileFormatError.h"
#include "formats/FileFormatHelpers.h"
#include "formats/tags/TagsFileStruct.h"
#include "formats/tiff/FileFormatTiff.h"
#include "formats/tiff/FileSaveOptionsTiff.h"
#include "formats/tiff/TiffFileStruct.h"
#include "formats/tiff/codecs/TiffCodec.h"
#include "formats/tiff/codecs/TiffJpegCodec.h"
#include "formats/tiff/codecs/TiffLZWCodec.h"
#include "formats/tiff/codecs/TiffPackBitsCodec.h"
#include "formats/tiff/codecs/TiffZipCodec.h"
#include "imagebridge/ImageBridge.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>

#include <limits>
#include <memory>
#include <vector>

namespace Zenfa::Document::FileFormat {

using Zenfa::DataStorage::PixelFormat;
using Zenfa::DataStorage::PixelPlane;
using Zenfa::DataStorage::ProgressData;

namespace {

// The highest position a 32-bit file offset can express, 4294967295.
constexpr int64_t MaxOffset = int64_t(std::numeric_limits<uint32_t>::max());

[[noreturn]] void tooLarge()
{
    ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Image is too large!"));
}

// One directory entry holding the given values in order.
DataNodePtr listNode(const char* name, std::initializer_list<uint32_t> values)
{
    auto node = std::make_shared<DataNode>(QByteArray(name));
    for (uint32_t v : values)
        node->AddValue(v);
    return node;
}

// One directory entry with the same value `count` times: a per-sample list such as BitsPerSample,
// or zeros that reserve room for block offsets.
DataNodePtr repeatedNode(const char* name, uint32_t value, uint32_t count)
{
    auto node = std::make_shared<DataNode>(QByteArray(name));
    for (uint32_t i = 0; i < count; ++i)
        node->AddValue(value);
    return node;
}

// The block walk shared by strips and tiles. `pick` calls the sample writer of the element type
// and returns false when the plane has none.
template <class Pick>
void writeDirectoryAndBlocks(TiffFileStruct& stream, const ContainerNodePtr& directory, uint64_t blocks,
                             const char* offsetsName, const char* countsName, uint32_t& nextLink, Pick&& pick)
{
    // One LONG per block in each list; the directory's count field is 32-bit.
    if (blocks > uint64_t(std::numeric_limits<int32_t>::max()))
        tooLarge();
    // The offsets are unknown until the blocks are encoded, yet the directory precedes them in the
    // file. Zero lists of the final length reserve the space, which is overwritten at the end.
    const DataNodePtr offsets = repeatedNode(offsetsName, 0, uint32_t(blocks));
    const DataNodePtr counts = repeatedNode(countsName, 0, uint32_t(blocks));
    directory->AddData(offsets);
    directory->AddData(counts);

    // WriteTiffIFD reports where it put the link to the next directory and the two lists; these
    // positions are what the later patches rely on.
    std::vector<int32_t> pointerPositions;
    int32_t link = 0, offsetsAt = 0, countsAt = 0;
    if (stream.GetSize() > MaxOffset)
        tooLarge();
    TagsFileStruct::WriteTiffIFD(directory, stream, pointerPositions, link, offsetsAt, countsAt);
    // The position arrives as an int32_t. Converting to uint32_t works modulo 2^32, so a position
    // of 2 GiB or more that shows as negative regains its value: -2147483648 becomes 2147483648.
    nextLink = uint32_t(link);
    // Blocks are written at the current position, so it has to be behind the directory and its
    // values.
    stream.Seek(stream.GetSize());

    // The full image and the thumbnail share one stream; without clearing, the thumbnail's lists
    // would still begin with the image's blocks.
    stream.BlockOffsets.clear();
    stream.BlockByteCounts.clear();
    if (!pick())
        return;
    // Patching writes as many LONGs as there are blocks. A longer list than was reserved would
    // overwrite whatever follows it in the file, and a shorter one would leave zero offsets.
    if (stream.BlockOffsets.size() != blocks || stream.BlockByteCounts.size() != blocks)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
    auto patch = [&stream](int64_t at, const std::vector<uint32_t>& values) {
        if (!stream.Seek(at))
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Seek error!"));
        stream.WriteUInt32Array(values.data(), int64_t(values.size()));
    };
    // Same conversion as for the link, so that a list beyond 2 GiB, as the thumbnail's may be, is
    // found again.
    patch(uint32_t(offsetsAt), stream.BlockOffsets);
    patch(uint32_t(countsAt), stream.BlockByteCounts);
    // Leaves the stream at its end, ready for whatever is appended next.
    stream.Seek(stream.GetSize());
}

// The plane's sample writer among float, CIELab 16-bit, 16-bit, CIELab 8-bit and 8-bit; -1 for an
// element type without one.
int sampleWriterIndex(const PixelPlane& plane)
{
    // The returned index selects from the `writers` arrays in WriteStrips and WriteTiles, so the
    // order of all three must change together. Float has a single entry because its writer detects
    // CIELab by itself.
    const bool lab = (plane.channels(0x1FFE) & 0x1FFE) == 0xE00;
    switch (plane.colorType()) {
    case -3:
        return 0;
    case -2:
        return lab ? 1 : 2;
    case -1:
        return lab ? 3 : 4;
    default:
        return -1;
    }
}

} // namespace

// The record gets this format object and the request's fields. Save later casts the pointer back
// to FileSaveOptionsTiff to read them.
FileSaveOptionsPtr FileFormatTiff::MakeSaveOptions(const SaveOptionsRequest& r)
{
    return FileSaveOptionsPtr(new FileSaveOptionsTiff(this, r.colorModel, r.dataType, r.size, r.available,
                                                      r.lost, r.settingsGroup, r.withWidget));
}

// Works out the number of strips, has writeDirectoryAndBlocks write the directory with that many
// zero entries, and lets the callback encode the samples. On return nextLink is the file position
// of the directory's link, which the caller fills in if another directory follows.
void FileFormatTiff::WriteStrips(TiffFileStruct& stream, const ContainerNodePtr& directory,
                                 const PixelPlane& plane, bool alpha, uint16_t planar, uint32_t rowsPerStrip,
                                 uint32_t& nextLink, ProgressData* progress)
{
    // The strip count divides by this value.
    if (rowsPerStrip == 0)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
    // Just the number of samples is needed here, so any element type will do for the layout.
    const uint32_t n = TiffWrittenLayout(plane, alpha, -1).count();
    const uint64_t height = uint64_t(std::max(plane.height(), 0));
    // The count must equal the number of blocks the sample writer produces, or the save ends with
    // "Write error!". 100 rows in strips of 16 give 115 / 16 = 7, and 21 for three separate
    // planes. The 64-bit height keeps the sum from wrapping.
    const uint64_t blocks = (height + rowsPerStrip - 1) / rowsPerStrip * (planar == 2 ? n : 1);
    writeDirectoryAndBlocks(stream, directory, blocks, "StripOffsets", "StripByteCounts", nextLink, [&] {
        // Order as in sampleWriterIndex: float, CIELab 16-bit, 16-bit, CIELab 8-bit, 8-bit.
        static constexpr StripSampleWriter writers[] = {WriteStripSamplesFloat32, WriteStripSamplesLab16,
                                                        WriteStripSamples16, WriteStripSamplesLab8,
                                                        WriteStripSamples8};
        const int k = sampleWriterIndex(plane);
        if (k >= 0)
            writers[k](stream, plane, alpha, planar, rowsPerStrip, progress);
        return k >= 0;
    });
}

// The tile counterpart of WriteStrips, with the same steps and the same meaning of nextLink.
void FileFormatTiff::WriteTiles(TiffFileStruct& stream, const ContainerNodePtr& directory,
                                const PixelPlane& plane, bool alpha, uint16_t planar, uint32_t tileWidth,
                                uint32_t tileHeight, uint32_t& nextLink, ProgressData* progress)
{
    if (tileWidth == 0 || tileHeight == 0)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
    const uint32_t n = TiffWrittenLayout(plane, alpha, -1).count();
    const uint64_t width = uint64_t(std::max(plane.width(), 0));
    const uint64_t height = uint64_t(std::max(plane.height(), 0));
    // Tiles at the right and bottom border count in full, since they are stored whole: 1000 x 600
    // in tiles of 256 x 256 gives 4 * 3 = 12, and 36 for three separate planes.
    const uint64_t blocks = (width + tileWidth - 1) / tileWidth * ((height + tileHeight - 1) / tileHeight) *
                            (planar == 2 ? n : 1);
    writeDirectoryAndBlocks(stream, directory, blocks, "TileOffsets", "TileByteCounts", nextLink, [&] {
        // Must keep the order of sampleWriterIndex too.
        static constexpr TileSampleWriter writers[] = {WriteTileSamplesFloat32, WriteTileSamplesLab16,
                                                       WriteTileSamples16, WriteTileSamplesLab8,
                                                       WriteTileSamples8};
        const int k = sampleWriterIndex(plane);
        if (k >= 0)
            writers[k](stream, plane, alpha, planar, tileWidth, tileHeight, progress);
        return k >= 0;
    });
}

namespace {

// The optional parts of the file, each on just when it is both requested and available.
struct SaveSwitches {
    bool alpha = false;
    bool profile = false;
    bool exif = false;
};

// A missing profile and one that fails to save both give an empty array, which the caller takes as
// "no profile entry".
QByteArray profileBytes(const Zenfa::CMM::cProfile::ptr_t& profile)
{
    QBuffer buffer;
    return profile && profile->SaveToDevice(&buffer) ? buffer.data() : QByteArray();
}

// The ICC profile IFD0 carries: the plane's own when asked for and present, else the colour
// class's built-in one.
QByteArray embeddedProfile(const PixelPlane& plane, uint32_t colorClass, bool own)
{
    // If the plane's own profile cannot be saved the result is empty; there is no fall-back to the
    // built-in one.
    if (own && plane.profile())
        return profileBytes(plane.profile());
    // Reached also when the option is off, so the option decides which profile is embedded, not
    // whether one is.
    auto* registry = Zenfa::DataStorage::cManagerCMM_Profile::instance();
    return profileBytes(
        registry->GetProfile(Zenfa::DataStorage::cManagerCMM_Profile::DefaultProfileName(int(colorClass))));
}

// EXIF's ColorSpace: sRGB only for an RGB plane whose profile says so.
int exifColorSpace(const PixelPlane& plane, uint32_t colorClass)
{
    // 65535 is EXIF's value for an uncalibrated colour space.
    if (colorClass != 2 || !plane.profile())
        return 65535;
    const QString* description = plane.profile()->textTag(0x64657363); // 'desc'
    // The test is on the beginning of the text, so "sRGB IEC61966-2.1" counts as sRGB. A profile
    // without a description gives 65535.
    return description && description->startsWith(QLatin1String("sRGB")) ? 1 : 65535;
}

// Adds IPTC, EXIF, XMP and GPS data to IFD0. `metadata` is dereferenced at once, so the caller
// must have checked it for null.
void addMetadata(const ContainerNodePtr& ifd0, const PixelPlane& plane, uint32_t colorClass,
                 const Zenfa::Document::MetaData::ptr_t& metadata)
{
    Zenfa::Document::MetaData& data = *metadata;
    const Zenfa::Document::MetaDataSection::ptr_t& standard = data.FindSection("/STD");

    const QByteArray iptc = TagsFileStruct::WriteIPTC(metadata);
    // Empty data adds no entry; the same holds for the XMP packet below.
    if (!iptc.isEmpty())
        ifd0->AddData(MakeDataNode("IPTCNAA", iptc));

    auto exif = std::make_shared<ContainerNode>(QByteArray("EXIF"));
    MetaDataSectionToContainer(*exif, data.FindSection("/EXIF"));
    // The name is set again after the copy, so the directory is called EXIF whatever the copied
    // section did to it. GPS is handled the same way.
    exif->SetName("EXIF");
    exif->AddData(MakeDataNode("ExifVersion", QByteArray("0230")));
    // Size and colour space come from the plane being written, not from the metadata, which may
    // describe an image of another size.
    exif->AddData(MakeDataNode("PixelXDimension", plane.width()));
    exif->AddData(MakeDataNode("PixelYDimension", plane.height()));
    exif->AddData(MakeDataNode("ColorSpace", exifColorSpace(plane, colorClass)));

    const Zenfa::Document::MetaDataSection::ptr_t& xmp = data.FindSection("XMP");
    if (xmp && xmp->HasKey("XMLPacket")) {
        const QByteArray packet = xmp->GetValue("XMLPacket").toByteArray();
        if (!packet.isEmpty())
            ifd0->AddData(MakeDataNode("XMLPacket", packet));
    }
    // The capture date is taken from the standard section; a value that does not convert to a
    // valid date is left out.
    if (standard && standard->HasKey("CreationDate")) {
        const QDateTime created = standard->GetValue("CreationDate").toDateTime();
        if (created.isValid())
            exif->AddData(MakeDataNode("DateTimeOriginal", created));
    }
    // Attached unconditionally, as it carries at least the version, size and colour space set
    // above.
    ifd0->AddContainer(exif);

    const Zenfa::Document::MetaDataSection::ptr_t& gpsSection = data.FindSection("GPS");
    // Unlike EXIF, the GPS directory exists just when the metadata has such a section.
    if (gpsSection) {
        auto gps = std::make_shared<ContainerNode>(QByteArray("GPS"));
        MetaDataSectionToContainer(*gps, gpsSection);
        gps->SetName("GPS");
        ifd0->AddContainer(gps);
    }
}

// Copies the descriptive texts into IFD0, leaving out empty ones. Null metadata is accepted here,
// in contrast to addMetadata.
void addTexts(const ContainerNodePtr& ifd0, const Zenfa::Document::MetaData::ptr_t& metadata)
{
    if (!metadata)
        return;
    Zenfa::Document::MetaData& data = *metadata;
    // The description comes from a different section than the other texts, so it is handled before
    // the return for a missing standard section.
    const Zenfa::Document::MetaDataSection::ptr_t& ifd = data.FindSection("/TMP/IFD0");
    if (ifd && ifd->HasKey("ImageDescription")) {
        const QByteArray text = ifd->GetValue("ImageDescription").toString().toLocal8Bit();
        if (!text.isEmpty())
            ifd0->AddData(MakeDataNode("ImageDescription", text));
    }
    const Zenfa::Document::MetaDataSection::ptr_t& standard = data.FindSection("/STD");
    if (!standard)
        return;
    // Make and Model as the bytes stored; Artist and Copyright as text in the local encoding.
    static const struct {
        // `name` is the TIFF entry and `key` the metadata field. They differ for Artist, which is
        // filled from Author.
        const char* name;
        const char* key;
        bool asBytes;
    } texts[] = {{"Make", "Make", true},
                 {"Model", "Model", true},
                 {"Artist", "Author", false},
                 {"Copyright", "Copyright", false}};
    for (const auto& [name, key, asBytes] : texts) {
        if (!standard->HasKey(key))
            continue;
        const QVariant value = standard->GetValue(key);
        const QByteArray bytes = asBytes ? value.toByteArray() : value.toString().toLocal8Bit();
        if (!bytes.isEmpty())
            ifd0->AddData(MakeDataNode(name, bytes));
    }
}

// IFD1 and its strip: the image at most 256 pixels on its longer side, 8-bit RGB (RGBA with
// alpha), Deflate.
void writeThumbnail(TiffFileStruct& stream, const PixelPlane& image, bool alpha, uint32_t& nextLink)
{
    // The picture goes through QImage for scaling and is then copied into a small 8-bit plane, so
    // the thumbnail can use the same WriteStrips path as the full image.
    QImage picture;
    if (!planeToQImage(picture, image, 256))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
    // This format fixes the bytes in memory as R, G, B, A, four per pixel, which is what the id
    // list and the stride w * 4 below describe.
    picture = picture.convertToFormat(QImage::Format_RGBA8888);
    const int w = picture.width(), h = picture.height();
    static const uint32_t rgbaIds[] = {2, 3, 4, 13, PixelFormat::EndOfList};
    // 0x1C selects ids 2, 3 and 4, and 0x201C adds 13. Without alpha the source layout still names
    // 13, because the picture's pixels remain four bytes wide.
    PixelPlane thumbnail(alpha ? 0x201C : 0x1C, -1, ISize(w, h), nullptr);
    for (int y = 0; y < h; ++y)
        Zenfa::DataStorage::tSetData<PixelPlane>(thumbnail, IRect(0, y, w, y + 1), picture.constScanLine(y),
                                                 unsigned(w * 4), PixelFormat(rgbaIds, -1));

    // Must equal the channels of the thumbnail plane, as BitsPerSample and SamplesPerPixel
    // describe the samples WriteStrips will encode.
    const uint32_t n = alpha ? 4 : 3;
    auto ifd1 = std::make_shared<ContainerNode>(QByteArray("IFD1"));
    ifd1->AddData(MakeDataNode("NewSubfileType", 1u));
    ifd1->AddData(MakeDataNode("ImageWidth", uint32_t(w)));
    ifd1->AddData(MakeDataNode("ImageLength", uint32_t(h)));
    ifd1->AddData(repeatedNode("BitsPerSample", 8, n));
    ifd1->AddData(MakeDataNode("Compression", 8u));
    ifd1->AddData(MakeDataNode("PhotometricInterpretation", 2u));
    ifd1->AddData(MakeDataNode("Orientation", 1u));
    ifd1->AddData(MakeDataNode("SamplesPerPixel", n));
    ifd1->AddData(MakeDataNode("XResolution", 72.0));
    ifd1->AddData(MakeDataNode("YResolution", 72.0));
    ifd1->AddData(MakeDataNode("PlanarConfiguration", 1u));
    ifd1->AddData(MakeDataNode("ResolutionUnit", 2u));
    if (alpha)
        ifd1->AddData(listNode("ExtraSamples", {1}));

    // The stream still holds the full image's geometry, so every field is replaced here. This has
    // to wait until the image's blocks are finished and must precede the making of the new codec,
    // which reads these fields.
    stream.ImageWidth = uint32_t(w);
    stream.ImageLength = uint32_t(h);
    stream.Compression = 8;
    stream.PhotometricInterpretation = 2;
    stream.SamplesPerPixel = n;
    stream.BitsPerSample = 8;
    stream.PlanarConfiguration = 1;
    stream.Tiled = false;
    stream.RowsPerStrip = uint32_t(h);
    stream.YCbCrSubSampling[0] = stream.YCbCrSubSampling[1] = 1;
    stream.ColorClass = 2;
    stream.SetCodec(std::make_shared<Codecs::TiffZipCodec>(&stream));
    // Using the full height as strip height gives exactly one strip, so the directory needs no
    // RowsPerStrip entry. The null progress keeps the thumbnail out of the progress display.
    FileFormatTiff::WriteStrips(stream, ifd1, thumbnail, alpha, 1, uint32_t(h), nextLink, nullptr);
}

// Checks the record, sets up the stream, then writes header, IFD0 with blocks, and IFD1. The order
// matters: the codec reads the stream's fields when it is made, the directory needs the codec's
// JPEG tables, and IFD1 can be linked just when the blocks have ended.
void saveBody(TiffFileStruct& stream, const FileSaveOptionsTiff& record, ProgressData* progress)
{
    const PixelPlane& plane = record.plane;
    // Nothing is written for a plane that cannot be described.
    if (plane.width() <= 0)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Image width is zero!"));
    if (plane.height() <= 0)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Image height is zero!"));
    // The mask drops alpha, so an image with and without it has the same class. The range check
    // also keeps the lookup in `photometric` below within its five entries.
    const uint32_t colorClass = uint32_t(ColorModelOfChannels(plane.channels(0x1FFE)));
    if (colorClass < 1 || colorClass > 4)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Unsupported color space!"));
    const int type = plane.colorType();
    // These are the types sampleWriterIndex knows, so a sample writer exists for every plane that
    // passes.
    if (type != -1 && type != -2 && type != -3)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Unsupported bit depth!"));

    // A feature counts only if it is both chosen and available: used 0x1C with 0x14 available
    // leaves alpha and EXIF but not the profile option.
    const uint32_t used = record.usedFeatures & record.availableFeatures;
    SaveSwitches on;
    // Alpha is written only when the plane has it: ExtraSamples must describe real samples.
    on.alpha = (used & 0x04) && (plane.channels(0x2000) & 0x2000);
    on.profile = (used & 0x08) != 0;
    on.exif = (used & 0x10) != 0;
    const Zenfa::Document::MetaData::ptr_t metadata = record.metadata;

    const PixelFormat layout = TiffWrittenLayout(plane, on.alpha, type);
    const uint32_t n = layout.count();
    // For example, type -2 gives 16 bits.
    const uint32_t bits = type == -1 ? 8 : type == -2 ? 16 : 32;
    const uint32_t width = uint32_t(plane.width()), height = uint32_t(plane.height());
    // 1 means strips of the given height and 2 means tiles; any other value gives one strip over
    // the full height.
    const uint32_t division = record.Division;
    const uint16_t planar = record.Planar == 2 ? 2 : 1;
    // WriteStrips and WriteTiles refuse zero sizes as well, but by then the header would be in the
    // file.
    if ((division == 1 && record.RowsPerStrip == 0) ||
        (division == 2 && (record.TileWidth == 0 || record.TileHeight == 0)))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
    // The JPEG encoder takes interleaved 8-bit samples without alpha; anything else is stored
    // uncompressed, as the record does for values it does not know. So is CIELab: its signed a*
    // and b* wrap from 127 to -128 as bytes, an edge at every neutral colour that the DCT
    // would smear into its opposite.
    uint32_t compression = record.Compression;
    // The substitution comes before anything depends on the compression, so strip height,
    // subsampling, codec and directory all agree on 1.
    if (compression == 7 && (type != -1 || on.alpha || planar != 1 || colorClass == 4))
        compression = 1;

    // These fields have to be complete before the codec is constructed further down.
    stream.ImageWidth = width;
    stream.ImageLength = height;
    stream.SamplesPerPixel = n;
    stream.BitsPerSample = bits;
    stream.PlanarConfiguration = planar;
    stream.TileWidth = record.TileWidth;
    stream.TileLength = record.TileHeight;
    stream.Tiled = division == 2;
    // Only YCbCr is subsampled: readers take the sampling factors of any other photometric
    // interpretation as 1, 1 and refuse a CMYK stream sampled 2, 2.
    const bool subsampled = compression == 7 && colorClass == 2;
    // JPEG strips hold whole rows of blocks (8 rows times the vertical sampling factor), as
    // readers of JPEG-compressed TIFF require of every strip but the last: other strip heights
    // are rounded up to the next such multiple.
    uint32_t stripRows = division == 1 ? record.RowsPerStrip : height;
    // A requested height of 20 becomes 32 with subsampling and 24 without. The upper limit,
    // 4294967280, is itself a multiple of 16, so the cap keeps the rule. A single full-height
    // strip is also the last one and needs no rounding.
    if (compression == 7 && division == 1) {
        const uint32_t blockRows = subsampled ? 16 : 8;
        stripRows = uint32_t(std::min<uint64_t>((uint64_t(stripRows) + blockRows - 1) / blockRows * blockRows,
                                                UINT32_MAX - 15));
    }
    stream.RowsPerStrip = stripRows;
    stream.YCbCrSubSampling[0] = stream.YCbCrSubSampling[1] = subsampled ? 2 : 1;
    stream.ColorClass = colorClass;

    double xResolution = ScreenResolution(), yResolution = xResolution;
    uint32_t unit = 2;
    double x = 0, y = 0;
    uint32_t stdUnit = 0;
    // Metadata replaces the screen resolution as a whole or not at all: 300 by 0, or a unit other
    // than 2 or 3, keeps both default values and unit 2.
    if (StdResolution(metadata, x, y, stdUnit) && (stdUnit == 2 || stdUnit == 3) && x > 0 && y > 0) {
        xResolution = x;
        yResolution = y;
        unit = stdUnit;
    }
    stream.XResolution = xResolution;
    stream.YResolution = yResolution;
    stream.ResolutionUnit = uint16_t(unit);

    // The header takes 2 + 2 + 4 = 8 bytes, so the offset 8 written last points directly behind
    // it, where IFD0 is going to start.
    stream.WriteUInt16(uint16_t(stream.ByteOrder()));
    stream.WriteUInt16(42);
    stream.WriteUInt32(8);

    // The stored compression and photometric interpretation; the codec reads them with the
    // geometry above when it is made.
    uint32_t written = 1;
    // Reduces the request to the values this writer stores: 32946 is stored as 8, and a value not
    // listed leaves `written` at 1, uncompressed.
    switch (compression) {
    case 5:
    case 32773:
        written = compression;
        break;
    case 6:
    case 7:
        written = 7;
        break;
    case 8:
    case 32946:
        written = 8;
        break;
    default:
        break;
    }
    // Indexed by colour class, so class 3 gives 5 and class 4 gives 8. Entry 0 is never used, as
    // class 0 was refused above.
    static const uint32_t photometric[] = {0, 1, 2, 5, 8};
    stream.Compression = written;
    // With JPEG an RGB image is declared as 6, YCbCr, instead of 2.
    stream.PhotometricInterpretation = colorClass == 2 && written == 7 ? 6u : photometric[colorClass];
    switch (written) {
    case 5:
        stream.SetCodec(std::make_shared<Codecs::TiffLZWCodec>(&stream));
        break;
    case 7: {
        auto jpeg = std::make_shared<Codecs::TiffJpegCodec>(&stream, record.Quality);
        // The tables are made before the directory is built, because IFD0 stores them in its
        // JPEGTables entry.
        stream.JPEGTables = Codecs::TiffJpegCodec::MakeJpegTables(*jpeg);
        stream.SetCodec(jpeg);
        break;
    }
    case 8:
        stream.SetCodec(std::make_shared<Codecs::TiffZipCodec>(&stream));
        break;
    case 32773:
        stream.SetCodec(std::make_shared<Codecs::TiffPackBitsCodec>(&stream));
        break;
    default:
        // The base codec serves uncompressed data. One is installed in this case too, since the
        // sample writers refuse a stream without a codec.
        stream.SetCodec(std::make_shared<Codecs::TiffCodec>(&stream));
        break;
    }

    auto ifd0 = std::make_shared<ContainerNode>(QByteArray("IFD0"));
    ifd0->AddData(MakeDataNode("NewSubfileType", 0u));
    ifd0->AddData(MakeDataNode("ImageWidth", width));
    ifd0->AddData(MakeDataNode("ImageLength", height));
    // One value per sample: an RGBA image of 16 bits gets 16 four times.
    ifd0->AddData(repeatedNode("BitsPerSample", bits, n));
    ifd0->AddData(MakeDataNode("Compression", written));
    ifd0->AddData(MakeDataNode("PhotometricInterpretation", stream.PhotometricInterpretation));
    ifd0->AddData(MakeDataNode("Orientation", 1u));
    ifd0->AddData(MakeDataNode("SamplesPerPixel", n));
    // stripRows is the rounded height, the same one WriteStrips is given. The single-strip case
    // needs no entry, as TIFF's default is one strip for the whole image.
    if (division == 1)
        ifd0->AddData(MakeDataNode("RowsPerStrip", stripRows));
    ifd0->AddData(MakeDataNode("XResolution", xResolution));
    ifd0->AddData(MakeDataNode("YResolution", yResolution));
    ifd0->AddData(MakeDataNode("PlanarConfiguration", uint32_t(planar)));
    ifd0->AddData(MakeDataNode("ResolutionUnit", unit));
    if (division == 2) {
        ifd0->AddData(MakeDataNode("TileWidth", record.TileWidth));
        ifd0->AddData(MakeDataNode("TileLength", record.TileHeight));
    }
    if (on.alpha)
        ifd0->AddData(listNode("ExtraSamples", {1}));
    // Needed for float samples because TIFF takes samples without this entry as unsigned integers.
    if (type == -3)
        ifd0->AddData(repeatedNode("SampleFormat", 3, n));
    if (written == 7) {
        ifd0->AddData(MakeDataNode("JPEGTables", stream.JPEGTables));
        // Written for 1, 1 as well, since a reader would otherwise assume TIFF's default of 2, 2.
        ifd0->AddData(listNode("YCbCrSubSampling", {stream.YCbCrSubSampling[0], stream.YCbCrSubSampling[1]}));
    }
    // This switch also covers Software, DateTime and the descriptive texts, not just the EXIF
    // directory.
    if (on.exif) {
        ifd0->AddData(MakeDataNode("Software", SoftwareName()));
        ifd0->AddData(MakeDataNode("DateTime", QDateTime::currentDateTime()));
        addTexts(ifd0, metadata);
        if (metadata)
            addMetadata(ifd0, plane, colorClass, metadata);
    }
    const QByteArray icc = embeddedProfile(plane, colorClass, on.profile);
    // An empty result leaves the entry out.
    if (!icc.isEmpty())
        ifd0->AddData(MakeDataNode("InterColorProfile", icc));

    uint32_t link = 0;
    // The same test on `division` chose the tile entries above, so the directory and the blocks
    // always match.
    if (division == 2)
        FileFormatTiff::WriteTiles(stream, ifd0, plane, on.alpha, planar, record.TileWidth, record.TileHeight,
                                   link, progress);
    else
        FileFormatTiff::WriteStrips(stream, ifd0, plane, on.alpha, planar, stripRows, link, progress);

    // IFD1 follows the blocks; its offset, like theirs, must fit the 32-bit link.
    const int64_t ifd1At = stream.GetSize();
    if (ifd1At > MaxOffset)
        tooLarge();
    // `link` is the position of IFD0's link field, reported when the directory was written;
    // storing ifd1At there chains the thumbnail to it.
    if (!stream.Seek(link))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Seek error!"));
    stream.WriteUInt32(uint32_t(ifd1At));
    // Back to the end, because IFD1 has to start exactly at the offset just stored.
    stream.Seek(stream.GetSize());

    // IFD1's own link position is returned but not used, as no further directory follows.
    uint32_t thumbnailLink = 0;
    writeThumbnail(stream, plane, on.alpha, thumbnailLink);
}

} // namespace

// All work runs inside Guarded, including the check of the record, so a failure there is handled
// like one from the writing itself.
bool FileFormatTiff::Save(FileSaveOptionsPtr& options, ProgressData* progress)
{
    return Guarded("Save", LogCatch::Yes, [&] {
        // The cast also gives null for an empty pointer, so absent options and those of another
        // format end in the same error.
        const auto* record = dynamic_cast<const FileSaveOptionsTiff*>(options.get());
        if (!record)
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
        TiffFileStruct stream(record->device, record->Format);
        saveBody(stream, *record, progress);
        return true;
    });
}

} // namespace Zenfa::Document::FileFormat
