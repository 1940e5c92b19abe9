/*
 * Loads JPEG images, their metadata, colour profile and previews through libjpeg. The loading
 * calls start with Check, a trial read of the header, and then open a JpegFileStruct of their own.
 * From there the order is fixed: openStream installs marker readers and reads the header,
 * ReadMetaData turns the gathered markers into a node tree and sets orientation, resolution and
 * texts on the JpegFileStruct, and the decoding, profile and info steps draw on both. Small images
 * come from the EXIF thumbnail when it is fit for use, else from a decode at reduced size.
 */
#include "formats/jpeg/FileFormatJpeg.h"

#include "colour/ProfileRegistry.h"
#include "formats/DataTree.h"
#include "formats/FileFormatError.h"
#include "formats/FileFormatHelpers.h"
#include "formats/jpeg/JpegFileStruct.h"
#include "formats/tags/TagsFileStruct.h"
#include "imagebridge/ImageBridge.h"
#include "pixels/PixelPlane.h"

#include <QBuffer>
#include <QIODevice>
#include <QImage>
#include <QSettings>

#include <algorithm>
#include <memory>

namespace Zenfa::Document::FileFormat {

using Zenfa::DataStorage::PixelPlane;
using Zenfa::DataStorage::ProgressData;

namespace {

constexpr int PreviewSide = 256;

[[noreturn]] void badFormat()
{
    ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Bad File Format"));
}

// The library's "Not a JPEG file" tells the registry to try the next format.
QString probeText(const QString& message)
{
    if (message.contains(QLatin1String("Not a JPEG file")))
        return FileFormatText(QT_TRANSLATE_NOOP("FileFormat", "Bad File Format"));
    return message;
}

// The child container of that name, made, named and added when it does not exist yet.
ContainerNodePtr childOf(ContainerNode& parent, const QByteArray& name)
{
    for (const ContainerNodePtr& child : parent.Children()) {
        if (child->Name() == name)
            return child;
    }
    ContainerNodePtr child = std::make_shared<ContainerNode>(name);
    parent.AddContainer(child);
    return child;
}

// The data node of that name, null when the container has none (GetData would make one).
DataNodePtr findData(const ContainerNode& node, const QByteArray& name)
{
    for (const DataNodePtr& data : node.Data()) {
        if (data->Name() == name)
            return data;
    }
    return nullptr;
}

// Whether one side ratio is portrait and the other landscape (a square never is).
bool oppositeAspects(uint32_t w1, uint32_t h1, uint32_t w2, uint32_t h2)
{
    // 4000 x 3000 against 120 x 160 gives 1 and -1, so the product is negative; a square gives 0
    // and conflicts with neither.
    const int a = w1 < h1 ? -1 : (w1 > h1 ? 1 : 0);
    const int b = w2 < h2 ? -1 : (w2 > h2 ? 1 : 0);
    return a * b < 0;
}

} // namespace

QByteArray FileFormatJpeg::GetFilterString()
{
    return QByteArrayLiteral("Joint Photographic Experts Group (*.jpg *.jpeg)");
}

// Reads the header once and keeps the reason of a failed read in m_lastError. A closed device is
// opened here and stays open for the caller, one that is open without read access is refused, and
// a stream holding tables but no image counts as a bad format.
bool FileFormatJpeg::Check(QIODevice* device)
{
    if (!device)
        return false;
    if (!device->isOpen() || !device->isReadable()) {
        if (device->isOpen() || !device->open(QIODevice::ReadOnly))
            return false;
    }
    try {
        JpegFileStruct jpeg(device);
        int result = 0;
        jpeg.Guarded([&] { result = jpeg_read_header(jpeg.Decompressor(), FALSE); });
        if (result == JPEG_HEADER_OK)
            return true;
        m_lastError = FileFormatText(QT_TRANSLATE_NOOP("FileFormat", "Bad File Format"));
    } catch (const FileFormatError& error) {
        m_lastError = probeText(error.Message());
    } catch (...) {
        m_lastError = FileFormatText(QT_TRANSLATE_NOOP("FileFormat", "Unknown exception"));
    }
    return false;
}

// Picks the strongest of the reductions 1, 2, 4 and 8 that keeps at least one side at limit or
// above; an image with both sides already below limit gets 1.
unsigned FileFormatJpeg::PreviewDenominator(uint32_t width, uint32_t height, uint32_t limit)
{
    for (unsigned denominator = 1; denominator < 8; denominator *= 2) {
        if (width / (2 * denominator) < limit && height / (2 * denominator) < limit)
            return denominator;
    }
    return 8;
}

// Needs a header read before it: jpeg_read_header chooses out_color_space, RGB for YCbCr data and
// CMYK for YCCK.
int FileFormatJpeg::ColorModelOf(const JpegFileStruct& jpeg)
{
    switch (jpeg.Decompressor()->out_color_space) {
    case JCS_GRAYSCALE:
        return ColorModelGray;
    case JCS_RGB:
        return ColorModelRGB;
    case JCS_CMYK:
        return ColorModelCMYK;
    default:
        return ColorModelNone;
    }
}

// Starts from the screen resolution and takes the JFIF density when its unit is 1 (inch) or 2
// (centimetre), stored as the EXIF units 2 and 3; unit 0 states just an aspect ratio. Has to run
// before ReadMetaData, whose valid EXIF values take precedence.
void FileFormatJpeg::ReadResolution(JpegFileStruct& jpeg)
{
    const double screen = QSettings().value(QStringLiteral("Units/ScreenResolution"), 72).toInt();
    jpeg.XResolution = jpeg.YResolution = screen;
    jpeg.ResolutionUnit = 2;
    const jpeg_decompress_struct* info = jpeg.Decompressor();
    if (info->density_unit == 1 || info->density_unit == 2) {
        jpeg.ResolutionUnit = info->density_unit == 2 ? 3 : 2;
        jpeg.XResolution = info->X_density;
        jpeg.YResolution = info->Y_density;
    }
}

// Files what the marker readers gathered into the tree. The result tells whether comments, EXIF,
// IPTC or XMP were found: LoadMetaInfo fails without any, and the thumbnail calls then do not look
// for an EXIF thumbnail.
bool FileFormatJpeg::ReadMetaData(JpegFileStruct& jpeg, const ContainerNodePtr& rootPtr)
{
    ContainerNode& root = *rootPtr;
    MyJpegSourceMgr* source = jpeg.Source();
    bool found = false;
    if (!source->Comments.empty()) {
        ContainerNodePtr text = childOf(*childOf(root, "TMP"), "TEXT");
        for (size_t i = 0; i < source->Comments.size(); ++i)
            text->AddData(MakeDataNode(QByteArray::number(qulonglong(i)), source->Comments[i]));
        found = true;
    }
    if (!source->ExifData.isEmpty()) {
        {
            QBuffer buffer;
            buffer.setData(source->ExifData);
            buffer.open(QIODevice::ReadOnly);
            TagsFileStruct tags(&buffer, BaseReadWrite::LittleEndian);
            found |= tags.ReadIFDs(rootPtr);
        }
        const ContainerNodePtr ifd0 = root.GetContainerByPath("/TMP/IFD0");
        // A missing tag leaves jpeg.Orientation at its former value. Decoding turns the plane by
        // this field, so the metadata has to be read before ReadPlane is called.
        if (const DataNodePtr orientation = findData(*ifd0, "Orientation"))
            jpeg.Orientation = uint16_t(orientation->GetUInt(0));
        const std::pair<const char*, QString*> texts[] = {{"Make", &jpeg.Make},
                                                          {"Model", &jpeg.Model},
                                                          {"Artist", &jpeg.Artist},
                                                          {"Copyright", &jpeg.Copyright}};
        for (const auto& [name, field] : texts) {
            if (const DataNodePtr text = findData(*ifd0, name))
                *field = text->GetString(0).trimmed();
        }
        const DataNodePtr x = findData(*ifd0, "XResolution");
        const DataNodePtr y = findData(*ifd0, "YResolution");
        const DataNodePtr unit = findData(*ifd0, "ResolutionUnit");
        // The three tags replace the earlier values together or not at all, so a unit is not
        // paired with figures from the other source.
        if (x && y && unit) {
            const uint32_t u = unit->GetUInt(0);
            const double xr = x->GetValue(0).toDouble(), yr = y->GetValue(0).toDouble();
            if ((u == 2 || u == 3) && xr > 0 && yr > 0) {
                jpeg.XResolution = xr;
                jpeg.YResolution = yr;
                jpeg.ResolutionUnit = u;
            }
        }
    }
    if (!source->IptcData.isEmpty())
        found |= TagsFileStruct::ReadIPTC(rootPtr, source->IptcData);
    if (!source->XmpData.isEmpty()) {
        childOf(root, "XMP")->AddData(MakeDataNode("XMLPacket", source->XmpData));
        found = true;
    }
    return found;
}

// A profile can be split over several APP2 markers, so the chunks are joined in their stored order
// before loading. False has two forms: without chunks the argument is untouched, with data that
// does not load it is reset.
bool FileFormatJpeg::ReadIccProfile(JpegFileStruct& jpeg, Zenfa::CMM::cProfile::ptr_t& profile)
{
    const auto& chunks = jpeg.Source()->IccChunks;
    if (chunks.empty())
        return false;
    QByteArray data;
    for (const auto& chunk : chunks)
        data.append(reinterpret_cast<const char*>(chunk.data()), int(chunk.size()));
    Zenfa::CMM::cProfile::ptr_t loaded(new Zenfa::CMM::cProfile());
    if (!loaded->LoadFromMemory(data.constData(), data.size())) {
        profile.reset();
        return false;
    }
    profile = loaded;
    return true;
}

// Fails the way ReadIccProfile does: a missing node leaves the argument alone, data that does not
// load resets it.
bool FileFormatJpeg::ReadExifProfile(const ContainerNodePtr& root, Zenfa::CMM::cProfile::ptr_t& profile)
{
    const DataNodePtr node = findData(*root->GetContainer("EXIF"), "InterColorProfile");
    if (!node)
        return false;
    const QByteArray data = node->GetValue(0).toByteArray();
    Zenfa::CMM::cProfile::ptr_t loaded(new Zenfa::CMM::cProfile());
    if (!loaded->LoadFromMemory(data.constData(), data.size())) {
        profile.reset();
        return false;
    }
    profile = loaded;
    return true;
}

// Decodes the JPEG embedded in IFD1. Failures, exceptions included, become false, so that a
// damaged thumbnail makes the caller decode the main image instead.
bool FileFormatJpeg::ReadExifThumbnail(JpegFileStruct& jpeg, const ContainerNodePtr& root, PixelPlane& plane,
                                       uint32_t minimum, ProgressData* progress)
{
    try {
        const DataNodePtr node =
            findData(*root->GetContainerByPath("/TMP/IFD1"), "JPEGInterchangeFormatArray");
        if (!node)
            return false;
        QBuffer buffer;
        buffer.setData(node->GetValue(0).toByteArray());
        buffer.open(QIODevice::ReadOnly);
        JpegFileStruct thumb(&buffer);
        if (thumb.ReadHeader(1, false) != JPEG_HEADER_OK)
            return false;
        if (oppositeAspects(jpeg.GetWidth(), jpeg.GetHeight(), thumb.GetWidth(), thumb.GetHeight()))
            return false;
        // With a minimum of 256 a 160 x 120 thumbnail is refused, as its longer side falls short.
        if (std::max(thumb.GetWidth(), thumb.GetHeight()) < minimum)
            return false;
        // Turned by the main image's orientation; a tag inside the thumbnail is not consulted
        // here.
        thumb.ReadPlane(plane, 1, false, jpeg.Orientation, progress);
        return true;
    } catch (...) {
        return false;
    }
}

// The first entry is the main image as stored, before any turn. The thumbnail is added unless its
// aspect contradicts the main one, whatever its size; an exception on the way leaves the list with
// the first entry.
QList<QSize> FileFormatJpeg::ListThumbnailSizes(JpegFileStruct& jpeg, const ContainerNodePtr& root)
{
    QList<QSize> sizes{QSize(int(jpeg.GetWidth()), int(jpeg.GetHeight()))};
    try {
        const DataNodePtr node =
            findData(*root->GetContainerByPath("/TMP/IFD1"), "JPEGInterchangeFormatArray");
        if (!node)
            return sizes;
        QBuffer buffer;
        buffer.setData(node->GetValue(0).toByteArray());
        buffer.open(QIODevice::ReadOnly);
        JpegFileStruct thumb(&buffer);
        thumb.ReadHeader(0, false);
        if (!oppositeAspects(jpeg.GetWidth(), jpeg.GetHeight(), thumb.GetWidth(), thumb.GetHeight()))
            sizes.append(QSize(int(thumb.GetWidth()), int(thumb.GetHeight())));
    } catch (...) {
    }
    return sizes;
}

void FileFormatJpeg::ReadProfile(JpegFileStruct& jpeg, const ContainerNodePtr& root, int colorModel,
                                 Zenfa::CMM::cProfile::ptr_t& profile)
{
    // The order is the precedence: when the EXIF profile loads, || skips the ICC chunks. If both
    // fail, a pointer reset on the way is replaced below by the default profile of the colour
    // model.
    if (ReadExifProfile(root, profile) || ReadIccProfile(jpeg, profile)) {
        SetDefaultProfile(profile, colorModel);
        return;
    }
    auto* registry = Zenfa::DataStorage::cManagerCMM_Profile::instance();
    profile = registry->GetProfile(Zenfa::DataStorage::cManagerCMM_Profile::DefaultProfileName(colorModel));
}

// Has to follow ReadMetaData, which fills the texts and may replace the resolution. Width and
// height are the stored sides, not the turned ones, and an empty text gets no node.
void FileFormatJpeg::ReadStdInfo(JpegFileStruct& jpeg, ContainerNode& root)
{
    ContainerNodePtr std = childOf(root, "STD");
    std->AddData(MakeDataNode("XResolution", jpeg.XResolution));
    std->AddData(MakeDataNode("YResolution", jpeg.YResolution));
    std->AddData(MakeDataNode("ResolutionUnit", jpeg.ResolutionUnit));
    std->AddData(MakeDataNode("Width", jpeg.GetWidth()));
    std->AddData(MakeDataNode("Height", jpeg.GetHeight()));
    const std::pair<const char*, const QString*> texts[] = {{"Make", &jpeg.Make},
                                                            {"Model", &jpeg.Model},
                                                            {"Author", &jpeg.Artist},
                                                            {"Copyright", &jpeg.Copyright}};
    for (const auto& [name, text] : texts) {
        if (!text->isEmpty())
            std->AddData(MakeDataNode(name, *text));
    }
}

namespace {

void addFileHint(ContainerNode& root)
{
    childOf(*childOf(root, "TMP"), "FileHints")->AddData(MakeDataNode("FileFormat", QStringLiteral("JPEG")));
}

// The header read of every operation after the probe, with the marker readers asked for.
int openStream(JpegFileStruct& jpeg, bool icc, bool others, bool requireImage)
{
    int result = 0;
    jpeg_decompress_struct* info = jpeg.Decompressor();
    jpeg.Guarded([&] {
        // libjpeg hands markers over while it reads the header, so the processors must be set
        // before jpeg_read_header; without one, markers of these types are skipped.
        if (icc)
            jpeg_set_marker_processor(info, JPEG_APP0 + 2, JpegFileStruct::ReadIccMarker);
        if (others) {
            jpeg_set_marker_processor(info, JPEG_APP0 + 1, JpegFileStruct::ReadApp1Marker);
            jpeg_set_marker_processor(info, JPEG_COM, JpegFileStruct::ReadComMarker);
            jpeg_set_marker_processor(info, JPEG_APP0 + 13, JpegFileStruct::ReadApp13Marker);
        }
        // With TRUE a stream of tables alone is an error inside libjpeg; with FALSE it comes back
        // as a different result, which the caller has to test.
        result = jpeg_read_header(info, requireImage ? TRUE : FALSE);
    });
    return result;
}

} // namespace

// The plane and the profile are filled on success; metadata is filled when it is not null and
// preview when it is given. The preview is made after the full decode, whose plane supplies the
// sides for its reduction.
bool FileFormatJpeg::LoadPlane(QIODevice* device, PixelPlane& plane, Zenfa::CMM::cProfile::ptr_t& profile,
                               Zenfa::Document::MetaData::ptr_t& metadata, QImage* preview,
                               ProgressData* progress)
{
    if (!Check(device))
        return false;
    return Guarded("LoadPlane", LogCatch::Yes, [&] {
        JpegFileStruct jpeg(device);
        if (openStream(jpeg, true, true, true) != JPEG_HEADER_OK)
            return false;
        const ContainerNodePtr root = std::make_shared<ContainerNode>();
        ReadResolution(jpeg);
        ReadMetaData(jpeg, root);
        jpeg.ReadPlane(plane, 1, true, jpeg.Orientation, progress);
        const int model = ColorModelOf(jpeg);
        ReadProfile(jpeg, root, model, profile);
        if (metadata) {
            addFileHint(*root);
            ReadStdInfo(jpeg, *root);
            SetDocumentMetaData(metadata, *root);
        }
        PixelPlane exifThumbnail;
        if (preview && ReadExifThumbnail(jpeg, root, exifThumbnail, PreviewSide, nullptr)) {
            planeToQImage(*preview, exifThumbnail, PreviewSide);
        } else if (preview) {
            // The limit is 512, twice the preview side: 4000 x 3000 gives denominator 4 and so a
            // 1000 x 750 plane for planeToQImage to bring down. The plane may already be turned,
            // which does not matter because both sides are treated alike.
            const unsigned denominator =
                PreviewDenominator(uint32_t(plane.width()), uint32_t(plane.height()), 2 * PreviewSide);
            // The full decode has used up the stream, so the header is read again. The metadata is
            // already in root, hence its marker readers are not asked for.
            if (openStream(jpeg, true, false, true) != JPEG_HEADER_OK)
                badFormat();
            PixelPlane small;
            jpeg.ReadPlane(small, denominator, false, jpeg.Orientation, nullptr);
            small.setProfile(profile);
            planeToQImage(*preview, small, PreviewSide);
            ResolvePlaneTiles(plane);
        }
        return true;
    });
}

bool FileFormatJpeg::LoadMetaInfo(QIODevice* device, Zenfa::Document::MetaData::ptr_t& metadata)
{
    if (!Check(device))
        return false;
    if (!metadata)
        return false;
    return Guarded("LoadMetaInfo", LogCatch::No, [&] {
        JpegFileStruct jpeg(device);
        if (openStream(jpeg, true, true, true) != JPEG_HEADER_OK)
            return false;
        const ContainerNodePtr root = std::make_shared<ContainerNode>();
        // A file without any metadata gives false and leaves the caller's object as it was.
        if (!ReadMetaData(jpeg, root))
            return false;
        addFileHint(*root);
        ReadStdInfo(jpeg, *root);
        SetDocumentMetaData(metadata, *root);
        return true;
    });
}

bool FileFormatJpeg::GetImageInfo(QIODevice* device, ImageInfo* info)
{
    if (!Check(device))
        return false;
    return Guarded("GetImageInfo", LogCatch::No, [&] {
        JpegFileStruct jpeg(device);
        // No profile is needed, so the ICC reader stays off; EXIF is needed for the orientation. A
        // stream of tables alone raises no error in this mode, so badFormat does.
        if (openStream(jpeg, false, true, false) != JPEG_HEADER_OK)
            badFormat();
        const ContainerNodePtr root = std::make_shared<ContainerNode>();
        ReadMetaData(jpeg, root);
        // Orientations 5 to 8 exchange the sides, as the decoded plane does.
        const bool turned = jpeg.Orientation >= 5 && jpeg.Orientation <= 8;
        // A stored 4000 x 3000 with orientation 6 is reported as 3000 x 4000.
        const uint32_t width = turned ? jpeg.GetHeight() : jpeg.GetWidth();
        const uint32_t height = turned ? jpeg.GetWidth() : jpeg.GetHeight();
        // Without info the call just tells whether the image has a size. The channel count is the
        // one stored, such as 3 for YCbCr, while the colour model names the decoded form.
        if (info) {
            info->width = width;
            info->height = height;
            info->bitsPerSample = 8;
            info->channels = uint32_t(jpeg.Decompressor()->num_components);
            info->colorModel = uint32_t(ColorModelOf(jpeg));
        }
        return width != 0 && height != 0;
    });
}

// An empty list means failure: both handlers clear what was gathered. A damaged thumbnail is not a
// failure, since ListThumbnailSizes keeps such exceptions to itself.
QList<QSize> FileFormatJpeg::GetThumbnailSizes(QIODevice* device)
{
    QList<QSize> sizes;
    if (!Check(device))
        return sizes;
    try {
        JpegFileStruct jpeg(device);
        if (openStream(jpeg, true, true, true) != JPEG_HEADER_OK) {
            m_lastError = FileFormatText(QT_TRANSLATE_NOOP("FileFormat", "Bad File Format"));
            return sizes;
        }
        const ContainerNodePtr root = std::make_shared<ContainerNode>();
        if (ReadMetaData(jpeg, root))
            sizes = ListThumbnailSizes(jpeg, root);
        else
            sizes.append(QSize(int(jpeg.GetWidth()), int(jpeg.GetHeight())));
    } catch (const FileFormatError& error) {
        m_lastError = probeText(error.Message());
        sizes.clear();
    } catch (...) {
        m_lastError = FileFormatText(QT_TRANSLATE_NOOP("FileFormat", "Unknown exception"));
        sizes.clear();
    }
    return sizes;
}

bool FileFormatJpeg::LoadThumbnail(QIODevice* device, QImage* image, uint32_t maxSide, ProgressData* progress)
{
    if (!Check(device))
        return false;
    return Guarded("LoadThumbnail", LogCatch::No, [&] {
        JpegFileStruct jpeg(device);
        if (openStream(jpeg, true, true, true) != JPEG_HEADER_OK)
            return false;
        const ContainerNodePtr root = std::make_shared<ContainerNode>();
        PixelPlane plane;
        // maxSide serves as the least longer side accepted. With no image to fill, a decoded
        // thumbnail is already success.
        if (ReadMetaData(jpeg, root) && ReadExifThumbnail(jpeg, root, plane, maxSide, progress))
            return image ? planeToQImage(*image, plane, int(maxSide)) : true;
        // For 4000 x 3000 and a maxSide of 256 the denominator is 8, so the decode yields 500 x
        // 375 and planeToQImage does the rest.
        jpeg.ReadPlane(plane, PreviewDenominator(jpeg.GetWidth(), jpeg.GetHeight(), maxSide), false,
                       jpeg.Orientation, progress);
        Zenfa::CMM::cProfile::ptr_t profile;
        ReadProfile(jpeg, root, ColorModelOf(jpeg), profile);
        plane.setProfile(profile);
        if (!image)
            return true;
        return planeToQImage(*image, plane, int(maxSide));
    });
}

} // namespace Zenfa::Document::FileFormat
