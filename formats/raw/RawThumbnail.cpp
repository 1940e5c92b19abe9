#include "formats/raw/RawThumbnail.h"

#include "formats/FileFormatError.h"
#include "formats/FileFormatHelpers.h"
#include "formats/jpeg/JpegFileStruct.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"

#include <QBuffer>
#include <QLoggingCategory>

#include <algorithm>
#include <cstring>

namespace Zenfa::Document::FileFormat {

namespace {

// LibRaw's thumbnail formats by number; 0.20 has no constant for 6.
const char* const kThumbnailFormatNames[7] = {
    "LIBRAW_THUMBNAIL_UNKNOWN",  "LIBRAW_THUMBNAIL_JPEG",  "LIBRAW_THUMBNAIL_BITMAP",
    "LIBRAW_THUMBNAIL_BITMAP16", "LIBRAW_THUMBNAIL_LAYER", "LIBRAW_THUMBNAIL_ROLLEI",
    "LIBRAW_THUMBNAIL_H265",
};

// LibRaw lets a thumbnail's length run this far past the end of the file before it refuses it.
constexpr int64_t kThumbnailReadBeyond = 16384;

// The loader LibRaw's unpack_thumb dispatches to is a protected member of the processor, as are
// the directories the bitmap loader reads its strips from and two steps of the development.
// Pointers to those members, formed in a class derived from LibRaw, reach them on any processor.
struct LibRawInternals : LibRaw {
    LibRawInternals() = delete;
    using Loader = void (LibRaw::*)();
    using Step = void (LibRaw::*)();
    static Step adjustBlack() { return &LibRawInternals::adjust_bl; }
    static Step scaleColors() { return &LibRawInternals::scale_colors; }
    static Loader writeThumb(const LibRaw& raw) { return raw.*(&LibRawInternals::write_thumb); }
    static Loader thumbLoadRaw(const LibRaw& raw) { return raw.*(&LibRawInternals::thumb_load_raw); }
    static Loader kodakThumbLoadRaw() { return &LibRawInternals::kodak_thumb_load_raw; }
    static Loader jpegThumb() { return &LibRawInternals::jpeg_thumb; }
    static Loader ppmThumb() { return &LibRawInternals::ppm_thumb; }
    static Loader ppm16Thumb() { return &LibRawInternals::ppm16_thumb; }
    static Loader layerThumb() { return &LibRawInternals::layer_thumb; }
    static Loader rolleiThumb() { return &LibRawInternals::rollei_thumb; }
    static const tiff_ifd_t* directories(const LibRaw& raw) { return raw.*(&LibRawInternals::tiff_ifd); }
};

// Logs "Open thumbnail: " with the reason, two numbers in its words, and gives false.
bool refuse(const char* before, int64_t first, const char* between, int64_t second)
{
    qCCritical(fileFormatLog()) << "Open thumbnail: " << before << first << between << second;
    return false;
}

// The bitmap loader reads a thumbnail whose byte count is below its pixels' from the strips of
// the directory at the thumbnail's offset, into a buffer of their summed counts. Strips it skips
// (outside the file) leave that buffer unwritten, and a sum that wraps lets one strip overrun it:
// every strip must lie inside the file and together they must be the bitmap.
bool bitmapStripsFill(LibRaw& raw, int64_t offset, int64_t fileSize, int64_t bitmap)
{
    const tiff_ifd_t* ifds = LibRawInternals::directories(raw);
    const unsigned count =
        std::min<unsigned>(raw.get_internal_data_pointer()->identify_data.tiff_nifds, LIBRAW_IFD_MAXCOUNT);
    for (unsigned i = 0; i < count; ++i) {
        const tiff_ifd_t& ifd = ifds[i];
        if (ifd.offset != offset)
            continue;
        // The first directory at the offset is the one LibRaw takes.
        if (!ifd.strip_offsets || !ifd.strip_byte_counts || ifd.strip_offsets_count <= 0 ||
            ifd.strip_byte_counts_count <= 0 || ifd.strip_offsets_count < ifd.strip_byte_counts_count)
            return false;
        int64_t total = 0;
        for (int s = 0; s < ifd.strip_byte_counts_count; ++s) {
            const int64_t at = ifd.strip_offsets[s], bytes = ifd.strip_byte_counts[s];
            if (at < 0 || bytes < 0 || at > fileSize || bytes > fileSize - at)
                return false;
            total += bytes;
        }
        return total == bitmap;
    }
    return false;
}

} // namespace

bool RawThumbnailFitsFile(LibRaw& processor, int64_t fileSize, int64_t& jpegBytes)
{
    jpegBytes = 0;
    const libraw_thumbnail_t& thumb = processor.imgdata.thumbnail;
    const int64_t offset = processor.get_internal_data_pointer()->internal_data.toffset;
    const unsigned misc = processor.get_internal_data_pointer()->unpacker_data.thumb_misc;
    const int64_t pixels = int64_t(thumb.twidth) * thumb.theight;
    const int64_t length = thumb.tlength;
    if (offset < 0 || offset > fileSize) {
        qCCritical(fileFormatLog()) << "Open thumbnail: "
                                    << "thumbnail past the end of the file";
        return false;
    }
    const int64_t held = fileSize - offset;
    const int64_t colors = misc >> 5 & 7;

    const LibRawInternals::Loader thumbLoadRaw = LibRawInternals::thumbLoadRaw(processor);
    if (thumbLoadRaw) {
        // Kodak's loaders decode the thumbnail as a raw frame into a buffer of the processor's
        // frame (its decoded sizes), not of the thumbnail: a larger thumbnail overruns it. The
        // YCbCr loader rounds both sides up to even.
        const int64_t even =
            int64_t(thumb.twidth + (thumb.twidth & 1)) * (thumb.theight + (thumb.theight & 1));
        const libraw_image_sizes_t& sizes = processor.imgdata.sizes;
        // That buffer is allocated whatever the thumbnail's size: a frame over the pixel limit,
        // whose thumbnail is read without unpacking the frame, would have it claim the whole frame.
        if (!ImageSizeAllowed(sizes.iwidth, sizes.iheight)) {
            qCCritical(fileFormatLog())
                << "Open thumbnail: "
                << "Kodak thumbnail decoded into a frame of" << sizes.iwidth << "x" << sizes.iheight;
            return false;
        }
        if (pixels < 1 || even > int64_t(sizes.iwidth) * sizes.iheight) {
            qCCritical(fileFormatLog())
                << "Open thumbnail: "
                << "Kodak thumbnail of" << thumb.twidth << "x" << thumb.theight << "does not fit its frame of"
                << sizes.iwidth << "x" << sizes.iheight;
            return false;
        }
        // Uncompressed: 16 bits a sample, as many samples a pixel as the loader reads (up to
        // four). Kodak's 65000 coding spends at least four bits on each sample, and its YCbCr
        // form codes 1.5 samples a pixel.
        if (thumbLoadRaw == LibRawInternals::kodakThumbLoadRaw()) {
            const int64_t samples = misc >> 5;
            if (samples < 1 || samples > 4) {
                qCCritical(fileFormatLog()) << "Open thumbnail: "
                                            << "Kodak thumbnail of" << samples << "samples a pixel";
                return false;
            }
            if (pixels * samples * 2 > held)
                return refuse("16-bit thumbnail needs", pixels * samples * 2, "bytes, the file holds", held);
            return true;
        }
        if (even * 3 / 4 > held)
            return refuse("Kodak-coded thumbnail needs at least", even * 3 / 4, "bytes, the file holds",
                          held);
        return true;
    }

    // The other loaders all start from the record's byte count, which LibRaw lets run a little
    // past the end of the file.
    if (length > held + kThumbnailReadBeyond) {
        qCCritical(fileFormatLog()) << "Open thumbnail: "
                                    << "thumbnail past the end of the file";
        return false;
    }
    const LibRawInternals::Loader loader = LibRawInternals::writeThumb(processor);
    if (loader == LibRawInternals::jpegThumb()) {
        // LibRaw refuses a stream below 64 bytes itself; above, it allocates the whole length
        // and reads what the file holds of it.
        jpegBytes = std::min(length, held);
        if (length >= 64 && jpegBytes < 1) {
            qCCritical(fileFormatLog()) << "Open thumbnail: "
                                        << "thumbnail past the end of the file";
            return false;
        }
        return true;
    }
    if (loader == LibRawInternals::ppmThumb()) {
        // Allocates the record's byte count, or the bitmap's when the count is 0, and reads it
        // from the thumbnail's offset; rows past the end of the file stay unwritten.
        const int64_t bitmap = pixels * colors;
        if (length > 0 && length < bitmap) {
            if (!bitmapStripsFill(processor, offset, fileSize, bitmap))
                return refuse("bitmap thumbnail of", bitmap, "bytes is not its strips; its byte count is",
                              length);
            return true;
        }
        if (bitmap > held)
            return refuse("bitmap thumbnail needs", bitmap, "bytes, the file holds", held);
        return true;
    }
    if (loader == LibRawInternals::ppm16Thumb()) {
        // Reads 16-bit samples and keeps their high bytes, but leaves a non-zero byte count as
        // it was: the library's image of the thumbnail would then copy that many bytes out of
        // the smaller 8-bit buffer.
        const int64_t samples = pixels * colors;
        if (length > samples)
            return refuse("16-bit thumbnail would copy", length, "bytes out of", samples);
        if (samples * 2 > held)
            return refuse("16-bit thumbnail needs", samples * 2, "bytes, the file holds", held);
        return true;
    }
    if (loader == LibRawInternals::layerThumb()) {
        // Reads colours times the byte count, as far as the file goes, into a buffer of one
        // plane per colour: the bytes read must be the planes.
        if (colors != 1 && colors != 3)
            return true; // refused by LibRaw before it allocates
        const int64_t planes = pixels * colors;
        const int64_t read = std::min(colors * length, held);
        if (read != planes)
            return refuse("plane thumbnail would read", read, "bytes into planes of", planes);
        return true;
    }
    if (loader == LibRawInternals::rolleiThumb()) {
        // 16-bit pixels from the offset, however long the record says it is.
        if (pixels * 2 > held)
            return refuse("Rollei thumbnail needs", pixels * 2, "bytes, the file holds", held);
        return true;
    }
    qCCritical(fileFormatLog()) << "Open thumbnail: "
                                << "no known thumbnail loader";
    return false;
}

int RawKodakThumbnailAsDeveloped(LibRaw& processor, const RawDevelopedFacts& developed)
{
    if (!LibRawInternals::thumbLoadRaw(processor))
        return LIBRAW_SUCCESS;
    // dcraw_process's steps up to the scaling of the colours, as it calls them; removing the
    // zeroes of a frame whose zeroes are bad pixels is left out, as it lowers no maximum.
    const libraw_output_params_t& options = processor.imgdata.params;
    const libraw_rawdata_t& raw = processor.imgdata.rawdata;
    const bool mosaicOrGrey = raw.iparams.filters || raw.iparams.colors == 1;
    const int inlineBlack =
        !options.bad_pixels && !options.dark_frame && mosaicOrGrey && !raw.ioparams.zero_is_bad;
    int code = processor.raw2image_ex(inlineBlack);
    if (code != LIBRAW_SUCCESS)
        return code;
    libraw_colordata_t& color = processor.imgdata.color;
    try {
        if (!inlineBlack || !color.data_maximum) {
            (processor.*LibRawInternals::adjustBlack())();
            code = processor.subtract_black_internal();
            if (code != LIBRAW_SUCCESS) {
                processor.free_image();
                return code;
            }
        }
        libraw_decoder_info_t decoder = {};
        processor.get_decoder_info(&decoder);
        if (!(decoder.decoder_flags & LIBRAW_DECODER_FIXEDMAXC))
            processor.adjust_maximum();
        if (options.user_sat > 0)
            color.maximum = unsigned(options.user_sat);
        (processor.*LibRawInternals::scaleColors())();
    } catch (const LibRaw_exceptions&) {
        processor.free_image();
        return LIBRAW_UNSPECIFIED_ERROR;
    }
    processor.free_image();
    processor.imgdata.idata.colors = developed.colors;
    if (options.use_fuji_rotate)
        processor.get_internal_data_pointer()->internal_output_params.fuji_width = 0;
    return LIBRAW_SUCCESS;
}

namespace {

// Buffered (progressive or multi-scan) JPEG decoding holds the coefficients of the whole frame,
// two bytes a sample whatever the reduction; a thumbnail gets no more than this of the library.
constexpr long kJpegBufferedMemory = 128L << 20;

// The largest of libjpeg's reductions that keeps the long side at least fitSide.
unsigned reductionFor(unsigned width, unsigned height, int fitSide)
{
    unsigned denominator = 1;
    const uint64_t side = std::max(width, height);
    while (fitSide > 0 && denominator < 8 &&
           (side + 2 * denominator - 1) / (2 * denominator) >= uint64_t(fitSide))
        denominator *= 2;
    return denominator;
}

QImage decodeJpegThumbnail(const libraw_thumbnail_t& thumb, int fitSide, int64_t jpegBytes)
{
    const int64_t length =
        jpegBytes < 0 ? int64_t(thumb.tlength) : std::min<int64_t>(jpegBytes, thumb.tlength);
    QByteArray bytes = QByteArray::fromRawData(thumb.thumb, int(std::min<int64_t>(length, INT32_MAX)));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        JpegFileStruct jpeg(&buffer);
        if (jpeg.ReadHeader(1, false) != JPEG_HEADER_OK)
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
        jpeg.Decompressor()->mem->max_memory_to_use = kJpegBufferedMemory;
        Zenfa::DataStorage::PixelPlane plane;
        // The reader checks the frame against the pixel limit and the stream's bytes first.
        jpeg.ReadPlane(plane, reductionFor(jpeg.GetWidth(), jpeg.GetHeight(), fitSide), false, 1, nullptr);
        const int width = plane.width(), height = plane.height();
        const uint32_t set = plane.channels();
        const int channels = int(Zenfa::DataStorage::PixelFormat(set, -1).count());
        if (channels == 1) {
            QImage image(width, height, QImage::Format_Grayscale8);
            if (!image.isNull())
                Zenfa::DataStorage::tGetData(plane, Zenfa::IRect(0, 0, width, height), image.bits(),
                                             unsigned(image.bytesPerLine()),
                                             Zenfa::DataStorage::PixelFormat(set, -1));
            return image;
        }
        std::vector<uint8_t> row(size_t(width) * size_t(channels));
        QImage image(width, height, QImage::Format_RGB32);
        if (image.isNull())
            return image;
        for (int y = 0; y < height; ++y) {
            Zenfa::DataStorage::tGetData(plane, Zenfa::IRect(0, y, width, y + 1), row.data(),
                                         unsigned(row.size()), Zenfa::DataStorage::PixelFormat(set, -1));
            auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
            const uint8_t* in = row.data();
            for (int x = 0; x < width; ++x, in += channels) {
                if (channels == 4) {
                    // The reader inverts stored CMYK into inks; shown as the toolkit's JPEG
                    // reader shows it, the stored values times the stored black.
                    const int k = 255 - in[3];
                    out[x] = qRgb(k * (255 - in[0]) / 255, k * (255 - in[1]) / 255, k * (255 - in[2]) / 255);
                } else {
                    out[x] = qRgb(in[0], in[1], in[2]);
                }
            }
        }
        return image;
    } catch (const FileFormatError& error) {
        qCCritical(fileFormatLog()) << "Open thumbnail: "
                                    << "JPEG thumbnail refused:" << error.Message();
    }
    return QImage();
}

QImage copyBitmapThumbnail(const libraw_thumbnail_t& thumb)
{
    const int64_t width = thumb.twidth, height = thumb.theight, colors = thumb.tcolors;
    // The sizes come from the file: the rows must lie inside the bytes LibRaw holds.
    if (width <= 0 || height <= 0 || width * height * colors > int64_t(thumb.tlength) ||
        !ImageSizeAllowed(width, height)) {
        qCCritical(fileFormatLog()) << "Open thumbnail: bitmap of" << width << "x" << height << "x" << colors
                                    << "does not fit" << thumb.tlength << "bytes";
        return QImage();
    }
    QImage image(int(width), int(height), colors == 1 ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    if (image.isNull())
        return image;
    const size_t rowBytes = size_t(width * colors);
    const auto* source = reinterpret_cast<const uchar*>(thumb.thumb);
    for (int y = 0; y < int(height); ++y)
        memcpy(image.scanLine(y), source + size_t(y) * rowBytes, rowBytes);
    return image;
}

} // namespace

void LogThumbnailFormat(int format)
{
    if (format >= 0 && format <= 6)
        qCCritical(fileFormatLog()) << "Unexpected thumbnail format: " << kThumbnailFormatNames[format];
    else
        qCCritical(fileFormatLog()) << "Unknown thumbnail format = " << format;
}

QImage RawThumbnailImage(const libraw_thumbnail_t& thumb, int fitSide, int64_t jpegBytes)
{
    if (!thumb.thumb) {
        qCCritical(fileFormatLog()) << "thumbData.thumb is nullptr";
        return QImage();
    }
    if (thumb.tcolors != 1 && thumb.tcolors != 3) {
        qCCritical(fileFormatLog()) << "thumbData.tcolors = " << thumb.tcolors;
        return QImage();
    }
    const int format = int(thumb.tformat);
    if (format == 1)
        return decodeJpegThumbnail(thumb, fitSide, jpegBytes);
    if (format == 2)
        return copyBitmapThumbnail(thumb);
    // The unknown format 0 is reported by number, like any format outside the table.
    if (format >= 3 && format <= 6)
        LogThumbnailFormat(format);
    else
        qCCritical(fileFormatLog()) << "Unknown thumbnail format = " << format;
    return QImage();
}

} // namespace Zenfa::Document::FileFormat
