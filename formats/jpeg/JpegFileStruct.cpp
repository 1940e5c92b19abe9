#include "formats/jpeg/JpegFileStruct.h"

#include "formats/FileFormatError.h"
#include "formats/FileFormatHelpers.h"
#include "formats/Orientation.h"
#include "formats/PlaneRowBand.h"
#include "frame/JpegScanCounter.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/PixelPlane.h"

#include <QBuffer>
#include <QIODevice>

#include <jerror.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

namespace Zenfa::Document::FileFormat {

using Zenfa::DataStorage::DataChannel;
using Zenfa::DataStorage::PixelFormat;
using Zenfa::DataStorage::PixelPlane;

namespace {

// The XMP namespace identifier that opens an APP1 XMP packet.
constexpr char XmpIdentifier[] = "http://ns.adobe.com/xap/1.0/";
static_assert(sizeof(XmpIdentifier) == 29, "28 characters and the zero");

JpegFileStruct* owner(j_common_ptr info)
{
    return static_cast<JpegFileStruct*>(info->client_data);
}

JpegFileStruct* owner(j_decompress_ptr info)
{
    return static_cast<JpegFileStruct*>(info->client_data);
}

MyJpegSourceMgr* sourceOf(j_decompress_ptr info)
{
    return owner(info)->Source();
}

// Refills the buffer from the source; an empty read supplies an EOI marker. An exception of the
// source leaves through the jump point with its text.
void refill(j_decompress_ptr info)
{
    MyJpegSourceMgr* source = sourceOf(info);
    int64_t n = 0;
    const uint8_t* data = nullptr;
    if (!owner(info)->keepError([&] {
            data = source->HeldData(n);
            if (!data)
                n = source->ReadData(source->Buffer, MyJpegSourceMgr::BufferSize);
        }))
        owner(info)->jumpOut();
    if (n < 1 || !data)
        data = source->Buffer;
    if (n < 1) {
        source->RanOut = true;
        if (info->arith_code && !source->ZerosGiven) {
            // The arithmetic decoder reads past the data as zeros once it meets a marker, so a
            // cut scan would decode to the end unnoticed: the zeros come from us, and a scan
            // that needs them all was cut.
            source->ZerosGiven = true;
            std::memset(source->Buffer, 0, size_t(MyJpegSourceMgr::ZeroRun));
            n = MyJpegSourceMgr::ZeroRun;
        } else {
            source->Buffer[0] = 0xFF;
            source->Buffer[1] = JPEG_EOI;
            n = 2;
        }
    }
    source->Manager.next_input_byte = data;
    source->Manager.bytes_in_buffer = size_t(n);
}

void initSource(j_decompress_ptr info)
{
    MyJpegSourceMgr* source = sourceOf(info);
    if (!owner(info)->keepError([&] { source->Seek(0); }))
        owner(info)->jumpOut();
    source->Manager.bytes_in_buffer = 0;
    source->RanOut = false;
    source->ZerosGiven = false;
}

boolean fillInputBuffer(j_decompress_ptr info)
{
    refill(info);
    return TRUE;
}

void skipInputData(j_decompress_ptr info, long count)
{
    if (count < 1)
        return;
    jpeg_source_mgr* manager = info->src;
    while (size_t(count) > manager->bytes_in_buffer) {
        count -= long(manager->bytes_in_buffer);
        refill(info);
    }
    manager->next_input_byte += count;
    manager->bytes_in_buffer -= size_t(count);
}

void termSource(j_decompress_ptr info)
{
    MyJpegSourceMgr* source = sourceOf(info);
    if (!owner(info)->keepError(
            [&] { source->Seek(source->GetPos() - int64_t(source->Manager.bytes_in_buffer)); }))
        owner(info)->jumpOut();
}

// Byte access inside the marker processors. The library's source never suspends here; should it,
// the read fails with the library's "Suspension not allowed here".
[[noreturn]] void cantSuspend(j_decompress_ptr info)
{
    info->err->msg_code = JERR_CANT_SUSPEND;
    (*info->err->error_exit)(reinterpret_cast<j_common_ptr>(info));
    std::abort(); // error_exit never returns
}

void ensureBytes(j_decompress_ptr info)
{
    if (info->src->bytes_in_buffer == 0 && !(*info->src->fill_input_buffer)(info))
        cantSuspend(info);
}

uint8_t nextByte(j_decompress_ptr info)
{
    ensureBytes(info);
    --info->src->bytes_in_buffer;
    return *info->src->next_input_byte++;
}

void skipBytes(j_decompress_ptr info, long count)
{
    while (count > 0) {
        ensureBytes(info);
        const long step = std::min<long>(count, long(info->src->bytes_in_buffer));
        info->src->next_input_byte += step;
        info->src->bytes_in_buffer -= size_t(step);
        count -= step;
    }
}

// Hands the next count bytes to sink in buffer-sized pieces; a sink that throws leaves through
// the jump point after the rest of the segment is left unread.
template <class Sink> void takeBytes(j_decompress_ptr info, long count, Sink&& sink)
{
    while (count > 0) {
        ensureBytes(info);
        const long step = std::min<long>(count, long(info->src->bytes_in_buffer));
        const uint8_t* data = info->src->next_input_byte;
        if (!owner(info)->keepError([&] { sink(data, step); }))
            owner(info)->jumpOut();
        info->src->next_input_byte += step;
        info->src->bytes_in_buffer -= size_t(step);
        count -= step;
    }
}

// The segment length L, counting its own two bytes; below 3 it counts as 2.
long segmentLength(j_decompress_ptr info)
{
    long length = long(nextByte(info)) << 8;
    length |= nextByte(info);
    return length < 3 ? 2 : length;
}

} // namespace

// ---- source managers -------------------------------------------------------------------------

MyJpegSourceMgr::MyJpegSourceMgr()
{
    std::memset(&Manager, 0, sizeof(Manager));
    Manager.init_source = initSource;
    Manager.fill_input_buffer = fillInputBuffer;
    Manager.skip_input_data = skipInputData;
    Manager.resync_to_restart = jpeg_resync_to_restart;
    Manager.term_source = termSource;
}

MyJpegSourceMgr::~MyJpegSourceMgr() = default;

bool FileJpegSourceMgr::Seek(int64_t position)
{
    return Device->seek(position);
}

int64_t FileJpegSourceMgr::GetPos()
{
    return Device->pos();
}

int64_t FileJpegSourceMgr::ReadData(void* buffer, int64_t size)
{
    return Device->read(static_cast<char*>(buffer), size);
}

int64_t FileJpegSourceMgr::GetSize()
{
    return Device->size();
}

const uint8_t* FileJpegSourceMgr::HeldData(int64_t& count)
{
    const auto* buffer = qobject_cast<const QBuffer*>(Device);
    if (!buffer || !buffer->isReadable() || buffer->isTextModeEnabled() || buffer->isTransactionStarted())
        return nullptr;
    const QByteArray& bytes = buffer->data();
    const int64_t at = Device->pos();
    if (at < 0 || at >= int64_t(bytes.size()) || !Device->seek(int64_t(bytes.size())))
        return nullptr;
    count = int64_t(bytes.size()) - at;
    return reinterpret_cast<const uint8_t*>(bytes.constData()) + at;
}

bool FileJpegSourceMgr::GetChar(uint8_t& byte)
{
    char c = 0;
    if (!Device->getChar(&c))
        return false;
    byte = uint8_t(c);
    return true;
}

bool ExternalJpegSourceMgr::Seek(int64_t position)
{
    return Stream->Seek(position + int64_t(BaseOffset));
}

int64_t ExternalJpegSourceMgr::GetPos()
{
    return Stream->GetPos() - int64_t(BaseOffset);
}

int64_t ExternalJpegSourceMgr::ReadData(void* buffer, int64_t size)
{
    return Stream->ReadData(buffer, size);
}

int64_t ExternalJpegSourceMgr::GetSize()
{
    return Stream->GetSize() - int64_t(BaseOffset);
}

bool ExternalJpegSourceMgr::GetChar(uint8_t& byte)
{
    return Stream->ReadData(&byte, 1) == 1;
}

// ---- destination callbacks -------------------------------------------------------------------

namespace {

JpegDestinationMgr* destinationOf(j_compress_ptr info)
{
    // The manager is the record's first member.
    return reinterpret_cast<JpegDestinationMgr*>(info->dest);
}

void failWrite(j_compress_ptr info)
{
    info->err->msg_code = JERR_FILE_WRITE;
    (*info->err->error_exit)(reinterpret_cast<j_common_ptr>(info));
}

void initDestination(j_compress_ptr) {}

bool writeAll(JpegFileStruct* self, QIODevice* device, const uint8_t* data, int64_t size)
{
    int64_t written = -1;
    if (!self->keepError([&] { written = device->write(reinterpret_cast<const char*>(data), size); }))
        self->jumpOut();
    return written != -1;
}

boolean emptyOutputBuffer(j_compress_ptr info)
{
    JpegDestinationMgr* destination = destinationOf(info);
    if (!writeAll(static_cast<JpegFileStruct*>(info->client_data), destination->Device, destination->Buffer,
                  int64_t(sizeof(destination->Buffer))))
        failWrite(info);
    destination->Manager.next_output_byte = destination->Buffer;
    destination->Manager.free_in_buffer = sizeof(destination->Buffer);
    return TRUE;
}

void termDestination(j_compress_ptr info)
{
    JpegDestinationMgr* destination = destinationOf(info);
    const int64_t pending = int64_t(sizeof(destination->Buffer) - destination->Manager.free_in_buffer);
    if (pending > 0 && !writeAll(static_cast<JpegFileStruct*>(info->client_data), destination->Device,
                                 destination->Buffer, pending))
        failWrite(info);
}

} // namespace

// ---- the stream ------------------------------------------------------------------------------

template <class F> bool JpegFileStruct::keepError(F&& f) noexcept
{
    try {
        f();
        return true;
    } catch (const FileFormatError& error) {
        m_errorText = error.Message();
    } catch (const std::bad_alloc&) {
        m_errorText = QStringLiteral("Out of memory");
    } catch (const std::exception& error) {
        m_errorText = QString::fromLocal8Bit(error.what());
    } catch (...) {
        m_errorText = QStringLiteral("Unknown error");
    }
    return false;
}

void JpegFileStruct::jumpOut()
{
    std::longjmp(m_jump, 1);
}

void JpegFileStruct::runGuarded(void (*call)(void*), void* work)
{
    // Nested guards (a library call from inside a callback) keep the outer jump point.
    std::jmp_buf saved;
    const bool wasArmed = m_armed;
    if (wasArmed)
        std::memcpy(&saved, &m_jump, sizeof(saved));
    if (setjmp(m_jump) == 0) {
        m_armed = true;
        call(work);
        m_armed = wasArmed;
        if (wasArmed)
            std::memcpy(&m_jump, &saved, sizeof(saved));
        return;
    }
    m_armed = wasArmed;
    if (wasArmed)
        std::memcpy(&m_jump, &saved, sizeof(saved));
    throw FileFormatError(m_errorText);
}

void JpegFileStruct::ErrorExit(j_common_ptr info)
{
    JpegFileStruct* self = owner(info);
    if (info->err->msg_code == JERR_FILE_WRITE) {
        self->m_errorText = FileFormatText(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
    } else {
        char message[JMSG_LENGTH_MAX];
        message[0] = 0;
        (*info->err->format_message)(info, message);
        self->m_errorText = QString::fromLocal8Bit(message);
    }
    if (!self->m_armed)
        std::abort(); // every library call runs guarded
    self->jumpOut();
}

void JpegFileStruct::EmitMessage(j_common_ptr info, int level)
{
    if (level >= 0)
        return;
    ++info->err->num_warnings;
    // The Huffman decoders warn when a block needs bits past the end of the scan's data.
    if (info->err->msg_code == JWRN_HIT_MARKER)
        owner(info)->m_scanCutShort = true;
    JpegFileStruct* self = owner(info);
    if (self->m_source && self->m_source->ZerosGiven) {
        if (info->err->msg_code == JWRN_EXTRANEOUS_DATA)
            self->m_zerosLeftOver = true;
        // A restart marker looked for in the zeros: the scan was cut before its end.
        if (info->err->msg_code == JWRN_MUST_RESYNC)
            self->m_scanCutShort = true;
    }
}

void JpegFileStruct::MonitorScans(j_common_ptr info)
{
    if (!info->is_decompressor ||
        reinterpret_cast<j_decompress_ptr>(info)->input_scan_number <= int(MaxJpegScans))
        return;
    JpegFileStruct* self = owner(info);
    self->m_errorText = FileFormatText(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
    if (!self->m_armed)
        std::abort(); // every library call runs guarded
    self->jumpOut();
}

void JpegFileStruct::createDecompressor()
{
    m_decompressor = new jpeg_decompress_struct;
    std::memset(m_decompressor, 0, sizeof(*m_decompressor));
    m_decompressor->err = jpeg_std_error(&m_errorManager);
    m_errorManager.error_exit = ErrorExit;
    m_errorManager.emit_message = EmitMessage;
    m_decompressor->client_data = this;
    Guarded([this] { jpeg_CreateDecompress(m_decompressor, 62, sizeof(jpeg_decompress_struct)); });
    // jpeg_create_decompress clears the object but keeps err; client_data and the progress hook
    // are set after it. The hook is called before each scan the library absorbs into its
    // coefficients and once a row group: it guards the decodes whose bytes the count before them
    // could not read again.
    m_decompressor->client_data = this;
    std::memset(&m_progress, 0, sizeof(m_progress));
    m_progress.progress_monitor = MonitorScans;
    m_decompressor->progress = &m_progress;
}

JpegFileStruct::JpegFileStruct(QIODevice* device) : BaseReadWrite(device, BigEndian)
{
    if (!device)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Can not create JpegFileStruct!"));
    try {
        createDecompressor();
        device->seek(0);
        m_source = new FileJpegSourceMgr(device);
        m_decompressor->src = &m_source->Manager;
    } catch (...) {
        release();
        throw;
    }
}

JpegFileStruct::JpegFileStruct(BaseReadWrite* outer, uint32_t offset) : BaseReadWrite(nullptr, BigEndian)
{
    if (!outer)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Can not create JpegFileStruct!"));
    try {
        createDecompressor();
        m_source = new ExternalJpegSourceMgr(outer, offset);
        m_decompressor->src = &m_source->Manager;
        outer->Seek(offset);
    } catch (...) {
        release();
        throw;
    }
}

JpegFileStruct::JpegFileStruct(QIODevice* device, ForWriting) : BaseReadWrite(nullptr, BigEndian)
{
    if (!device)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Can not create JpegFileStruct!"));
    try {
        m_compressor = new jpeg_compress_struct;
        std::memset(m_compressor, 0, sizeof(*m_compressor));
        m_compressor->err = jpeg_std_error(&m_errorManager);
        m_errorManager.error_exit = ErrorExit;
        m_compressor->client_data = this;
        Guarded([this] { jpeg_CreateCompress(m_compressor, 62, sizeof(jpeg_compress_struct)); });
        m_compressor->client_data = this;
        m_destination = new JpegDestinationMgr;
        m_destination->Device = device;
        m_destination->Manager.next_output_byte = m_destination->Buffer;
        m_destination->Manager.free_in_buffer = sizeof(m_destination->Buffer);
        m_destination->Manager.init_destination = initDestination;
        m_destination->Manager.empty_output_buffer = emptyOutputBuffer;
        m_destination->Manager.term_destination = termDestination;
        m_compressor->dest = &m_destination->Manager;
    } catch (...) {
        release();
        throw;
    }
}

JpegFileStruct::~JpegFileStruct()
{
    release();
}

void JpegFileStruct::release()
{
    if (m_decompressor) {
        jpeg_destroy_decompress(m_decompressor);
        delete m_source;
        m_source = nullptr;
        delete m_decompressor;
        m_decompressor = nullptr;
    }
    if (m_compressor) {
        jpeg_destroy_compress(m_compressor);
        delete m_destination;
        m_destination = nullptr;
        delete m_compressor;
        m_compressor = nullptr;
    }
}

int JpegFileStruct::ReadHeader(int decode, bool metadata)
{
    int result = 0;
    Guarded([&] {
        if (decode)
            jpeg_set_marker_processor(m_decompressor, JPEG_APP0 + 2, ReadIccMarker);
        if (metadata) {
            jpeg_set_marker_processor(m_decompressor, JPEG_APP0 + 1, ReadApp1Marker);
            jpeg_set_marker_processor(m_decompressor, JPEG_COM, ReadComMarker);
            jpeg_set_marker_processor(m_decompressor, JPEG_APP0 + 13, ReadApp13Marker);
        }
        result = jpeg_read_header(m_decompressor, decode ? TRUE : FALSE);
    });
    return result;
}

unsigned JpegFileStruct::GetWidth() const
{
    return m_decompressor ? m_decompressor->image_width : 0;
}

unsigned JpegFileStruct::GetHeight() const
{
    return m_decompressor ? m_decompressor->image_height : 0;
}

int64_t JpegFileStruct::GetPos()
{
    return m_source ? m_source->GetPos() : BaseReadWrite::GetPos();
}

bool JpegFileStruct::Seek(int64_t position)
{
    return m_source ? m_source->Seek(position) : BaseReadWrite::Seek(position);
}

uint8_t JpegFileStruct::ReadUInt8()
{
    if (!m_source)
        return BaseReadWrite::ReadUInt8();
    uint8_t byte = 0;
    if (!m_source->GetChar(byte))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
    return byte;
}

// ---- marker processors -----------------------------------------------------------------------
// They keep no objects with destructors alive: a failure leaves through the jump point.

boolean JpegFileStruct::ReadIccMarker(j_decompress_ptr info)
{
    MyJpegSourceMgr* source = sourceOf(info);
    const long length = segmentLength(info);
    long rest = length - 2;
    if (rest <= 13) {
        skipBytes(info, rest);
        return TRUE;
    }
    char tag[11];
    for (char& c : tag)
        c = char(nextByte(info));
    rest -= 11;
    if (std::memcmp(tag, "ICC_PROFILE", 11) != 0) {
        skipBytes(info, rest);
        return TRUE;
    }
    nextByte(info); // the terminating zero
    const unsigned number = nextByte(info);
    const unsigned count = nextByte(info);
    rest -= 3;
    if (source->IccChunks.empty() && count != 0) {
        if (!owner(info)->keepError([&] { source->IccChunks.resize(count); }))
            owner(info)->jumpOut();
    }
    if (number == 0 || number > source->IccChunks.size()) {
        skipBytes(info, rest);
        return TRUE;
    }
    std::vector<uint8_t>* chunk = &source->IccChunks[number - 1];
    takeBytes(info, rest,
              [chunk](const uint8_t* data, long n) { chunk->insert(chunk->end(), data, data + n); });
    return TRUE;
}

boolean JpegFileStruct::ReadApp1Marker(j_decompress_ptr info)
{
    MyJpegSourceMgr* source = sourceOf(info);
    const long length = segmentLength(info);
    if (length < 8) {
        skipBytes(info, length - 2);
        return TRUE;
    }
    char head[28];
    for (int i = 0; i < 4; ++i)
        head[i] = char(nextByte(info));
    if (std::memcmp(head, "Exif", 4) == 0) {
        skipBytes(info, 2);
        QByteArray* exif = &source->ExifData;
        if (!owner(info)->keepError([exif] { exif->clear(); }))
            owner(info)->jumpOut();
        takeBytes(info, length - 8, [exif](const uint8_t* data, long n) {
            exif->append(reinterpret_cast<const char*>(data), int(n));
        });
        return TRUE;
    }
    if (length >= 31 && std::memcmp(head, XmpIdentifier, 4) == 0) {
        for (int i = 4; i < 28; ++i)
            head[i] = char(nextByte(info));
        if (std::memcmp(head, XmpIdentifier, 28) != 0) {
            skipBytes(info, length - 30);
            return TRUE;
        }
        nextByte(info); // the zero
        QByteArray* xmp = &source->XmpData;
        if (!owner(info)->keepError([xmp] { xmp->clear(); }))
            owner(info)->jumpOut();
        takeBytes(info, length - 31, [xmp](const uint8_t* data, long n) {
            xmp->append(reinterpret_cast<const char*>(data), int(n));
        });
        return TRUE;
    }
    skipBytes(info, length - 6);
    return TRUE;
}

boolean JpegFileStruct::ReadComMarker(j_decompress_ptr info)
{
    MyJpegSourceMgr* source = sourceOf(info);
    const long length = segmentLength(info);
    std::vector<QString>* comments = &source->Comments;
    if (!owner(info)->keepError([comments] { comments->emplace_back(); }))
        owner(info)->jumpOut();
    QString* text = &comments->back();
    takeBytes(info, length - 2, [text](const uint8_t* data, long n) {
        text->append(QString::fromLatin1(reinterpret_cast<const char*>(data), int(n)));
    });
    return TRUE;
}

boolean JpegFileStruct::ReadApp13Marker(j_decompress_ptr info)
{
    MyJpegSourceMgr* source = sourceOf(info);
    const long length = segmentLength(info);
    long rest = length - 2;
    if (rest < 25) {
        skipBytes(info, rest);
        return TRUE;
    }
    char signature[16];
    int signatureLength = 0;
    while (signatureLength < 16 && rest > 0) {
        signature[signatureLength] = char(nextByte(info));
        --rest;
        if (signature[signatureLength++] == 0)
            break;
    }
    if (signatureLength < 9 || std::memcmp(signature, "Photoshop", 9) != 0) {
        skipBytes(info, rest);
        return TRUE;
    }
    // The first image resource: "8BIM", id, padded Pascal name, data size.
    if (rest < 4 + 2 + 1) {
        skipBytes(info, rest);
        return TRUE;
    }
    char type[4];
    for (char& c : type)
        c = char(nextByte(info));
    const unsigned id = unsigned(nextByte(info)) << 8 | nextByte(info);
    rest -= 6;
    if (std::memcmp(type, "8BIM", 4) != 0 || id != 0x0404) {
        skipBytes(info, rest);
        return TRUE;
    }
    const long nameBytes = long(nextByte(info) | 1);
    --rest;
    if (nameBytes > rest) {
        skipBytes(info, rest);
        return TRUE;
    }
    skipBytes(info, nameBytes);
    rest -= nameBytes;
    if (rest < 4) {
        skipBytes(info, rest);
        return TRUE;
    }
    uint32_t size = 0;
    for (int i = 0; i < 4; ++i)
        size = size << 8 | nextByte(info);
    rest -= 4;
    if (size != 0) {
        const long keep = long(std::min<uint64_t>((uint64_t(size) + 1) & ~uint64_t(1), uint64_t(rest)));
        QByteArray* iptc = &source->IptcData;
        if (!owner(info)->keepError([iptc] { iptc->clear(); }))
            owner(info)->jumpOut();
        takeBytes(info, keep, [iptc](const uint8_t* data, long n) {
            iptc->append(reinterpret_cast<const char*>(data), int(n));
        });
        rest -= keep;
    }
    skipBytes(info, rest);
    return TRUE;
}

// ---- decoding --------------------------------------------------------------------------------

void JpegFileStruct::ReadPlane(PixelPlane& plane, unsigned denominator, bool alpha, uint16_t orientation,
                               Zenfa::DataStorage::ProgressData* progress)
{
    jpeg_decompress_struct* info = m_decompressor;
    // The header's size against the decoders' limit, before the library allocates anything.
    CheckImageSize(int64_t(info->image_width), int64_t(info->image_height));
    checkDataLength();
    checkScanCount();
    m_scanCutShort = false;
    m_zerosLeftOver = false;
    info->scale_num = 1;
    info->scale_denom = denominator;
    Guarded([info] { jpeg_start_decompress(info); });

    ProgressSteps steps(progress, int32_t(info->output_height));
    int model = 0;
    switch (info->out_color_space) {
    case JCS_GRAYSCALE:
        model = 1;
        break;
    case JCS_RGB:
        model = 2;
        break;
    case JCS_CMYK:
        model = 3;
        break;
    default:
        break;
    }
    static constexpr uint32_t Sets[] = {0, 0x2, 0x1C, 0x1E0};
    const uint32_t set = model == 0 ? 0u : Sets[model] | (alpha ? 0x2000u : 0u);
    const int width = int(info->output_width);
    const int height = int(info->output_height);
    // The rows go into a plane of our own: a damaged file leaves the caller's plane as it was.
    PixelPlane fresh(set, -1, Zenfa::ISize{width, height}, PixelPlane::ProfilePtr());
    if (model == 0)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Unsupported color space!"));

    // The colour channels in id order take the components in file order.
    const PixelFormat format(set & ~0x2000u, -1);
    const int components = info->output_components;
    if (components != int(format.count()))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Unsupported color space!"));
    // Scanlines are read in blocks straight into a band of rows, which then reaches the tiles
    // at once; the library hands out at most its output block of rows per call.
    PlaneRowBand band(fresh, format);
    const size_t stride = size_t(width) * size_t(components);
    const uint32_t bandRows = planeBandRows(stride);
    std::vector<JSAMPROW> rows;
    while (info->output_scanline < info->output_height) {
        const uint32_t y = info->output_scanline;
        // Up to the end of the band that row y starts.
        const uint32_t block = std::min<uint32_t>(bandRows - y % bandRows, uint32_t(height) - y);
        rows.resize(block);
        for (uint32_t k = 0; k < block; ++k)
            rows[k] = band.row(y + k);
        JDIMENSION got = 0;
        Guarded([&] { got = jpeg_read_scanlines(info, rows.data(), JDIMENSION(block)); });
        if (got == 0)
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
        if (model == 3)
            for (JDIMENSION k = 0; k < got; ++k)
                for (size_t i = 0; i < stride; ++i)
                    rows[k][i] = uint8_t(255 - rows[k][i]);
        for (JDIMENSION k = 0; k < got; ++k)
            StepProgress(steps);
    }
    band.flush();
    if (alpha) {
        const uint8_t opaque = 255;
        fresh.channelForWrite(13)->fillRect(Zenfa::IRect(0, 0, width, height), &opaque);
    }
    // A progressive file that ends between its scans lacks coefficients: every one has its last
    // bit once the scans are whole, and a missing EOI alone leaves them complete. The input is
    // all read by now; the library frees the table when it finishes.
    if (info->progressive_mode && m_source && m_source->RanOut && info->coef_bits) {
        for (int c = 0; c < info->num_components; ++c)
            for (int k = 0; k < DCTSIZE2; ++k)
                if (info->coef_bits[c][k] != 0)
                    ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
    }
    Guarded([info] { jpeg_finish_decompress(info); });
    // Arithmetic-coded data may leave out their final bytes, which read as zeros: the scan is
    // whole when it ended inside the zeros handed out, which the marker reader then skipped on
    // its way to the end. Where the data ran out says nothing: a flat picture's coder leaves
    // out the zero bytes of its last rows, which then decode from no further byte at all.
    if (info->arith_code && m_source && m_source->ZerosGiven && !m_zerosLeftOver)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
    if (m_scanCutShort)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
    ApplyOrientation(fresh, orientation);
    plane.swap(fresh);
}

void JpegFileStruct::checkScanCount()
{
    MyJpegSourceMgr* source = m_source;
    if (!source)
        return;
    const int64_t resume = source->GetPos();
    // A source that cannot go back to its start (a sequential device) is left to the progress
    // hook.
    if (!source->Seek(0))
        return;
    JpegScanCounter counter;
    std::vector<uint8_t> buffer;
    for (;;) {
        int64_t count = 0;
        const uint8_t* data = source->HeldData(count);
        if (!data) {
            buffer.resize(size_t(MyJpegSourceMgr::BufferSize));
            count = source->ReadData(buffer.data(), int64_t(buffer.size()));
            data = buffer.data();
        }
        if (count < 1 || !counter.feed(data, size_t(count)))
            break;
    }
    source->Seek(resume);
    if (counter.scans() > MaxJpegScans)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
}

// Every block of a Huffman-coded scan takes at least a DC code and an end-of-block code (two
// bits); progressive files at least the DC code of their first scan (one bit). Arithmetic coding
// has no useful lower bound.
void JpegFileStruct::checkDataLength() const
{
    const jpeg_decompress_struct* info = m_decompressor;
    if (!m_source || info->arith_code)
        return;
    uint64_t blocks = 0;
    for (int c = 0; c < info->num_components; ++c)
        blocks += uint64_t(info->comp_info[c].width_in_blocks) * info->comp_info[c].height_in_blocks;
    const uint64_t bits = blocks * (info->progressive_mode ? 1 : 2);
    if (uint64_t(std::max<int64_t>(m_source->GetSize(), 0)) < bits / 8)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
}

} // namespace Zenfa::Document::FileFormat
