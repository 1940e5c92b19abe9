#include "formats/raw/FileFormatLibRaw.h"

#include "formats/FileFormatError.h"
#include "formats/FileFormatHelpers.h"
#include "formats/FileSaveOptionsBase.h"
#include "formats/Orientation.h"
#include "formats/raw/RawCameraSensor.h"
#include "formats/raw/RawColorSpace.h"
#include "formats/raw/RawColorSteps.h"
#include "formats/raw/RawDeMosaicStep.h"
#include "formats/raw/RawImageRecord.h"
#include "formats/raw/RawMetaInfo.h"
#include "formats/raw/RawPostProcessing.h"
#include "formats/raw/RawProcessing.h"
#include "formats/raw/RawProcessorHolder.h"
#include "formats/raw/RawReaders.h"
#include "formats/raw/RawThumbnail.h"
#include "formats/raw/RawWhitePoint.h"
#include "frame/ProgressData.h"
#include "imagebridge/PlaneImageConversion.h"
#include "pixels/ColorConversion.h"
#include "pixels/DataChannel.h"
#include "pixels/PixelPlane.h"

#include <QIODevice>
#include <QImage>
#include <QLoggingCategory>
#include <QMap>
#include <QTransform>
#include <QVariant>

#include <algorithm>
#include <cstring>

namespace Zenfa::Document::FileFormat {

using Zenfa::DataStorage::ProgressData;

namespace {

// Frees a processed image of the library on every way out.
struct ProcessedImage {
    libraw_processed_image_t* image = nullptr;
    ~ProcessedImage() { LibRaw::dcraw_clear_mem(image); }
};

// True for LibRaw's success; otherwise logs the operation's text with LibRaw's text for the code.
bool libRawSucceeded(int code, const char* text)
{
    if (code == LIBRAW_SUCCESS)
        return true;
    qCCritical(fileFormatLog()) << text << libraw_strerror(code);
    return false;
}

// The named stages of a plane load with their weights. Entering a stage gives the work up to the
// next one the stage's share of the load: its weight over the total (the weight itself for a total
// of 0; 0 for a name not in the table).
class RawStageTable {
public:
    void add(const QString& name, double weight)
    {
        m_weights.insert(name, weight);
        m_total += weight;
    }
    double share(const QString& name) const
    {
        const auto it = m_weights.constFind(name);
        if (it == m_weights.constEnd())
            return 0.0;
        return m_total == 0.0 ? it.value() : it.value() / m_total;
    }
    void enter(ProgressData* progress, const QString& name) const
    {
        if (progress)
            progress->setNextWeight(share(name));
    }

private:
    QMap<QString, double> m_weights;
    double m_total = 0.0;
};

void cancelTest(const ProgressData* progress)
{
    if (Zenfa::DataStorage::progressCancelled(progress))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Canceled by user"));
}

// A plane in a QVariant, sharing its channels, under the meta type "Zenfa::DataStorage::PixelPlane".
QVariant pixelPlaneToVariant(const Zenfa::DataStorage::PixelPlane& plane)
{
    static const int type =
        qRegisterMetaType<Zenfa::DataStorage::PixelPlane>("Zenfa::DataStorage::PixelPlane");
    return QVariant(type, &plane);
}

// The bytes of the file the processor has opened; 0 without one.
int64_t openedFileSize(LibRaw& processor)
{
    LibRaw_abstract_datastream* input = processor.get_internal_data_pointer()->internal_data.input;
    return input ? std::max<int64_t>(input->size(), 0) : 0;
}

// LibRaw allocates the whole raw frame a header claims, and zeroes it, before it decodes a byte,
// so the claim is held to what the file can carry first. Decoders that read their samples as
// stored need every one of them after the data's offset; the depth 0 stands for the file's own.
struct StoredDecoder {
    const char* name;
    unsigned bits;
};
constexpr StoredDecoder kStoredDecoders[] = {
    {"packed_dng_load_raw()", 0},
    {"unpacked_load_raw()", 16},
    {"unpacked_load_raw_reversed()", 16},
    {"eight_bit_load_raw()", 8},
};

// Decoders that code their samples make at most so many of each byte of the file. Lossless JPEG
// spends a Huffman code of at least one bit on every sample. Any other decoder is held to
// Deflate's densest coding, whose longest match codes 258 bytes in two bits (1032 bytes a byte),
// counted as samples rather than bytes so that 8-bit data has room too; files that code a sensor's
// noise stay far below it.
struct CodedDecoder {
    const char* name;
    double samplesPerByte;
};
constexpr CodedDecoder kCodedDecoders[] = {
    {"lossless_jpeg_load_raw()", 8.0},
    {"lossless_dng_load_raw()", 8.0},
};
constexpr double kDensestCoding = 1032.0;

// Throws "Image is too large!" for a raw frame over the pixel limit and "Damaged file!" for one
// that the file's bytes cannot carry.
void checkRawFrameClaim(LibRaw& processor)
{
    const libraw_image_sizes_t& sizes = processor.imgdata.sizes;
    CheckImageSize(sizes.raw_width, sizes.raw_height);
    const unpacker_data_t& unpacker = processor.get_internal_data_pointer()->unpacker_data;
    const int64_t fileSize = openedFileSize(processor);
    libraw_decoder_info_t decoder = {};
    const char* name = processor.get_decoder_info(&decoder) == LIBRAW_SUCCESS && decoder.decoder_name
                           ? decoder.decoder_name
                           : "";
    for (const StoredDecoder& stored : kStoredDecoders) {
        if (std::strcmp(name, stored.name) != 0)
            continue;
        // The sample count and depth come from the file: both are held to 16 bits before they
        // multiply.
        const uint64_t samples = std::clamp<uint64_t>(unpacker.tiff_samples, 1, 0xFFFF);
        const uint64_t bits = stored.bits ? stored.bits : std::clamp<uint64_t>(unpacker.tiff_bps, 1, 0xFFFF);
        const uint64_t rowBytes = (uint64_t(sizes.raw_width) * samples * bits + 7) / 8;
        const int64_t offset = std::clamp<int64_t>(unpacker.data_offset, 0, fileSize);
        if (rowBytes * sizes.raw_height > uint64_t(fileSize - offset))
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
        return;
    }
    double samplesPerByte = kDensestCoding;
    for (const CodedDecoder& coded : kCodedDecoders)
        if (std::strcmp(name, coded.name) == 0)
            samplesPerByte = coded.samplesPerByte;
    if (double(sizes.raw_width) * sizes.raw_height > samplesPerByte * double(fileSize))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
}

// Unpacks a raw frame that checkRawFrameClaim lets through; LibRaw's failure logs text followed by
// LibRaw's text.
bool unpackWithinFile(LibRaw& processor, const char* text)
{
    checkRawFrameClaim(processor);
    return libRawSucceeded(processor.unpack(), text);
}

// Opens the buffer in the processor and unpacks it; a failure logs "<operation>:
// rawProcessor->open_buffer: " or "...->unpack: " with LibRaw's text.
bool openAndUnpack(LibRaw& processor, QByteArray& bytes, const char* operation)
{
    const QByteArray name(operation);
    return libRawSucceeded(processor.open_buffer(bytes.data(), size_t(bytes.size())),
                           (name + ": rawProcessor->open_buffer: ").constData()) &&
           unpackWithinFile(processor, (name + ": rawProcessor->unpack: ").constData());
}

} // namespace

QByteArray FileFormatLibRaw::GetFilterString()
{
    return QByteArrayLiteral(
        "RAW Images(*.3fr *.arq *.arw *.cr2 *.cr3 *.crw *.der *.dng *.erf *.fff *.iiq *.kdc *.mdc *.mef "
        "*.mos *.mrw *.nef *.nrw *.orf *.ori *.pef *.raf *.raw *.rw2 *.rwl *.sr2 *.srf *.srw *.x3f)");
}

bool FileFormatLibRaw::Check(QIODevice* device)
{
    // LibRaw needs the whole file and the loads read it twice.
    if (!OpenForProbe(device, true))
        return false;
    device->seek(0);
    QByteArray bytes = device->readAll();
    if (bytes.size() < 1) {
        m_lastError = FileFormatText(QT_TRANSLATE_NOOP("FileFormat", "Bad File Format"));
        return false;
    }
    {
        RawProcessorHolder processor = MakeRawProcessor();
        if (processor->open_buffer(bytes.data(), size_t(bytes.size())) != LIBRAW_SUCCESS) {
            processor.reset();
            m_lastError = FileFormatText(QT_TRANSLATE_NOOP("FileFormat", "Bad File Format"));
            return false;
        }
        device->seek(0);
    }
    return true;
}

FileSaveOptionsPtr FileFormatLibRaw::MakeSaveOptions(const SaveOptionsRequest&)
{
    return FileSaveOptionsPtr();
}

bool FileFormatLibRaw::readAll(QIODevice* device, const char* operation, QByteArray& bytes)
{
    bytes = device->readAll();
    if (bytes.size() >= 1)
        return true;
    qCCritical(fileFormatLog()).nospace() << operation << ": Bad buffer size";
    return false;
}

int RawFlipToOrientation(int flip)
{
    switch (flip) {
    case 3:
        return 3;
    case 4:
    case 6:
        return 6;
    case 5:
        return 8;
    default:
        return 1;
    }
}

void ApplyRawFlip(Zenfa::DataStorage::PixelPlane& plane, int flip)
{
    ApplyOrientation(plane, RawFlipToOrientation(flip));
}

bool FileFormatLibRaw::LoadPlane(QIODevice* device, Zenfa::DataStorage::PixelPlane& plane,
                                 Zenfa::CMM::cProfile::ptr_t& profile,
                                 Zenfa::Document::MetaData::ptr_t& metadata, QImage* preview,
                                 ProgressData* progress)
{
    if (!Check(device))
        return false;
    try {
        return develop(device, plane, profile, metadata, preview, progress);
    } catch (const FileFormatError& error) {
        m_lastError = error.Message();
        qCritical("FileFormat:LoadPlane() : exception caught %s\n", error.Message().toUtf8().constData());
    } catch (...) {
        m_lastError = FileFormatText(QT_TRANSLATE_NOOP("FileFormat", "Unknown exception"));
        qCritical("FileFormat:LoadPlane() : exception caught\n");
    }
    return false;
}

bool FileFormatLibRaw::develop(QIODevice* device, Zenfa::DataStorage::PixelPlane& plane,
                               Zenfa::CMM::cProfile::ptr_t& profile,
                               Zenfa::Document::MetaData::ptr_t& metadata, QImage* preview,
                               ProgressData* progress)
{
    using namespace Zenfa::DataStorage;
    // Closed on every way out, before the caller's handler runs.
    ProgressStage stage(progress);
    RawStageTable stages;
    stages.add(QStringLiteral("unpack"), 5.0);
    stages.add(QStringLiteral("ReadImage"), 4.5);
    stages.add(QStringLiteral("Linearize"), 2.7);
    stages.add(QStringLiteral("RawDeMosaic"), 17.2);
    stages.add(QStringLiteral("ScaleRaw"), 18.8);
    stages.add(QStringLiteral("SetToneCurve"), 5.0);
    stages.add(QStringLiteral("FromProPhoto"), 1.9);
    stages.add(QStringLiteral("SetGamma"), 5.0);
    QByteArray bytes;
    if (!readAll(device, "LoadPlane", bytes))
        return false;

    cancelTest(progress);
    RawProcessorHolder processor = MakeRawProcessor();
    if (!libRawSucceeded(processor->open_buffer(bytes.data(), size_t(bytes.size())),
                         "LoadPlane: rawProcessor->open_buffer: "))
        return false;
    cancelTest(progress);
    stages.enter(progress, QStringLiteral("unpack"));
    if (!unpackWithinFile(*processor, "LoadPlane: rawProcessor->unpack: "))
        return false;

    cancelTest(progress);
    const ContainerNodePtr tree = makeMetaTree();
    FillMetaInfo(tree, *processor);
    RawImageRecord record;
    FillCameraSensor(record, *processor);
    cancelTest(progress);

    // The development runs on a plane of its own, handed over only when everything succeeded.
    PixelPlane developed;
    stages.enter(progress, QStringLiteral("ReadImage"));
    if (!ReadImage(record, *processor, developed)) {
        qCCritical(fileFormatLog()) << "LoadPlane: error reading image ";
        return false;
    }
    cancelTest(progress);
    FillCameraSensorWithExtendedData(record, *processor);
    cancelTest(progress);
    Zenfa::Document::FileFormat::BuildLinearizationTable(record);
    cancelTest(progress);
    Zenfa::Document::FileFormat::FillToneTable(record);
    cancelTest(progress);

    const bool colour = !record.IsMonochrome;
    stages.enter(progress, QStringLiteral("Linearize"));
    Zenfa::Document::FileFormat::Linearize(record, developed, progress);
    cancelTest(progress);
    ComputeWhitePoint(record);
    cancelTest(progress);
    if (colour) {
        Zenfa::Document::FileFormat::ApplyWhiteBalance(developed, record.WhiteBalance, nullptr);
        cancelTest(progress);
    }

    stages.enter(progress, QStringLiteral("RawDeMosaic"));
    if (RawDeMosaic(record, developed, progress) == -1) {
        qCCritical(fileFormatLog()) << "LoadPlane: error in image demosaic";
        return false;
    }
    cancelTest(progress);
    if (colour) {
        Zenfa::Document::FileFormat::RemoveWhiteBalance(developed, record.WhiteBalance, nullptr);
        cancelTest(progress);
    }

    stages.enter(progress, QStringLiteral("ScaleRaw"));
    ScaleRaw(record, developed, progress);
    cancelTest(progress);
    if (colour) {
        RollOffHighlights(record, developed, nullptr);
        cancelTest(progress);
    }

    ApplyRawFlip(developed, record.Orientation);
    cancelTest(progress);

    if (!developed.hasChannel(ChannelAlpha)) {
        const int type = developed.channelType(0) != 0 ? developed.channelType(0) : int(TypeFloat);
        developed.setChannelType(ChannelAlpha, type);
        developed.channelForWrite(ChannelAlpha)
            ->fillRectMax(IRect(0, 0, developed.width(), developed.height()));
        cancelTest(progress);
    }

    if (colour) {
        CameraToProPhoto(developed, record.CameraToPCS, nullptr);
    } else {
        PixelPlane rgb(RgbAlphaSet, TypeFloat, developed.size(), nullptr);
        copyRectConverted(rgb, developed, IRect(0, 0, developed.width(), developed.height()), IPoint(0, 0));
        developed.swap(rgb);
    }
    cancelTest(progress);

    // The caller's metadata changes only with a successful load: the steps write into a copy.
    const bool keep = metadata && keepRawData();
    Zenfa::Document::MetaData::ptr_t written = metadata;
    Zenfa::Document::Scriptable::DetachForWrite(written);
    if (keep) {
        auto& section = written->GetSection(QByteArrayLiteral("/TMP/FILTER_Raw"));
        if (section)
            section->SetValue(QByteArrayLiteral("rawData"), pixelPlaneToVariant(developed));
    } else {
        qCCritical(fileFormatLog()) << "LoadPlane: without raw-data";
    }
    cancelTest(progress);

    stages.enter(progress, QStringLiteral("SetToneCurve"));
    Zenfa::Document::FileFormat::SetToneCurve(developed, record.ToneCurve, progress);
    cancelTest(progress);
    stages.enter(progress, QStringLiteral("FromProPhoto"));
    FromProPhoto(developed, progress);
    cancelTest(progress);
    stages.enter(progress, QStringLiteral("SetGamma"));
    Zenfa::Document::FileFormat::SetGamma(developed, ColorSpace_sRGB::Instance().GammaEncoding(), progress);
    cancelTest(progress);

    WritePostProcessingFilter(record, tree, keep);
    if (written)
        SetDocumentMetaData(written, *tree);
    cancelTest(progress);

    Zenfa::CMM::cProfile::ptr_t embedded;
    const libraw_colordata_t& colors = processor->imgdata.color;
    if (colors.profile_length != 0 && colors.profile) {
        embedded = Zenfa::CMM::cProfile::ptr_t(new Zenfa::CMM::cProfile());
        embedded->LoadFromMemory(static_cast<const char*>(colors.profile), int64_t(colors.profile_length));
        developed.setProfile(embedded);
    }
    cancelTest(progress);

    QImage thumbnail;
    if (preview) {
        thumbnail = OpenThumbnail(*processor, 256, record.Orientation);
        cancelTest(progress);
        if (thumbnail.isNull()) {
            QImage rendered;
            qimageFromPixelPlane(rendered, PixelPlane(developed), false);
            thumbnail = rendered.scaled(256, 256, Qt::KeepAspectRatio, Qt::FastTransformation);
        }
    }

    plane.swap(developed);
    if (embedded)
        profile = embedded;
    if (preview)
        *preview = thumbnail;
    if (written)
        metadata = written;
    return true;
}

bool FileFormatLibRaw::LoadMetaInfo(QIODevice* device, Zenfa::Document::MetaData::ptr_t& metadata)
{
    return Guarded("LoadMetaInfo", LogCatch::No, [&] {
        if (!metadata || !Check(device))
            return false;
        QByteArray bytes;
        if (!readAll(device, "LoadMetaInfo", bytes))
            return false;
        RawProcessorHolder processor = MakeRawProcessor();
        if (!openAndUnpack(*processor, bytes, "LoadMetaInfo"))
            return false;

        const ContainerNodePtr tree = makeMetaTree();
        FillMetaInfo(tree, *processor);
        Zenfa::DataStorage::RawImageRecord record;
        FillCameraSensor(record, *processor);
        FillCameraSensorWithExtendedData(record, *processor);
        FillToneTable(record);
        const libraw_image_sizes_t& sizes = processor->imgdata.rawdata.sizes;
        record.OutputWidth = record.FujiWidth > 0 ? sizes.raw_width : sizes.width;
        record.OutputHeight = record.FujiWidth > 0 ? sizes.raw_height : sizes.height;
        WritePostProcessingFilter(record, tree, keepRawData());
        // Only now, so that a failure above leaves the caller's metadata as it was.
        SetDocumentMetaData(metadata, *tree);
        return true;
    });
}

bool FileFormatLibRaw::GetImageInfo(QIODevice* device, ImageInfo* info)
{
    return Guarded("GetImageInfo", LogCatch::No, [&] {
        QByteArray bytes;
        RawProcessorHolder processor = MakeRawProcessor();
        if (!Check(device))
            return false;
        if (!readAll(device, "GetImageInfo", bytes))
            return false;
        if (!openAndUnpack(*processor, bytes, "GetImageInfo"))
            return false;
        if (!libRawSucceeded(processor->dcraw_process(), "GetImageInfo: rawProcessor->dcraw_process: "))
            return false;
        ProcessedImage processed;
        int error = 0;
        processed.image = processor->dcraw_make_mem_image(&error);
        if (!processed.image) {
            qCCritical(fileFormatLog())
                << "GetImageInfo: rawProcessor->dcraw_make_mem_image: " << libraw_strerror(error);
            return false;
        }
        if (processed.image->type != LIBRAW_IMAGE_BITMAP) {
            qCCritical(fileFormatLog()) << "GetImageInfo: type != LIBRAW_IMAGE_BITMAP";
            return false;
        }
        if (info) {
            info->width = processed.image->width;
            info->height = processed.image->height;
            info->bitsPerSample = processed.image->bits == 8 ? 8 : 16;
            info->channels = 0;
            info->colorModel = processed.image->colors == 1 ? ColorModelGray : ColorModelRGB;
        }
        return true;
    });
}

QList<QSize> FileFormatLibRaw::GetThumbnailSizes(QIODevice* device)
{
    QList<QSize> sizes;
    Guarded("GetThumbnailSizes", LogCatch::No, [&] {
        if (!Check(device))
            return false;
        QByteArray bytes;
        if (!readAll(device, "GetThumbnailSizes", bytes))
            return false;
        RawProcessorHolder processor = MakeRawProcessor();
        if (!openAndUnpack(*processor, bytes, "GetThumbnailSizes"))
            return false;
#if LIBRAW_COMPILE_CHECK_VERSION_NOTLESS(0, 21)
        const auto& list = processor->imgdata.thumbs_list;
        if (list.thumbcount <= 0)
            return false;
        // All eight slots, as the library keeps them; nothing reads past the first.
        for (const auto& slot : list.thumblist)
            sizes.push_back(QSize(slot.twidth, slot.theight));
#else
        // This library keeps one thumbnail, whose size unpack has already read.
        const libraw_thumbnail_t& thumb = processor->imgdata.thumbnail;
        if (thumb.twidth > 0 && thumb.theight > 0)
            sizes.push_back(QSize(thumb.twidth, thumb.theight));
#endif
        return true;
    });
    return sizes;
}

bool FileFormatLibRaw::LoadThumbnail(QIODevice* device, QImage* image, uint32_t maxSide,
                                     ProgressData* progress)
{
    return Guarded("LoadThumbnail", LogCatch::No, [&] {
        if (!Check(device))
            return false;
        ProgressSteps steps(progress, 5);
        QByteArray bytes;
        if (!readAll(device, "LoadThumbnail", bytes))
            return false;
        StepProgress(steps);
        RawProcessorHolder processor = MakeRawProcessor();
        if (!libRawSucceeded(processor->open_buffer(bytes.data(), size_t(bytes.size())),
                             "LoadThumbnail: rawProcessor->open_buffer: "))
            return false;
        StepProgress(steps);
        if (!unpackWithinFile(*processor, "LoadThumbnail: rawProcessor->unpack: "))
            return false;
        StepProgress(steps);
        if (!libRawSucceeded(processor->dcraw_process(), "LoadThumbnail: rawProcessor->dcraw_process: "))
            return false;
        StepProgress(steps);
        const int side = int(std::min<uint32_t>(maxSide, uint32_t(INT32_MAX)));
        QImage thumbnail = OpenThumbnail(*processor, side, 0);
        if (image)
            *image = thumbnail;
        StepProgress(steps);
        return true;
    });
}

QImage FileFormatLibRaw::OpenThumbnail(LibRaw& processor, int maxSize, int orientation)
{
    int64_t jpegBytes = 0;
    if (!RawThumbnailFitsFile(processor, openedFileSize(processor), jpegBytes))
        return QImage();
    if (!libRawSucceeded(processor.unpack_thumb(), "Open thumbnail: "))
        return QImage();
    ProcessedImage made;
    int error = 0;
    made.image = processor.dcraw_make_mem_thumb(&error);
    if (!made.image) {
        qCCritical(fileFormatLog()) << "Null thumbnail, error code = " << error;
        return QImage();
    }
    QImage image = RawThumbnailImage(processor.imgdata.thumbnail, maxSize, jpegBytes);
    if (image.isNull())
        return image;
    image = image.scaled(maxSize, maxSize, Qt::KeepAspectRatio, Qt::FastTransformation);
    QTransform turn;
    switch (orientation) {
    case 3:
        turn.rotate(180);
        break;
    case 4:
    case 6:
        turn.rotate(90);
        break;
    case 5:
        turn.rotate(-90);
        break;
    default:
        return image;
    }
    return image.transformed(turn, Qt::FastTransformation);
}

} // namespace Zenfa::Document::FileFormat
