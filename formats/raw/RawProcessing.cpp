/*
 * Takes the colour channels of a plane from sensor values to linear floats, scales them by white
 * balance, bends them through a tone table and encodes them in 16 bits. Each public step sets up
 * an operator, and forEachColor passes the channels one by one to runOver, which applies it; the
 * arithmetic itself sits in the piece methods of the kernels. BuildLinearizationTable has to run
 * before Linearize, which does nothing while the record's table is empty, and FillToneTable before
 * the record's tone table is used. SetGamma comes last, since it leaves a 16-bit plane and the
 * balance and tone operators read floats.
 */
#include "formats/raw/RawProcessing.h"

#include "formats/raw/Raw1dTable.h"
#include "formats/raw/RawFunctions.h"
#include "formats/raw/RawImageRecord.h"
#include "formats/raw/RawNumbers.h"
#include "frame/ProgressData.h"
#include "pixels/ApplyProcessing.h"
#include "pixels/DataChannel.h"
#include "pixels/ElementwiseProcessing_impl.h"
#include "pixels/OperatorRows.h"
#include "pixels/PixelPlane.h"
#include "pixels/TileMemory.h"

#include <algorithm>
#include <iterator>
#include <memory>

using namespace Zenfa::DataStorage;

// These match the extern template declarations at the end of the header, which keep other users of
// the header from instantiating the operators themselves. A new pair of types needs a line in both
// places, and one for its kernel further down.
template class Zenfa::DataStorage::ElementwiseProcessing<Zenfa::Document::FileFormat::LinearizeKernel,
                                                         TypeFloat, TypeU16>;
template class Zenfa::DataStorage::ElementwiseProcessing<Zenfa::Document::FileFormat::LinearizeKernel,
                                                         TypeFloat, TypeFloat>;
template class Zenfa::DataStorage::ElementwiseProcessing<Zenfa::Document::FileFormat::WhiteBalanceKernel,
                                                         TypeFloat, TypeFloat>;
template class Zenfa::DataStorage::ElementwiseProcessing<Zenfa::Document::FileFormat::ToneCurveKernel,
                                                         TypeFloat, TypeFloat>;
template class Zenfa::DataStorage::ElementwiseProcessing<Zenfa::Document::FileFormat::GammaKernel, TypeU16,
                                                         TypeFloat>;

namespace Zenfa::Document::FileFormat {

namespace {

// The colour channels (ids 1 to 12) and every channel a new-plane step keeps (ids 1 to 30).
constexpr ChannelSet kColorChannels = 0x1FFE;
constexpr ChannelSet kKeptChannels = 0x7FFFFFFE;
// Inside kKeptChannels but outside kColorChannels: a new plane gets this channel when the source
// has it, yet no operator writes it, so intoNewPlane fills it itself.
constexpr uint32_t kAlphaChannel = 13;

// The position in the result is the colour ordinal, which can differ from the id: a plane with
// channels 1, 2 and 4 gives {1, 2, 4}, so channel 4 has ordinal 2 and takes multipliers[2].
std::vector<uint32_t> colorIds(const PixelPlane& plane)
{
    std::vector<uint32_t> ids;
    const ChannelSet set = plane.channels(kColorChannels);
    for (uint32_t id = 1; id <= 12; ++id)
        if (set & channelBit(id))
            ids.push_back(id);
    return ids;
}

// One run of the operator over the whole destination channel.
void runOver(BaseDataProcessing& op, DataChannel* destination, const DataChannel* source,
             ProgressData* progress)
{
    ProcessingTarget target{destination, {}};
    target.region.unite(IRect(0, 0, destination->width(), destination->height()));
    applyProcessing(op, target, ProcessingSource{source, IPoint(0, 0)}, progress);
}

// The per-channel scheme of every step: a nested stage with an equal share per colour channel.
// each(ordinal, id) runs the channel.
template <class Each> void forEachColor(const std::vector<uint32_t>& ids, ProgressData* progress, Each each)
{
    ProgressStage stage(progress);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // Set anew before each channel, as it applies to the next piece of work only; three
        // colours get a third each. With no colour channels the loop never runs, so nothing is
        // divided by zero.
        if (progress)
            progress->setNextWeight(1.0 / double(ids.size()));
        each(i, ids[i]);
    }
}

// A new plane for a step's results, with the pages of the tiles its colour channels are about
// to fill faulted in ahead.
PixelPlane freshPlane(const PixelPlane& plane, int type, std::size_t colorChannels)
{
    PixelPlane made(plane.channels(kKeptChannels), type, plane.size(), nullptr);
    // The cast to size_t comes first so that the whole product is computed in that width. A grid
    // of 10 x 8 tiles with 3 colours reserves 240 tiles.
    reserveFreshTiles(std::size_t(made.tilesAcross()) * made.tilesDown() * colorChannels, elementSize(type));
    return made;
}

// Runs op from plane's colour channels into a new plane of the given type, then swaps it in.
void intoNewPlane(PixelPlane& plane, int type, BaseDataProcessing& op, double alphaFill,
                  ProgressData* progress)
{
    PixelPlane made = freshPlane(plane, type, colorIds(plane).size());
    forEachColor(colorIds(plane), progress, [&](std::size_t, uint32_t id) {
        runOver(op, made.channelForOverwrite(id), plane.channel(id), progress);
    });
    // The source's alpha is not carried over: every pixel gets the same fill value.
    if (made.hasChannel(kAlphaChannel)) {
        DataChannel* alpha = made.channelForOverwrite(kAlphaChannel);
        // fillRect takes the address of one element, so the variable must have the plane's own
        // element type. The callers ask only for TypeFloat and TypeU16, which is why two branches
        // suffice.
        if (type == TypeFloat) {
            const float one = float(alphaFill);
            alpha->fillRect(IRect(0, 0, alpha->width(), alpha->height()), &one);
        } else {
            const uint16_t full = uint16_t(alphaFill);
            alpha->fillRect(IRect(0, 0, alpha->width(), alpha->height()), &full);
        }
    }
    plane.swap(made);
}

// Runs in place, unlike the steps that build a new plane: if a run throws, the channels before it
// stay multiplied. Applying and then removing the same multipliers restores the values up to float
// rounding.
void balance(PixelPlane& plane, const float multipliers[4], bool remove, ProgressData* progress)
{
    const std::vector<uint32_t> ids = colorIds(plane);
    // multipliers has four entries, so a fifth colour would read past its end.
    if (ids.size() > 4)
        return;
    ProcessingWhiteBalance op;
    forEachColor(ids, progress, [&](std::size_t i, uint32_t id) {
        // Removal multiplies by the reciprocal, so one kernel serves both directions: a multiplier
        // of 2 takes 0.4 to 0.8, and its factor of 0.5 takes it back. The multiplier must not be
        // zero when removing.
        op.factor = remove ? float(1.0 / double(multipliers[i])) : multipliers[i];
        DataChannel* channel = plane.channelForWrite(id);
        runOver(op, channel, channel, progress);
    });
}

} // namespace

template <int D, int S>
void LinearizeKernel<D, S>::piece(const ISize& dims, int32_t, ElementType<D>* d,
                                  const ElementType<S>* s) const
{
    const float* values = table->data();
    // An empty table would make size() - 1 wrap round to a huge index, hence the rule that the
    // table has entries.
    const uint32_t last = uint32_t(table->size() - 1);
    const float b = black;
    Zenfa::DataStorage::walkElements(
        dims,
        [values, last, b](int32_t, int32_t, float& o, ElementType<S> v) {
            // With 65536 entries a float of 12.9 reads entry 12, 70000.0 reads entry 65535 and
            // -3.0 reads entry 0. Converting an out-of-range float to uint32_t is undefined, so
            // the comparisons must come first.
            uint32_t i;
            if constexpr (S == TypeFloat) // held before the conversion; NaN reads entry 0
                i = v >= float(last) ? last : v > 0.0f ? uint32_t(v) : 0;
            else
                i = std::min<uint32_t>(v, last);
            // The table and black are both in units of the white level. With a white level of 1000
            // and a black level of 100, a value of 600 gives 0.6 - 0.1 = 0.5 and 50 is held at 0.
            // Nothing is stretched afterwards, so 1000 itself ends at 0.9.
            o = std::max(0.0f, values[i] - b);
        },
        d, s);
}

template <int D, int S>
void WhiteBalanceKernel<D, S>::piece(const ISize& dims, int32_t, ElementType<D>* d,
                                     const ElementType<S>* s) const
{
    const float f = factor;
    int32_t done = 0;
    // The mask rounds the width down to a multiple of 16: 70 gives 64 columns to the vector rows
    // and 6 to the scalar walk. When vector rows are refused, done stays 0 and the scalar walk
    // takes the full width.
    if (Zenfa::DataStorage::takesVectorRows({dims.width & ~15, dims.height})) {
        done = dims.width & ~15;
        whiteBalanceRows({done, dims.height}, d, s, f);
    }
    // Shifting both pointers by done is enough for all rows, because the distance between rows
    // does not depend on the width passed.
    if (done < dims.width)
        Zenfa::DataStorage::walkElements(
            {dims.width - done, dims.height}, [f](int32_t, int32_t, float& o, float v) { o = v * f; },
            d + done, s + done);
}

template <int D, int S>
void ToneCurveKernel<D, S>::piece(const ISize& dims, int32_t, ElementType<D>* d,
                                  const ElementType<S>* s) const
{
    const raw_1d_table& t = *table;
    Zenfa::DataStorage::walkElements(
        dims,
        [&t](int32_t, int32_t, float& o, float v) {
            // The test is written as v > 0 because NaN fails it and falls to 0; std::min alone
            // would not catch that. 1.3 reads the table at 1 and -0.2 at 0.
            const float x = v > 0.0f ? std::min(v, 1.0f) : 0.0f;
            o = t.Interpolate(x);
        },
        d, s);
}

template <int D, int S>
void GammaKernel<D, S>::piece(const ISize& dims, int32_t, ElementType<D>* d, const ElementType<S>* s) const
{
    const raw_1d_table& t = table;
    Zenfa::DataStorage::walkElements(
        dims,
        [&t](int32_t, int32_t, uint16_t& o, float v) {
            const float y = t.Interpolate(v);
            // Truncated, not rounded: 0.5 gives 32767.5 and so 32767. Without the min, 1.01 would
            // give 66190, which wraps to 654 in 16 bits and turns a highlight almost black.
            o = y < 0.0f ? 0 : uint16_t(TruncateToInt32(std::min(y, 1.0f) * 65535.0f));
        },
        d, s);
}

template class LinearizeKernel<TypeFloat, TypeU16>;
template class LinearizeKernel<TypeFloat, TypeFloat>;
template class WhiteBalanceKernel<TypeFloat, TypeFloat>;
template class ToneCurveKernel<TypeFloat, TypeFloat>;
template class GammaKernel<TypeU16, TypeFloat>;

int32_t ProcessingWhiteBalance::planeType(int32_t) const
{
    return TypeFloat;
}

void BuildLinearizationTable(RawImageRecord& record)
{
    std::vector<float>& table = record.LinearizationTable;
    table.assign(65536, 0.0f);
    // WhiteLevel must not be zero. Values above it are not cut off: with a white level of 4095 and
    // no curve, entry 8190 holds 2.0.
    const float scale = 1.0f / float(record.WhiteLevel);
    if (record.CameraCurve.empty()) {
        for (uint32_t v = 0; v < 65536; ++v)
            table[v] = float(v) * scale;
        return;
    }
    // v counts the entries written and carries on into the loop that fills the rest. A curve of
    // {0, 10, 40} with a white level of 40 gives 0, 0.25, 1 and then 1 up to the end; curve
    // entries past the 65536th are not read.
    uint32_t v = 0;
    uint32_t last = 0;
    for (auto it = record.CameraCurve.begin(); it != record.CameraCurve.end() && v < 65536; ++it, ++v) {
        last = *it;
        table[v] = float(last) * scale;
    }
    for (; v < 65536; ++v)
        table[v] = float(last) * scale;
}

void FillToneTable(RawImageRecord& record)
{
    // Dereferences ToneFunction, so the record must have one by now.
    record.ToneCurve.Fill(*record.ToneFunction);
}

void Linearize(RawImageRecord& record, PixelPlane& plane, ProgressData* progress)
{
    // One type is read for the whole plane and picks the operator for all its colours. The early
    // return leaves the plane untouched and reports nothing.
    const int type = plane.channelType(0);
    if ((type != TypeU16 && type != TypeFloat) || record.LinearizationTable.empty())
        return;
    PixelPlane made = freshPlane(plane, TypeFloat, colorIds(plane).size());
    ProcessingLinearize<TypeU16> from16;
    ProcessingLinearize<TypeFloat> fromFloat;
    // The iterator moves on by one per colour, so it relies on forEachColor visiting the channels
    // once each and in order. Colours beyond the end of the list get a black level of 0: two
    // levels for three colours leave the third without subtraction.
    auto blackLevel = record.BlackLevels.begin();
    forEachColor(colorIds(plane), progress, [&](std::size_t, uint32_t id) {
        const float level = blackLevel != record.BlackLevels.end() ? float(*blackLevel++) : 0.0f;
        // Divided by the white level to match the table's scale. As black differs by colour, the
        // operator is set again for each channel, which intoNewPlane with its one fixed operator
        // does not do.
        const float black = level / float(record.WhiteLevel);
        DataChannel* destination = made.channelForOverwrite(id);
        if (type == TypeU16) {
            from16.table = &record.LinearizationTable;
            from16.black = black;
            runOver(from16, destination, plane.channel(id), progress);
        } else {
            fromFloat.table = &record.LinearizationTable;
            fromFloat.black = black;
            runOver(fromFloat, destination, plane.channel(id), progress);
        }
    });
    plane.swap(made);
}

void ApplyWhiteBalance(PixelPlane& plane, const float multipliers[4], ProgressData* progress)
{
    balance(plane, multipliers, false, progress);
}

void RemoveWhiteBalance(PixelPlane& plane, const float multipliers[4], ProgressData* progress)
{
    balance(plane, multipliers, true, progress);
}

void SetToneCurve(PixelPlane& plane, const raw_1d_table& table, ProgressData* progress)
{
    ProcessingToneCurve op;
    // Only the address is kept, so the caller's table must stay alive and unchanged until the call
    // returns.
    op.table = &table;
    intoNewPlane(plane, TypeFloat, op, 1.0, progress);
}

void SetGamma(PixelPlane& plane, const raw_1d_function& function, ProgressData* progress)
{
    ProcessingGamma op;
    // The function is sampled anew at each call into a table the operator owns, so pixels get
    // values interpolated between samples rather than the function's own. This happens before any
    // plane is made.
    op.table.Fill(function);
    intoNewPlane(plane, TypeU16, op, 65535.0, progress);
}

} // namespace Zenfa::Document::FileFormat
