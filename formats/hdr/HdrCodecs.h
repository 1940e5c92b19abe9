#pragma once
// The scanline codecs of Radiance pictures. A run-length scanline of L pixels is the bytes 2, 2,
// L (16 bits, high byte first), then the red, green and blue mantissas and the exponents of its
// pixels as four packet streams of L bytes each: a code 1-128 is a literal of that many bytes, a
// code 129-255 a run of one byte repeated code - 128 times, a code 0 is invalid. One 8-bit
// request of L x 4 bytes moves one scanline of interleaved RGBE pixels.

#include "formats/BaseCodec.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Zenfa::Document::FileFormat::Codecs {

class NewRleCodec : public BaseCodec {
public:
    explicit NewRleCodec(BaseReadWrite* stream);
    ~NewRleCodec() override;

    // One coded scanline into n bytes (n / 4 pixels); the header's length is not checked, the
    // request alone sets the scanline's length. Returns n, or fewer when a code 0, a packet past
    // its component's end, a run past the request or the end of the data cuts it short; never
    // throws. The codec reads ahead of the scanline in blocks, so nothing else may read the bound
    // stream while it decodes.
    int64_t DecodeUInt8(uint8_t* buffer, int32_t count) override;
    // n bytes of interleaved pixels as one coded scanline: literals of 1-127 bytes, runs of 2-127.
    // A width of 32768 or more (or 0) writes the 4-byte header alone and returns 0. Returns the
    // bytes written after the header; a short write throws "Write error!".
    int64_t EncodeUInt8(const uint8_t* buffer, int32_t count) override;

    // The packets of one component of w values, taken every 4th byte from values, appended to out.
    static void EncodeComponent(const uint8_t* values, uint32_t w, std::vector<uint8_t>& out);

private:
    // The next byte of the bound stream; false at its end or on a device error.
    bool next(uint8_t& byte);

    std::vector<uint8_t> m_ahead;
    size_t m_aheadPos = 0;
    bool m_ended = false;
    std::vector<uint8_t> m_coded;
};

// Data neither flat nor run-length coded: handed on unchanged, as the pass-through base does.
class OldRleCodec : public BaseCodec {
public:
    explicit OldRleCodec(BaseReadWrite* stream) : BaseCodec(stream) {}
    ~OldRleCodec() override;
};

} // namespace Zenfa::Document::FileFormat::Codecs
