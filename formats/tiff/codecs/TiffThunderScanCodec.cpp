/*
 * Expands 4-bit gray rows from codes whose top two bits select a run, small deltas or a raw pixel.
 * decodeRow tracks the pixel count, the output byte and the last value, all starting at 0 for each
 * row, and DecodeUInt8 repeats it while a whole row fits in the request.
 */
#include "formats/tiff/codecs/TiffThunderScanCodec.h"

#include "formats/FileFormatError.h"

#include <cstring>

namespace Zenfa::Document::FileFormat::Codecs {

namespace {

// Field values 2 (2-bit) and 4 (3-bit) set no pixel.
constexpr int Delta2[4] = {0, 1, 0, -1};
// The fields are signed numbers, so 5 is -3 and 7 is -1.
constexpr int Delta3[8] = {0, 1, 2, 3, 0, -3, -2, -1};
constexpr int Skip2 = 2;
constexpr int Skip3 = 4;

} // namespace

void TiffThunderScanCodec::decodeRow(uint8_t* row)
{
    const uint32_t maximum = BlockWidth;
    const uint32_t bytes = BytesPerRow;
    uint32_t count = 0;
    uint32_t out = 0; // the byte that the next pixel goes into
    uint32_t last = 0;
    const auto setPixel = [&](uint32_t v) {
        // Values wrap within 4 bits: 0 with delta -1 becomes 15.
        last = v & 0x0F;
        if (count >= maximum || out >= bytes)
            return;
        // The even pixel assigns the high half and clears the low one, which lets the odd pixel be
        // ORed in.
        if (count & 1)
            row[out++] |= uint8_t(last);
        else
            row[out] = uint8_t(last << 4);
        ++count;
    };
    while (count < maximum) {
        const uint8_t code = nextByte();
        const uint32_t n = code & 0x3F;
        switch (code >> 6) {
        case 0: {
            int64_t left = n;
            uint32_t fill;
            // An odd position first completes the half-filled byte, leaving the run's value in
            // both halves as the fill pattern; elsewhere last * 17 does this, 5 giving 0x55.
            if (count & 1) {
                if (out < bytes)
                    row[out] |= uint8_t(last);
                fill = out < bytes ? row[out] : last * 17;
                ++out;
                ++count;
                --left;
            } else {
                fill = last * 17;
            }
            count = uint32_t(int64_t(count) + left);
            if (count < maximum)
                for (; left > 0; left -= 2)
                    if (out < bytes)
                        row[out++] = uint8_t(fill);
            // The final byte held one pixel too many, so it is reopened with its low half cleared:
            // three pixels of 5 from an even start give 0x55, 0x50. A zero-length run at an odd
            // position is undone the same way.
            if (left == -1) {
                --out;
                if (out < bytes)
                    row[out] &= 0xF0;
            }
            last = fill & 0x0F;
            break;
        }
        case 1:
            // Fields are taken from the high end: 0x5B means +1, skip, -1.
            for (int shift = 4; shift >= 0; shift -= 2) {
                const int d = (code >> shift) & 3;
                if (d != Skip2)
                    setPixel(uint32_t(int(last) + Delta2[d]));
            }
            break;
        case 2:
            for (int shift = 3; shift >= 0; shift -= 3) {
                const int d = (code >> shift) & 7;
                if (d != Skip3)
                    setPixel(uint32_t(int(last) + Delta3[d]));
            }
            break;
        default:
            setPixel(n & 0x0F);
            break;
        }
    }
}

int64_t TiffThunderScanCodec::DecodeUInt8(uint8_t* buffer, int32_t count)
{
    // With zero bytes a row, done would never advance.
    if (BytesPerRow == 0 || count <= 0)
        return 0;
    int64_t done = 0;
    try {
        while (done + BytesPerRow <= count) {
            decodeRow(buffer + done);
            done += BytesPerRow;
        }
    } catch (const FileFormatError&) {
        return done;
    }
    return done;
}

} // namespace Zenfa::Document::FileFormat::Codecs
