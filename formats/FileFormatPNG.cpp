/*
 * Decodes PNG data into pixel planes, previews, thumbnails and metadata. Each reading method first
 * tests the signature with Check and then, inside Guarded, builds its own PngFileStruct on the
 * device, so no parsing state passes from one call to the next. ReadChunks runs before anything
 * else is taken from that object, and pixel reads also pass CheckDecodable and settle a colour
 * profile before a QImage is made. Metadata goes only into a handle that is not empty.
 */
#include "formats/FileFormatPNG.h"

#include "colour/ProfileRegistry.h"
#include "document/Scriptable.h"
#include "formats/FileFormatHelpers.h"
#include "formats/FileSaveOptionsBase.h"
#include "formats/PngFileStruct.h"
#include "pixels/ImageBridge.h"
#include "pixels/PixelPlane.h"

#include <QIODevice>
#include <QImage>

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
    // Zero is an intent like the others and is applied; a negative value means there is none, and
    // the profile stays as it is.
    if (png.renderingIntent >= 0)
        profile = ProfileWithRenderingIntent(profile, uint32_t(png.renderingIntent));
}

// The handle must not be empty and ReadChunks must have run, which both callers see to. The
// metadata is detached before its sections, so that each section reference comes from the object
// being changed.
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
    // The manager's SetDateHints later prefers this "DateTime" to the file's modification time, so
    // it is set only when the picture really carries a time.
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
    // The length is given because the signature is 8 raw bytes: 0x89, three letters, CR, LF, 0x1A
    // and LF. The first escape ends before "P", which is no hexadecimal digit.
    return ProbeSignature(device, QByteArray("\x89PNG\r\n\x1a\n", 8), true);
}

bool FileFormatPNG::LoadPlane(QIODevice* device, PixelPlane& plane, Zenfa::CMM::cProfile::ptr_t& profile,
                              Zenfa::Document::MetaData::ptr_t& metadata, QImage* preview,
                              ProgressData* progress)
{
    if (!Check(device))
        return false;
    return Guarded("FileFormatPNG", "LoadPlane", LogCatch::Yes, [&] {
        PngFileStruct png(device);
        png.ReadChunks();
        png.CheckDecodable();
        png.ReadAncillaryChunk(profile);
        // The profile leaves through the reference parameter. This method sets it only on the
        // small plane; the manager puts it on the main one in finishPlaneLoad.
        settleProfile(profile, int(png.colorModel), png);
        if (preview) {
            PixelPlane small;
            png.ReadImageWithPreview(plane, small, 512, progress);
            small.setProfile(profile);
            // The small plane needs its profile before this conversion. The result is not tested,
            // so a preview that cannot be made does not fail the load.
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

// CheckDecodable is not called, as no pixels are read. An empty handle is refused, not filled.
bool FileFormatPNG::LoadMetaInfo(QIODevice* device, Zenfa::Document::MetaData::ptr_t& metadata)
{
    if (!Check(device) || !metadata)
        return false;
    return Guarded("FileFormatPNG", "LoadMetaInfo", LogCatch::No, [&] {
        PngFileStruct png(device);
        png.ReadChunks();
        writeMetadata(png, metadata);
        return true;
    });
}

bool FileFormatPNG::GetImageInfo(QIODevice* device, ImageInfo* info)
{
    if (!Check(device))
        return false;
    return Guarded("FileFormatPNG", "GetImageInfo", LogCatch::No, [&] {
        PngFileStruct png(device);
        png.ReadChunks();
        // With a null info the call only tells whether the chunks can be read.
        if (info) {
            info->width = png.width;
            info->height = png.height;
            info->bitsPerSample = png.bitDepth;
            info->channels = png.channelCount;
            info->colorModel = png.colorModel;
        }
        return true;
    });
}

QList<QSize> FileFormatPNG::GetThumbnailSizes(QIODevice* device)
{
    QList<QSize> sizes;
    if (!Check(device))
        return sizes;
    Guarded("FileFormatPNG", "GetThumbnailSizes", LogCatch::No, [&] {
        PngFileStruct png(device);
        png.ReadChunks();
        // The one size offered is that of the full picture. Appending is the last step, so a
        // failure before it returns an empty list.
        sizes.append(QSize(int(png.width), int(png.height)));
        return true;
    });
    return sizes;
}

bool FileFormatPNG::LoadThumbnail(QIODevice* device, QImage* image, uint32_t maxSide, ProgressData* progress)
{
    if (!Check(device))
        return false;
    return Guarded("FileFormatPNG", "LoadThumbnail", LogCatch::No, [&] {
        PngFileStruct png(device);
        png.ReadChunks();
        png.CheckDecodable();
        Zenfa::CMM::cProfile::ptr_t profile;
        png.ReadAncillaryChunk(profile);
        PixelPlane plane;
        // The picture is read already reduced by a factor chosen from maxSide, where LoadPlane
        // passes 1 for full size.
        png.ReadImage(plane, png.ReductionFactor(maxSide), progress);
        // The model is taken from the channels the plane really holds after reading, not from the
        // file's header as in LoadPlane.
        const int model = ColorModelOfChannels(plane.channels(0x1FFE));
        settleProfile(profile, model, png);
        plane.setProfile(profile);
        QImage result;
        // The cap keeps the conversion to int positive: 4294967295 becomes 1073741824, where a
        // plain cast would give -1.
        const bool ok = planeToQImage(result, plane, int(std::min<uint32_t>(maxSide, 1u << 30)));
        // The caller's image changes only on success; with a null image the result still tells
        // whether a thumbnail can be made.
        if (ok && image)
            *image = result;
        return ok;
    });
}

// Colour model, data type and size play no part in the options.
FileSaveOptionsPtr FileFormatPNG::CreateSaveOptions(int, int, const ISize&, uint32_t available, uint32_t lost,
                                                    const QString& settingsGroup)
{
    return FileSaveOptionsPtr(new FileSaveOptionsBase(this, available, lost, settingsGroup));
}

FileSaveOptionsPtr FileFormatPNG::CreateSaveOptionsWithWidget(int colorModel, int dataType, const ISize& size,
                                                              uint32_t available, uint32_t lost,
                                                              const QString& settingsGroup)
{
    // There is no widget of its own for PNG, so both ways of asking give the same kind of options.
    return CreateSaveOptions(colorModel, dataType, size, available, lost, settingsGroup);
}

bool FileFormatPNG::Save(FileSaveOptionsPtr&, ProgressData*)
{
    m_lastError = FileFormatText(QT_TRANSLATE_NOOP("FileFormat", "Bad File Format"));
    return false;
}

} // namespace Zenfa::Document::FileFormat
