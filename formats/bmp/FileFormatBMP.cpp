/*
 * Reads and writes Windows bitmaps through a BmpFileStruct created on the stack for one call. The
 * reading entry points first call Check, then parse the headers inside Guarded, since the parsing
 * reports failure by throwing. Pixel loads go on to ReadImage or ReadImageWithPreview, which pick
 * the codec through CreateCodec, while metadata and size queries stop after the headers. Save runs
 * the other way: it validates the options, writes provisional headers, palette and rows, then
 * rewrites the headers once the file size is known.
 */
#include "formats/bmp/FileFormatBMP.h"

#include "application/ZenfaApplication.h"
#include "colour/ProfileRegistry.h"
#include "document/Scriptable.h"
#include "formats/FileFormatHelpers.h"
#include "formats/PlaneRowBand.h"
#include "formats/bmp/BmpCodecs.h"
#include "formats/bmp/BmpFileStruct.h"
#include "formats/bmp/FileSaveOptionsBMP.h"
#include "frame/SettingsGroup.h"
#include "imagebridge/ImageBridge.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"

#include <QIODevice>
#include <QImage>

#include <climits>
#include <cstring>
#include <vector>

namespace Zenfa::Document::FileFormat {

using Zenfa::DataStorage::PixelFormat;
using Zenfa::DataStorage::PixelPlane;
using Zenfa::DataStorage::ProgressData;

namespace {

// Dereferences metadata, so callers rule out null first. The header must already be parsed, as the
// size and resolution come straight from its fields.
void writeMetadata(const BmpFileStruct& bmp, Zenfa::Document::MetaData::ptr_t& metadata)
{
    // The header counts pixels per metre and unit 3 means per centimetre, so 2835 becomes 28.35.
    // If either axis is 0, both are replaced by 72 per inch (unit 2), so that the pair shares one
    // unit.
    double x = double(bmp.xPelsPerMeter) / 100.0;
    double y = double(bmp.yPelsPerMeter) / 100.0;
    int unit = 3;
    if (x == 0.0 || y == 0.0) {
        x = y = 72.0;
        unit = 2;
    }
    // Detached from the outside in: metadata first, so that the section fetched next belongs to
    // the detached object. The section is held by reference, so that detaching it acts on the
    // pointer stored there.
    Zenfa::Document::Scriptable::DetachForWrite(metadata);
    auto& standard = metadata->GetSection("/STD");
    Zenfa::Document::Scriptable::DetachForWrite(standard);
    standard->SetValue("XResolution", x);
    standard->SetValue("YResolution", y);
    standard->SetValue("ResolutionUnit", unit);
    standard->SetValue("Width", bmp.width);
    standard->SetValue("Height", bmp.Height());
    auto& hints = metadata->GetSection("/TMP/FileHints");
    Zenfa::Document::Scriptable::DetachForWrite(hints);
    hints->SetValue("FileFormat", QStringLiteral("BMP"));
}

// The profile the header names fitted to the model, or the model's default; the sRGB type's
// intent goes on the image's own copy, never on the shared built-in profile.
Zenfa::CMM::cProfile::ptr_t chooseProfile(BmpFileStruct& bmp, int colorModel)
{
    Zenfa::CMM::cProfile::ptr_t profile;
    if (bmp.ReadProfile(profile)) {
        SetDefaultProfile(profile, colorModel);
        // The intent field is filled in here, because ReadProfile succeeds only for headers of 124
        // bytes or more, the ones that carry it.
        if (bmp.colorSpaceType == BmpFileStruct::ColorSpaceSRGB)
            profile = ProfileWithRenderingIntent(profile, bmp.intent);
        return profile;
    }
    return Zenfa::DataStorage::cManagerCMM_Profile::instance()->GetProfile(
        Zenfa::DataStorage::cManagerCMM_Profile::DefaultProfileName(colorModel));
}

} // namespace

QByteArray FileFormatBMP::GetFilterString()
{
    return QByteArrayLiteral("Windows Bitmap (*.bmp)");
}

// The only test of the signature on loading: ReadHeaders stores fileType without comparing it.
bool FileFormatBMP::Check(QIODevice* device)
{
    return ProbeSignature(device, QByteArrayLiteral("BM"), false);
}

// Has to run before the first row is coded. The codec works on bmp through a plain pointer, so it
// must not be used after bmp is gone. On loading, ReadInfoHeader has already turned compression
// codes above 3 into 0.
void FileFormatBMP::CreateCodec(BmpFileStruct& bmp, uint32_t compression, uint32_t bitCount)
{
    std::shared_ptr<Codecs::BaseCodec> codec;
    if (compression == 1)
        codec = std::make_shared<Codecs::RLE8>(&bmp);
    else if (compression == 2)
        codec = std::make_shared<Codecs::RLE4>(&bmp);
    else if (compression == 3 && bitCount == 16)
        codec = std::make_shared<Codecs::BitFields16>(&bmp, bmp.redMask, bmp.greenMask, bmp.blueMask,
                                                      bmp.alphaMask);
    else if (compression == 3)
        codec = std::make_shared<Codecs::BitFields32>(&bmp, bmp.redMask, bmp.greenMask, bmp.blueMask,
                                                      bmp.alphaMask);
    else if (bitCount == 16)
        codec = std::make_shared<Codecs::BitFields16>(&bmp, 0x7C00, 0x3E0, 0x1F, 0);
    else
        codec = std::make_shared<Codecs::BaseCodec>(&bmp);
    bmp.SetCodec(codec);
}

bool FileFormatBMP::LoadPlane(QIODevice* device, PixelPlane& plane, Zenfa::CMM::cProfile::ptr_t& profile,
                              Zenfa::Document::MetaData::ptr_t& metadata, QImage* preview,
                              ProgressData* progress)
{
    if (!Check(device))
        return false;
    return Guarded("LoadPlane", LogCatch::Yes, [&] {
        BmpFileStruct bmp(device);
        bmp.ReadHeaders();
        if (metadata)
            writeMetadata(bmp, metadata);
        // Metadata and profile are set before any row is decoded, so a file that fails in its rows
        // has already changed them, while plane keeps its old content. Reading an embedded profile
        // moves the device, which is harmless because the row readers seek to pixelOffset
        // themselves.
        profile = chooseProfile(bmp, int(bmp.colorModel));
        if (preview) {
            PixelPlane small;
            // The limit of 512 keeps the reduced plane larger than the 256 asked of planeToQImage
            // whenever the image allows. A 4000 x 3000 image gives 500 at factor 8, too small, so
            // factor 4 is used and small is 1000 x 750.
            bmp.ReadImageWithPreview(plane, small, 512, progress);
            small.setProfile(profile);
            planeToQImage(*preview, small, 256);
        } else {
            bmp.ReadImage(plane, 1, progress);
        }
        ResolvePlaneTiles(plane);
        return true;
    });
}

bool FileFormatBMP::LoadMetaInfo(QIODevice* device, Zenfa::Document::MetaData::ptr_t& metadata)
{
    if (!Check(device) || !metadata)
        return false;
    return Guarded("LoadMetaInfo", LogCatch::No, [&] {
        BmpFileStruct bmp(device);
        bmp.ReadHeaders();
        writeMetadata(bmp, metadata);
        return true;
    });
}

bool FileFormatBMP::GetImageInfo(QIODevice* device, ImageInfo* info)
{
    if (!Check(device))
        return false;
    return Guarded("GetImageInfo", LogCatch::No, [&] {
        BmpFileStruct bmp(device);
        bmp.ReadHeaders();
        // With a null info the call only tells whether the headers can be read.
        if (info) {
            info->width = bmp.width;
            info->height = bmp.Height();
            info->colorModel = bmp.colorModel;
            switch (bmp.bitCount) {
            case 1:
            case 4:
            case 8:
                // Describes the stored palette index, not the colour it stands for: a 4-bit file
                // with a coloured palette reports one channel although its colorModel is 2.
                info->bitsPerSample = bmp.bitCount;
                info->channels = 1;
                break;
            case 16:
                info->bitsPerSample = 4;
                info->channels = 4;
                break;
            case 24:
                info->bitsPerSample = 8;
                info->channels = 3;
                break;
            case 32:
                info->bitsPerSample = 8;
                info->channels = 4;
                break;
            // Other depths leave bitsPerSample and channels as the caller set them, and the call
            // still succeeds.
            default:
                break;
            }
        }
        return true;
    });
}

QList<QSize> FileFormatBMP::GetThumbnailSizes(QIODevice* device)
{
    QList<QSize> sizes;
    if (!Check(device))
        return sizes;
    Guarded("GetThumbnailSizes", LogCatch::No, [&] {
        BmpFileStruct bmp(device);
        bmp.ReadHeaders();
        // The one size offered is the image's own. Both sides are unsigned 32-bit values and are
        // capped before the cast: a stored height of INT_MIN has magnitude 2147483648, one more
        // than an int holds.
        sizes.append(QSize(int(std::min<uint32_t>(bmp.width, INT_MAX)),
                           int(std::min<uint32_t>(bmp.Height(), INT_MAX))));
        return true;
    });
    return sizes;
}

bool FileFormatBMP::LoadThumbnail(QIODevice* device, QImage* image, uint32_t maxSide, ProgressData* progress)
{
    if (!Check(device))
        return false;
    return Guarded("LoadThumbnail", LogCatch::No, [&] {
        BmpFileStruct bmp(device);
        bmp.ReadHeaders();
        PixelPlane plane;
        // Skips rows and columns while decoding: for maxSide 256, a 1000 x 600 image gives 250 at
        // factor 4, too small, so factor 2 is used and the plane is 500 x 300. The profile is set
        // afterwards because ReadImage replaces the whole plane object.
        bmp.ReadImage(plane, bmp.ReductionFactor(maxSide), progress);
        const int model = ColorModelOfChannels(plane.channels(0x1FFE));
        plane.setProfile(chooseProfile(bmp, model));
        QImage result;
        const bool ok = planeToQImage(result, plane, int(std::min<uint32_t>(maxSide, 1u << 30)));
        if (ok && image)
            *image = result;
        return ok;
    });
}

// Save reads bit depth, compression and row order from this exact options type; options of another
// type count as 0 bits and are refused.
FileSaveOptionsPtr FileFormatBMP::MakeSaveOptions(const SaveOptionsRequest& r)
{
    return FileSaveOptionsPtr(new FileSaveOptionsBMP(this, r.colorModel, r.dataType, r.size, r.available,
                                                     r.lost, r.settingsGroup, r.withWidget));
}

bool FileFormatBMP::Save(FileSaveOptionsPtr& options, ProgressData* progress)
{
    return Guarded("Save", LogCatch::Yes, [&] {
        if (!options)
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
        const PixelPlane& image = options->plane;
        // Masks off alpha, channel 13, so it plays no part in the choice of model: 0x2 is channel
        // 1 alone, 0x1C is channels 2, 3 and 4.
        const Zenfa::DataStorage::ChannelSet colour = image.channels(0x1FFFE) & 0x1FFE;
        const bool gray = colour == 0x2;
        if (!gray && colour != 0x1C) {
            qCritical("FileFormatBMP::Save() : Unsupported color space\n");
            m_lastError = FileFormatText(QT_TRANSLATE_NOOP("FileFormat", "Unsupported color space!"));
            return false;
        }
        const auto* record = dynamic_cast<const FileSaveOptionsBMP*>(options.get());
        // A null record gives 0 bits, which the next check rejects for gray and colour alike; that
        // is why record can be dereferenced further down.
        const uint32_t bits = record ? record->bitsPerPixel : 0;
        // Gray is written only as 8-bit palette pixels, colour only at 24 or 32 bits: any other
        // pairing would write rows the header does not describe.
        if (gray ? bits != 8 : (bits != 24 && bits != 32)) {
            m_lastError = FileFormatText(QT_TRANSLATE_NOOP("FileFormat", "Unsupported bit depth!"));
            return false;
        }
        if (!options->device)
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
        const uint32_t w = uint32_t(image.width());
        const uint32_t h = uint32_t(image.height());
        // Rows are padded to a multiple of 4 bytes: 5 pixels at 24 bits take 15 bytes, stored as
        // 16. The limit that follows exists because EncodeUInt8 takes its length as an int32_t.
        const uint64_t rowBytes = bits == 32 ? uint64_t(w) * 4 : (uint64_t(w) * (bits / 8) + 3) / 4 * 4;
        if (rowBytes > uint64_t(INT32_MAX))
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Image is too large!"));
        const bool compress = record->Compress && bits == 8;
        const bool flipped = record->Flipped;

        BmpFileStruct bmp(options->device);
        if (!bmp.Seek(0))
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
        bmp.headerSize = 40;
        bmp.width = w;
        bmp.planes = 1;
        bmp.bitCount = uint16_t(bits);
        bmp.compression = compress ? 1 : 0;
        if (compress)
            CreateCodec(bmp, 1, bits);
        bmp.imageSize = 0;

        double x = ScreenResolution();
        double y = x;
        double factor = 39.375;
        uint32_t unit = 2;
        // Unit 2 is per inch, so 72 becomes 72 * 39.375 = 2835 per metre; any other unit is taken
        // as per centimetre.
        if (StdResolution(options->metadata, x, y, unit))
            factor = unit == 2 ? 39.375 : 100.0;
        // Truncated toward zero. Metadata values the field cannot hold (negative, NaN, beyond 32
        // bits) are cut to its range instead of converting to an undefined value.
        auto perMetre = [](double value) {
            // Written as a negated comparison because NaN compares false with everything and so
            // lands here too.
            if (!(value > 0))
                return uint32_t(0);
            return value >= 4294967295.0 ? uint32_t(0xFFFFFFFF) : uint32_t(value);
        };
        bmp.xPelsPerMeter = perMetre(x * factor);
        bmp.yPelsPerMeter = perMetre(y * factor);
        bmp.colorsUsed = 0;
        bmp.colorsImportant = 0;
        // A negative height marks rows stored top first. The row order in the loop below has to
        // follow the same flag.
        bmp.height = flipped ? -int32_t(h) : int32_t(h);
        // 14 + 40 header bytes make 54; the gray palette adds 256 * 4 = 1024, giving 1078.
        bmp.pixelOffset = gray ? 1078 : 54;
        bmp.fileSize = 0;
        bmp.WriteHeaders();
        if (gray) {
            uint8_t entries[1024];
            for (int i = 0; i < 256; ++i) {
                // Entry i is the gray level i, so pixel values serve directly as indices, and
                // ReadInfoHeader recognises such a palette as gray on loading.
                entries[4 * i] = entries[4 * i + 1] = entries[4 * i + 2] = uint8_t(i);
                entries[4 * i + 3] = 0;
            }
            if (bmp.WriteData(entries, sizeof entries) != int64_t(sizeof entries))
                ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
        }

        ProgressSteps steps(progress, int32_t(h));
        const bool alpha = bits == 32 && image.hasChannel(13);
        static const uint32_t grayIds[] = {1, PixelFormat::EndOfList};
        static const uint32_t bgrIds[] = {4, 3, 2, PixelFormat::EndOfList};
        static const uint32_t bgraIds[] = {4, 3, 2, 13, PixelFormat::EndOfList};
        const PixelFormat format(gray ? grayIds : alpha ? bgraIds : bgrIds, -1);
        const uint32_t pixelBytes = format.count();
        // Starts zeroed, and the copies below touch only pixel bytes, so the padding at the end is
        // written as zeros.
        std::vector<uint8_t> row(size_t(rowBytes), 0);
        // A plane without alpha is written opaque at 32 bits.
        const bool opaque = bits == 32 && !alpha;
        PlaneRowBandSource rows(image, format);
        int64_t written = 0;
        for (uint32_t k = 0; k < h; ++k) {
            // Bottom row first unless flipped: with h = 3 the rows go out as 2, 1, 0.
            const uint8_t* source = rows.row(flipped ? k : h - 1 - k);
            if (opaque) {
                for (uint32_t i = 0; i < w; ++i) {
                    std::copy_n(source + size_t(i) * 3, 3, row.data() + size_t(i) * 4);
                    row[size_t(i) * 4 + 3] = 255;
                }
            } else {
                std::memcpy(row.data(), source, size_t(w) * pixelBytes);
            }
            // The returned lengths are summed because compressed rows have no fixed size.
            written += bmp.EncodeUInt8(row.data(), int32_t(rowBytes));
            StepProgress(steps);
        }
        bmp.fileSize = uint32_t(written + bmp.pixelOffset);
        if (!bmp.Seek(0))
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
        // Same headerSize as the first time, so exactly the same 54 bytes are overwritten and the
        // palette and rows stay intact. Only fileSize differs.
        bmp.WriteHeaders();
        return true;
    });
}

} // namespace Zenfa::Document::FileFormat
