/*
 * Evaluates a multi-stage lookup table on 16-bit values and keeps the chosen evaluation routine in
 * step with the table's contents. SetCLUT, SetCurves and SetMatrix change stage data and bits,
 * then hand over to UpdateEvaluator, which checks that the stages present can run and stores a
 * function pointer that Eval calls. The routines are templates on the channel counts, so tables
 * with 1, 3 or 4 channels a side can run with fixed loop bounds. A null pointer marks a table that
 * cannot be evaluated.
 */
#include "colour/cLUT.h"

#include "colour/CurveEval.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace Zenfa::CMM {

namespace {

// Needs a curve of two samples or more; UpdateEvaluator makes sure of that through curvesUsable
// before it picks a routine that comes here.
uint16_t evalCurve(const cCurve& curve, uint16_t v)
{
    return CurveEval16(curve.count(), v, curve.Samples.data());
}

// Matrix stage on channels 0..2: into the fixed domain, the 16.16 product, the offset, and back.
void matrixStage(const int32_t m[9], const int32_t* offset, bool labShift, uint16_t* v)
{
    // v is both source and destination, so the three inputs are gathered here before an output is
    // written.
    int32_t t[3];
    for (int i = 0; i < 3; ++i) {
        uint32_t x = v[i];
        // Channels 1 and 2 drop by 128 with a floor of 0: 0x8080 becomes 0x8000.
        if (labShift && i > 0)
            x = x > 128 ? x - 128 : 0;
        // The fixed domain puts full scale at 65536, the matrices' 1.0, so 65535 times a unit
        // coefficient comes back as 65535.
        t[i] = Detail::toFixedDomain(x);
    }
    int32_t w[3];
    MatrixEvalFixed(w, m, t);
    // The offset is added in 64 bits so the sum cannot wrap; fromFixedDomain then clamps it to
    // 0..65535.
    for (int i = 0; i < 3; ++i)
        v[i] = Detail::fromFixedDomain(int64_t(w[i]) + (offset ? offset[i] : 0));
}

// A compile-time channel count, or the table's own when N is 0.
template <int N> inline uint32_t countOf(uint32_t runtime)
{
    return N ? uint32_t(N) : runtime;
}

// Extra outputs become 0 and surplus inputs are dropped: with 3 inputs and 4 outputs, out[3] is 0.
template <int In, int Out> void evalCopy(const cLUT& t, const uint16_t* in, uint16_t* out)
{
    const uint32_t ni = countOf<In>(t.InputChannels), no = countOf<Out>(t.OutputChannels);
    const uint32_t n = std::min(ni, no);
    for (uint32_t i = 0; i < n; ++i)
        out[i] = in[i];
    for (uint32_t i = n; i < no; ++i)
        out[i] = 0;
}

// v is filled for ni channels only. That is enough because UpdateEvaluator has matched
// ClutParams.inputs with InputChannels.
template <int In, int Out> void evalPrelinClut(const cLUT& t, const uint16_t* in, uint16_t* out)
{
    const uint32_t ni = countOf<In>(t.InputChannels);
    uint16_t v[kMaxLUTChannels];
    for (uint32_t i = 0; i < ni; ++i)
        v[i] = evalCurve(t.PreLinearization.Curves[i], in[i]);
    t.Interpolate(t.ClutParams, v, out, t.Table.data());
}

// With the kernel as a template argument, the call does not go through the Interpolate pointer for
// each pixel.
template <RestorationFn Routine> void evalClutOnly(const cLUT& t, const uint16_t* in, uint16_t* out)
{
    Routine(t.ClutParams, in, out, t.Table.data());
}

// a carries the input side and b the output side, joined by the grid or a plain copy. The input is
// copied first and out is written last, so both may be the same buffer.
template <int In, int Out> void evalGeneral(const cLUT& t, const uint16_t* in, uint16_t* out)
{
    const uint32_t ni = countOf<In>(t.InputChannels), no = countOf<Out>(t.OutputChannels);
    const uint32_t flags = t.Flags;
    // Full width and zeroed: the matrix stages use channels 0..2 even on a table with fewer, and
    // outputs that no input feeds start at 0.
    uint16_t a[kMaxLUTChannels] = {}, b[kMaxLUTChannels] = {};

    for (uint32_t i = 0; i < ni; ++i)
        a[i] = in[i];
    // Full scale moves from 0xFF00 to 0xFFFF, and 0x8000 becomes 0x8080. Without the cap, an input
    // of 0xFFFF would give 65791 and wrap in 16 bits.
    if (flags & cLUT::StageLabV2ToV4Input)
        for (int i = 0; i < 3; ++i)
            a[i] = uint16_t((std::min<uint32_t>(a[i], 0xFF00) * 257 + 128) >> 8);
    if (flags & cLUT::StageMatrix)
        matrixStage(t.Matrix, nullptr, t.MatrixLabShift != 0, a);
    if (flags & cLUT::StagePreLinearization)
        for (uint32_t i = 0; i < ni; ++i)
            a[i] = evalCurve(t.PreLinearization.Curves[i], a[i]);
    if (flags & cLUT::StageInputMatrix)
        matrixStage(t.InputMatrix, t.InputOffset, false, a);
    if (flags & cLUT::StageInputMCurves)
        for (uint32_t i = 0; i < ni; ++i)
            a[i] = evalCurve(t.InputMCurves.Curves[i], a[i]);
    if (flags & cLUT::StageCLUT) {
        t.Interpolate(t.ClutParams, a, b, t.Table.data());
    } else {
        const uint32_t n = std::min(ni, no);
        for (uint32_t i = 0; i < n; ++i)
            b[i] = a[i];
    }
    if (flags & cLUT::StageOutputMCurves)
        for (uint32_t i = 0; i < no; ++i)
            b[i] = evalCurve(t.OutputMCurves.Curves[i], b[i]);
    if (flags & cLUT::StageOutputMatrix)
        matrixStage(t.OutputMatrix, t.OutputOffset, false, b);
    if (flags & cLUT::StagePostLinearization)
        for (uint32_t i = 0; i < no; ++i)
            b[i] = evalCurve(t.PostLinearization.Curves[i], b[i]);
    // The way back: 0xFFFF becomes 0xFF00 and 0x8080 becomes 0x8000.
    if (flags & cLUT::StageLabV4ToV2Output)
        for (int i = 0; i < 3; ++i)
            b[i] = uint16_t(((uint32_t(b[i]) << 8) | 128) / 257);
    for (uint32_t i = 0; i < no; ++i)
        out[i] = b[i];
}

// Unrolled routines for channel counts 1, 3 and 4 (index 0, 1, 2), the runtime form otherwise.
int countIndex(uint32_t n)
{
    return n == 1 ? 0 : n == 3 ? 1 : n == 4 ? 2 : -1;
}

using Detail::curvesUsable;
using Fn = cLUT::EvaluatorFn;
// Rows stand for 1, 3 and 4 inputs, columns for the same output counts; the order must match
// countIndex.
const Fn kCopy[3][3] = {{evalCopy<1, 1>, evalCopy<1, 3>, evalCopy<1, 4>},
                        {evalCopy<3, 1>, evalCopy<3, 3>, evalCopy<3, 4>},
                        {evalCopy<4, 1>, evalCopy<4, 3>, evalCopy<4, 4>}};
const Fn kPrelinClut[3][3] = {{evalPrelinClut<1, 1>, evalPrelinClut<1, 3>, evalPrelinClut<1, 4>},
                              {evalPrelinClut<3, 1>, evalPrelinClut<3, 3>, evalPrelinClut<3, 4>},
                              {evalPrelinClut<4, 1>, evalPrelinClut<4, 3>, evalPrelinClut<4, 4>}};

// 3 inputs and 4 outputs give table[1][2]. A side with 2 channels has index -1 and leads to the
// general routine.
Fn pick(const Fn table[3][3], Fn general, uint32_t inputs, uint32_t outputs)
{
    const int i = countIndex(inputs), o = countIndex(outputs);
    return i >= 0 && o >= 0 ? table[i][o] : general;
}

// Turns the kernel pointer found at run time into the evalClutOnly instance compiled for that
// kernel.
Fn clutOnly(RestorationFn r)
{
    if (r == EvalOneInput)
        return evalClutOnly<EvalOneInput>;
    if (r == TrilinearInterp)
        return evalClutOnly<TrilinearInterp>;
    if (r == TetrahedralInterp)
        return evalClutOnly<TetrahedralInterp>;
    if (r == EvalFourInputs)
        return evalClutOnly<EvalFourInputs>;
    if (r == EvalFiveInputs)
        return evalClutOnly<EvalFiveInputs>;
    if (r == EvalSixInputs)
        return evalClutOnly<EvalSixInputs>;
    if (r == EvalSevenInputs)
        return evalClutOnly<EvalSevenInputs>;
    // Whatever matched no test above is taken for the eight-input kernel, so a new kernel needs a
    // test of its own.
    return evalClutOnly<EvalEightInputs>;
}

// Entries of a grid of g points on n inputs with m outputs, or -1 from 2^31 on.
int64_t gridSize(uint32_t g, uint32_t n, uint32_t m)
{
    // For 33 points, 3 inputs and 3 outputs the size grows 3, 99, 3267, 107811. Both callers limit
    // m to 16 and size is below 2^31 before each product, so the product fits 64 bits.
    int64_t size = m;
    for (uint32_t i = 0; i < n && size > 0; ++i) {
        size *= g;
        if (size >= (int64_t(1) << 31))
            return -1;
    }
    return size >= (int64_t(1) << 31) ? -1 : size;
}

} // namespace

cLUT::cLUT(uint32_t gridPoints, uint32_t inputs, uint32_t outputs, bool tetrahedral)
{
    SetCLUT(gridPoints, inputs, outputs, tetrahedral);
}

// The routines get their table as an argument, so the swapped function pointers stay right without
// UpdateEvaluator. A new member has to be added here too.
void cLUT::swap(cLUT& o) noexcept
{
    std::swap(Flags, o.Flags);
    std::swap(MatrixLabShift, o.MatrixLabShift);
    std::swap(Matrix, o.Matrix);
    std::swap(InputChannels, o.InputChannels);
    std::swap(PreLinearization, o.PreLinearization);
    std::swap(ClutParams, o.ClutParams);
    Table.swap(o.Table);
    std::swap(Interpolate, o.Interpolate);
    std::swap(OutputChannels, o.OutputChannels);
    std::swap(PostLinearization, o.PostLinearization);
    std::swap(InputMatrix, o.InputMatrix);
    std::swap(InputOffset, o.InputOffset);
    std::swap(InputMCurves, o.InputMCurves);
    std::swap(OutputMatrix, o.OutputMatrix);
    std::swap(OutputOffset, o.OutputOffset);
    std::swap(OutputMCurves, o.OutputMCurves);
    std::swap(TagType, o.TagType);
    std::swap(ClutPrecision, o.ClutPrecision);
    std::swap(Evaluator, o.Evaluator);
}

cLUT& cLUT::SetCLUT(uint32_t gridPoints, uint32_t inputs, uint32_t outputs, bool tetrahedral)
{
    // The limits are tested before the first assignment, so a refused grid leaves the table as it
    // was.
    if (inputs > kMaxLUTChannels || outputs > kMaxLUTChannels)
        throw std::length_error("cLUT: too many channels");
    if (gridPoints > uint32_t(INT32_MAX))
        throw std::length_error("cLUT: grid too large");
    const int64_t size = gridPoints ? gridSize(gridPoints, inputs, outputs) : 0;
    if (size < 0)
        throw std::length_error("cLUT: grid too large");

    InputChannels = inputs;
    OutputChannels = outputs;
    if (gridPoints) {
        Flags |= StageCLUT;
        // Old entries keep their flat index, which may belong to another node once the grid or a
        // channel count differs.
        Table.resize(size_t(size), 0);
    } else {
        Flags &= ~StageCLUT;
        Table.clear();
        Table.shrink_to_fit();
    }
    // UpdateEvaluator picks the kernel from ClutParams, so the parameters have to be set before it
    // runs.
    SetRestorationParams(ClutParams, int32_t(gridPoints), int32_t(inputs), int32_t(outputs), tetrahedral);
    UpdateEvaluator();
    return *this;
}

// The number of curves read follows the present channel counts, so the counts are set first,
// usually with SetCLUT. On a side with 0 channels the stage bit is set but no curve is read.
cLUT& cLUT::SetCurves(int which, const cCurve* curves)
{
    sCurveSet* set = nullptr;
    uint32_t bit = 0, channels = 0;
    switch (which) {
    case 1:
        set = &PreLinearization, bit = StagePreLinearization, channels = InputChannels;
        break;
    case 2:
        set = &PostLinearization, bit = StagePostLinearization, channels = OutputChannels;
        break;
    case 3:
        set = &InputMCurves, bit = StageInputMCurves, channels = InputChannels;
        break;
    case 4:
        set = &OutputMCurves, bit = StageOutputMCurves, channels = OutputChannels;
        break;
    default:
        return *this;
    }
    Flags |= bit;
    if (channels > 0) {
        set->Entries = curves[0].count();
        // Domain is the last sample index, 255 for 256 samples; the test keeps an empty curve from
        // wrapping 0 - 1.
        set->Domain = set->Entries ? set->Entries - 1 : 0;
    }
    for (uint32_t i = 0; i < channels && i < kMaxLUTChannels; ++i)
        set->Curves[i] = curves[i];
    UpdateEvaluator();
    return *this;
}

// A matrix close to unit, with a zero offset where the stage has one, counts as no stage and
// clears the bit, which may allow a shorter routine.
cLUT& cLUT::SetMatrix(uint32_t which, const int32_t matrix[9], const int32_t offset[3])
{
    int32_t* target = nullptr;
    int32_t* targetOffset = nullptr;
    switch (which) {
    case StageMatrix:
        target = Matrix;
        break;
    case StageInputMatrix:
        target = InputMatrix, targetOffset = InputOffset;
        break;
    case StageOutputMatrix:
        target = OutputMatrix, targetOffset = OutputOffset;
        break;
    default:
        return *this;
    }
    bool identity = true;
    for (int i = 0; i < 9; ++i) {
        // Indices 0, 4 and 8 are the diagonal. The tolerance is about 6.5 units: 65542 still
        // passes for 65536, 65543 does not.
        const int64_t expected = (i % 4 == 0) ? 65536 : 0;
        if (std::abs(double(int64_t(matrix[i]) - expected) / 65536.0) > 0.0001)
            identity = false;
    }
    if (targetOffset)
        for (int i = 0; i < 3; ++i)
            identity = identity && offset[i] == 0;
    if (!identity) {
        Flags |= which;
        std::copy(matrix, matrix + 9, target);
        if (targetOffset)
            std::copy(offset, offset + 3, targetOffset);
    } else if (Flags & which) {
        Flags &= ~which;
        static const int32_t unit[9] = {65536, 0, 0, 0, 65536, 0, 0, 0, 65536};
        // The offset can stay: it is unused while the bit is clear, and the call that sets the bit
        // again overwrites it.
        std::copy(unit, unit + 9, target);
    }
    UpdateEvaluator();
    return *this;
}

void cLUT::SetTetrahedral(bool on)
{
    if (ClutParams.tetrahedral == on)
        return;
    ClutParams.tetrahedral = on;
    if (Flags & StageCLUT) {
        // Re-pick the evaluator too: the CLUT-only routine calls the kernel directly.
        UpdateEvaluator();
    }
}

void cLUT::UpdateEvaluator()
{
    Interpolate = (Flags & StageCLUT) ? SelectRestoration(ClutParams) : nullptr;
    // Starting from null makes each early return below leave the table invalid.
    Evaluator = nullptr;

    const uint32_t ni = InputChannels, no = OutputChannels;
    if (ni > kMaxLUTChannels || no > kMaxLUTChannels)
        return;
    if (Flags & StageCLUT) {
        // The grid must be the one the parameters describe, for the channels the table has.
        if (!Interpolate || uint32_t(ClutParams.inputs) != ni || uint32_t(ClutParams.outputs) != no)
            return;
        // Table and ClutParams are public and can change without SetCLUT, so the size is worked
        // out again before a kernel may index by it.
        const int64_t size = gridSize(uint32_t(ClutParams.samples), ni, no);
        if (size < 0 || Table.size() != size_t(size))
            return;
    }
    if ((Flags & StagePreLinearization) && !curvesUsable(PreLinearization, ni))
        return;
    if ((Flags & StageInputMCurves) && !curvesUsable(InputMCurves, ni))
        return;
    if ((Flags & StagePostLinearization) && !curvesUsable(PostLinearization, no))
        return;
    if ((Flags & StageOutputMCurves) && !curvesUsable(OutputMCurves, no))
        return;

    // Both grid shortcuts want Flags to hold exactly the stages they run. A grid with a matrix,
    // for example, goes on to evalGeneral.
    const uint32_t stages = Flags & ~uint32_t(StageLabV4ToV2Output | StageLabV2ToV4Input);
    if (stages == 0)
        Evaluator = pick(kCopy, evalCopy<0, 0>, ni, no);
    else if (Flags == (StagePreLinearization | StageCLUT))
        Evaluator = pick(kPrelinClut, evalPrelinClut<0, 0>, ni, no);
    else if (Flags == StageCLUT)
        Evaluator = clutOnly(Interpolate);
    else if ((ni == 3 || ni == 4) && (no == 3 || no == 4))
        Evaluator = ni == 3 ? (no == 3 ? evalGeneral<3, 3> : evalGeneral<3, 4>)
                            : (no == 3 ? evalGeneral<4, 3> : evalGeneral<4, 4>);
    else
        Evaluator = evalGeneral<0, 0>;
}

bool cLUT::EightBitAxes(sEightBitAxes& axes) const
{
    const bool prelinearized = Flags == (StagePreLinearization | StageCLUT);
    // A valid table also guarantees curves with enough samples, which evalCurve below relies on.
    if (!IsValid() || InputChannels != 3 || Interpolate != TetrahedralInterp ||
        (Flags != StageCLUT && !prelinearized))
        return false;
    uint16_t words[3][256];
    for (int i = 0; i < 3; ++i)
        for (int v = 0; v < 256; ++v) {
            // 257 repeats the byte, so 0xAB becomes 0xABAB and 255 becomes 65535. The curve call
            // is the one evalPrelinClut makes, which keeps these words equal to those Eval
            // interpolates on.
            const uint16_t w = uint16_t(v * 257);
            words[i][v] = prelinearized ? evalCurve(PreLinearization.Curves[i], w) : w;
        }
    return SetEightBitAxes(ClutParams, words, axes);
}

void cLUT::Eval(const uint16_t* in, uint16_t* out) const
{
    if (Evaluator) {
        Evaluator(*this, in, out);
        return;
    }
    // OutputChannels may itself be out of range on an invalid table, so the fill stops at 16
    // words.
    std::fill(out, out + std::min(OutputChannels, kMaxLUTChannels), uint16_t(0));
}

} // namespace Zenfa::CMM
