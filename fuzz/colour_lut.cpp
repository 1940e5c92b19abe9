// Builds tone curves, lookup tables and their evaluators from fuzzed parameters, then evaluates
// and reverse-evaluates them. Any crash, sanitizer report or out-of-range access is a finding.

#include "colour/CurveEval.h"
#include "colour/PCSStage.h"
#include "colour/cCurve.h"
#include "colour/cLUT.h"
#include "fuzz/FuzzReader.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>

using namespace Zenfa::CMM;

namespace {

using fuzz::Reader;

// Bit 0 of the first byte chooses between a parametric curve and a plain table of samples. The
// count is 0 to 1199 in both cases, so an empty curve is among the results.
cCurve fuzzCurve(Reader& r)
{
    cCurve c;
    const uint8_t kind = r.take<uint8_t>();
    const uint32_t count = r.take<uint16_t>() % 1200;
    if (kind & 1) {
        float params[10];
        for (float& f : params)
            f = r.take<float>();
        // Only the supported types: any other is a caller error that ends the process.
        const int32_t types[] = {1, 2, 3, 4, 5, -1, -2, -3, -4, -5};
        // The bits above bit 0 pick the type: a kind of 13 is odd, and 13 >> 1 = 6 selects -2.
        makeParametricCurve(c, count, types[(kind >> 1) % 10], params);
    } else {
        c.Samples.resize(count);
        for (auto& s : c.Samples)
            s = r.take<uint16_t>();
    }
    return c;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader r{data, size};
    const cCurve a = fuzzCurve(r), b = fuzzCurve(r);
    cCurve reversed, joined;
    // The requested length is 0 to 599, independent of the length of the source curve.
    reverseCurve(a, reversed, r.take<uint16_t>() % 600);
    joinCurves(joined, a, b);
    for (int i = 0; i < 8; ++i) {
        const uint16_t v = r.take<uint16_t>();
        (void)CurveEval16(a, v);
        (void)CurveEvalReverse(b, v);
    }

    const uint32_t grid = r.take<uint8_t>() % 40;
    const uint32_t inputs = r.take<uint8_t>() % 10;
    const uint32_t outputs = r.take<uint8_t>() % 18;
    const bool tetrahedral = r.take<uint8_t>() & 1;
    cLUT table;
    try {
        // Keep the grid small enough for the fuzzer to stay fast.
        uint64_t entries = outputs;
        // Computes outputs * grid^inputs and stops once it passes 2^20, so the product cannot
        // overflow. With 3 outputs and a grid of 33, three inputs give 107811 entries and are
        // kept; a fourth gives 3557763 and the input is dropped.
        for (uint32_t i = 0; i < inputs && entries <= (1u << 20); ++i)
            entries *= grid;
        if (entries > (1u << 20))
            return 0;
        table.SetCLUT(grid, inputs, outputs, tetrahedral);
    } catch (const std::length_error&) {
        // A length_error from SetCLUT counts as a proper refusal of the dimensions, so the run
        // ends without a finding.
        return 0;
    }
    for (auto& v : table.Table)
        v = r.take<uint16_t>();
    // Every slot is filled, whatever number of channels the table has.
    cCurve curves[kMaxLUTChannels];
    for (auto& c : curves)
        c = (r.take<uint8_t>() & 1) ? a : b;
    const uint8_t stages = r.take<uint8_t>();
    // Bits 1 to 4 of stages switch on the four curve sets, and bits 5 to 7 the matrices below. A
    // value of 0x2A sets curves 1 and 3 and the input matrix.
    for (int which = 1; which <= 4; ++which)
        if (stages & (1 << which))
            table.SetCurves(which, curves);
    int32_t matrix[9], offset[3];
    for (auto& m : matrix)
        m = r.take<int32_t>();
    for (auto& o : offset)
        o = r.take<int32_t>();
    if (stages & 0x20)
        table.SetMatrix(cLUT::StageInputMatrix, matrix, offset);
    if (stages & 0x40)
        table.SetMatrix(cLUT::StageOutputMatrix, matrix, offset);
    if (stages & 0x80) {
        table.SetMatrix(cLUT::StageMatrix, matrix, nullptr);
        // The shift and the flags are written straight into the members, so UpdateEvaluator has to
        // follow them.
        table.MatrixLabShift = 1;
        table.Flags |= cLUT::StageLabV2ToV4Input | cLUT::StageLabV4ToV2Output;
        table.UpdateEvaluator();
    }

    // Both arrays have the full channel count, and the last pixel left in them is used again for
    // the stage at the end.
    uint16_t in[kMaxLUTChannels] = {}, out[kMaxLUTChannels] = {};
    for (int k = 0; k < 16; ++k) {
        for (auto& v : in)
            v = r.take<uint16_t>();
        table.Eval(in, out);
    }
    // The callback returns 1 without touching either array, and the mask lets through only the
    // three sampling flags.
    table.SampleCLUT([](const uint16_t*, uint16_t*, void*) { return 1; }, nullptr,
                     r.take<uint32_t>() & (cLUT::SampleThroughPreLinearization |
                                           cLUT::SampleThroughPostLinearization | cLUT::SampleInspectOnly));
    uint16_t position[4], values[kMaxLUTChannels];
    for (auto& v : position)
        v = r.take<uint16_t>();
    for (auto& v : values)
        v = r.take<uint16_t>();
    table.PatchLUT(position, values, r.take<uint8_t>() % 20, r.take<uint8_t>() % 5);
    uint16_t target[4], hint[4], result[4];
    for (auto& v : target)
        v = r.take<uint16_t>();
    for (auto& v : hint)
        v = r.take<uint16_t>();
    table.EvalReverse(target, result, hint);

    sPCSStage stage;
    sCIEXYZ xyz[6];
    // Values in braces are evaluated from left to right, so the same input gives the same
    // coordinates with any compiler.
    for (auto& v : xyz)
        v = {r.take<float>(), r.take<float>(), r.take<float>()};
    Matrix3 adapt[2];
    for (auto& m : adapt)
        for (auto& row : m.m)
            for (auto& f : row)
                f = r.take<float>();
    const uint8_t flags = r.take<uint8_t>();
    // The first three points and adapt[0] describe one side, the other three and adapt[1] the
    // second. Each of the five low bits of flags drives one argument; 0x12 sets the second
    // argument to 1 and the last to 1.0.
    buildPCSStage(stage, flags & 1, (flags >> 1) & 1, xyz[0], xyz[1], xyz[2], adapt[0], (flags >> 2) & 1,
                  xyz[3], xyz[4], xyz[5], adapt[1], flags & 8, (flags & 16) ? 1.0f : 0.0f);
    // The routine may be null after building, and eval is then not called.
    if (stage.routine)
        stage.eval(in, out);
    return 0;
}
