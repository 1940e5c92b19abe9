/*
 * Reads metadata, picture facts and thumbnails of camera raw files with LibRaw, while LoadPlane
 * refuses every file and the save options are null. The reading methods share one path inside
 * Guarded: Check opens, tests and rewinds the device, readAll fetches the bytes again, and a fresh
 * processor opens and unpacks them. The byte buffer must outlive the processor's use of it, since
 * LibRaw reads from it in place. Failing LibRaw calls on that path are logged, and a cancelled
 * progress step leaves the lambda as an exception.
 */
#include "formats/FileFormatLibRaw.h"

#include "formats/FileFormatError.h"
#include "formats/FileFormatHelpers.h"
#include "formats/FileSaveOptionsBase.h"
#include "formats/RawCameraSensor.h"
#include "formats/RawImageRecord.h"
#include "formats/RawMetaInfo.h"
#include "formats/RawPostProcessing.h"
#include "formats/RawProcessing.h"
#include "formats/RawProcessorHolder.h"
#include "formats/RawThumbnail.h"

#include <QIODevice>
#include <QImage>
#include <QLoggingCategory>
#include <QTransform>

namespace Zenfa::Document::FileFormat {

using Zenfa::DataStorage::ProgressData;

namespace {

// Frees a processed image of the library on every way out.
struct ProcessedImage {
    // LibRaw allocates the image and the caller owns it, so an early return without this guard
    // would leak it.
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

// The stand-in behaviour of the loads that are not built yet: every file is refused.
bool refuseFile(QIODevice* device, QString& lastError)
{
    if (device && device->isSequential())
        lastError = FileFormatText(QT_TRANSLATE_NOOP("FileFormat", "File is sequential!"));
    else
        lastError = FileFormatText(QT_TRANSLATE_NOOP("FileFormat", "Bad File Format"));
    return false;
}

// Opens the buffer in the processor and unpacks it; a failure logs "<operation>:
// rawProcessor->open_buffer: " or "...->unpack: " with LibRaw's text.
bool openAndUnpack(LibRaw& processor, QByteArray& bytes, const char* operation)
{
    const QByteArray name(operation);
    // unpack runs only when open_buffer succeeded. Each joined text is a temporary that lives
    // until its libRawSucceeded call has returned, so the raw pointer holds long enough.
    return libRawSucceeded(processor.open_buffer(bytes.data(), size_t(bytes.size())),
                           (name + ": rawProcessor->open_buffer: ").constData()) &&
           libRawSucceeded(processor.unpack(), (name + ": rawProcessor->unpack: ").constData());
}

} // namespace

QByteArray FileFormatLibRaw::GetFilterString()
{
    return QByteArrayLiteral(
        "RAW Images(*.3fr *.arq *.arw *.cr2 *.cr3 *.crw *.der *.dng *.erf *.fff *.iiq *.kdc *.mdc *.mef "
        "*.mos *.mrw *.nef *.nrw *.orf *.ori *.pef *.raf *.raw *.rw2 *.rwl *.sr2 *.srf *.srw *.x3f)");
}

// Accepts a file only when LibRaw can open it. On success the device stays open and stands at 0,
// which the other methods rely on when they read it a second time.
bool FileFormatLibRaw::Check(QIODevice* device)
{
    if (!device)
        return false;
    if (!(device->isOpen() && device->isReadable()) && !device->open(QIODevice::ReadOnly)) {
        m_lastError = FileFormatText(QT_TRANSLATE_NOOP("FileFormat", "Can not open file"));
        return false;
    }
    // LibRaw needs the whole file and the loads read it twice.
    if (device->isSequential()) {
        m_lastError = FileFormatText(QT_TRANSLATE_NOOP("FileFormat", "File is sequential!"));
        return false;
    }
    device->seek(0);
    QByteArray bytes = device->readAll();
    if (bytes.size() < 1) {
        m_lastError = FileFormatText(QT_TRANSLATE_NOOP("FileFormat", "Bad File Format"));
        return false;
    }
    {
        // The processor is declared after bytes and so destroyed before them, as it may still
        // point into the buffer.
        RawProcessorHolder processor = MakeRawProcessor();
        if (processor->open_buffer(bytes.data(), size_t(bytes.size())) != LIBRAW_SUCCESS) {
            processor.reset();
            m_lastError = FileFormatText(QT_TRANSLATE_NOOP("FileFormat", "Bad File Format"));
            return false;
        }
        // Without the rewind the next readAll would start at the end of the file and get nothing.
        device->seek(0);
    }
    return true;
}

// Gives a null pointer whatever is asked, as does the variant with a widget.
FileSaveOptionsPtr FileFormatLibRaw::CreateSaveOptions(int, int, const ISize&, uint32_t, uint32_t,
                                                       const QString&)
{
    return FileSaveOptionsPtr();
}

FileSaveOptionsPtr FileFormatLibRaw::CreateSaveOptionsWithWidget(int, int, const ISize&, uint32_t, uint32_t,
                                                                 const QString&)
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

bool FileFormatLibRaw::LoadPlane(QIODevice* device, Zenfa::DataStorage::PixelPlane&,
                                 Zenfa::CMM::cProfile::ptr_t&, Zenfa::Document::MetaData::ptr_t&, QImage*,
                                 ProgressData*)
{
    return refuseFile(device, m_lastError);
}

bool FileFormatLibRaw::LoadMetaInfo(QIODevice* device, Zenfa::Document::MetaData::ptr_t& metadata)
{
    return Guarded("FileFormatLibRaw", "LoadMetaInfo", LogCatch::No, [&] {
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
        // The record is new, so FujiWidth is known only after the sensor fills above. When it is
        // positive the raw dimensions are taken: with raw_width 6000 and width 5900, the output
        // width is then 6000, otherwise 5900.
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
    return Guarded("FileFormatLibRaw", "GetImageInfo", LogCatch::No, [&] {
        QByteArray bytes;
        RawProcessorHolder processor = MakeRawProcessor();
        if (!Check(device))
            return false;
        if (!readAll(device, "GetImageInfo", bytes))
            return false;
        if (!openAndUnpack(*processor, bytes, "GetImageInfo"))
            return false;
        // The facts are taken from a fully developed image and not from the header, so the size is
        // the one after LibRaw's processing, at the cost of a whole development.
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
        // Only a bitmap carries meaningful width, height, bits and colors; LibRaw does not fill
        // them for a JPEG result.
        if (processed.image->type != LIBRAW_IMAGE_BITMAP) {
            qCCritical(fileFormatLog()) << "GetImageInfo: type != LIBRAW_IMAGE_BITMAP";
            return false;
        }
        // A null info asks only whether the file can be developed; the whole path above has still
        // run.
        if (info) {
            info->width = processed.image->width;
            info->height = processed.image->height;
            // Any depth other than 8 is reported as 16, and any colour count other than 1 as RGB:
            // a 16-bit image of 3 colours gives 16 and ColorModelRGB.
            info->bitsPerSample = processed.image->bits == 8 ? 8 : 16;
            info->channels = 0;
            info->colorModel = processed.image->colors == 1 ? ColorModelGray : ColorModelRGB;
        }
        return true;
    });
}

QList<QSize> FileFormatLibRaw::GetThumbnailSizes(QIODevice* device)
{
    // Kept outside the lambda because Guarded's own result is dropped: a refused file or one
    // without thumbnails shows only as an empty list.
    QList<QSize> sizes;
    Guarded("FileFormatLibRaw", "GetThumbnailSizes", LogCatch::No, [&] {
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
    return Guarded("FileFormatLibRaw", "LoadThumbnail", LogCatch::No, [&] {
        if (!Check(device))
            return false;
        // Five steps for the five StepProgress calls below: read, open, unpack, process and
        // thumbnail. The stage starts after Check, so a refused file opens none.
        ProgressSteps steps(progress, 5);
        QByteArray bytes;
        if (!readAll(device, "LoadThumbnail", bytes))
            return false;
        StepProgress(steps);
        RawProcessorHolder processor = MakeRawProcessor();
        // Opened and unpacked apart instead of through openAndUnpack, so that a step and its
        // cancel test fit between the two.
        if (!libRawSucceeded(processor->open_buffer(bytes.data(), size_t(bytes.size())),
                             "LoadThumbnail: rawProcessor->open_buffer: "))
            return false;
        StepProgress(steps);
        if (!libRawSucceeded(processor->unpack(), "LoadThumbnail: rawProcessor->unpack: "))
            return false;
        StepProgress(steps);
        if (!libRawSucceeded(processor->dcraw_process(), "LoadThumbnail: rawProcessor->dcraw_process: "))
            return false;
        StepProgress(steps);
        // OpenThumbnail takes an int: 4000000000 is lowered to 2147483647 instead of turning
        // negative in the cast.
        const int side = int(std::min<uint32_t>(maxSide, uint32_t(INT32_MAX)));
        // Orientation 0 matches no case in OpenThumbnail, so the picture is not turned.
        QImage thumbnail = OpenThumbnail(*processor, side, 0);
        if (image)
            *image = thumbnail;
        StepProgress(steps);
        return true;
    });
}

QImage FileFormatLibRaw::OpenThumbnail(LibRaw& processor, int maxSize, int orientation)
{
    // unpack_thumb must come first, since it loads the data that both dcraw_make_mem_thumb and
    // RawThumbnailImage work from.
    if (!libRawSucceeded(processor.unpack_thumb(), "Open thumbnail: "))
        return QImage();
    ProcessedImage made;
    int error = 0;
    made.image = processor.dcraw_make_mem_thumb(&error);
    // The memory image serves only as proof that LibRaw can build the thumbnail; the pixels used
    // come from imgdata.thumbnail.
    if (!made.image) {
        qCCritical(fileFormatLog()) << "Null thumbnail, error code = " << error;
        return QImage();
    }
    QImage image = RawThumbnailImage(processor.imgdata.thumbnail);
    if (image.isNull())
        return image;
    // The box is square, so a later quarter turn keeps the fit: 6000 x 4000 at 300 gives 300 x
    // 200, then 200 x 300.
    image = image.scaled(maxSize, maxSize, Qt::KeepAspectRatio, Qt::FastTransformation);
    // Positive angles turn clockwise in Qt, whose y axis points down.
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
