#pragma once
// The Bayer demosaic kernel's two forms and the order of their passes. On planes of four pixels
// and wider the kernel works on planes of one colour, eight pixels at a time with AVX2 where the
// processor has it, four at a time with SSE2, or one at a time, each pattern row in the phase and
// colours the pattern gives it; narrower planes take the pattern lookup form, which keeps whole
// rows of each colour and takes the lookup once per row (RawDeMosaicBayerLookup.h). All of them
// give the same floats. A pattern row that does not alternate green with red or blue takes some of
// its passes along the row from the left: on the plane form's vector roads in chains, a lane to
// each run of the row's pixels, on its one-pixel road and in the lookup form one pixel at a time.

#include "formats/FileFormatHelpers.h"
#include "pixels/PixelFormat.h"

#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Zenfa::DataStorage {

class PixelPlane;
class ProgressData;

// Vector is the widest road the processor has; Sse2 keeps to four pixels at a time. Lookup is the
// pattern lookup form on the widest vectors, LookupSse2 that form four pixels at a time.
enum class BayerLoops { Vector, Sse2, OnePixel, Lookup, LookupSse2 };

// Whole rows of the plane's red, green and blue as floats, with the values tGetData and tSetData
// give in float triples. When the three channels are 16-bit the rows move as 16-bit samples of one
// channel at a time, which the plane copies without converting them, and the conversion (the
// plane's own rules) is done here on whole rows; float channels move one at a time as they are;
// other planes move as float triples through the plane, row by row. The 16-bit and float rows move
// in bands of rows, which reach each tile once per band instead of once per row: reads fetch the
// band from the row asked for on, and written rows wait in a band of their own until flush(), a
// write outside that band, or the end of the object. Rows read back are the rows last written.
class RgbFloatRows {
public:
    explicit RgbFloatRows(PixelPlane& plane);
    ~RgbFloatRows();
    RgbFloatRows(const RgbFloatRows&) = delete;
    RgbFloatRows& operator=(const RgbFloatRows&) = delete;
    // Puts the rows written so far into the plane.
    void flush();
    // Rows per band: a tile's height, so that bands from row 0 on fill whole tiles.
    static constexpr int kBand = 64;
    // Rows of w float triples.
    void read(int y, float* triples);
    void write(int y, const float* triples);
    // Rows of each channel apart: w floats each for red, green and blue.
    void read(int y, float* const channels[3]);
    void write(int y, const float* const channels[3]);
    // Rows of each channel split by column parity: (w + 1) / 2 floats of the pixels at even x and
    // w / 2 of those at odd x, for red, green and blue.
    void read(int y, float* const even[3], float* const odd[3]);
    void write(int y, const float* const even[3], const float* const odd[3]);

private:
    enum class Kind { Words, Floats, Other };
    PixelFormat channelFormat(int k) const;
    // The band rows that hold row y's channels, the read band fetched from the plane when it does
    // not hold the row as last written.
    void fetch(int y, const void* rows[3]);
    // The band rows that take row y's channels, the written band flushed when it cannot.
    void place(int y, void* rows[3]);
    // Rows of kBand rows of each channel, held as the channels' own elements (16-bit samples in
    // `words`, floats in `floats`, the other one empty), so that the rows are read as the objects
    // that the plane wrote there.
    struct Band {
        std::vector<uint16_t> words;
        std::vector<float> floats;
    };
    // Channel k of band row i.
    void* at(Band& band, int k, int i) const
    {
        const size_t entry = (size_t(k) * kBand + size_t(i)) * size_t(m_w);
        if (m_kind == Kind::Words)
            return band.words.data() + entry;
        return band.floats.data() + entry;
    }

    PixelPlane& m_plane;
    int m_w;
    int m_h;
    Kind m_kind;
    size_t m_rowBytes;
    std::vector<float> m_values;
    Band m_read;
    int m_readFrom = 0, m_readCount = 0;
    // Rows of the read band that were put into the plane after it was read (none when equal).
    int m_staleFrom = 0, m_staleTo = 0;
    Band m_written;
    std::vector<bool> m_held;
    int m_writtenFrom = 0, m_writtenCount = 0;
};

// Row conversions of the plane's 16-bit samples to and from floats, by the rules of U16ToFloatRow
// and FloatToU16Row, with the floats split by column parity: sample 2j is entry j of `even` and
// sample 2j + 1 entry j of `odd`. n samples. With AVX2 where the processor has it and `vector`.
void U16ToFloatHalves(const uint16_t* in, float* even, float* odd, int n, bool vector = true);
void FloatHalvesToU16(const float* even, const float* odd, uint16_t* out, int n, bool vector = true);

// DeMosaicBayer in the given form (the plane forms fall back to the lookup form where they do not
// apply, Vector to Lookup and the others to LookupSse2). The plane has at least 8 rows and a
// usable pattern.
void DeMosaicBayerWith(PixelPlane& plane, const QByteArray& pattern, ProgressData* progress,
                       BayerLoops loops);

// The passes of output row y on whole rows: pass 1 on row y + 6 down to pass 8 on row y, each on
// rows that the earlier passes finished; after the first row's opposite colours, row -1 takes
// row 1 again.
template <class Kernel> void RunBayerRowPasses(Kernel& k, int y)
{
    k.pass1(y + 6);
    k.pass2(y + 5);
    k.pass3(y + 4);
    k.pass4(y + 3);
    k.rowSums(y + 3);
    k.directions(y + 2);
    k.pass6(y + 2);
    k.pass7(y + 1);
    if (y == 0)
        k.copyRow(-1, 1);
    k.pass8(y);
}

// The passes of output row y in strips of `strip` columns of the row's `width`, in three stages
// (the kernel's stage1To4, stage5To6 and stage7To8: passes 1 to 4, the row sums to pass 6, passes 7
// and 8), each ending two pixels short of the stage before it except at the row's end. That leaves
// every value a pass reads at x + 1 already computed; a stage knows the row's first and last strip
// by its columns (from 0, to the width) and makes the border copies those need.
template <class Kernel> void RunBayerRowStrips(Kernel& k, int y, int width, int strip)
{
    int doneA = 0, doneB = 0, doneC = 0;
    while (doneC < width) {
        const int endA = std::min(doneA + strip, width);
        if (endA > doneA) {
            k.stage1To4(y, doneA, endA);
            doneA = endA;
        }
        const int endB = doneA == width ? width : std::max(doneB, doneA - 2);
        if (endB > doneB) {
            k.stage5To6(y, doneB, endB);
            doneB = endB;
        }
        const int endC = doneB == width ? width : std::max(doneC, doneB - 2);
        if (endC > doneC) {
            k.stage7To8(y, doneC, endC);
            doneC = endC;
        }
    }
}

// The schedule of both forms: start-up runs the passes on the rows above the image and the first
// rows, with rows -1 to -5 copies of rows 1 and 0; then each output row y is read ahead (row
// y + 7, or a copy of row y + 5 past the bottom), takes its passes and is written.
template <class Kernel> void RunBayerPasses(Kernel& k, int height, ProgressData* progress)
{
    for (int r = 0; r <= 6; ++r)
        k.read(r);
    for (int r = -1; r >= -5; --r)
        k.copyRow(r, (-r) % 2 == 1 ? 1 : 0);
    for (int r = -4; r <= 5; ++r)
        k.pass1(r);
    for (int r = -3; r <= 4; ++r)
        k.pass2(r);
    for (int r = -2; r <= 3; ++r)
        k.pass3(r);
    for (int r = -1; r <= 2; ++r)
        k.pass4(r);
    for (int r = -1; r <= 2; ++r)
        k.rowSums(r);
    for (int r = 0; r <= 1; ++r) {
        k.directions(r);
        k.pass6(r);
    }
    k.copyRow(-1, 1);
    k.pass7(0);

    Zenfa::Document::FileFormat::ProgressSteps steps(progress, height);
    for (int y = 0; y < height; ++y) {
        if (y + 7 < height)
            k.read(y + 7);
        else
            k.copyRow(y + 7, y + 5);
        k.rowPasses(y);
        k.write(y);
        try {
            Zenfa::Document::FileFormat::StepProgress(steps);
        } catch (...) {
            // The rows above a cancel are finished.
            k.flush();
            throw;
        }
    }
    k.flush();
}

// Runs the plane kernel in the given form when the width allows it (never for the lookup forms);
// false leaves the plane untouched.
bool DeMosaicBayerPlanes(PixelPlane& plane, const QByteArray& pattern, ProgressData* progress,
                         BayerLoops loops);
// Runs the kernel through the pattern lookup, on any width, with the widest vectors the processor
// has, or four pixels at a time when not `wide`.
void DeMosaicBayerLookup(PixelPlane& plane, const QByteArray& pattern, ProgressData* progress,
                         bool wide = true);

} // namespace Zenfa::DataStorage
