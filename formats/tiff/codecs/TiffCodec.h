#pragma once
// The base of every TIFF compression codec, and itself the codec of uncompressed data. It copies
// the geometry of the stream's current directory once, at construction, and works on one strip
// or tile from the stream's position: readers seek, call Start, then ask for whole rows.
//
// The typed decodes run the codec's own byte decode (so a compressing subclass decompresses
// first) and then bring multi-byte values from the file's byte order into the host's; the typed
// encodes do the reverse into scratch arrays and hand the bytes to the byte encode. FillOrder 2
// is undone here for uncompressed data (ReverseBits); the CCITT codecs read their bytes through
// the fill-order table instead; LZW, PackBits and Deflate undo it for 1-bit images, whose
// writers store the compressed bytes bit-reversed (ReverseStoredBytes); the other codecs ignore
// FillOrder.

#include "formats/BaseCodec.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Zenfa::Document::FileFormat {

class TiffFileStruct;

namespace Codecs {

class TiffCodec : public BaseCodec {
public:
    explicit TiffCodec(TiffFileStruct* stream);
    ~TiffCodec() override;

    // Drops the bytes read ahead for the previous block (see nextByte).
    void Start() override;

    int64_t DecodeUInt8(uint8_t* buffer, int32_t count) override;
    int64_t DecodeUInt16(uint16_t* buffer, int32_t count) override;
    int64_t DecodeUInt24(uint8_t* buffer, int32_t count) override;
    int64_t DecodeUInt32(uint32_t* buffer, int32_t count) override;
    int64_t DecodeUInt64(uint64_t* buffer, int32_t count) override;
    int64_t DecodeFloat(float* buffer, int32_t count) override;
    int64_t DecodeDouble(double* buffer, int32_t count) override;

    int64_t EncodeUInt16(const uint16_t* buffer, int32_t count) override;
    int64_t EncodeUInt32(const uint32_t* buffer, int32_t count) override;
    int64_t EncodeUInt64(const uint64_t* buffer, int32_t count) override;
    int64_t EncodeFloat(const float* buffer, int32_t count) override;
    int64_t EncodeDouble(const double* buffer, int32_t count) override;

    // The writer's block geometry before it encodes a strip or a tile; only the JPEG codec uses it.
    virtual void SetStripRows(uint32_t rows);
    virtual void SetTileSize(uint32_t width, uint32_t rows);

    // Every byte with its bits in reverse order (0x01 -> 0x80), and every byte to itself.
    static const uint8_t* BitReversalTable();
    static const uint8_t* IdentityTable();
    // Reverses the bits of every byte in place through BitReversalTable.
    static void ReverseBitsInPlace(uint8_t* bytes, int64_t count);

    // The bytes nextByte reads ahead at a time: enough that a refill (a device read, or a look
    // into a buffer in memory) is rare against the bytes it brings.
    static constexpr int64_t ReadAheadChunk = 64 * 1024;

    uint32_t BytesPerRowValue() const { return BytesPerRow; }
    uint32_t RowsPerBlockValue() const { return RowsPerBlock; }

protected:
    TiffFileStruct* TiffStream() const;

    // The typed decode: count values of `size` bytes through DecodeUInt8, byte order fixed.
    int64_t decodeTyped(void* buffer, int32_t count, int size);
    template <class T> int64_t encodeTyped(const void* buffer, int32_t count, std::vector<T>& scratch);
    // The scratch array of the encode of elements of that width (2, 4 or 8 bytes).
    template <int Width> auto& scratchFor()
    {
        static_assert(Width == 2 || Width == 4 || Width == 8, "no scratch array of that width");
        if constexpr (Width == 2)
            return Scratch16;
        else if constexpr (Width == 4)
            return Scratch32;
        else
            return Scratch64;
    }

    // The next stored byte for the codecs that take their data a byte at a time. Bytes are read
    // from the device in chunks (taken in place from a device in memory, see
    // TiffFileStruct::ReadInPlace), so after a decode the device may stand up to a chunk past the
    // last byte used; inputPosition is where the codec stands. Start drops the chunk, since the
    // readers seek to every block before it. The end of the device throws "Read error!".
    uint8_t nextByte() { return InputAt < InputEnd ? *InputAt++ : refillInput(); }
    // As nextByte, but -1 at the end of the device instead of "Read error!" (a failed read still
    // throws it).
    int nextByteOrEnd() { return InputAt < InputEnd ? *InputAt++ : refillInputOrEnd(); }
    int64_t inputPosition() const;
    void dropInput();
    // The bytes read ahead and not used yet, without reading more; skipInput uses n of them.
    const uint8_t* inputAhead(size_t& available) const
    {
        available = size_t(InputEnd - InputAt);
        return InputAt;
    }
    void skipInput(size_t n) { InputAt += n; }
    // FillOrder 2 on a 1-bit image: the compressing codecs that set ReverseStoredBytes from it
    // get every stored byte bit-reversed from nextByte and nextByteOrEnd.
    bool OneBitFillOrder() const { return ReverseBits && BitsPerSample == 1; }

    const uint8_t* FillOrderTable;
    std::vector<uint16_t> Scratch16;
    std::vector<uint32_t> Scratch32;
    std::vector<uint64_t> Scratch64;
    uint32_t MaxValue = 0;
    float OutputOffset = 0.0f;
    uint32_t RowsPerBlock;
    uint8_t SamplesPerPixel;
    uint8_t BitsPerSample;
    uint32_t BlockWidth;
    // 0 when a row would not fit in 32 bits.
    uint32_t BytesPerRow;
    bool ReverseBits;
    bool ReverseStoredBytes = false;

private:
    uint8_t refillInput();
    int refillInputOrEnd();

    // The chunk read ahead, [InputAt, InputEnd): in Input, or in Held for a device in memory.
    const uint8_t* InputAt = nullptr;
    const uint8_t* InputEnd = nullptr;
    std::vector<uint8_t> Input;
    QByteArray Held;
};

} // namespace Codecs
} // namespace Zenfa::Document::FileFormat
