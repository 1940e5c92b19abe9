/*
 * Carries the shared work of the TIFF codecs: row geometry, buffered byte input, bit reversal and
 * byte order conversion, with plain copying as the default decode. Construction takes the geometry
 * from the directory, and Start empties the read-ahead so that input resumes at the device
 * position. Byte-wise decoders draw on a chunk that refillInputOrEnd replaces when it runs out.
 * The typed decodes and encodes go through the virtual byte versions, so a subclass that overrides
 * those gets the typed ones with them.
 */
#include "formats/tiff/codecs/TiffCodec.h"

#include "formats/FileFormatError.h"
#include "formats/tiff/TiffFileStruct.h"

#include <QtGlobal>

#include <array>
#include <cstring>
#include <limits>

namespace Zenfa::Document::FileFormat::Codecs {

namespace {

// Evaluated at compile time. Bit n moves to bit 7 - n: 0x06 has bits 1 and 2 set, which become
// 0x40 and 0x20, so its entry is 0x60.
constexpr std::array<uint8_t, 256> makeReversal()
{
    std::array<uint8_t, 256> table{};
    for (int b = 0; b < 256; ++b) {
        int r = 0;
        for (int bit = 0; bit < 8; ++bit)
            if (b & (1 << bit))
                r |= 0x80 >> bit;
        table[size_t(b)] = uint8_t(r);
    }
    return table;
}

constexpr std::array<uint8_t, 256> makeIdentity()
{
    std::array<uint8_t, 256> table{};
    for (int b = 0; b < 256; ++b)
        table[size_t(b)] = uint8_t(b);
    return table;
}

constexpr std::array<uint8_t, 256> kReversal = makeReversal();
constexpr std::array<uint8_t, 256> kIdentity = makeIdentity();

} // namespace

TiffCodec::TiffCodec(TiffFileStruct* stream) : BaseCodec(stream)
{
    const TiffFileStruct& info = *stream;
    ReverseBits = info.FillOrder == 2;
    FillOrderTable = ReverseBits ? kReversal.data() : kIdentity.data();
    RowsPerBlock = info.Tiled ? info.TileLength : info.RowsPerStrip;
    SamplesPerPixel = uint8_t(info.SamplesPerPixel);
    BitsPerSample = uint8_t(info.BitsPerSample);
    BlockWidth = info.Tiled ? info.TileWidth : info.ImageWidth;
    // Interleaved data (configuration 1) holds all samples of a pixel in one row; separate planes
    // hold one sample per row.
    const uint64_t samples = info.PlanarConfiguration == 1 ? SamplesPerPixel : 1;
    // Computed in 64 bits and rounded up to whole bytes: 10 pixels of one 1-bit sample take (10 +
    // 7) / 8 = 2 bytes.
    const uint64_t bytes = (uint64_t(BitsPerSample) * samples * BlockWidth + 7) / 8;
    BytesPerRow = bytes > std::numeric_limits<uint32_t>::max() ? 0 : uint32_t(bytes);
}

TiffCodec::~TiffCodec() = default;

void TiffCodec::Start()
{
    dropInput();
}

uint8_t TiffCodec::refillInput()
{
    const int b = refillInputOrEnd();
    if (b < 0)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
    return uint8_t(b);
}

// Returns the first byte of the new chunk itself and leaves InputAt on the second, so a caller
// must not read that byte again.
int TiffCodec::refillInputOrEnd()
{
    const uint8_t* data = nullptr;
    int64_t got = 0;
    // Bytes to be bit-reversed need memory of their own.
    if (ReverseStoredBytes || !TiffStream()->ReadInPlace(ReadAheadChunk, Held, data, got)) {
        if (Input.size() < size_t(ReadAheadChunk))
            Input.resize(size_t(ReadAheadChunk));
        got = m_stream->ReadData(Input.data(), ReadAheadChunk);
        data = Input.data();
        if (ReverseStoredBytes && got > 0)
            ReverseBitsInPlace(Input.data(), got);
    }
    // Dropping the chunk leaves both pointers null, so the next request comes back here instead of
    // reading old bytes.
    if (got == 0) {
        dropInput();
        return -1;
    }
    if (got < 0) {
        dropInput();
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
    }
    InputAt = data + 1;
    InputEnd = data + got;
    return data[0];
}

void TiffCodec::dropInput()
{
    InputAt = InputEnd = nullptr;
    Held.clear();
}

int64_t TiffCodec::inputPosition() const
{
    // The device stands at the end of the chunk: at 65536 with 65436 bytes unread, the codec is at
    // 100. Without a chunk the difference is 0.
    return m_stream->GetPos() - int64_t(InputEnd - InputAt);
}

TiffFileStruct* TiffCodec::TiffStream() const
{
    return static_cast<TiffFileStruct*>(m_stream);
}

const uint8_t* TiffCodec::BitReversalTable()
{
    return kReversal.data();
}

const uint8_t* TiffCodec::IdentityTable()
{
    return kIdentity.data();
}

void TiffCodec::ReverseBitsInPlace(uint8_t* bytes, int64_t count)
{
    for (int64_t i = 0; i < count; ++i)
        bytes[i] = kReversal[bytes[i]];
}

int64_t TiffCodec::DecodeUInt8(uint8_t* buffer, int32_t count)
{
    const int64_t got = m_stream->ReadData(buffer, count);
    if (ReverseBits && count > 0 && got > 0)
        ReverseBitsInPlace(buffer, got);
    return got;
}

int64_t TiffCodec::decodeTyped(void* buffer, int32_t count, int size)
{
    // Keeps count * size below from overflowing int32_t.
    if (count > std::numeric_limits<int32_t>::max() / size)
        return 0;
    const int64_t got = DecodeUInt8(static_cast<uint8_t*>(buffer), count * size);
    if (got < 1)
        return got;
    // A trailing partial value is not counted: 7 bytes of 2-byte values give 3.
    const int64_t values = got / size;
    if (!m_stream->IsLittleEndian() && values >= 1)
        BaseReadWrite::ReverseElements(buffer, values, size);
    return values;
}

#define VF_TIFF_DECODE(Name, Type, Width)                                                                    \
    int64_t TiffCodec::Decode##Name(Type* buffer, int32_t count)                                             \
    {                                                                                                        \
        return decodeTyped(buffer, count, Width);                                                            \
    }
VF_CODEC_DECODE_SLOTS(VF_TIFF_DECODE)
#undef VF_TIFF_DECODE

template <class T> int64_t TiffCodec::encodeTyped(const void* buffer, int32_t count, std::vector<T>& scratch)
{
    if (count < 0 || count > std::numeric_limits<int32_t>::max() / int32_t(sizeof(T)))
        return 0;
    const int32_t bytes = count * int32_t(sizeof(T));
    if (m_stream->IsLittleEndian())
        return EncodeUInt8(static_cast<const uint8_t*>(buffer), bytes);
    // The swap is done on a copy because the caller's buffer is const; the scratch vector keeps
    // its memory for the next call.
    scratch.resize(size_t(count));
    std::memcpy(scratch.data(), buffer, size_t(bytes));
    BaseReadWrite::ReverseElements(scratch.data(), count, int(sizeof(T)));
    // Passes on the result of the byte encode, which is not divided by the element size as
    // decodeTyped does with its own.
    return EncodeUInt8(reinterpret_cast<const uint8_t*>(scratch.data()), bytes);
}

#define VF_TIFF_ENCODE(Name, Type, Width)                                                                    \
    int64_t TiffCodec::Encode##Name(const Type* buffer, int32_t count)                                       \
    {                                                                                                        \
        return encodeTyped(buffer, count, scratchFor<Width>());                                              \
    }
VF_CODEC_ENCODE_SLOTS(VF_TIFF_ENCODE)
#undef VF_TIFF_ENCODE

void TiffCodec::SetStripRows(uint32_t) {}

void TiffCodec::SetTileSize(uint32_t, uint32_t) {}

} // namespace Zenfa::Document::FileFormat::Codecs
