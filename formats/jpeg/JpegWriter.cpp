// JPEG writing: the compress-side operations of JpegFileStruct (every library call guarded),
// the EXIF thumbnail encoder and FileFormatJpeg::Save.

#include "colour/ProfileRegistry.h"
#include "formats/DataTree.h"
#include "formats/FileFormatError.h"
#include "formats/FileFormatHelpers.h"
#include "formats/PlaneRowBand.h"
#include "formats/jpeg/FileFormatJpeg.h"
#include "formats/jpeg/FileSaveOptionsJpeg.h"
#include "formats/jpeg/JpegFileStruct.h"
#include "formats/tags/TagsFileStruct.h"
#include "imagebridge/ImageBridge.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace Zenfa::Document::FileFormat {

using Zenfa::DataStorage::PixelFormat;
using Zenfa::DataStorage::PixelPlane;
using Zenfa::DataStorage::ProgressData;

namespace {

// The largest marker payload is 65533 bytes, and each chunk spends 14 of them on the 12-byte
// "ICC_PROFILE" identifier with its zero, the sequence number and the count, so 65519 remain for
// profile data.
constexpr int64_t IccChunkBytes = 65519;
// WriteXmp copies 29 bytes of this array, so the literal's own terminating zero goes out as the
// separator between the namespace and the packet.
const char kXmpNamespace[] = "http://ns.adobe.com/xap/1.0/"; // 28 characters

// A JFIF density field: the resolution's integer part, within the field's 16 bits (not a number
// gives 0).
UINT16 density(double value)
{
    // The negated test also catches not-a-number, for which every ordered comparison is false;
    // testing value <= 0 instead would let it reach the integer conversion.
    if (!(value > 0.0))
        return 0;
    // The limit is applied before the cast because converting a double outside the target's range
    // is undefined. 299.9 gives 299 and 70000 gives 65535.
    return value >= 65535.0 ? UINT16(65535) : UINT16(value);
}

} // namespace

void JpegFileStruct::SetDefaults()
{
    // The library picks the JPEG colour space from in_color_space and resets fields such as
    // density, optimize_coding and write_Adobe_marker, so the input fields must be set before this
    // call and those others after it.
    Guarded([this] { jpeg_set_defaults(m_compressor); });
}

void JpegFileStruct::SetQuality(int quality)
{
    // TRUE holds the quantisation table entries to 255, the limit for baseline files.
    Guarded([this, quality] { jpeg_set_quality(m_compressor, quality, TRUE); });
    // The library's defaults for YCbCr give component 0 factors of 2x2 and the others 1x1, which
    // halves the chroma. Setting 1x1 here makes all components equal. SetDefaults fills comp_info,
    // so calling it after this would bring the subsampling back.
    m_compressor->comp_info[0].h_samp_factor = 1;
    m_compressor->comp_info[0].v_samp_factor = 1;
}

void JpegFileStruct::StartCompress(bool writeAllTables)
{
    // The library writes the start of the file here, including the JFIF and Adobe markers, so
    // density and marker flags must be final by now. The marker writers may run only between this
    // call and the first scanline.
    Guarded([this, writeAllTables] { jpeg_start_compress(m_compressor, writeAllTables ? TRUE : FALSE); });
}

void JpegFileStruct::BuildExifBlock(const ContainerNodePtr& ifd0, const ContainerNodePtr& ifd1,
                                    BaseReadWrite& output)
{
    // The block is built in a buffer of its own because TIFF offsets count from the byte order
    // mark; written straight into output, they would be wrong whenever output already held data.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    TagsFileStruct block(&buffer, ByteOrder());
    block.WriteUInt16(ByteOrder());
    block.WriteUInt16(42);
    // Offset of the first directory: 2 bytes of byte order, 2 for the number 42 and 4 for this
    // field make 8, so IFD0 follows the header directly.
    block.WriteUInt32(8);
    std::vector<int32_t> offsets;
    int32_t next = 0;
    if (TagsFileStruct::WriteIFD(ifd0, block, offsets, next) > 0) {
        // WriteIFD leaves in next the place of IFD0's link to the following directory. The link is
        // set to the current end of the block, where IFD1 is about to go, and the position then
        // returns to that end; without the second seek IFD1 would be written over the data after
        // the link.
        block.Seek(next);
        block.WriteUInt32(uint32_t(block.GetSize()));
        block.Seek(block.GetSize());
    }
    // IFD1 starts with an empty list, so nothing gathered for IFD0 carries over.
    offsets.clear();
    TagsFileStruct::WriteIFD(ifd1, block, offsets, next);
    buffer.close();
    // Moving to the end first makes this an append wherever the caller left the position.
    output.Seek(output.GetSize());
    output.WriteData(bytes.constData(), bytes.size());
}

void JpegFileStruct::WriteExif(const ContainerNodePtr& ifd0, const ContainerNodePtr& ifd1)
{
    QByteArray block;
    QBuffer buffer(&block);
    buffer.open(QIODevice::ReadWrite);
    TagsFileStruct stream(&buffer, ByteOrder());
    BuildExifBlock(ifd0, ifd1, stream);
    buffer.close();
    // The length is given because the literal contains zeros: without it the array would stop
    // after "Exif" and lose the two bytes that belong to the identifier.
    const QByteArray payload = QByteArray("Exif\0\0", 6) + block;
    // The limit is tested on the payload with its 6-byte identifier, so a block of 65524 bytes is
    // written and one of 65525 is dropped. The caller gets no sign of it, and the thumbnail in
    // IFD1 counts towards the size.
    if (payload.size() > 65530)
        return;
    // The payload lives outside the guarded lambda: a fatal library error jumps out of the lambda
    // without running destructors there, while objects in this frame are still destroyed when the
    // guard throws.
    Guarded([&] {
        jpeg_write_marker(m_compressor, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(payload.constData()),
                          unsigned(payload.size()));
    });
}

void JpegFileStruct::WriteXmp(const Zenfa::Document::MetaData::ptr_t& metadata)
{
    if (!metadata || !metadata->HasSection("XMP"))
        return;
    const auto& section = metadata->FindSection("XMP");
    if (!section || !section->HasKey("XMLPacket"))
        return;
    const QByteArray packet = section->GetValue("XMLPacket").toByteArray();
    // With the 29 namespace bytes, the longest accepted packet makes a payload of 65532 bytes,
    // within the marker's 65533.
    if (packet.isEmpty() || packet.size() > 65503)
        return;
    const QByteArray payload = QByteArray(kXmpNamespace, 29) + packet;
    Guarded([&] {
        jpeg_write_marker(m_compressor, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(payload.constData()),
                          unsigned(payload.size()));
    });
}

void JpegFileStruct::WriteIptc(const Zenfa::Document::MetaData::ptr_t& metadata)
{
    const QByteArray records = TagsFileStruct::WriteIPTC(metadata);
    if (records.isEmpty())
        return;
    QByteArray payload;
    QBuffer buffer(&payload);
    buffer.open(QIODevice::WriteOnly);
    // Photoshop resource blocks are big-endian whatever byte order this object uses for EXIF.
    TagsFileStruct stream(&buffer, BigEndian);
    stream.WriteString("Photoshop 3.0");
    stream.WriteUInt32(0x3842494D); // "8BIM"
    stream.WriteUInt16(0x0404);
    // An empty resource name: a zero length byte and one byte of padding to keep the name field
    // even.
    stream.WriteUInt16(0);
    stream.WriteUInt32(uint32_t(records.size()));
    stream.WriteData(records.constData(), records.size());
    // Resource data is padded to an even length, but the size field keeps the true count: 7 bytes
    // of records store 7 and take up 8.
    if (records.size() % 2)
        stream.WriteUInt8(0);
    buffer.close();
    // The library refuses a payload over 65533 bytes with its own message.
    Guarded([&] {
        // Oversized IPTC records therefore end in a FileFormatError, unlike EXIF and XMP, which
        // are skipped when too long.
        jpeg_write_marker(m_compressor, JPEG_APP0 + 13, reinterpret_cast<const JOCTET*>(payload.constData()),
                          unsigned(payload.size()));
    });
}

bool JpegFileStruct::WriteIccProfile(const uint8_t* bytes, int64_t length)
{
    if (length <= 0)
        return false;
    // Division rounded up: 65519 bytes need 1 chunk and 65520 need 2. The largest profile that
    // fits is 255 * 65519 = 16707345 bytes.
    const int64_t count = (length + IccChunkBytes - 1) / IccChunkBytes;
    // Sequence number and count are single bytes.
    if (count > 255)
        return false;
    Guarded([&] {
        int64_t done = 0;
        // Sequence numbers start at 1, matching the reading side, where entry k of IccChunks holds
        // chunk k + 1.
        for (int64_t sequence = 1; sequence <= count; ++sequence) {
            const int64_t size = std::min(length - done, IccChunkBytes);
            // The header announces the length before any data, so exactly size + 14 bytes must
            // follow it; a different number would make readers look for the next marker in the
            // wrong place.
            jpeg_write_m_header(m_compressor, JPEG_APP0 + 2, unsigned(size + 14));
            for (const char c : "ICC_PROFILE") // the terminating zero included
                jpeg_write_m_byte(m_compressor, c);
            jpeg_write_m_byte(m_compressor, int(sequence));
            jpeg_write_m_byte(m_compressor, int(count));
            for (int64_t i = 0; i < size; ++i)
                jpeg_write_m_byte(m_compressor, bytes[done + i]);
            done += size;
        }
    });
    return true;
}

unsigned JpegFileStruct::WriteScanlines(uint8_t** rows, unsigned count)
{
    unsigned written = 0;
    // The library may take fewer rows than offered, so callers must go by the returned count, or
    // by next_scanline, and not by count.
    Guarded([&] { written = jpeg_write_scanlines(m_compressor, rows, count); });
    return written;
}

void JpegFileStruct::FinishCompress()
{
    // The library raises an error if rows are still missing. With optimize_coding on, the
    // compressed data is put out only now, after the statistics are complete, so device errors can
    // first appear here.
    Guarded([this] { jpeg_finish_compress(m_compressor); });
}

// The EXIF thumbnail: the image at most 256 pixels on its longer side, flattened on white,
// RGB at quality 90.
QByteArray MakeExifThumbnail(const PixelPlane& image)
{
    return MakeFlatJpeg(image, 256, 90);
}

QByteArray MakeFlatJpeg(const PixelPlane& image, int maxSide, int quality, QSize* size)
{
    QImage picture;
    if (!planeToQImage(picture, image, maxSide))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
    // This format stores R, G, B, A in that byte order on every platform, which is the order
    // rgbaIds lists.
    picture = picture.convertToFormat(QImage::Format_RGBA8888);
    const int w = picture.width(), h = picture.height();
    if (size)
        *size = QSize(w, h);
    static const uint32_t rgbaIds[] = {2, 3, 4, 13, PixelFormat::EndOfList};
    static const uint32_t rgbIds[] = {2, 3, 4, PixelFormat::EndOfList};
    // The channel set has bit n for channel id n: 0x201C is bits 2, 3 and 4 for the colours and
    // bit 13 for alpha. The -1 is the type with one byte per sample.
    PixelPlane plane(0x201C, -1, ISize(w, h), nullptr);
    for (int y = 0; y < h; ++y)
        Zenfa::DataStorage::tSetData<PixelPlane>(plane, IRect(0, y, w, y + 1), picture.constScanLine(y),
                                                 unsigned(w * 4), PixelFormat(rgbaIds, -1));
    // This must come before the rows are read through rgbIds, which simply leaves alpha out;
    // otherwise transparent pixels would show whatever colour lies beneath them.
    FlattenAlphaOnWhite(plane);

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope destroys the compressor before the buffer it writes to is closed.
        JpegFileStruct jpeg(&buffer, JpegFileStruct::ForWriting{});
        jpeg_compress_struct* c = jpeg.Compressor();
        c->image_width = JDIMENSION(w);
        c->image_height = JDIMENSION(h);
        c->input_components = 3;
        c->in_color_space = JCS_RGB;
        jpeg.SetDefaults();
        // These fields are set after SetDefaults, which would overwrite them, and before
        // StartCompress, which writes them out. Density unit 1 means dots per inch.
        c->write_Adobe_marker = TRUE;
        c->density_unit = 1;
        c->X_density = 72;
        c->Y_density = 72;
        c->optimize_coding = TRUE;
        jpeg.SetQuality(quality);
        jpeg.StartCompress(true);
        // One row buffer serves the whole picture, since the library is done with the row when the
        // call returns.
        std::vector<uint8_t> row(size_t(w) * 3);
        uint8_t* rows[1] = {row.data()};
        for (int y = 0; y < h; ++y) {
            Zenfa::DataStorage::tGetData<PixelPlane>(plane, IRect(0, y, w, y + 1), row.data(),
                                                     unsigned(w * 3), PixelFormat(rgbIds, -1));
            jpeg.WriteScanlines(rows, 1);
        }
        jpeg.FinishCompress();
    }
    buffer.close();
    return bytes;
}

FileSaveOptionsPtr FileFormatJpeg::MakeSaveOptions(const SaveOptionsRequest& r)
{
    return FileSaveOptionsPtr(new FileSaveOptionsJpeg(this, r.colorModel, r.dataType, r.size, r.available,
                                                      r.lost, r.settingsGroup, r.withWidget));
}

bool FileFormatJpeg::Save(FileSaveOptionsPtr& options, ProgressData* progress)
{
    return Guarded("Save", LogCatch::Yes, [&] {
        // The cast also gives null for empty options, so one test covers both missing options and
        // options of another format.
        const auto* record = dynamic_cast<const FileSaveOptionsJpeg*>(options.get());
        if (!record || !record->device)
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
        const PixelPlane& image = record->plane;
        // A feature counts only when it is both chosen and available: chosen 0x18 with available
        // 0x08 writes the profile but not the metadata.
        const uint32_t used = record->usedFeatures & record->availableFeatures;
        const bool metadataOn = (used & 0x10) != 0;
        const bool profileOn = (used & 0x08) != 0;

        J_COLOR_SPACE space = JCS_UNKNOWN;
        int components = 0;
        Zenfa::DataStorage::ChannelSet expected = 0;
        // Each case sets the channel bits the plane must have: bit 1 for gray, bits 2 to 4 for
        // RGB, bits 5 to 8 for CMYK. Any other value leaves components at 0 and is refused below.
        switch (record->colorSpace) {
        case 1:
            space = JCS_GRAYSCALE;
            components = 1;
            expected = 0x2;
            break;
        case 2:
            space = JCS_RGB;
            components = 3;
            expected = 0x1C;
            break;
        case 4:
            space = JCS_CMYK;
            components = 4;
            expected = 0x1E0;
            break;
        default:
            break;
        }
        // The mask covers bits 1 to 12 and so ignores alpha in bit 13: a plane with 0x201C counts
        // as plain RGB, while one with an additional colour channel does not match.
        const Zenfa::DataStorage::ChannelSet colour = image.channels(0x1FFE) & 0x1FFE;
        if (!components || colour != expected) {
            qCritical("FileFormatJpeg::Save() : Unsupported color space\n");
            m_lastError = FileFormatText(QT_TRANSLATE_NOOP("FileFormat", "Unsupported color space!"));
            return false;
        }
        // One byte per sample: the row buffer and the library take nothing else.
        if (image.colorType() != -1) {
            m_lastError = FileFormatText(QT_TRANSLATE_NOOP("FileFormat", "Unsupported bit depth!"));
            return false;
        }

        // The refusals above return before the compressor exists, so they leave the device
        // untouched.
        JpegFileStruct jpeg(record->device, JpegFileStruct::ForWriting{});
        jpeg_compress_struct* c = jpeg.Compressor();
        // A negative size would turn into a huge unsigned one; as 0 it makes the library refuse
        // the image in StartCompress.
        c->image_width = JDIMENSION(std::max(image.width(), 0));
        c->image_height = JDIMENSION(std::max(image.height(), 0));
        c->in_color_space = space;
        c->input_components = components;
        jpeg.SetDefaults();
        c->optimize_coding = TRUE;
        // The minimum is taken while the value is unsigned, so a huge number becomes 100 and not a
        // negative int.
        jpeg.SetQuality(int(std::min<uint32_t>(record->Quality, 100)));
        c->write_Adobe_marker = TRUE;

        double x = ScreenResolution(), y = x;
        uint32_t unit = 2;
        const Zenfa::Document::MetaData::ptr_t& metadata = record->metadata;
        Zenfa::Document::MetaDataSection::ptr_t standard;
        if (metadata && metadata->HasSection("/STD"))
            standard = metadata->FindSection("/STD");
        StdResolution(metadata, x, y, unit);
        // The two standards number their units differently: TIFF's 2 is the inch, which is 1 in
        // JFIF, and JFIF's 2 is the centimetre.
        c->density_unit = unit == 2 ? 1 : 2;
        // JFIF holds whole numbers only, so 72.5 becomes 72 here, while the EXIF tags below get
        // the unrounded value.
        c->X_density = density(x);
        c->Y_density = density(y);
        jpeg.StartCompress(true);

        const Zenfa::CMM::cProfile::ptr_t ownProfile = image.profile();
        // With a metadata object but the metadata feature off, EXIF still carries orientation,
        // resolution and the thumbnail. Without the object no EXIF is written.
        if (metadata) {
            auto text = [&](const char* key) {
                return standard && standard->HasKey(key) ? standard->GetValue(key).toString().toLocal8Bit()
                                                         : QByteArray();
            };
            auto ifd0 = std::make_shared<ContainerNode>(QByteArray("IFD0"));
            // ReadPlane turns the picture by its orientation when loading, so the rows are stored
            // upright; passing on an old value would make viewers turn them again.
            ifd0->AddData(MakeDataNode("Orientation", 1));
            ifd0->AddData(MakeDataNode("XResolution", x));
            ifd0->AddData(MakeDataNode("YResolution", y));
            ifd0->AddData(MakeDataNode("ResolutionUnit", unit));
            if (metadataOn) {
                ifd0->AddData(MakeDataNode("Software", SoftwareName()));
                ifd0->AddData(MakeDataNode("DateTime", QDateTime::currentDateTime()));
                const std::pair<const char*, const char*> texts[] = {
                    {"Make", "Make"}, {"Model", "Model"}, {"Artist", "Author"}, {"Copyright", "Copyright"}};
                for (const auto& [name, key] : texts) {
                    const QByteArray value = text(key);
                    if (!value.isEmpty())
                        ifd0->AddData(MakeDataNode(name, value));
                }
                // The document's EXIF entries, then the ones the file's facts decide, each in place
                // of a copied entry of its name.
                ContainerNode copied;
                if (metadata->HasSection("/EXIF"))
                    MetaDataSectionToContainer(copied, metadata->FindSection("/EXIF"));
                static const char* const decided[] = {"ExifVersion", "PixelXDimension", "PixelYDimension",
                                                      "ColorSpace", "DateTimeOriginal"};
                auto exif = std::make_shared<ContainerNode>(QByteArray("EXIF"));
                // Copied entries with a decided name are held back here, so the values added below
                // do not meet a second entry of the same name.
                for (const DataNodePtr& d : copied.Data())
                    if (std::none_of(std::begin(decided), std::end(decided),
                                     [&d](const char* name) { return d->Name() == name; }))
                        exif->AddData(d);
                for (const ContainerNodePtr& child : copied.Children())
                    exif->AddContainer(child);
                auto replace = [&](const char* name, const QVariant& value) {
                    exif->AddData(MakeDataNode(name, value));
                };
                replace("ExifVersion", QByteArray("0230"));
                replace("PixelXDimension", image.width());
                replace("PixelYDimension", image.height());
                // EXIF knows 1 for sRGB and 65535 for uncalibrated. RGB without a profile counts
                // as sRGB; with a profile its description decides, so one starting with "sRGB"
                // gives 1 and a missing description gives 65535.
                int colorSpace = space == JCS_RGB ? 1 : 65535;
                if (ownProfile) {
                    const QString* description = ownProfile->textTag(0x64657363); // 'desc'
                    colorSpace = description && description->startsWith(QLatin1String("sRGB")) ? 1 : 65535;
                }
                replace("ColorSpace", colorSpace);
                // A valid creation date wins, then the copied DateTimeOriginal if it is not empty;
                // with neither, the entry is left out.
                if (standard && standard->HasKey("CreationDate")) {
                    const QDateTime created = standard->GetValue("CreationDate").toDateTime();
                    if (created.isValid())
                        replace("DateTimeOriginal", created);
                    else if (const DataNodePtr kept = copied.GetData("DateTimeOriginal"); !kept->IsEmpty())
                        exif->AddData(kept);
                } else if (const DataNodePtr kept = copied.GetData("DateTimeOriginal"); !kept->IsEmpty()) {
                    exif->AddData(kept);
                }
                ifd0->AddContainer(exif);
                auto gps = std::make_shared<ContainerNode>(QByteArray("GPS"));
                if (metadata->HasSection("GPS"))
                    MetaDataSectionToContainer(*gps, metadata->FindSection("GPS"));
                gps->SetName("GPS");
                ifd0->AddContainer(gps);
            }
            // IFD1 describes the thumbnail: compression 6 is JPEG, and 72 per inch repeats the
            // density MakeFlatJpeg writes.
            auto ifd1 = std::make_shared<ContainerNode>(QByteArray("IFD1"));
            ifd1->AddData(MakeDataNode("Orientation", 1));
            ifd1->AddData(MakeDataNode("XResolution", 72.0));
            ifd1->AddData(MakeDataNode("YResolution", 72.0));
            ifd1->AddData(MakeDataNode("ResolutionUnit", 2));
            ifd1->AddData(MakeDataNode("Compression", 6));
            // This runs a second compressor with its own state while the main one is already
            // started. If the thumbnail cannot be made, the exception ends the whole save.
            ifd1->AddData(MakeDataNode("JPEGInterchangeFormatArray", MakeExifThumbnail(image)));
            jpeg.WriteExif(ifd0, ifd1);
            if (metadataOn) {
                jpeg.WriteXmp(metadata);
                jpeg.WriteIptc(metadata);
            }
        }

        // A null profile and a failed save both give an empty array, which WriteIccProfile turns
        // down without writing.
        auto profileBytes = [](const Zenfa::CMM::cProfile::ptr_t& profile) {
            QBuffer buffer;
            return profile && profile->SaveToDevice(&buffer) ? buffer.data() : QByteArray();
        };
        QByteArray iccBytes = ownProfile && profileOn ? profileBytes(ownProfile) : QByteArray();
        // A profile the markers cannot carry gives way to the colour model's default.
        if (iccBytes.isEmpty() ||
            !jpeg.WriteIccProfile(reinterpret_cast<const uint8_t*>(iccBytes.constData()), iccBytes.size())) {
            // The default is also used when the profile feature is off or the image has no
            // profile. The result of the second write is ignored, so if the default is empty too
            // the file is saved without a profile.
            const int kind = ColorModelOfChannels(colour);
            const auto fallback = Zenfa::DataStorage::cManagerCMM_Profile::instance()->GetProfile(
                Zenfa::DataStorage::cManagerCMM_Profile::DefaultProfileName(kind));
            iccBytes = profileBytes(fallback);
            jpeg.WriteIccProfile(reinterpret_cast<const uint8_t*>(iccBytes.constData()), iccBytes.size());
        }

        const PixelFormat format = image.pixelFormat(0x1FFE);
        const unsigned w = c->image_width;
        // The plane is read a band of rows at a time and handed to the library in blocks.
        const size_t stride = size_t(w) * unsigned(components);
        PlaneRowBandSource source(image, format);
        const uint32_t bandRows = planeBandRows(stride);
        std::vector<uint8_t*> rows;
        std::vector<uint8_t> inverted;
        ProgressSteps steps(progress, int32_t(c->image_height));
        // The library advances next_scanline by the rows it accepted, so a short write resumes at
        // the right row.
        while (c->next_scanline < c->image_height) {
            const uint32_t y = c->next_scanline;
            // A block stops at the end of the current band, so all row pointers handed over
            // together come from one band. With bands of 100 and 250 rows, the blocks are 100, 100
            // and 50; had the library taken only 30 rows, the next block would be 70.
            const uint32_t block = std::min<uint32_t>(bandRows - y % bandRows, c->image_height - y);
            rows.resize(block);
            if (space == JCS_CMYK) {
                // The buffer gets its full size before row pointers into it are taken, since
                // growing it later could move it and leave them dangling.
                inverted.resize(block * stride);
                for (uint32_t k = 0; k < block; ++k) {
                    const uint8_t* from = source.row(y + k);
                    rows[k] = inverted.data() + k * stride;
                    // CMYK samples are stored inverted, 0 as 255, the counterpart of the inversion
                    // ReadPlane does on loading.
                    for (size_t i = 0; i < stride; ++i)
                        rows[k][i] = uint8_t(255 - from[i]);
                }
            } else {
                // The library only reads the rows it is handed.
                for (uint32_t k = 0; k < block; ++k)
                    rows[k] = const_cast<uint8_t*>(source.row(y + k));
            }
            const unsigned written = jpeg.WriteScanlines(rows.data(), block);
            // No progress would leave next_scanline unchanged and repeat the loop forever, so it
            // is treated as a failed write.
            if (written == 0)
                ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
            for (unsigned k = 0; k < written; ++k)
                StepProgress(steps);
        }
        jpeg.FinishCompress();
        return true;
    });
}

} // namespace Zenfa::Document::FileFormat
