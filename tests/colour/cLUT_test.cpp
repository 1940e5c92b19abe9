/*
 * Exercises a colour lookup pipeline in which Flags selects the stages: matrices, curves per
 * channel, Lab encoding changes and an interpolated grid. SetCLUT, SetCurves and SetMatrix store
 * the data of a stage and keep Flags and the evaluation routine in step, after which Eval runs the
 * whole chain on 16-bit words. Code that writes Flags or Table directly has to call
 * UpdateEvaluator before it relies on IsValid or Eval. Further cases walk the grid with a
 * callback, patch single nodes, search for the input of a given output, and compare the 8-bit path
 * with Eval.
 */
#include "colour/CurveEval.h"
#include "colour/cLUT.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

using namespace Zenfa::CMM;

namespace {

const int32_t kUnit[9] = {65536, 0, 0, 0, 65536, 0, 0, 0, 65536};

cCurve tabulated(std::vector<uint16_t> s)
{
    cCurve c;
    c.Samples = std::move(s);
    return c;
}

// Inputs are padded with zeros to 16 words, so a test may list fewer values than the table has
// inputs. The output holds exactly OutputChannels words, which is all that Eval may write.
std::vector<uint16_t> eval(const cLUT& t, std::vector<uint16_t> in)
{
    std::vector<uint16_t> out(t.OutputChannels);
    in.resize(16);
    t.Eval(in.data(), out.data());
    return out;
}

// Fills every node with a function of its inputs through SampleCLUT.
template <class F> void fill(cLUT& t, F f)
{
    // The sampler has to be a plain function pointer, so the lambda captures nothing and reaches f
    // through the cargo pointer. Returning 1 keeps the walk going.
    t.SampleCLUT(
        [](const uint16_t* in, uint16_t* out, void* cargo) {
            (*static_cast<F*>(cargo))(in, out);
            return 1;
        },
        &f, 0);
}

} // namespace

TEST(cLUT, CopyTables)
{
    cLUT empty;
    EXPECT_FALSE(empty.IsValid());
    cLUT t;
    t.SetCLUT(0, 3, 3, false);
    ASSERT_TRUE(t.IsValid());
    // A grid of 0 means no CLUT, and the inputs are copied straight to the outputs. Surplus
    // outputs become 0 and surplus inputs are ignored.
    EXPECT_EQ(eval(t, {1000, 2000, 3000}), (std::vector<uint16_t>{1000, 2000, 3000}));
    t.SetCLUT(0, 3, 4, false);
    EXPECT_EQ(eval(t, {1, 2, 3}), (std::vector<uint16_t>{1, 2, 3, 0}));
    t.SetCLUT(0, 4, 3, false);
    EXPECT_EQ(eval(t, {1, 2, 3, 4}), (std::vector<uint16_t>{1, 2, 3}));
    t.SetCLUT(0, 6, 2, false); // the runtime form
    EXPECT_EQ(eval(t, {5, 6, 7}), (std::vector<uint16_t>{5, 6}));
    for (uint32_t flags : {0x8000u, 0x4000u, 0xC000u}) {
        t.SetCLUT(0, 3, 3, false);
        t.Flags = flags;
        t.UpdateEvaluator();
        EXPECT_EQ(eval(t, {0x8000, 0xFF00, 0xFFFF}), (std::vector<uint16_t>{0x8000, 0xFF00, 0xFFFF}))
            << flags;
    }
}

TEST(cLUT, LabEncodingConversions)
{
    cLUT t;
    t.SetCLUT(0, 3, 3, false);
    const int32_t m[9] = {65536, 0, 0, 0, 65536, 0, 0, 0, 65536 + 100};
    // The last coefficient is off by 100, enough for the stage not to be dropped as an identity.
    // Channel 2 is fed 0 below, so the difference never shows in the results.
    t.SetMatrix(cLUT::StageMatrix, m, nullptr); // forces the general routine
    t.Flags |= cLUT::StageLabV2ToV4Input;
    t.UpdateEvaluator();
    // The two encodings differ by the factor 257/256: 0x8000 becomes 0x8080 and 0xFF00 becomes
    // 0xFFFF. Larger inputs are clamped to 0xFFFF, as the next line checks.
    EXPECT_EQ(eval(t, {0xFF00, 0x8000, 0}), (std::vector<uint16_t>{0xFFFF, 0x8080, 0}));
    EXPECT_EQ(eval(t, {0xFFFF, 0, 0})[0], 0xFFFF);
    t.Flags = cLUT::StageMatrix | cLUT::StageLabV4ToV2Output;
    t.UpdateEvaluator();
    EXPECT_EQ(eval(t, {0x8080, 0xFFFF, 0}), (std::vector<uint16_t>{0x8000, 0xFF00, 0}));
}

TEST(cLUT, SetMatrixIdentityTolerance)
{
    cLUT t;
    t.SetCLUT(0, 3, 3, false);
    int32_t m[9] = {65536, 0, 0, 0, 65536, 0, 0, 0, 65536};
    // A deviation of 6 in 65536 still counts as identity and switches the stage off, while 7 keeps
    // it. The limit thus lies near 0.0001.
    m[5] = 6;
    t.SetMatrix(cLUT::StageMatrix, m, nullptr);
    EXPECT_FALSE(t.Flags & cLUT::StageMatrix);
    m[5] = 7;
    t.SetMatrix(cLUT::StageMatrix, m, nullptr);
    EXPECT_TRUE(t.Flags & cLUT::StageMatrix);
    t.SetMatrix(cLUT::StageMatrix, kUnit, nullptr);
    EXPECT_FALSE(t.Flags & cLUT::StageMatrix);
    EXPECT_EQ(t.Matrix[5], 0);

    const int32_t offset[3] = {0, 0, 1};
    // An identity matrix with a nonzero offset still changes values, so here the stage stays on.
    t.SetMatrix(cLUT::StageInputMatrix, kUnit, offset);
    EXPECT_TRUE(t.Flags & cLUT::StageInputMatrix);
    t.SetMatrix(cLUT::StageOutputMatrix, m, offset);
    EXPECT_EQ(t.OutputOffset[2], 1);
    EXPECT_EQ(t.InputOffset[2], 1);
    const int32_t other[3] = {5, 6, 7};
    t.SetMatrix(cLUT::StageOutputMatrix, m, other);
    EXPECT_EQ(t.OutputOffset[0], 5);
    EXPECT_EQ(t.InputOffset[0], 0);
    const uint32_t before = t.Flags;
    // 0x0002 names no matrix stage, so the call changes no flag.
    t.SetMatrix(0x0002, m, other);
    EXPECT_EQ(t.Flags, before);
}

TEST(cLUT, MatrixStages)
{
    cLUT t;
    t.SetCLUT(0, 3, 3, false);
    const int32_t zero[3] = {0, 0, 0};
    // Identity with an offset of exactly zero is dropped; an identity matrix stage forced on
    // through Flags returns every input unchanged.
    t.Flags = cLUT::StageInputMatrix;
    t.UpdateEvaluator();
    for (uint32_t v = 0; v <= 65535; v += 13) {
        const auto out = eval(t, {uint16_t(v), uint16_t(65535 - v), uint16_t(v / 3)});
        ASSERT_EQ(out, (std::vector<uint16_t>{uint16_t(v), uint16_t(65535 - v), uint16_t(v / 3)}));
    }
    // Lab shift: channels 1 and 2 enter reduced by 128, floored at 0.
    t.SetMatrix(cLUT::StageInputMatrix, kUnit, zero);
    t.Flags = cLUT::StageMatrix;
    t.MatrixLabShift = 1;
    t.UpdateEvaluator();
    EXPECT_EQ(eval(t, {100, 100, 1128}), (std::vector<uint16_t>{100, 0, 1000}));
    // Offsets and clamping; a huge matrix saturates instead of overflowing.
    const int32_t big[9] = {INT32_MAX, INT32_MAX, INT32_MAX, 0, 0, 0, -65536, 0, 0};
    const int32_t off[3] = {0, 2, 0};
    t.MatrixLabShift = 0;
    t.SetMatrix(cLUT::StageMatrix, kUnit, nullptr);
    t.SetMatrix(cLUT::StageOutputMatrix, big, off);
    // Offsets are in output units, not 16.16: row 1 is all zeros and gives just its offset 2. Row
    // 0 overflows and is clamped to 65535, and row 2 comes to -65535 and is clamped to 0.
    EXPECT_EQ(eval(t, {65535, 65535, 65535}), (std::vector<uint16_t>{65535, 2, 0}));
}

TEST(cLUT, GrowingTableKeepsEntries)
{
    cLUT t(2, 1, 1, false);
    ASSERT_TRUE(t.IsValid());
    t.Table = {100, 200};
    // Growing the grid does not resample it: old entries keep their index and new ones are 0.
    t.SetCLUT(3, 1, 1, false);
    EXPECT_EQ(t.Table, (std::vector<uint16_t>{100, 200, 0}));
    t.SetCLUT(0, 1, 1, false);
    EXPECT_TRUE(t.Table.empty());
    EXPECT_FALSE(t.Flags & cLUT::StageCLUT);
    EXPECT_TRUE(t.IsValid()); // copy routine
}

TEST(cLUT, InvalidGridsAndCounts)
{
    // One grid point, two inputs, nine inputs: invalid, and evaluation writes zeros.
    cLUT one(1, 3, 3, true);
    EXPECT_FALSE(one.IsValid());
    EXPECT_EQ(eval(one, {65535, 65535, 65535}), (std::vector<uint16_t>{0, 0, 0}));
    EXPECT_FALSE(cLUT(17, 2, 3, false).IsValid());
    EXPECT_FALSE(cLUT(2, 9, 3, false).IsValid());
    // A table of 2^31 entries or more is refused before anything changes.
    cLUT t(2, 3, 3, false);
    // The exception has to come before any member changes, because the table is expected to keep
    // its 2^3 * 3 = 24 entries and stay valid.
    EXPECT_THROW(t.SetCLUT(65535, 3, 3, false), std::length_error);
    EXPECT_THROW(t.SetCLUT(2, 17, 3, false), std::length_error);
    EXPECT_THROW(t.SetCLUT(2, 3, 17, false), std::length_error);
    EXPECT_EQ(t.Table.size(), 24u);
    EXPECT_TRUE(t.IsValid());
    // A table whose samples do not match its parameters is not evaluated.
    t.Table.pop_back();
    t.UpdateEvaluator();
    EXPECT_FALSE(t.IsValid());
}

TEST(cLUT, CurveSetsEvaluatePerCurve)
{
    cLUT t(2, 3, 3, false);
    fill(t, [](const uint16_t* in, uint16_t* out) { std::copy(in, in + 3, out); });
    // Three curves with different sample counts: each must use its own length.
    const cCurve curves[3] = {tabulated({0, 65535}), tabulated({0, 0, 65535}),
                              tabulated({65535, 0, 0, 0, 0})};
    t.SetCurves(1, curves);
    EXPECT_EQ(t.PreLinearization.Entries, 2u);
    EXPECT_EQ(t.PreLinearization.Domain, 1u);
    ASSERT_TRUE(t.IsValid());
    // Channel 2 tells the lengths apart: 0x4000 is a quarter of the range, which is index 1 of its
    // five samples and gives 0. Read as a curve of two samples, like channel 0, it would give
    // about 49151.
    const auto out = eval(t, {0x8000, 0x8000, 0x4000});
    EXPECT_NEAR(out[0], 0x8000, 1);
    EXPECT_NEAR(out[1], 0, 1);
    EXPECT_NEAR(out[2], 0, 1);
    EXPECT_EQ(eval(t, {0, 0, 0})[2], 65535);
    // A curve of one sample makes the table invalid.
    const cCurve bad[3] = {tabulated({0, 65535}), tabulated({7}), tabulated({0, 65535})};
    t.SetCurves(1, bad);
    EXPECT_FALSE(t.IsValid());
    EXPECT_EQ(t.SetCurves(9, curves).Flags, t.Flags);
}

TEST(cLUT, GeneralRoutineOrder)
{
    // Pre-linearization (invert), CLUT (identity), output M curves (half), post (invert).
    cLUT t(2, 3, 3, true);
    fill(t, [](const uint16_t* in, uint16_t* out) { std::copy(in, in + 3, out); });
    const cCurve inv[3] = {tabulated({65535, 0}), tabulated({65535, 0}), tabulated({65535, 0})};
    // Halving makes the order visible. For input 0 the value after the CLUT is 65535; halving and
    // then inverting gives 32767, while inverting first would give 0.
    const cCurve half[3] = {tabulated({0, 32768}), tabulated({0, 32768}), tabulated({0, 32768})};
    t.SetCurves(1, inv).SetCurves(4, half).SetCurves(2, inv);
    ASSERT_TRUE(t.IsValid());
    const auto out = eval(t, {0, 65535, 16384});
    // 0 -> 65535 -> 65535 -> 32768 -> 32767; 65535 -> 0 -> 0 -> 0 -> 65535;
    // 16384 -> 49151 -> 49152 (the tetrahedral division by 0xFFFF) -> 24577 -> 40958
    EXPECT_EQ(out, (std::vector<uint16_t>{32767, 65535, 40958}));
    // Pre-linearization and CLUT alone: the unrolled routine gives the same values.
    cLUT p(2, 3, 3, true);
    fill(p, [](const uint16_t* in, uint16_t* out) { std::copy(in, in + 3, out); });
    p.SetCurves(1, inv);
    EXPECT_EQ(p.Flags, 0x0006u);
    EXPECT_EQ(eval(p, {0, 65535, 16384}), (std::vector<uint16_t>{65535, 0, 49152}));
}

TEST(cLUT, TetrahedralSwitch)
{
    cLUT t(3, 3, 1, false);
    fill(t, [](const uint16_t* in, uint16_t* out) { out[0] = uint16_t(uint32_t(in[0]) * in[1] / 65535); });
    // A product is not linear inside a cell, so the two methods disagree between nodes. Here the
    // trilinear result is about 12288, the mean of four corners, and the tetrahedral one about
    // 16384, halfway along the cell's diagonal.
    const auto trilinear = eval(t, {0xC000, 0x4000, 0x8000});
    t.SetTetrahedral(true);
    EXPECT_TRUE(t.ClutParams.tetrahedral);
    EXPECT_EQ(t.Interpolate, &TetrahedralInterp);
    EXPECT_NE(eval(t, {0xC000, 0x4000, 0x8000}), trilinear);
}

TEST(cLUTSampling, NodeOrder)
{
    cLUT t(2, 3, 3, false);
    std::vector<std::vector<uint16_t>> seen;
    t.SampleCLUT(
        [](const uint16_t* in, uint16_t*, void* cargo) {
            static_cast<std::vector<std::vector<uint16_t>>*>(cargo)->push_back({in[0], in[1], in[2]});
            return 1;
        },
        &seen, 0);
    // The last input varies fastest. That is also the order of the table, so node (i, j, k) starts
    // at ((i * grid + j) * grid + k) * outputs.
    const std::vector<std::vector<uint16_t>> expected = {
        {0, 0, 0},     {0, 0, 65535},     {0, 65535, 0},     {0, 65535, 65535},
        {65535, 0, 0}, {65535, 0, 65535}, {65535, 65535, 0}, {65535, 65535, 65535}};
    EXPECT_EQ(seen, expected);

    cLUT g(33, 1, 1, false);
    std::vector<uint16_t> inputs;
    g.SampleCLUT(
        [](const uint16_t* in, uint16_t*, void* cargo) {
            static_cast<std::vector<uint16_t>*>(cargo)->push_back(in[0]);
            return 1;
        },
        &inputs, 0);
    ASSERT_EQ(inputs.size(), 33u);
    // Node 16 of 33 lies at 16 * 65535 / 32 = 32767.5 and is rounded up.
    EXPECT_EQ(inputs[16], 32768);
}

TEST(cLUTSampling, StopAndInspect)
{
    cLUT t(2, 3, 3, false);
    auto writeAll = [](const uint16_t*, uint16_t* out, void*) {
        out[0] = out[1] = out[2] = 777;
        return 1;
    };
    // Returning 0 ends the walk and makes SampleCLUT return false. What the sampler wrote in that
    // last call is dropped, so the 5 never reaches the table.
    EXPECT_FALSE(t.SampleCLUT(
        [](const uint16_t*, uint16_t* out, void*) {
            out[0] = 5;
            return 0;
        },
        nullptr, 0));
    EXPECT_EQ(t.Table[0], 0);
    // The sampler runs and the walk succeeds, but its outputs are not stored.
    EXPECT_TRUE(t.SampleCLUT(writeAll, nullptr, cLUT::SampleInspectOnly));
    EXPECT_EQ(t.Table[0], 0);
    EXPECT_TRUE(t.SampleCLUT(writeAll, nullptr, 0));
    EXPECT_EQ(t.Table[23], 777);
    // A single grid point cannot be placed: refused, never a division by zero.
    cLUT one(1, 3, 3, false);
    EXPECT_FALSE(one.SampleCLUT(writeAll, nullptr, 0));
}

TEST(cLUTSampling, GridsWithoutInputsOrOutputsAreRefusedWithoutAWalk)
{
    // With no outputs the table is empty whatever the grid, so nothing bounds the node count: a
    // 36-point grid on 7 inputs would be walked over 36^7 nodes.
    const struct {
        uint32_t grid, inputs, outputs;
    } shapes[] = {{36, 7, 0}, {2, 3, 0}, {3, 0, 3}, {2, 0, 0}};
    for (const auto& s : shapes) {
        cLUT t(s.grid, s.inputs, s.outputs, false);
        EXPECT_FALSE(t.IsValid()) << s.grid << " " << s.inputs << " " << s.outputs;
        int calls = 0;
        // The sampler stops at its first call, so that a walk shows as one call, not a hang.
        EXPECT_FALSE(t.SampleCLUT(
            [](const uint16_t*, uint16_t*, void* cargo) {
                ++*static_cast<int*>(cargo);
                return 0;
            },
            &calls, 0));
        EXPECT_EQ(calls, 0) << s.grid << " " << s.inputs << " " << s.outputs;
        uint16_t in[kMaxLUTChannels] = {}, out[kMaxLUTChannels];
        // The 9s show that the zeros checked below were written by Eval and were not there before.
        std::fill(out, out + kMaxLUTChannels, uint16_t(9));
        t.Eval(in, out);
        for (uint32_t o = 0; o < s.outputs; ++o)
            EXPECT_EQ(out[o], 0);
    }
}

TEST(cLUTSampling, ThroughLinearizationCurves)
{
    cLUT t(2, 1, 1, false);
    const cCurve pre[1] = {tabulated({0, 0, 65535})}; // maps 0..32768 to 0, then up
    const cCurve post[1] = {tabulated({65535, 0})};
    t.SetCurves(1, pre).SetCurves(2, post);
    t.Table = {1000, 2000};
    std::vector<uint16_t> shown;
    t.SampleCLUT(
        [](const uint16_t* in, uint16_t* out, void* cargo) {
            auto* v = static_cast<std::vector<uint16_t>*>(cargo);
            v->push_back(in[0]);
            v->push_back(out[0]);
            out[0] = 60000;
            return 1;
        },
        &shown, cLUT::SampleThroughPreLinearization | cLUT::SampleThroughPostLinearization);
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0], 0);
    EXPECT_NEAR(shown[2], 65535, 1);
    // The sampler sees the stored entry as it leaves the post curve: 1000 is shown as 64535. What
    // it returns goes back through the reverse of that curve, so 60000 is stored as 65535 - 60000
    // = 5535.
    EXPECT_EQ(shown[1], 65535 - 1000);
    EXPECT_EQ(shown[3], 65535 - 2000);
    EXPECT_NEAR(t.Table[0], 5535, 1);
}

TEST(cLUTSampling, Patch)
{
    cLUT t(17, 3, 3, false);
    const uint16_t values[3] = {11, 22, 33};
    // Only an exact node is patched. Node 8 of 17 lies at 8 * 65535 / 16 = 32767.5, so 32768 falls
    // just beside it and the call writes nothing.
    const uint16_t between[3] = {0, 32768, 65535};
    t.PatchLUT(between, values, 3, 3);
    EXPECT_TRUE(std::all_of(t.Table.begin(), t.Table.end(), [](uint16_t v) { return v == 0; }));
    const uint16_t node[3] = {0, 0, 65535};
    t.PatchLUT(node, values, 5, 3); // count beyond the outputs is cut
    EXPECT_EQ(t.Table[16 * 3], 11);
    EXPECT_EQ(t.Table[16 * 3 + 2], 33);
    EXPECT_EQ(t.Table[16 * 3 + 3], 0);
    t.PatchLUT(node, values, 3, 2); // unsupported channel count
    const uint16_t last[3] = {65535, 65535, 65535};
    t.PatchLUT(last, values, 3, 3);
    EXPECT_EQ(t.Table.back(), 33);
    cLUT curved(17, 3, 3, false);
    const cCurve c[3] = {tabulated({0, 65535}), tabulated({0, 65535}), tabulated({0, 65535})};
    curved.SetCurves(1, c);
    // With a curve stage present nothing is patched, even though these curves change no value.
    curved.PatchLUT(node, values, 3, 3);
    EXPECT_EQ(curved.Table[16 * 3], 0);
}

TEST(cLUTSampling, EvalReverse)
{
    // A device-to-Lab table: L from input 0, a and b from inputs 1 and 2 around 0x8000.
    cLUT t(9, 3, 3, true);
    fill(t, [](const uint16_t* in, uint16_t* out) {
        out[0] = uint16_t(uint32_t(in[0]) * 0xFF00 / 65535);
        out[1] = uint16_t(0x4000 + in[1] / 2);
        out[2] = uint16_t(0x4000 + in[2] / 2);
    });
    // An exact start: error 0 at the hint.
    const uint16_t hint[4] = {32768, 16384, 49152, 1};
    uint16_t target[4];
    t.Eval(hint, target);
    // Eval wrote only three words, so the fourth has to be set before the target is passed on.
    target[3] = 0;
    uint16_t result[4] = {};
    EXPECT_EQ(t.EvalReverse(target, result, hint), 0.0f);
    EXPECT_EQ(result[0], 32768);
    EXPECT_EQ(result[1], 16384);
    EXPECT_EQ(result[2], 49152);
    // From the default start the search converges near the answer.
    const uint16_t ignored[4] = {1, 2, 3, 0};
    const float e = t.EvalReverse(target, result, ignored);
    EXPECT_LT(e, 0.05f);
    EXPECT_NEAR(result[0], 32768, 40);
    EXPECT_NEAR(result[1], 16384, 40);

    // Four inputs with the fourth held at the target's fourth value.
    cLUT k(5, 4, 3, false);
    fill(k, [](const uint16_t* in, uint16_t* out) {
        out[0] = uint16_t((65535 - in[3]) / 2 + in[0] / 4);
        out[1] = uint16_t(0x4000 + in[1] / 2);
        out[2] = uint16_t(0x4000 + in[2] / 2);
    });
    // The fourth word is an input to hold, not an output to reach. With it fixed at 10000, inputs
    // 1 and 2 have their answers near 27232 and 47232.
    const uint16_t kt[4] = {40000, 30000, 40000, 10000}; // reachable: L needs input 0 near 48932
    EXPECT_LT(k.EvalReverse(kt, result, ignored), 0.05f);
    EXPECT_EQ(result[3], 10000);

    cLUT invalid;
    result[0] = 4242;
    // An invalid table also returns 0 and leaves the result untouched, so the return value alone
    // does not tell an exact match from a search that never ran.
    EXPECT_EQ(invalid.EvalReverse(kt, result, hint), 0.0f);
    EXPECT_EQ(result[0], 4242);
}

namespace {

// Every 8-bit triple of a random sweep plus the grays through the table's 8-bit axes, against
// Eval on the words v * 257.
int eightBitMismatches(const cLUT& t, const sEightBitAxes& axes)
{
    std::vector<std::array<int, 3>> inputs;
    for (int v = 0; v < 256; ++v)
        inputs.push_back({v, v, v});
    uint32_t seed = 17;
    for (int i = 0; i < 50000; ++i) {
        // The fixed seed gives the same triples on each run, and the unsigned product wraps by
        // definition. The lowest 8 bits are left out because they repeat after a short period in
        // such a generator.
        seed = seed * 1664525u + 1013904223u;
        inputs.push_back({int(seed >> 24), int(seed >> 16 & 255), int(seed >> 8 & 255)});
    }
    int mismatches = 0;
    for (const auto& rgb : inputs) {
        const uint8_t in8[3] = {uint8_t(rgb[0]), uint8_t(rgb[1]), uint8_t(rgb[2])};
        uint16_t got[16] = {};
        TetrahedralInterp8<0>(axes, t.Table.data(), int32_t(t.OutputChannels), in8, got);
        const auto want = eval(t, {uint16_t(rgb[0] * 257), uint16_t(rgb[1] * 257), uint16_t(rgb[2] * 257)});
        mismatches += !std::equal(want.begin(), want.end(), got);
    }
    return mismatches;
}

} // namespace

TEST(cLUT, EightBitAxesFollowThePreLinearizationCurves)
{
    cLUT t(9, 3, 4, true);
    fill(t, [](const uint16_t* in, uint16_t* out) {
        out[0] = uint16_t(uint32_t(in[0]) * in[1] / 65535);
        out[1] = uint16_t(65535 - in[2]);
        out[2] = uint16_t((uint32_t(in[0]) + in[1] + in[2]) / 3);
        // The XOR makes neighbouring nodes jump, so a wrong cell or weight shows up as a mismatch.
        out[3] = uint16_t(in[1] ^ 0x5555);
    });
    sEightBitAxes axes;
    ASSERT_TRUE(t.EightBitAxes(axes));
    EXPECT_EQ(eightBitMismatches(t, axes), 0);
    // Curves of their own lengths, one falling: each channel through its own.
    std::vector<uint16_t> gamma(256), fall(37);
    for (size_t i = 0; i < gamma.size(); ++i)
        gamma[i] = uint16_t(std::lround(65535.0 * std::pow(double(i) / 255.0, 2.2)));
    for (size_t i = 0; i < fall.size(); ++i)
        fall[i] = uint16_t(65535 - i * 65535 / 36);
    const cCurve curves[3] = {tabulated(gamma), tabulated({0, 20000, 65535}), tabulated(fall)};
    t.SetCurves(1, curves);
    ASSERT_EQ(t.Flags, uint32_t(cLUT::StagePreLinearization | cLUT::StageCLUT));
    // TetrahedralInterp8 gets the axes and the table but no curves, so the curves have to be part
    // of the axes, which are therefore built again after SetCurves.
    ASSERT_TRUE(t.EightBitAxes(axes));
    EXPECT_EQ(eightBitMismatches(t, axes), 0);
}

TEST(cLUT, EightBitAxesRefuseOtherTables)
{
    sEightBitAxes axes;
    cLUT trilinear(9, 3, 3, false);
    EXPECT_FALSE(trilinear.EightBitAxes(axes));
    cLUT four(5, 4, 3, true);
    EXPECT_FALSE(four.EightBitAxes(axes));
    cLUT withPost(9, 3, 3, true);
    const cCurve inv[3] = {tabulated({65535, 0}), tabulated({65535, 0}), tabulated({65535, 0})};
    // The 8-bit path writes interpolated table values directly as output, so a later stage such as
    // these post curves would be skipped.
    withPost.SetCurves(2, inv);
    EXPECT_FALSE(withPost.EightBitAxes(axes));
    cLUT withMatrix(9, 3, 3, true);
    const int32_t half[9] = {32768, 0, 0, 0, 32768, 0, 0, 0, 32768};
    withMatrix.SetMatrix(cLUT::StageMatrix, half, nullptr);
    EXPECT_FALSE(withMatrix.EightBitAxes(axes));
    cLUT broken(9, 3, 3, true);
    // 10 entries instead of 9^3 * 3 = 2187.
    broken.Table.resize(10);
    broken.UpdateEvaluator();
    ASSERT_FALSE(broken.IsValid());
    EXPECT_FALSE(broken.EightBitAxes(axes));
    EXPECT_FALSE(cLUT().EightBitAxes(axes));
}
