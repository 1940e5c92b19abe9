#pragma once
// The pixel codecs of Windows bitmaps: 8-bit and 4-bit run-length coding and bit-field pixels.
//
// The bitmap row readers make exactly one decode call per stored row, asking for the row's padded
// byte count, and the writer one encode call per row; these codecs therefore take the request
// length as the row length. Every run, stretch and zero fill is cut to the room left in the row,
// so no stream content can make a decoder write outside its buffer.

#include "formats/BaseCodec.h"
#include "formats/CodecReadAhead.h"

#include <cstdint>

namespace Zenfa::Document::FileFormat::Codecs {

// What both run-length codings share: input read ahead in blocks (given back when the codec
// finishes or is replaced, dropped when the caller positions the stream for a new segment), the
// zeros a delta still owes, and whether the stream ended inside a row.
class RunLengthCodec : public BaseCodec {
public:
    explicit RunLengthCodec(BaseReadWrite* stream) : BaseCodec(stream), m_input(stream) {}
    // Finishes: gives the input read ahead back.
    ~RunLengthCodec() override;

    // Drops the input read ahead: the caller has positioned the stream.
    void Start() override;
    // Gives the input read ahead and not decoded back, so that the stream stands after the last
    // coded byte decoded.
    uint32_t Finish() override;

    // Output units (bytes or pixels) still owed as zeros by a delta.
    uint64_t pendingZeros = 0;
    // The stream ended inside a row, before an end-of-bitmap escape.
    bool streamEnded = false;

protected:
    CodecReadAhead m_input;
};

// 8-bit run-length coding. A delta escape owes zeros that flow on into the following rows; an
// end-of-bitmap escape or the end of the stream ends the row short (the row reader decides whether
// a short row is acceptable).
class RLE8 : public RunLengthCodec {
public:
    using RunLengthCodec::RunLengthCodec;

    // One stored row of count bytes; the bytes placed.
    int64_t DecodeUInt8(uint8_t* buffer, int32_t count) override;
    // One row of count bytes: runs and absolute stretches, then the end-of-line escape; the bytes
    // written.
    int64_t EncodeUInt8(const uint8_t* buffer, int32_t count) override;
};

// 4-bit run-length coding: the machine of RLE8 counted in pixels, two to a byte, high half first.
class RLE4 : public RunLengthCodec {
public:
    using RunLengthCodec::RunLengthCodec;

    // One stored row of count bytes (2 x count pixels); the whole bytes filled.
    int64_t DecodeUInt8(uint8_t* buffer, int32_t count) override;
};

// Components selected by masks. Each shift puts the top bit of its component on bit 7 (an empty
// mask has shift -8); narrower components are widened by repeating their bits downwards.
class BitFields32 : public BaseCodec {
public:
    BitFields32(BaseReadWrite* stream, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha);
    ~BitFields32() override;

    // count / 4 stored pixels out as blue, green, red, alpha bytes; throws "Read error!" when a
    // pixel cannot be read. A request under 4 bytes reads nothing.
    int64_t DecodeUInt8(uint8_t* buffer, int32_t count) override;

    uint32_t redMask, greenMask, blueMask, alphaMask;
    int32_t redShift, greenShift, blueShift, alphaShift;

protected:
    BitFields32(BaseReadWrite* stream, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha,
                int pixelBytes);

private:
    int m_pixelBytes;
};

// The same with 16-bit stored pixels: a request of twice the stored row consumes one stored row.
class BitFields16 : public BitFields32 {
public:
    BitFields16(BaseReadWrite* stream, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha);
    ~BitFields16() override;
};

// The shift of a mask: index of its highest set bit minus 7, -8 for an empty mask.
int32_t BitFieldShift(uint32_t mask);
// The 8-bit component of value under mask, widened to 8 bits.
uint8_t BitFieldComponent(uint32_t value, uint32_t mask, int32_t shift);

} // namespace Zenfa::Document::FileFormat::Codecs
