#include "formats/webp/FileFormatWebp.h"

#include "formats/DataTree.h"
#include "formats/FileFormatHelpers.h"
#include "formats/webp/FileSaveOptionsWebp.h"
#include "formats/webp/WebpExif.h"
#include "frame/HugePages.h"
#include "imagebridge/ImageBridge.h"
#include "pixels/ColorConversion.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"

#include <webp/decode.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <QBuffer>
#include <QIODevice>
#include <QImage>
#include <QLoggingCategory>

#include <algorithm>
#include <memory>
#include <vector>

namespace Zenfa::Document::FileFormat {

using Zenfa::DataStorage::PixelFormat;
using Zenfa::DataStorage::PixelPlane;
using Zenfa::DataStorage::ProgressData;

namespace {

struct MuxDeleter {
    void operator()(WebPMux* mux) const { WebPMuxDelete(mux); }
};
using MuxPtr = std::unique_ptr<WebPMux, MuxDeleter>;

// The file's bytes, the container over them, and its first image (a still image, or an
// animation's first frame) as a bitstream of its own, which the mux hands out in a buffer of the
// caller's. The mux reads the bytes in place: they are declared first, so that they outlive it.
struct Container {
    QByteArray bytes;
    MuxPtr mux;
    WebPMuxFrameInfo frame{};
    bool hasFrame = false;

    ~Container()
    {
        if (hasFrame)
            WebPDataClear(&frame.bitstream);
    }
};

struct DecodedImage {
    WebPDecoderConfig config;
    bool decoded = false;
    // The decoder's output rows, when held here rather than by the decoder.
    void* rows = nullptr;
    size_t rowBytes = 0;

    ~DecodedImage() { release(); }

    void release()
    {
        if (decoded)
            WebPFreeDecBuffer(&config.output);
        decoded = false;
        Zenfa::unmapHugeAligned(rows, rowBytes);
        rows = nullptr;
    }
};

bool openForReading(QIODevice* device)
{
    if (device->isOpen() && device->isReadable())
        return true;
    if (device->isOpen())
        device->close();
    return device->open(QIODevice::ReadOnly);
}

// The device's bytes from its current position into bytes, and the mux over them, which the caller
// keeps alive as long as the mux; null when the device does not open or the bytes are no WebP
// container.
// The RIFF size covers whole chunks inside the file; bytes after it are ignored, as libwebp does.
// A size that ends before its last chunk does, or after the file, marks a cut or forged file.
bool chunksFitTheRiff(const QByteArray& bytes)
{
    const auto le32 = [&bytes](int at) {
        return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
               uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
    };
    if (bytes.size() < 12)
        return false;
    const uint64_t end = 8 + uint64_t(le32(4));
    if (end > uint64_t(bytes.size()) || end < 12)
        return false;
    uint64_t at = 12;
    while (at < end) {
        if (end - at < 8)
            return false;
        const uint64_t size = le32(int(at) + 4);
        at += 8 + size + (size & 1);
        // Some writers leave out the pad byte of the last chunk.
        if (at > end + (size & 1))
            return false;
    }
    return true;
}

MuxPtr readContainer(QIODevice* device, QByteArray& bytes)
{
    if (!openForReading(device))
        return nullptr;
    bytes = device->readAll();
    if (!chunksFitTheRiff(bytes))
        return nullptr;
    WebPData data{reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())};
    return MuxPtr(WebPMuxCreate(&data, 0));
}

bool firstFrame(Container& container)
{
    if (!container.mux || WebPMuxGetFrame(container.mux.get(), 1, &container.frame) != WEBP_MUX_OK)
        return false;
    container.hasFrame = true;
    return true;
}

QByteArray chunk(WebPMux* mux, const char fourcc[5])
{
    WebPData data{nullptr, 0};
    if (WebPMuxGetChunk(mux, fourcc, &data) != WEBP_MUX_OK || !data.bytes)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char*>(data.bytes), int(data.size));
}

bool hasChunk(WebPMux* mux, const char fourcc[5])
{
    WebPData data{nullptr, 0};
    return WebPMuxGetChunk(mux, fourcc, &data) == WEBP_MUX_OK;
}

// libwebp refuses the container, its first frame or the frame's bitstream: the file is cut,
// forged or flipped.
[[noreturn]] void damaged()
{
    ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
}

const PixelFormat& rgbaFormat()
{
    static const PixelFormat format(0x201C, -1);
    return format;
}

const PixelFormat& rgbFormat()
{
    static const PixelFormat format(0x1C, -1);
    return format;
}

struct IncrementalDeleter {
    void operator()(WebPIDecoder* decoder) const { WebPIDelete(decoder); }
};
using IncrementalPtr = std::unique_ptr<WebPIDecoder, IncrementalDeleter>;

// The bitstream decoded into the plane a band of rows at a time: the decoder is handed the bytes
// in growing stretches, and each run of whole tile rows it has put out is written into the tiles
// while those rows are still in the cache, instead of once at the end from a picture long since
// evicted. The decoder writes into rows held by image, or into its own when those cannot be had.
void decodeIntoPlane(const uint8_t* bytes, size_t size, DecodedImage& image, PixelPlane& plane,
                     const PixelFormat& format)
{
    const int w = plane.width();
    const int h = plane.height();
    // The rows of the whole picture on huge pages: the decoder writes each page of them once,
    // and a fault per 2 MiB instead of per 4 KiB saves most of the cost of fresh memory.
    const size_t stride = size_t(w) * format.pixelSize();
    image.rowBytes = stride * size_t(h);
    image.rows = Zenfa::mapHugeAligned(image.rowBytes);
    if (image.rows) {
        WebPDecBuffer& output = image.config.output;
        output.is_external_memory = 1;
        output.u.RGBA.rgba = static_cast<uint8_t*>(image.rows);
        output.u.RGBA.stride = int(stride);
        output.u.RGBA.size = image.rowBytes;
    }
    IncrementalPtr decoder(WebPIDecode(nullptr, 0, &image.config));
    image.decoded = true;
    if (!decoder)
        damaged();
    constexpr int band = Zenfa::DataStorage::DataChannel::TileSide;
    // About half a band of rows' worth of the bitstream a step, and never less than a few pages.
    const size_t step = std::max<size_t>(size_t(uint64_t(size) * (band / 2) / uint64_t(h)), 16384);
    int written = 0;
    size_t given = 0;
    for (;;) {
        given = size - given <= step ? size : given + step;
        const VP8StatusCode status = WebPIUpdate(decoder.get(), bytes, given);
        if (status != VP8_STATUS_OK && status != VP8_STATUS_SUSPENDED)
            damaged();
        const bool finished = status == VP8_STATUS_OK;
        if (!finished && given == size)
            damaged();
        int rows = 0, width = 0, height = 0, pitch = 0;
        const uint8_t* pixels = WebPIDecGetRGB(decoder.get(), &rows, &width, &height, &pitch);
        // Until the decoder has read the picture's header, its output has no size yet.
        if (width == 0 && height == 0)
            pixels = nullptr;
        if (pixels && (width != w || height != h || pitch <= 0 || rows < written || rows > h))
            damaged();
        const int ready = !pixels ? written : finished ? h : rows / band * band;
        if (ready > written) {
            Zenfa::DataStorage::tSetData<PixelPlane>(plane, IRect(0, written, w, ready),
                                                     pixels + size_t(written) * size_t(pitch),
                                                     unsigned(pitch), format);
            written = ready;
        }
        if (finished)
            break;
    }
    if (written != h)
        damaged();
}

} // namespace

QString KeptXmpText(const QString& packet)
{
    const QString open = QStringLiteral("<x:xmpmeta");
    const QString close = QStringLiteral("</x:xmpmeta>");
    const int start = packet.indexOf(open);
    const int from = start < 0 ? 0 : start;
    const int end = packet.indexOf(close, from);
    if (end < 0)
        return packet.mid(from);
    return packet.mid(from, end + close.size() - from);
}

QByteArray FileFormatWebp::GetFilterString()
{
    return QByteArrayLiteral("Web Picture (*.webp)");
}

bool FileFormatWebp::Check(QIODevice* device)
{
    if (!device)
        return false;
    auto fail = [this](const char* text) {
        m_lastError = FileFormatText(text);
        return false;
    };
    if (!openForReading(device))
        return fail(QT_TRANSLATE_NOOP("FileFormat", "Can not open file"));
    if (device->isSequential())
        return fail(QT_TRANSLATE_NOOP("FileFormat", "File is sequential!"));
    if (device->seek(0) && device->peek(4) == "RIFF" && device->seek(8) && device->peek(4) == "WEBP" &&
        device->seek(0))
        return true;
    return fail(QT_TRANSLATE_NOOP("FileFormat", "Bad File Format"));
}

bool FileFormatWebp::LoadFirstImage(QIODevice* device, PixelPlane& plane,
                                    Zenfa::CMM::cProfile::ptr_t* profile,
                                    Zenfa::Document::MetaData::ptr_t* metadata, QImage* preview,
                                    QImage* thumbnail, uint32_t maxSide, ProgressData* progress)
{
    ProgressSteps steps(progress, thumbnail ? 11 : 13);
    Container container;
    container.mux = readContainer(device, container.bytes);
    StepProgress(steps);
    if (!container.mux)
        damaged();
    // A still image decodes from the file as it stands; an animation's first frame, or an image
    // the file does not give that way, from the bitstream the mux assembles.
    const auto* bytes = reinterpret_cast<const uint8_t*>(container.bytes.constData());
    size_t size = size_t(container.bytes.size());
    WebPBitstreamFeatures whole;
    if (WebPGetFeatures(bytes, size, &whole) != VP8_STATUS_OK || whole.has_animation) {
        if (!firstFrame(container))
            damaged();
        bytes = container.frame.bitstream.bytes;
        size = container.frame.bitstream.size;
    }
    StepProgress(steps);
    DecodedImage image;
    if (!WebPInitDecoderConfig(&image.config))
        damaged();
    StepProgress(steps);
    if (WebPGetFeatures(bytes, size, &image.config.input) != VP8_STATUS_OK)
        damaged();
    StepProgress(steps);
    CheckImageSize(image.config.input.width, image.config.input.height);
    StepProgress(steps);
    // An image without alpha decodes to three bytes a pixel, a quarter less to write and move
    // into the tiles; its plane's alpha is then filled opaque, as the four-byte decode gives it.
    const bool alpha = image.config.input.has_alpha != 0;
    image.config.output.colorspace = alpha ? MODE_RGBA : MODE_RGB;
    const int w = image.config.input.width;
    const int h = image.config.input.height;
    PixelPlane decoded(rgbaFormat(), ISize(w, h), nullptr);
    decodeIntoPlane(bytes, size, image, decoded, alpha ? rgbaFormat() : rgbFormat());
    StepProgress(steps);
    StepProgress(steps);
    if (hasChunk(container.mux.get(), "ICCP")) {
        const QByteArray icc = chunk(container.mux.get(), "ICCP");
        Zenfa::CMM::cProfile::ptr_t loaded(new Zenfa::CMM::cProfile());
        if (loaded->LoadFromMemory(icc.constData(), icc.size())) {
            decoded.setProfile(loaded);
            if (profile)
                *profile = loaded;
        } else {
            qCCritical(fileFormatLog()) << "imgProfile.Load():" << false;
        }
    }
    StepProgress(steps);
    if (!alpha)
        if (auto* opacity = decoded.channelForOverwrite(13))
            opacity->fillRectMax(IRect(0, 0, w, h));
    ResolvePlaneTiles(decoded);
    plane = std::move(decoded);
    StepProgress(steps);
    image.release();
    StepProgress(steps);
    if (thumbnail) {
        const bool rendered = planeToQImage(*thumbnail, plane, int(std::min<uint32_t>(maxSide, 1u << 30)));
        StepProgress(steps);
        return rendered;
    }
    if (metadata)
        ReadMetaData(container.mux.get(), *metadata);
    StepProgress(steps);
    if (preview)
        planeToQImage(*preview, plane, 256);
    StepProgress(steps);
    container.mux.reset();
    StepProgress(steps);
    return true;
}

bool FileFormatWebp::LoadPlane(QIODevice* device, PixelPlane& plane, Zenfa::CMM::cProfile::ptr_t& profile,
                               Zenfa::Document::MetaData::ptr_t& metadata, QImage* preview,
                               ProgressData* progress)
{
    if (!Check(device))
        return false;
    return Guarded("LoadPlane", LogCatch::Yes, [&] {
        return LoadFirstImage(device, plane, &profile, &metadata, preview, nullptr, 0, progress);
    });
}

bool FileFormatWebp::LoadThumbnail(QIODevice* device, QImage* image, uint32_t maxSide, ProgressData* progress)
{
    if (!image || !Check(device))
        return false;
    return Guarded("LoadThumbnail", LogCatch::No, [&] {
        PixelPlane plane;
        QImage result;
        if (!LoadFirstImage(device, plane, nullptr, nullptr, nullptr, &result, maxSide, progress))
            return false;
        *image = result;
        return true;
    });
}

bool FileFormatWebp::LoadMetaInfo(QIODevice* device, Zenfa::Document::MetaData::ptr_t& metadata)
{
    if (!Check(device) || !metadata)
        return false;
    return Guarded("LoadMetaInfo", LogCatch::No, [&] {
        if (!openForReading(device))
            return false;
        QByteArray bytes;
        MuxPtr mux = readContainer(device, bytes);
        ReadMetaData(mux.get(), metadata);
        return true;
    });
}

void FileFormatWebp::ReadMetaData(WebPMux* mux, Zenfa::Document::MetaData::ptr_t& metadata)
{
    if (!mux || !metadata)
        return;
    ContainerNode root("/");
    if (hasChunk(mux, "EXIF")) {
        const QByteArray exif = chunk(mux, "EXIF");
        ContainerNodePtr tree;
        WebpExifReader(tree, reinterpret_cast<const uint8_t*>(exif.constData()), size_t(exif.size()));
        for (const char* name : {"STD", "EXIF"}) {
            ContainerNodePtr child = tree->GetContainer(name);
            if (!child->IsEmpty())
                root.AddContainer(child);
        }
    }
    if (hasChunk(mux, "XMP ")) {
        const QString packet = QString::fromUtf8(chunk(mux, "XMP "));
        auto xmp = std::make_shared<ContainerNode>("XMP");
        xmp->AddData(MakeDataNode("XMLPacket", KeptXmpText(packet)));
        root.AddContainer(xmp);
    }
    int width = 0, height = 0;
    if (WebPMuxGetCanvasSize(mux, &width, &height) == WEBP_MUX_OK) {
        ContainerNodePtr standard = root.GetContainer("STD");
        if (standard->Name() != "STD") {
            standard->SetName("STD");
            root.AddContainer(standard);
        }
        standard->AddData(MakeDataNode("Width", width));
        standard->AddData(MakeDataNode("Height", height));
    }
    if (!root.IsEmpty())
        SetDocumentMetaData(metadata, root);
}

void FileFormatWebp::ReadFeatures(QIODevice* device, ISize& size, bool& hasAlpha)
{
    Container container;
    container.mux = readContainer(device, container.bytes);
    WebPDecoderConfig config;
    if (!firstFrame(container) || !WebPInitDecoderConfig(&config) ||
        WebPGetFeatures(container.frame.bitstream.bytes, container.frame.bitstream.size, &config.input) !=
            VP8_STATUS_OK)
        return;
    size = ISize(config.input.width, config.input.height);
    hasAlpha = config.input.has_alpha != 0;
}

bool FileFormatWebp::GetImageInfo(QIODevice* device, ImageInfo* info)
{
    if (!info || !Check(device))
        return false;
    return Guarded("GetImageInfo", LogCatch::No, [&] {
        ISize size(0, 0);
        bool alpha = false;
        ReadFeatures(device, size, alpha);
        info->width = uint32_t(size.width);
        info->height = uint32_t(size.height);
        info->bitsPerSample = 8;
        info->channels = alpha ? 4 : 3;
        info->colorModel = 2;
        if (size.width == 0 || size.height == 0)
            damaged();
        return true;
    });
}

QList<QSize> FileFormatWebp::GetThumbnailSizes(QIODevice* device)
{
    QList<QSize> sizes;
    if (!Check(device))
        return sizes;
    Guarded("GetThumbnailSizes", LogCatch::No, [&] {
        ISize size(0, 0);
        bool alpha = false;
        ReadFeatures(device, size, alpha);
        sizes << QSize(size.width, size.height);
        return true;
    });
    return sizes;
}

FileSaveOptionsPtr FileFormatWebp::MakeSaveOptions(const SaveOptionsRequest& r)
{
    return FileSaveOptionsPtr(
        new FileSaveOptionsWebp(this, r.available, r.lost, r.settingsGroup, r.withWidget));
}

namespace {

struct PictureFree {
    WebPPicture* picture;
    ~PictureFree() { WebPPictureFree(picture); }
};

struct WriterClear {
    WebPMemoryWriter* writer;
    ~WriterClear() { WebPMemoryWriterClear(writer); }
};

// The image as interleaved 8-bit RGBA, converted to RGB first when it holds another colour model;
// a plane without alpha is opaque.
std::vector<uint8_t> rgbaPixels(const PixelPlane& image, bool rgb)
{
    const int w = image.width();
    const int h = image.height();
    std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4, 0);
    if (pixels.empty())
        return pixels;
    const IRect whole(0, 0, w, h);
    if (rgb) {
        Zenfa::DataStorage::tGetData<PixelPlane>(image, whole, pixels.data(), unsigned(w) * 4, rgbaFormat());
        qCDebug(fileFormatLog()) << "colorSpace == RGB";
        return pixels;
    }
    PixelPlane converted(rgbaFormat(), image.size(), nullptr);
    Zenfa::DataStorage::copyRectConverted(converted, image, whole, IPoint(0, 0));
    Zenfa::DataStorage::tGetData<PixelPlane>(converted, whole, pixels.data(), unsigned(w) * 4, rgbaFormat());
    if (!image.hasChannel(13)) {
        for (size_t i = 3; i < pixels.size(); i += 4)
            pixels[i] = 255;
    }
    qCDebug(fileFormatLog()) << "colorSpace convert to RGB";
    return pixels;
}

// The XMP packet of the document: a text whatever its length, other values only as 1 to 65503
// bytes.
QByteArray xmpPacket(const Zenfa::Document::MetaData::ptr_t& metadata)
{
    const Zenfa::Document::MetaDataSection::ptr_t& section = metadata->FindSection("XMP");
    if (!section || !section->HasKey("XMLPacket"))
        return QByteArray();
    const QVariant value = section->GetValue("XMLPacket");
    if (value.type() == QVariant::String)
        return value.toString().toUtf8();
    const QByteArray bytes = value.toByteArray();
    return bytes.size() >= 1 && bytes.size() <= 0xFFDF ? bytes : QByteArray();
}

} // namespace

bool FileFormatWebp::Save(FileSaveOptionsPtr& options, ProgressData* progress)
{
    return Guarded("Save", LogCatch::Yes, [&] {
        ProgressSteps steps(progress, 14);
        if (!options || !options->device)
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
        const PixelPlane& image = options->plane;
        const Zenfa::CMM::cProfile::ptr_t imageProfile = image.profile();
        const Zenfa::Document::MetaData::ptr_t metadata = options->metadata;
        QIODevice* device = options->device;
        const uint32_t used = options->usedFeatures;
        const auto* record = dynamic_cast<const FileSaveOptionsWebp*>(options.get());
        const uint32_t quality = record ? record->Quality : 75;
        const bool lossless = record && record->Lostless;
        const bool rgb = image.channels(0x1FFE) == 0x1C;
        const bool embedProfile = (used & 0x08) && imageProfile && rgb;
        StepProgress(steps);

        WebPConfig config;
        if (!WebPConfigInit(&config)) {
            qCDebug(fileFormatLog()) << "Bad config";
            return false;
        }
        config.lossless = lossless ? 1 : 0;
        config.quality = lossless ? 100.0f : float(quality);
        config.method = 6;
        config.sns_strength = 0;
        config.filter_sharpness = 7;
        config.exact = 1;
        WebPValidateConfig(&config);
        StepProgress(steps);

        WebPPicture picture;
        if (!WebPPictureInit(&picture)) {
            qCDebug(fileFormatLog()) << "Bad picture init";
            return false;
        }
        PictureFree freePicture{&picture};
        picture.use_argb = 1;
        picture.width = image.width();
        picture.height = image.height();
        StepProgress(steps);

        int64_t written = 0;
        // Larger images than the bitstream can describe fail in the encoder; their pixels are not
        // gathered first.
        const bool fits = image.width() > 0 && image.height() > 0 && image.width() <= WEBP_MAX_DIMENSION &&
                          image.height() <= WEBP_MAX_DIMENSION;
        std::vector<uint8_t> pixels;
        if (fits)
            pixels = rgbaPixels(image, rgb);
        StepProgress(steps);
        if (fits)
            WebPPictureImportRGBA(&picture, pixels.data(), image.width() * 4);
        StepProgress(steps);

        WebPMemoryWriter writer;
        WebPMemoryWriterInit(&writer);
        WriterClear clearWriter{&writer};
        picture.writer = WebPMemoryWrite;
        picture.custom_ptr = &writer;
        const bool encoded = fits && WebPEncode(&config, &picture);
        StepProgress(steps);
        if (!encoded) {
            qCDebug(fileFormatLog()) << "bad webp Encode";
        } else {
            MuxPtr mux(WebPMuxNew());
            const WebPData bitstream{writer.mem, writer.size};
            WebPMuxSetImage(mux.get(), &bitstream, 0);
            StepProgress(steps);

            QByteArray exif, xmp;
            const bool withMetadata = (used & 0x10) && metadata;
            if (withMetadata) {
                QString messages;
                WebpExifWriter(metadata, exif, messages, WebpExifFromStd);
                m_lastError += messages;
                xmp = xmpPacket(metadata);
            }
            StepProgress(steps);
            QByteArray icc;
            if (embedProfile) {
                QBuffer buffer;
                if (imageProfile->SaveToDevice(&buffer))
                    icc = buffer.data();
            }
            StepProgress(steps);
            auto setChunk = [&](const char fourcc[5], const QByteArray& bytes) {
                const WebPData data{reinterpret_cast<const uint8_t*>(bytes.constData()),
                                    size_t(bytes.size())};
                WebPMuxSetChunk(mux.get(), fourcc, &data, 0);
            };
            if (withMetadata && !exif.isEmpty())
                setChunk("EXIF", exif);
            if (withMetadata && !xmp.isEmpty())
                setChunk("XMP ", xmp);
            if (embedProfile && !icc.isEmpty())
                setChunk("ICCP", icc);
            StepProgress(steps);

            WebPData assembled{nullptr, 0};
            if (WebPMuxAssemble(mux.get(), &assembled) == WEBP_MUX_OK) {
                written =
                    device->write(reinterpret_cast<const char*>(assembled.bytes), qint64(assembled.size));
                WebPFree(const_cast<uint8_t*>(assembled.bytes));
                // A device that took only part of the file (or none) leaves a broken file.
                if (written < 0 || uint64_t(written) < assembled.size) {
                    qCDebug(fileFormatLog()) << "writtenBytes <=0";
                    ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
                }
            }
            StepProgress(steps);
            mux.reset();
            StepProgress(steps);
        }
        StepProgress(steps);
        if (written <= 0) {
            qCDebug(fileFormatLog()) << "writtenBytes <=0";
            return false;
        }
        StepProgress(steps);
        return true;
    });
}

} // namespace Zenfa::Document::FileFormat
