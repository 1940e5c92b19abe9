/*
 * Connects the PNG chunk reader and writer to the program's planes, profiles and metadata. Each
 * reading function creates its own PngFileStruct on the device and calls ReadChunks first, since
 * the later steps use the fields it fills; those that decode pixels also call CheckDecodable
 * before doing so. Save goes the other way: it fills the header fields from the options, then
 * writes the chunks in file order. The work runs inside Guarded or ImageInfoFromHeader, whose
 * result is returned to the caller.
 */
#include "formats/png/FileFormatPNG.h"

#include "colour/ProfileRegistry.h"
#include "document/Scriptable.h"
#include "formats/FileFormatHelpers.h"
#include "formats/png/FileSaveOptionsPNG.h"
#include "formats/png/PngFileStruct.h"
#include "imagebridge/ImageBridge.h"
#include "pixels/PixelPlane.h"

#include <QDateTime>
#include <QIODevice>
#include <QImage>

#include <algorithm>

namespace Zenfa::Document::FileFormat {

using Zenfa::DataStorage::PixelPlane;
using Zenfa::DataStorage::ProgressData;

namespace {

// The image's profile: the decided one fitted to the model, or the model's default; the sRGB
// chunk's intent goes on the image's own copy, never on the shared built-in profile.
void settleProfile(Zenfa::CMM::cProfile::ptr_t& profile, int colorModel, const PngFileStruct& png)
{
    if (profile)
        SetDefaultProfile(profile, colorModel);
    else
        profile = Zenfa::DataStorage::cManagerCMM_Profile::instance()->GetProfile(
            Zenfa::DataStorage::cManagerCMM_Profile::DefaultProfileName(colorModel));
    // Intent 0 is a valid value, so only a negative number means that there is none to apply.
    if (png.renderingIntent >= 0)
        profile = ProfileWithRenderingIntent(profile, uint32_t(png.renderingIntent));
}

// The metadata is detached before its sections are fetched, and each section before its values are
// set, so the order of these calls matters. IFD0 is fetched only when ReadTime succeeds.
void writeMetadata(PngFileStruct& png, Zenfa::Document::MetaData::ptr_t& metadata)
{
    Zenfa::Document::Scriptable::DetachForWrite(metadata);
    auto& standard = metadata->GetSection("/STD");
    Zenfa::Document::Scriptable::DetachForWrite(standard);
    standard->SetValue("XResolution", png.resolutionX);
    standard->SetValue("YResolution", png.resolutionY);
    standard->SetValue("ResolutionUnit", int(png.resolutionUnit));
    standard->SetValue("Width", png.width);
    standard->SetValue("Height", png.height);
    auto& hints = metadata->GetSection("/TMP/FileHints");
    Zenfa::Document::Scriptable::DetachForWrite(hints);
    hints->SetValue("FileFormat", QStringLiteral("PNG"));
    if (png.ReadTime()) {
        auto& ifd0 = metadata->GetSection("/TMP/IFD0");
        Zenfa::Document::Scriptable::DetachForWrite(ifd0);
        ifd0->SetValue("DateTime", png.dateTime);
    }
}

} // namespace

QByteArray FileFormatPNG::GetFilterString()
{
    return QByteArrayLiteral("Portable Network Graphics (*.png)");
}

bool FileFormatPNG::Check(QIODevice* device)
{
    return ProbeSignature(device, QByteArray("\x89PNG\r\n\x1a\n", 8), true);
}

bool FileFormatPNG::LoadPlane(QIODevice* device, PixelPlane& plane, Zenfa::CMM::cProfile::ptr_t& profile,
                              Zenfa::Document::MetaData::ptr_t& metadata, QImage* preview,
                              ProgressData* progress)
{
    if (!Check(device))
        return false;
    return Guarded("LoadPlane", LogCatch::Yes, [&] {
        PngFileStruct png(device);
        png.ReadChunks();
        png.CheckDecodable();
        png.ReadAncillaryChunk(profile);
        // The caller's profile is settled before the pixels are read, so it may already have
        // changed when decoding fails.
        settleProfile(profile, int(png.colorModel), png);
        if (preview) {
            PixelPlane small;
            // The small plane is read along with the full one, for a limit of 512, and then
            // reduced to 256 for the preview. It needs the profile set before that conversion.
            png.ReadImageWithPreview(plane, small, 512, progress);
            small.setProfile(profile);
            planeToQImage(*preview, small, 256);
        } else {
            png.ReadImage(plane, 1, progress);
        }
        if (metadata)
            writeMetadata(png, metadata);
        ResolvePlaneTiles(plane);
        return true;
    });
}

bool FileFormatPNG::LoadMetaInfo(QIODevice* device, Zenfa::Document::MetaData::ptr_t& metadata)
{
    if (!Check(device) || !metadata)
        return false;
    return Guarded("LoadMetaInfo", LogCatch::No, [&] {
        PngFileStruct png(device);
        png.ReadChunks();
        writeMetadata(png, metadata);
        return true;
    });
}

bool FileFormatPNG::GetImageInfo(QIODevice* device, ImageInfo* info)
{
    return ImageInfoFromHeader(device, info, [&](ImageInfo& facts) {
        PngFileStruct png(device);
        png.ReadChunks();
        // The values are matched by position, so their order must follow the members of ImageInfo.
        facts = {png.width, png.height, png.bitDepth, png.channelCount, png.colorModel};
        return true;
    });
}

QList<QSize> FileFormatPNG::GetThumbnailSizes(QIODevice* device)
{
    QList<QSize> sizes;
    if (!Check(device))
        return sizes;
    Guarded("GetThumbnailSizes", LogCatch::No, [&] {
        PngFileStruct png(device);
        png.ReadChunks();
        // The one size offered is that of the full image. It is added last, so the list stays
        // empty when reading the chunks fails.
        sizes.append(QSize(int(png.width), int(png.height)));
        return true;
    });
    return sizes;
}

bool FileFormatPNG::LoadThumbnail(QIODevice* device, QImage* image, uint32_t maxSide, ProgressData* progress)
{
    if (!Check(device))
        return false;
    return Guarded("LoadThumbnail", LogCatch::No, [&] {
        PngFileStruct png(device);
        png.ReadChunks();
        png.CheckDecodable();
        Zenfa::CMM::cProfile::ptr_t profile;
        png.ReadAncillaryChunk(profile);
        PixelPlane plane;
        png.ReadImage(plane, png.ReductionFactor(maxSide), progress);
        // The model comes from the channels the decoded plane really has, not from the header as
        // in LoadPlane; the profile can therefore be settled only after ReadImage.
        const int model = ColorModelOfChannels(plane.channels(0x1FFE));
        settleProfile(profile, model, png);
        plane.setProfile(profile);
        QImage result;
        // The cap of 1073741824 keeps a huge maxSide, such as 0xFFFFFFFF, from turning negative in
        // the cast to int.
        const bool ok = planeToQImage(result, plane, int(std::min<uint32_t>(maxSide, 1u << 30)));
        // The caller's image is replaced only on success, and may be null.
        if (ok && image)
            *image = result;
        return ok;
    });
}

FileSaveOptionsPtr FileFormatPNG::MakeSaveOptions(const SaveOptionsRequest& r)
{
    return FileSaveOptionsPtr(new FileSaveOptionsPNG(this, r.colorModel, r.dataType, r.size, r.available,
                                                     r.lost, r.settingsGroup, r.withWidget));
}

namespace {

// Pixels per metre, rounded half away from zero; values the field cannot hold are cut to its
// range (not a number gives 0).
uint32_t pixelsPerMetre(double value)
{
    // The negated test sends NaN here together with zero and negative values.
    if (!(value > 0.0))
        return 0;
    // The cast cuts the fraction off, so adding 0.5 rounds: 72 dpi is 2834.65 per metre and gives
    // 2835. The range is tested before the cast because converting a double that does not fit is
    // undefined.
    const double rounded = value + 0.5;
    return rounded >= 4294967295.0 ? 0xFFFFFFFFu : uint32_t(rounded);
}

} // namespace

bool FileFormatPNG::Save(FileSaveOptionsPtr& options, ProgressData* progress)
{
    return Guarded("Save", LogCatch::Yes, [&] {
        const auto* record = dynamic_cast<const FileSaveOptionsPNG*>(options.get());
        if (!record || !record->device)
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
        // A feature counts only when it is both chosen and available for this image.
        const uint32_t used = record->usedFeatures & record->availableFeatures;
        const bool alpha = (used & 0x04) != 0;
        const bool embedProfile = (used & 0x08) != 0;
        const PixelPlane& image = record->plane;

        // The last mask drops bits 13 to 16 again, so the comparisons below see colour channels
        // only, with or without alpha.
        const Zenfa::DataStorage::ChannelSet colour = image.channels(alpha ? 0x1FFFE : 0x1FFE) & 0x1FFE;
        uint32_t colorModel = 0;
        uint8_t colorType = 0;
        if (colour == 0x2) {
            colorModel = 1;
            // In PNG colour types, 4 is the alpha bit: gray 0 becomes 4 and RGB 2 becomes 6. An
            // RGB image with alpha thus has type 6 and, below, 4 channels.
            colorType = alpha ? 4 : 0;
        } else if (colour == 0x1C) {
            colorModel = 2;
            colorType = alpha ? 6 : 2;
        } else {
            // This case returns false with a message instead of throwing, and nothing has been
            // written to the device yet.
            m_lastError = FileFormatText(QT_TRANSLATE_NOOP("FileFormat", "Unsupported color space!"));
            return false;
        }
        // PNG sides are 31-bit and at least 1.
        if (image.width() <= 0 || image.height() <= 0)
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));

        PngFileStruct png(record->device);
        png.width = uint32_t(image.width());
        png.height = uint32_t(image.height());
        png.bitDepth = uint8_t(record->bitDepth == 16 ? 16 : 8);
        png.colorModel = colorModel;
        png.colorType = colorType;
        png.compressionMethod = 0;
        png.filterMethod = 0;
        png.interlaceMethod = record->Interlaced ? 1 : 0;
        png.channelCount = uint8_t((colorModel == 1 ? 1 : 3) + (alpha ? 1 : 0));

        // PNG fixes parts of this order: the header comes first, resolution and profile must
        // precede the image data, and the end chunk closes the file.
        png.WriteHeader();
        png.dateTime = QDateTime::currentDateTime();
        png.WriteTime();
        png.WriteSoftware();
        if (record->Resolution) {
            double x = ScreenResolution(), y = x;
            uint32_t unit = 2;
            StdResolution(record->metadata, x, y, unit);
            // Unit 2 counts as per inch and any other as per centimetre: 300 per inch and 118.11
            // per centimetre both give 11811 per metre.
            const double factor = unit == 2 ? 1.0 / 0.0254 : 100.0;
            x *= factor;
            y *= factor;
            png.WriteResolution(pixelsPerMetre(x), pixelsPerMetre(y));
        }
        Zenfa::CMM::cProfile::ptr_t profile = embedProfile ? image.profile() : Zenfa::CMM::cProfile::ptr_t();
        // Without embedding, or when the image has no profile, the model's default is passed to
        // WriteProfile instead.
        if (!profile)
            profile = Zenfa::DataStorage::cManagerCMM_Profile::instance()->GetProfile(
                Zenfa::DataStorage::cManagerCMM_Profile::DefaultProfileName(int(colorModel)));
        png.WriteProfile(profile);
        // 9 is zlib's highest compression level, so larger settings are cut to it.
        const int32_t level = int32_t(std::min<uint32_t>(record->Compression, 9));
        if (png.bitDepth == 16)
            png.WriteImage16(image, alpha, level, progress);
        else
            png.WriteImage8(image, alpha, level, progress);
        png.WriteEnd();
        return true;
    });
}

} // namespace Zenfa::Document::FileFormat
