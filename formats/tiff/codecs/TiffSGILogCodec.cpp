/*
 * Turns log-encoded luminance and colour codes into square-root-scaled 16-bit samples, one whole
 * row at a time. The run-length variants first gather a row of codes through readPlanes and then
 * convert it, while the 24-bit one reads and converts pixel by pixel. All go through decodeRows,
 * which relies on the FileFormatError thrown during a row to end the call with the rows already
 * finished.
 */
#include "formats/tiff/codecs/TiffSGILogCodec.h"

#include "formats/FileFormatError.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Zenfa::Document::FileFormat::Codecs {

namespace {

uint16_t toOutput(float c)
{
    // Written as a negated test so that a NaN, which fails the comparison, also gives 0 and no
    // negative value reaches the square root.
    if (!(c > 0.0f))
        return 0;
    // For c = 0.25 this is 65535 * 0.5 = 32767.5, stored as 32767. Values from 65535 up are
    // clipped before the cast, which would be undefined out of range.
    const float v = 65535.0f * std::sqrt(c);
    return v >= 65535.0f ? 65535 : uint16_t(v);
}

// 2^((Le + 0.5) / 256 - 64), the 15-bit log luminance.
float logLuminance15(uint32_t le)
{
    // Code 0 means exact black; the formula would give it a tiny positive luminance.
    if (le == 0)
        return 0.0f;
    // The factors are ln 2 / 256 and 64 ln 2, so code 16384 gives 2^(0.5 / 256), about 1.001,
    // which the output already clips to full scale.
    return float(std::exp(0.0027076061740622863 * double(float(le) + 0.5f) - 44.3614195558365));
}

} // namespace

void LogLuvToRgb(float luminance, float u, float v, uint16_t* rgb, bool doubleZ)
{
    if (!(luminance > 0.0f)) {
        rgb[0] = rgb[1] = rgb[2] = 0;
        return;
    }
    const float s = 1.0f / (6.0f * u - 16.0f * v + 12.0f);
    // Converts (u', v') to CIE (x, y); u = 4/19 and v = 9/19 give x = y = 1/3, hence X = Y = Z.
    // The callers here keep v above 0, which the divisions by y need.
    const float x = 9.0f * u * s;
    const float y = 4.0f * v * s;
    const float X = x / y * luminance;
    const float Y = luminance;
    const float Z = doubleZ ? float((1.0 - double(x) - double(y)) / double(y) * double(luminance))
                            : (1.0f - x - y) / y * luminance;
    // Each row of coefficients sums to 1, so X = Y = Z comes out as equal red, green and blue.
    rgb[0] = toOutput(2.690f * X - 1.276f * Y - 0.414f * Z);
    rgb[1] = toOutput(-1.022f * X + 1.978f * Y + 0.044f * Z);
    rgb[2] = toOutput(0.061f * X - 0.224f * Y + 1.163f * Z);
}

template <class T> void TiffSGILogCodec::readPlanes(T* values, int planes)
{
    const uint32_t width = BlockWidth;
    // The planes come most significant byte first and each shifts the earlier ones up: 0x12, then
    // 0x34, makes 0x1234. Every plane restarts at the first pixel.
    for (int p = 0; p < planes; ++p) {
        uint32_t i = 0;
        while (i < width) {
            const uint32_t c = nextByte();
            // Headers from 128 up repeat one byte c - 126 times, so 2 to 129; lower ones announce
            // c literal bytes. Both are cut at the row's width.
            if (c >= 128) {
                const uint8_t b = nextByte();
                for (uint32_t n = c - 126; n > 0 && i < width; --n, ++i)
                    values[i] = T((values[i] << 8) | b);
            } else {
                for (uint32_t n = c; n > 0 && i < width; --n, ++i)
                    values[i] = T((values[i] << 8) | nextByte());
            }
        }
    }
}

template <class Row> int64_t TiffSGILogCodec::decodeRows(uint16_t* buffer, int32_t count, Row decodeRow)
{
    const int64_t values = rowValues();
    // A row of no values would never advance done, and the loop below would not end.
    if (values == 0 || count <= 0)
        return 0;
    int64_t done = 0;
    try {
        while (done + values <= count) {
            decodeRow(buffer + done);
            done += values;
        }
    } catch (const FileFormatError&) {
        // The interrupted row is not counted, though its part of the buffer may already have been
        // changed.
        return done;
    }
    return done;
}

int64_t TiffSGILogCodec::DecodeUInt16(uint16_t* buffer, int32_t count)
{
    const int64_t values = rowValues();
    return decodeRows(buffer, count, [this, values](uint16_t* row) {
        // The output row doubles as the code buffer. With several samples a pixel, the values past
        // BlockWidth stay 0 and convert to 0.
        std::memset(row, 0, size_t(values) * 2);
        readPlanes(row, 2);
        // Runs of one code are the rule: each value is worked out once a run.
        uint32_t last = 0x10000;
        uint16_t out = 0;
        for (int64_t i = 0; i < values; ++i) {
            const uint16_t p = row[i];
            if (p != last) {
                float y = logLuminance15(p & 0x7FFFu);
                // The top bit is a sign; a negative luminance ends as 0 in toOutput.
                if (p & 0x8000u)
                    y = -y;
                out = toOutput(y);
                last = p;
            }
            row[i] = out;
        }
    });
}

int64_t TiffSGILog24Codec::DecodeUInt16(uint16_t* buffer, int32_t count)
{
    const int64_t values = rowValues();
    return decodeRows(buffer, count, [this, values](uint16_t* row) {
        for (int64_t i = 0; i < values; i += 3) {
            uint32_t p = uint32_t(nextByte()) << 16;
            p |= uint32_t(nextByte()) << 8;
            p |= nextByte();
            // The upper 10 bits hold the log luminance, in steps of 1/64 of a power of two, and
            // the lower 14 number a chromaticity cell.
            const uint32_t le = (p >> 14) & 0x3FF;
            const float luminance =
                le == 0 ? 0.0f : float(std::exp(0.010830424696249145 * (le + 0.5) - 8.317766166719343));
            const int ce = int(p & 0x3FFF);
            // Cell numbers outside the table keep this neutral chromaticity, where x = y = 1/3.
            float u = 0.21052632f, v = 0.47368422f;
            if (ce < LogLuvCells) {
                int lower = 0, upper = LogLuvCellRows;
                // Halves the range down to the last row whose cellsBefore is not above ce; this
                // needs the table in ascending order.
                while (upper - lower > 1) {
                    const int middle = (lower + upper) / 2;
                    const int d = ce - LogLuvCellTable[middle].cellsBefore;
                    if (d > 0) {
                        lower = middle;
                    } else if (d < 0) {
                        upper = middle;
                    } else {
                        lower = middle;
                        break;
                    }
                }
                // The half steps pick the cell's centre: row 10 gives v = 0.01694 + 10.5 * 0.0035
                // = 0.05369.
                u = float(LogLuvCellTable[lower].firstU +
                          (ce - LogLuvCellTable[lower].cellsBefore + 0.5) * 0.0035);
                v = float(0.01694 + (lower + 0.5) * 0.0035);
            }
            uint16_t rgb[3];
            LogLuvToRgb(luminance, u, v, rgb, true);
            // A row of 8 values takes three pixels, the last delivering only red and green.
            for (int64_t k = 0; k < 3 && i + k < values; ++k)
                row[i + k] = rgb[k];
        }
    });
}

void TiffSGILog32Codec::Start()
{
    TiffSGILogCodec::Start();
    m_row.resize(BlockWidth);
}

int64_t TiffSGILog32Codec::DecodeUInt16(uint16_t* buffer, int32_t count)
{
    const int64_t values = rowValues();
    // readPlanes writes BlockWidth entries, so the length must match even if the width has changed
    // since Start.
    if (m_row.size() != BlockWidth)
        m_row.resize(BlockWidth);
    return decodeRows(buffer, count, [this, values](uint16_t* row) {
        std::fill(m_row.begin(), m_row.end(), 0u);
        std::memset(row, 0, size_t(values) * 2);
        readPlanes(m_row.data(), 4);
        // Runs of one code are the rule: each colour is worked out once a run.
        for (int64_t k = 0; 3 * k + 2 < values && k < int64_t(m_row.size()); ++k) {
            const uint32_t p = m_row[size_t(k)];
            // m_row still holds the codes, so equality with the previous one lets its finished RGB
            // be copied.
            if (k > 0 && p == m_row[size_t(k) - 1]) {
                std::memcpy(row + 3 * k, row + 3 * (k - 1), 3 * sizeof(uint16_t));
                continue;
            }
            float luminance = logLuminance15((p >> 16) & 0x7FFF);
            if (p & 0x80000000u)
                luminance = -luminance;
            const float u = (float((p >> 8) & 0xFF) + 0.5f) * (1.0f / 410.0f);
            const float v = (float(p & 0xFF) + 0.5f) * (1.0f / 410.0f);
            LogLuvToRgb(luminance, u, v, row + 3 * k);
        }
    });
}

} // namespace Zenfa::Document::FileFormat::Codecs
