/*
 * Loads, describes and saves Radiance pictures by driving HdrFileStruct, which does the parsing
 * and pixel work. Each read starts with the signature check and then takes the header before the
 * resolution line; the paths that need pixels go on to select a codec and read the image. Header
 * values collect in a local ContainerNode tree, which becomes document metadata where the caller
 * wants it. Saving runs the other way: the plane is brought to RGB, a text header is written, and
 * the scanlines follow.
 */
#include "formats/hdr/FileFormatHDR.h"

#include "colour/ProfileRegistry.h"
#include "formats/DataTree.h"
#include "formats/FileFormatError.h"
#include "formats/FileFormatHelpers.h"
#include "formats/hdr/FileSaveOptionsHDR.h"
#include "formats/hdr/HdrFileStruct.h"
#include "imagebridge/ImageBridge.h"
#include "pixels/ColorConversion.h"
#include "pixels/PixelPlane.h"

#include <QIODevice>
#include <QImage>

#include <algorithm>
#include <climits>

namespace Zenfa::Document::FileFormat {

using Zenfa::DataStorage::PixelPlane;
using Zenfa::DataStorage::ProgressData;

namespace {

// The file hints and the standard size and resolution values; the file carries no resolution,
// so the screen resolution stands in.
void addMetadata(const HdrFileStruct& hdr, ContainerNode& tree)
{
    // File hints go under TMP, apart from the image values below, which go under STD.
    HdrFileStruct::ChildContainer(HdrFileStruct::ChildContainer(tree, QByteArrayLiteral("TMP")),
                                  QByteArrayLiteral("FileHints"))
        .AddData(MakeDataNode(QByteArrayLiteral("FileFormat"), QStringLiteral("HDR")));
    ContainerNode& standard = HdrFileStruct::ChildContainer(tree, QByteArrayLiteral("STD"));
    standard.AddData(MakeDataNode(QByteArrayLiteral("XResolution"), hdr.xResolution));
    standard.AddData(MakeDataNode(QByteArrayLiteral("YResolution"), hdr.yResolution));
    standard.AddData(MakeDataNode(QByteArrayLiteral("ResolutionUnit"), hdr.resolutionUnit));
    standard.AddData(MakeDataNode(QByteArrayLiteral("Width"), hdr.width));
    standard.AddData(MakeDataNode(QByteArrayLiteral("Height"), hdr.height));
}

// The plane as RGB floats: an RGB plane as it is (the writer converts element types row by row),
// any other colour model through the colour engine.
PixelPlane rgbPlaneOf(const PixelPlane& image)
{
    // The mask 0x1FFE leaves only bits 1 to 12, so an extra channel such as alpha does not affect
    // the model found.
    const int model = ColorModelOfChannels(image.channels(0x1FFE));
    if (model == ColorModelRGB)
        return image;
    // 0x1C sets bits 2, 3 and 4, the three colour channels of an RGB plane; no alpha is carried
    // over.
    PixelPlane target(0x1C, Zenfa::DataStorage::TypeFloat, image.size(), Zenfa::CMM::cProfile::ptr_t());
    Zenfa::CMM::cProfile::ptr_t source = image.profile();
    // A plane without a profile is taken to be in the default profile of its colour model, so the
    // conversion still has a defined source.
    if (!source && model != ColorModelNone)
        source = Zenfa::DataStorage::cManagerCMM_Profile::instance()->GetProfile(
            Zenfa::DataStorage::cManagerCMM_Profile::DefaultProfileName(model));
    // An unknown model gets no conversion and so ends in the same error as a pair for which none
    // can be made.
    Zenfa::DataStorage::ProcessingPtr conversion =
        model == ColorModelNone ? nullptr
                                : MakeSaveConversion(image, source, target, Zenfa::CMM::cProfile::ptr_t());
    if (!conversion)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Unsupported color space!"));
    Zenfa::DataStorage::convertRect(target, image, *conversion, IRect(0, 0, image.width(), image.height()),
                                    IPoint(0, 0));
    return target;
}

} // namespace

QByteArray FileFormatHDR::GetFilterString()
{
    return QByteArrayLiteral("High Dynamic Range Image File (*.hdr)");
}

bool FileFormatHDR::Check(QIODevice* device)
{
    return ProbeSignature(device, QByteArrayLiteral("#?RADIANCE\n"), true);
}

bool FileFormatHDR::LoadPlane(QIODevice* device, PixelPlane& plane, Zenfa::CMM::cProfile::ptr_t& profile,
                              Zenfa::Document::MetaData::ptr_t& metadata, QImage* preview,
                              ProgressData* progress)
{
    // The signature is tested outside the guarded part, so a file of another format gives a plain
    // false and not an error.
    if (!Check(device))
        return false;
    return Guarded("LoadPlane", LogCatch::Yes, [&] {
        HdrFileStruct hdr(device);
        ContainerNode tree;
        hdr.ReadHeader(tree);
        // The profile is built in a local pointer and handed out only after the pixels are read;
        // an exception before that leaves the caller's pointer as it was.
        Zenfa::CMM::cProfile::ptr_t made = profile;
        hdr.MakeProfile(made);
        // In a Radiance file the resolution line follows the blank line that ends the header, so
        // ReadHeader has to run first.
        if (!hdr.ReadResolution())
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
        hdr.SelectCodec();
        if (preview) {
            PixelPlane small;
            PixelPlane full;
            // One pass over the file yields both planes. The reduced one is made with a limit of
            // 512 and then brought down to 256 for the QImage, so the last step still has detail
            // to work from.
            hdr.ReadImageWithPreview(full, small, 512, progress);
            // The profile is attached before the conversion to a QImage, which takes the plane
            // alone and has no other way to learn its colours.
            small.setProfile(made);
            planeToQImage(*preview, small, 256);
            plane = std::move(full);
        } else {
            hdr.ReadImage(plane, 1, progress);
        }
        profile = made;
        // Metadata is optional here: a null pointer skips this step, whereas LoadMetaInfo returns
        // false for it.
        if (metadata) {
            addMetadata(hdr, tree);
            SetDocumentMetaData(metadata, tree);
        }
        ResolvePlaneTiles(plane);
        return true;
    });
}

bool FileFormatHDR::LoadMetaInfo(QIODevice* device, Zenfa::Document::MetaData::ptr_t& metadata)
{
    if (!Check(device) || !metadata)
        return false;
    // Stops after the resolution line; no codec is selected and no pixel is decoded.
    return Guarded("LoadMetaInfo", LogCatch::No, [&] {
        HdrFileStruct hdr(device);
        ContainerNode tree;
        hdr.ReadHeader(tree);
        if (!hdr.ReadResolution())
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
        addMetadata(hdr, tree);
        SetDocumentMetaData(metadata, tree);
        return true;
    });
}

bool FileFormatHDR::GetImageInfo(QIODevice* device, ImageInfo* info)
{
    return ImageInfoFromHeader(device, info, [&](ImageInfo& facts) {
        HdrFileStruct hdr(device);
        ContainerNode tree;
        hdr.ReadHeader(tree);
        if (!hdr.ReadResolution())
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
        // These facts describe the stored RGBE pixel, four samples of 8 bits, not the float plane
        // that LoadPlane produces.
        facts = {hdr.width, hdr.height, 8, 4, ColorModelRGB};
        return true;
    });
}

QList<QSize> FileFormatHDR::GetThumbnailSizes(QIODevice* device)
{
    QList<QSize> sizes;
    ImageInfo info;
    // The one size offered is that of the image itself; a file whose header cannot be read gives
    // an empty list.
    if (GetImageInfo(device, &info))
        sizes.append(QSize(int(info.width), int(info.height)));
    return sizes;
}

bool FileFormatHDR::LoadThumbnail(QIODevice* device, QImage* image, uint32_t maxSide, ProgressData* progress)
{
    if (!Check(device))
        return false;
    return Guarded("LoadThumbnail", LogCatch::No, [&] {
        HdrFileStruct hdr(device);
        ContainerNode tree;
        hdr.ReadHeader(tree);
        if (!hdr.ReadResolution())
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
        hdr.SelectCodec();
        PixelPlane plane;
        // The factor thins out pixels and scanlines during the read, so a large picture never
        // fills a full-size plane for a thumbnail.
        hdr.ReadImage(plane, hdr.PreviewFactor(maxSide), progress);
        Zenfa::CMM::cProfile::ptr_t profile;
        hdr.MakeProfile(profile);
        plane.setProfile(profile);
        QImage result;
        // The limit is clamped before the cast because a maxSide of 0xFFFFFFFF would otherwise
        // become -1.
        const bool ok = planeToQImage(result, plane, int(std::min<uint32_t>(maxSide, INT_MAX)));
        // The caller's image is replaced only after a successful conversion, and it may be null.
        if (ok && image)
            *image = result;
        return ok;
    });
}

FileSaveOptionsPtr FileFormatHDR::MakeSaveOptions(const SaveOptionsRequest& r)
{
    return FileSaveOptionsPtr(
        new FileSaveOptionsHDR(this, r.colorModel, r.dataType, r.size, r.available, r.lost, r.settingsGroup));
}

bool FileFormatHDR::Save(FileSaveOptionsPtr& options, ProgressData* progress)
{
    return Guarded("Save", LogCatch::Yes, [&] {
        // A missing record or device is reported as a write error before either is used.
        if (!options || !options->device)
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
        const PixelPlane& image = options->plane;
        // A scanline's length is 15 bits of its header: a wider image cannot be written.
        if (image.width() > 32767)
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Image is too large!"));
        const PixelPlane rgb = rgbPlaneOf(image);
        HdrFileStruct hdr(options->device);
        // The empty line after FORMAT ends the header, and the resolution line must come straight
        // after it. An image 640 wide and 480 high gives "-Y 480 +X 640": rows from top to bottom,
        // pixels from left to right.
        QByteArray header = QByteArrayLiteral("#?RADIANCE\nSOFTWARE=");
        header += SoftwareName();
        header += "\nFORMAT=32-bit_rle_rgbe\n\n-Y ";
        header += QByteArray::number(std::max(rgb.height(), 0));
        header += " +X ";
        header += QByteArray::number(std::max(rgb.width(), 0));
        header += '\n';
        hdr.WriteData(header.constData(), header.size());
        hdr.WriteImage(rgb, progress);
        return true;
    });
}

} // namespace Zenfa::Document::FileFormat
