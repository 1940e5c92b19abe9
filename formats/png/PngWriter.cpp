// PNG writing: the chunk writers of PngFileStruct and the two image-data drivers, which read the
// plane one row at a time, filter it and deflate it into IDAT chunks.

#include "formats/FileFormatError.h"
#include "formats/FileFormatHelpers.h"
#include "formats/png/PngFileStruct.h"
#include "formats/png/PngZipCodec.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"

#include <QBuffer>

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace Zenfa::Document::FileFormat {

using Zenfa::DataStorage::PixelFormat;
using Zenfa::DataStorage::PixelPlane;
using Zenfa::DataStorage::ProgressData;

namespace {

// PNG integers are big-endian, so the bytes are shifted out from the top whatever the host's
// order.
void put32(QByteArray& bytes, uint32_t v)
{
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    bytes.append(b, 4);
}

void put16(QByteArray& bytes, uint16_t v)
{
    const char b[2] = {char(v >> 8), char(v)};
    bytes.append(b, 2);
}

// The whole profile deflated at zlib's default level; empty when zlib fails.
QByteArray deflateProfile(const QByteArray& profile)
{
    z_stream zip{};
    if (deflateInit(&zip, Z_DEFAULT_COMPRESSION) != Z_OK)
        return QByteArray();
    QByteArray out;
    unsigned char block[4096];
    // zlib's input pointer may lack const, but deflate does not write through it.
    zip.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(profile.constData()));
    zip.avail_in = uInt(profile.size());
    int result = Z_OK;
    do {
        zip.next_out = block;
        zip.avail_out = sizeof block;
        // All input is given at once. Z_OK means the block filled up and more output is pending,
        // Z_STREAM_END that the stream is complete; any other result ends the loop and yields an
        // empty array after deflateEnd has released the state.
        result = deflate(&zip, Z_FINISH);
        if (result != Z_OK && result != Z_STREAM_END)
            break;
        out.append(reinterpret_cast<const char*>(block), int(sizeof block - zip.avail_out));
    } while (result != Z_STREAM_END);
    deflateEnd(&zip);
    return result == Z_STREAM_END ? out : QByteArray();
}

} // namespace

// A chunk is length, type, data and CRC, hence 12 bytes beyond the data. It is assembled in memory
// and written with a single call; a short write throws.
void PngFileStruct::writeChunk(uint32_t type, const QByteArray& data)
{
    QByteArray chunk;
    chunk.reserve(data.size() + 12);
    put32(chunk, uint32_t(data.size()));
    put32(chunk, type);
    chunk.append(data);
    // The CRC covers type and data but not the length field, so it starts 4 bytes in.
    const uint32_t crc =
        PngCrc(0, reinterpret_cast<const uint8_t*>(chunk.constData()) + 4, size_t(chunk.size()) - 4);
    put32(chunk, crc);
    if (WriteData(chunk.constData(), chunk.size()) != chunk.size())
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
}

// Must come first, as the signature opens the file and IHDR has to be the first chunk. The
// signature has no terminating zero, so its length is given explicitly.
void PngFileStruct::WriteHeader()
{
    static const char signature[8] = {char(0x89), 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (WriteData(signature, 8) != 8)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
    QByteArray data;
    put32(data, width);
    put32(data, height);
    data.append(char(bitDepth));
    data.append(char(colorType));
    data.append(char(compressionMethod));
    data.append(char(filterMethod));
    data.append(char(interlaceMethod));
    writeChunk(PngChunkType("IHDR"), data);
}

void PngFileStruct::WriteTime()
{
    // tIME is defined in universal time, whatever zone dateTime carries.
    const QDateTime utc = dateTime.toUTC();
    const QDate date = utc.date();
    const QTime time = utc.time();
    QByteArray data;
    put16(data, uint16_t(date.year()));
    data.append(char(date.month()));
    data.append(char(date.day()));
    data.append(char(time.hour()));
    data.append(char(time.minute()));
    data.append(char(time.second()));
    writeChunk(PngChunkType("tIME"), data);
}

void PngFileStruct::WriteSoftware()
{
    // The count of 9 includes the literal's terminating zero, which separates the keyword from the
    // text in a tEXt chunk.
    writeChunk(PngChunkType("tEXt"), QByteArray("Software", 9) + SoftwareName());
}

void PngFileStruct::WriteResolution(uint32_t x, uint32_t y)
{
    QByteArray data;
    put32(data, x);
    put32(data, y);
    // Unit 1 is the metre, so x and y must be given in pixels per metre.
    data.append(char(1));
    writeChunk(PngChunkType("pHYs"), data);
}

// A missing profile, a failed save or a failed compression leaves the chunk out without an error,
// and the image is still written.
void PngFileStruct::WriteProfile(const Zenfa::CMM::cProfile::ptr_t& profile)
{
    if (!profile)
        return;
    const QString* description = profile->textTag(0x64657363); // 'desc'
    // iCCP requires a name of 1 to 79 Latin-1 characters, so a longer description is cut and an
    // empty one replaced.
    QByteArray name = description ? description->toLatin1().left(79) : QByteArray();
    if (name.isEmpty())
        name = "P";
    QBuffer buffer;
    if (!profile->SaveToDevice(&buffer))
        return;
    const QByteArray compressed = deflateProfile(buffer.data());
    if (compressed.isEmpty())
        return;
    // The first zero ends the name, the second is the compression method, deflate.
    writeChunk(PngChunkType("iCCP"), name + QByteArray(2, '\0') + compressed);
}

void PngFileStruct::WriteEnd()
{
    writeChunk(PngChunkType("IEND"), QByteArray());
}

// Filters and deflates the image row by row; Sample selects WriteRow8 or WriteRow16. Header fields
// such as width, height, colorModel and interlaceMethod must be set beforehand, since the loops
// follow them.
template <class Sample>
void PngFileStruct::writeImage(const PixelPlane& plane, bool alpha, int32_t level, ProgressData* progress)
{
    const Zenfa::DataStorage::ChannelSet colours = colorModel == 1 ? 0x2 : 0x1C;
    const PixelFormat format(colours | (alpha ? 0x2000 : 0), sizeof(Sample) == 2 ? -2 : -1);
    const uint32_t n = format.count();
    // The row writers pass the row with its filter byte as an int32_t length.
    if (uint64_t(width) * n * sizeof(Sample) + 1 > uint64_t(INT32_MAX))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Image is too large!"));

    PngProxy proxy(Device(), {});
    auto codec = std::make_shared<Codecs::PngZipCodec>(&proxy, false, level);
    SetCodec(codec);
    std::vector<Sample> full(size_t(width) * n + 1), pass(size_t(width) * n + 1);
    auto readRow = [&](uint32_t y) {
        Zenfa::DataStorage::tGetData<PixelPlane>(plane, IRect(0, int32_t(y), int32_t(width), int32_t(y + 1)),
                                                 full.data(), unsigned(width * n * sizeof(Sample)), format);
    };
    auto writeRow = [&](const Sample* row, uint32_t pixels) {
        if constexpr (sizeof(Sample) == 2)
            WriteRow16(row, pixels * n);
        else
            WriteRow8(row, pixels * n);
    };
    try {
        ProgressSteps steps(progress, int32_t(std::min<uint32_t>(height, INT32_MAX)));
        if (interlaceMethod != 1) {
            for (uint32_t y = 0; y < height; ++y) {
                readRow(y);
                writeRow(full.data(), width);
                StepProgress(steps);
            }
            // chooseFilter treats an empty priorRow as having no row above, so the next image or
            // pass starts with None and Sub as its candidates.
            priorRow.clear();
        } else {
            for (const PngPass& p : PngAdam7Passes) {
                if (p.row >= height || p.column >= width)
                    continue;
                // A plane row is read again for each pass that takes pixels from it, row 0 for
                // four of the seven, so that one full row is enough memory.
                for (uint32_t y = p.row; y < height; y += p.rowStep) {
                    readRow(y);
                    uint32_t pixels = 0;
                    for (uint32_t x = p.column; x < width; x += p.columnStep, ++pixels)
                        std::memcpy(pass.data() + size_t(pixels) * n, full.data() + size_t(x) * n,
                                    n * sizeof(Sample));
                    writeRow(pass.data(), pixels);
                    StepProgress(steps);
                }
                priorRow.clear();
            }
        }
        // The deflater has to hand over its last bytes before the proxy closes the chunk data.
        codec->Finish();
        proxy.FinishData();
    } catch (...) {
        // Nothing more reaches the device: the deflater is dropped unfinished.
        proxy.DiscardData();
        // The codec refers to the local proxy, so it is replaced and released before the exception
        // leaves this function.
        SetCodec(std::make_shared<Codecs::BaseCodec>(this));
        codec.reset();
        priorRow.clear();
        throw;
    }
    SetCodec(std::make_shared<Codecs::BaseCodec>(this));
}

void PngFileStruct::WriteImage8(const PixelPlane& plane, bool alpha, int32_t level, ProgressData* progress)
{
    writeImage<uint8_t>(plane, alpha, level, progress);
}

void PngFileStruct::WriteImage16(const PixelPlane& plane, bool alpha, int32_t level, ProgressData* progress)
{
    writeImage<uint16_t>(plane, alpha, level, progress);
}

} // namespace Zenfa::Document::FileFormat
