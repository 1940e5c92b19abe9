#pragma once
// The SGI Log codecs (Compression 34676 and 34677): high-dynamic-range log luminance (LogL) and
// log luminance with chromaticity (LogLuv, 32-bit run-length coded or 24-bit plain) turned into
// ordinary 16-bit samples. Luminance goes to the output through a square root (a gamma of 2.0)
// and is clipped at 1.0; colour goes through CIE XYZ to fixed RGB primaries. Values come out in
// host order through DecodeUInt16, a row of SamplesPerPixel x BlockWidth values at a time; the
// end of the data ends the call with the rows complete before it.
//
// A LogL row codes BlockWidth values; with more than one sample a pixel the values past them
// are delivered as 0. A LogLuv row delivers three values a pixel while they fit in the row.

#include "formats/tiff/codecs/TiffCodec.h"

#include <cstdint>
#include <vector>

namespace Zenfa::Document::FileFormat::Codecs {

// Red, green and blue of luminance L and chromaticity (u', v'), each 65535 x sqrt(c) truncated
// and limited to 0..65535. The 24-bit encoding forms Z in double precision.
void LogLuvToRgb(float luminance, float u, float v, uint16_t* rgb, bool doubleZ = false);

class TiffSGILogCodec : public TiffCodec {
public:
    using TiffCodec::TiffCodec;

    int64_t DecodeUInt16(uint16_t* buffer, int32_t count) override;

protected:
    int64_t rowValues() const { return int64_t(SamplesPerPixel) * BlockWidth; }
    // Reads one row of `planes` run-length coded byte planes into values[0 .. BlockWidth).
    template <class T> void readPlanes(T* values, int planes);
    // Decodes whole rows of rowValues() values with decodeRow; stops at the end of the data.
    template <class Row> int64_t decodeRows(uint16_t* buffer, int32_t count, Row decodeRow);
};

class TiffSGILog24Codec : public TiffSGILogCodec {
public:
    using TiffSGILogCodec::TiffSGILogCodec;

    int64_t DecodeUInt16(uint16_t* buffer, int32_t count) override;
};

class TiffSGILog32Codec : public TiffSGILogCodec {
public:
    using TiffSGILogCodec::TiffSGILogCodec;

    void Start() override;
    int64_t DecodeUInt16(uint16_t* buffer, int32_t count) override;

private:
    std::vector<uint32_t> m_row;
};

// The (u', v') cell table of the 24-bit encoding: one row per band of v', its first u', its
// number of cells and the cells of all rows before it.
struct LogLuvCellRow {
    float firstU;
    int16_t cells;
    int16_t cellsBefore;
};
constexpr int LogLuvCellRows = 163;
constexpr int LogLuvCells = 16289;
extern const LogLuvCellRow LogLuvCellTable[LogLuvCellRows];

} // namespace Zenfa::Document::FileFormat::Codecs
