/*
 * Exercises grid interpolation for one and for three to eight inputs, the choice of kernel, and
 * the 8-bit tetrahedral path. SetRestorationParams describes a grid, a vector is filled to that
 * size, and a kernel's words are compared with values computed here. For three inputs,
 * referenceValue works in double precision and allows a tolerance, while tetraRef and trilinearRef
 * repeat the integer arithmetic and demand equal words. The 8-bit path is held to the 16-bit
 * tetrahedral kernel instead. Engines have fixed seeds and are shared by reference, so the order
 * of draws within a test shapes its data.
 */
#include "colour/Restoration.h"
#include "colour/SampleConverters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <vector>

using namespace Zenfa::CMM;
using Zenfa::DataStorage::Detail::labFromInternal;
using Zenfa::DataStorage::Detail::plainFromInternal;

namespace {

// Allocates exactly outputs x samples^inputs words, for example 3 x 33^3 = 107811 for 33 points,
// three inputs and three outputs, so a read past the last node leaves the vector. The grid uses up
// draws from the caller's engine, which changes the probe inputs drawn after it.
std::vector<uint16_t> randomGrid(const sRestorationParams& p, std::mt19937& rng)
{
    size_t size = size_t(p.outputs);
    for (int i = 0; i < p.inputs; ++i)
        size *= size_t(p.samples);
    std::vector<uint16_t> g(size);
    std::uniform_int_distribution<int> d(0, 65535);
    for (auto& v : g)
        v = uint16_t(d(rng));
    return g;
}

// The interpolated value in double precision: multilinear over the cell for trilinear, the
// Freudenthal simplex for tetrahedral.
double referenceValue(const sRestorationParams& p, const std::vector<uint16_t>& grid, const uint16_t* in,
                      int o, bool tetrahedral)
{
    int node[3];
    double frac[3];
    for (int i = 0; i < 3; ++i) {
        const double pos = in[i] * double(p.domain) / 65535.0;
        // The cell index stops at domain - 1, so full input lies at the far end of the last cell
        // and the upper corner stays inside the grid. With domain 32 and input 65535, pos is 32,
        // the node 31 and the fraction 1; position() describes the same point as node 32 with
        // fraction 0.
        node[i] = std::min(int(pos), p.domain - 1);
        frac[i] = pos - node[i];
    }
    // Input 0 goes with the largest stride and input 2 with the smallest, so the last input varies
    // fastest in the grid; o then picks the output within the node.
    auto at = [&](int dx, int dy, int dz) {
        return double(grid[size_t(node[0] + dx) * p.stride[2] + size_t(node[1] + dy) * p.stride[1] +
                           size_t(node[2] + dz) * p.stride[0] + o]);
    };
    if (!tetrahedral) {
        double v = 0;
        // Bits 2, 1 and 0 of c say whether a corner lies on the upper side for inputs 0, 1 and 2.
        // For c = 5 the corner is (1,0,1) and its weight is frac[0] x (1 - frac[1]) x frac[2].
        for (int c = 0; c < 8; ++c) {
            const int dx = c >> 2 & 1, dy = c >> 1 & 1, dz = c & 1;
            v += at(dx, dy, dz) * (dx ? frac[0] : 1 - frac[0]) * (dy ? frac[1] : 1 - frac[1]) *
                 (dz ? frac[2] : 1 - frac[2]);
        }
        return v;
    }
    int order[3] = {0, 1, 2};
    // Orders the axes by falling fraction. Stability keeps tied axes in input order, which is the
    // preference of the >= chain in tetraRef. Fractions 0.2, 0.7 and 0.5 give the order 1, 2, 0.
    std::stable_sort(order, order + 3, [&](int a, int b) { return frac[a] > frac[b]; });
    int corner[3] = {0, 0, 0};
    double v = at(0, 0, 0), prev = v;
    // Walks from the lower corner to (1,1,1), raising one axis per step, so four nodes contribute.
    // Each change is weighted by the fraction of the axis just raised.
    for (int k = 0; k < 3; ++k) {
        corner[order[k]] = 1;
        const double next = at(corner[0], corner[1], corner[2]);
        v += (next - prev) * frac[order[k]];
        prev = next;
    }
    return v;
}

// The integer formulas of the kernels, written out in 64 bits.
int64_t lerpRef(int64_t r, int64_t lo, int64_t hi)
{
    // 0x8000 adds half a unit, and the shift then rounds down for negative products as well. From
    // 100 to 0 with r = 0x8001 it computes (-3276900 + 32768) >> 16 = -50, so the result is 50.
    return lo + (((hi - lo) * r + 0x8000) >> 16);
}
void position(const sRestorationParams& p, uint16_t v, int64_t& node, int64_t& r)
{
    const int64_t a = int64_t(v) * p.domain;
    // Converts a / 65535 to 16.16 fixed point, since a x 65536 / 65535 equals a plus a / 65535,
    // here rounded. Input 0xFFFF gives exactly domain x 65536, the last node with fraction 0.
    // Input 0x8000 on domain 1 gives f = 32769, so node 0 and r = 0x8001.
    const int64_t f = a + (a + 0x7FFF) / 0xFFFF;
    node = f >> 16;
    r = f & 0xFFFF;
}

// Gives the exact word expected of TetrahedralInterp: the base corner plus three edge steps,
// summed at full width and rounded once at the end.
uint16_t tetraRef(const sRestorationParams& p, const std::vector<uint16_t>& g, const uint16_t* in, int o)
{
    int64_t n[3], r[3], up[3];
    for (int i = 0; i < 3; ++i) {
        position(p, in[i], n[i], r[i]);
        // Full input already sits on the last node, so that node stands in for its own upper
        // neighbour; adding one would index outside the grid. The fraction is 0 there, so the
        // repeated node adds nothing.
        up[i] = in[i] == 0xFFFF ? n[i] : n[i] + 1;
    }
    auto at = [&](bool x, bool y, bool z) {
        return int64_t(g[size_t((x ? up[0] : n[0]) * p.stride[2] + (y ? up[1] : n[1]) * p.stride[1] +
                                (z ? up[2] : n[2]) * p.stride[0] + o)]);
    };
    const int64_t rx = r[0], ry = r[1], rz = r[2], c0 = at(0, 0, 0);
    int64_t cx, cy, cz;
    // The branches cover the six orders of the fractions, and as the comparisons include equality,
    // the first match settles ties. Each coefficient is the change along one edge of the walk, so
    // its subtraction depends on the axes already raised: for rx >= ry >= rz the corners are
    // (0,0,0), (1,0,0), (1,1,0), (1,1,1).
    if (rx >= ry && ry >= rz)
        cx = at(1, 0, 0) - c0, cy = at(1, 1, 0) - at(1, 0, 0), cz = at(1, 1, 1) - at(1, 1, 0);
    else if (rx >= rz && rz >= ry)
        cx = at(1, 0, 0) - c0, cz = at(1, 0, 1) - at(1, 0, 0), cy = at(1, 1, 1) - at(1, 0, 1);
    else if (rz >= rx && rx >= ry)
        cz = at(0, 0, 1) - c0, cx = at(1, 0, 1) - at(0, 0, 1), cy = at(1, 1, 1) - at(1, 0, 1);
    else if (ry >= rx && rx >= rz)
        cy = at(0, 1, 0) - c0, cx = at(1, 1, 0) - at(0, 1, 0), cz = at(1, 1, 1) - at(1, 1, 0);
    else if (ry >= rz && rz >= rx)
        cy = at(0, 1, 0) - c0, cz = at(0, 1, 1) - at(0, 1, 0), cx = at(1, 1, 1) - at(0, 1, 1);
    else
        cz = at(0, 0, 1) - c0, cy = at(0, 1, 1) - at(0, 0, 1), cx = at(1, 1, 1) - at(0, 1, 1);
    const int64_t rest = cx * rx + cy * ry + cz * rz;
    // Integer division truncates toward zero, so for a negative sum this can differ from adding
    // half and shifting. Swapping one form for the other would change words and break the equality
    // tests.
    return uint16_t(c0 + (rest + 0x7FFF) / 0xFFFF);
}

// Seven lerps: four along input 0, two along input 1, one along input 2. Each result is rounded to
// a whole number before the next step uses it, so another axis order could change the last unit
// and fail the exact comparison.
uint16_t trilinearRef(const sRestorationParams& p, const std::vector<uint16_t>& g, const uint16_t* in, int o)
{
    int64_t n[3], r[3], up[3];
    for (int i = 0; i < 3; ++i) {
        position(p, in[i], n[i], r[i]);
        up[i] = in[i] == 0xFFFF ? n[i] : n[i] + 1;
    }
    auto at = [&](bool x, bool y, bool z) {
        return int64_t(g[size_t((x ? up[0] : n[0]) * p.stride[2] + (y ? up[1] : n[1]) * p.stride[1] +
                                (z ? up[2] : n[2]) * p.stride[0] + o)]);
    };
    const int64_t x00 = lerpRef(r[0], at(0, 0, 0), at(1, 0, 0)),
                  x01 = lerpRef(r[0], at(0, 0, 1), at(1, 0, 1));
    const int64_t x10 = lerpRef(r[0], at(0, 1, 0), at(1, 1, 0)),
                  x11 = lerpRef(r[0], at(0, 1, 1), at(1, 1, 1));
    return uint16_t(lerpRef(r[2], lerpRef(r[1], x00, x10), lerpRef(r[1], x01, x11)));
}

std::vector<std::array<uint16_t, 3>> probeInputs(std::mt19937& rng, int count)
{
    // The fixed probes cover both ends of every axis, a mix of ends and middle, and values one or
    // two units from an end. Random draws would seldom hit 0xFFFF, where there is no upper
    // neighbour. The result holds count + 4 inputs.
    std::vector<std::array<uint16_t, 3>> v = {
        {0, 0, 0}, {65535, 65535, 65535}, {65535, 0, 32768}, {1, 65534, 2}};
    std::uniform_int_distribution<int> d(0, 65535);
    for (int i = 0; i < count; ++i)
        v.push_back({uint16_t(d(rng)), uint16_t(d(rng)), uint16_t(d(rng))});
    return v;
}

} // namespace

TEST(Restoration, ParametersAndSelection)
{
    sRestorationParams p;
    // Strides count words and grow from the last input to the first: 3 outputs, 3 x 33 = 99, 99 x
    // 33 = 3267. The flag matters to the selection for three inputs, as the two checks on the same
    // grid show.
    SetRestorationParams(p, 33, 3, 3, true);
    EXPECT_EQ(p.domain, 32);
    EXPECT_EQ(p.stride[0], 3);
    EXPECT_EQ(p.stride[1], 99);
    EXPECT_EQ(p.stride[2], 3267);
    EXPECT_EQ(SelectRestoration(p), &TetrahedralInterp);
    p.tetrahedral = false;
    EXPECT_EQ(SelectRestoration(p), &TrilinearInterp);

    struct Case {
        int samples, inputs, outputs;
        RestorationFn expected;
    } cases[] = {
        {17, 1, 3, EvalOneInput}, {9, 4, 3, EvalFourInputs},  {5, 5, 3, EvalFiveInputs},
        {5, 6, 1, EvalSixInputs}, {3, 7, 2, EvalSevenInputs}, {3, 8, 4, EvalEightInputs},
        {17, 2, 3, nullptr},      {3, 9, 3, nullptr},         {17, 0, 3, nullptr},
        {1, 3, 3, nullptr},       {0, 3, 3, nullptr},         {17, 3, 0, nullptr},
        {3, 4, 129, nullptr},     {255, 8, 16, nullptr}, // a grid beyond 32-bit addressing
    };
    for (const auto& c : cases) {
        SetRestorationParams(p, c.samples, c.inputs, c.outputs, false);
        EXPECT_EQ(SelectRestoration(p), c.expected) << c.samples << " " << c.inputs << " " << c.outputs;
    }
}

TEST(Restoration, OneInputNodesAndHalfway)
{
    sRestorationParams p;
    // Two points make a single cell, so 0x8000 lands at r = 0x8001, just past the middle. The grid
    // falls from 100 to 0, which makes the step negative.
    SetRestorationParams(p, 2, 1, 1, false);
    const uint16_t grid[2] = {100, 0};
    uint16_t in = 0x8000, out = 0;
    EvalOneInput(p, &in, &out, grid);
    EXPECT_EQ(out, 50);
    in = 0xFFFF;
    EvalOneInput(p, &in, &out, grid);
    EXPECT_EQ(out, 0);
    // The last node at 0xFFFF never reads a neighbour past the grid (ASan checks the read).
    std::vector<uint16_t> exact(17 * 2);
    for (size_t i = 0; i < exact.size(); ++i)
        exact[i] = uint16_t(i * 1000);
    // The input is still 0xFFFF. On 17 points that is node 16, whose two words are the last of the
    // vector, at indices 32 and 33.
    SetRestorationParams(p, 17, 1, 2, false);
    uint16_t two[2];
    EvalOneInput(p, &in, two, exact.data());
    EXPECT_EQ(two[0], 32000);
    EXPECT_EQ(two[1], 33000);
}

TEST(Restoration, LargeOneInputDomainDoesNotOverflow)
{
    // 40000 nodes: v x domain exceeds 32 bits signed for most inputs.
    sRestorationParams p;
    // The largest product, 65535 x 39999 = 2621334465, fits 32 bits unsigned but not signed. The
    // signed limit is passed from v = 53689 on, so the last three probes lie beyond it and 1 and
    // 40000 below it.
    SetRestorationParams(p, 40000, 1, 1, false);
    std::vector<uint16_t> grid(40000);
    // The grid is a ramp from 0 to 65535, so interpolation has to return its own input, give or
    // take the rounding of nodes and result.
    for (size_t i = 0; i < grid.size(); ++i)
        grid[i] = uint16_t(std::lround(i * 65535.0 / 39999));
    for (uint32_t v : {1u, 40000u, 54321u, 65534u, 65535u}) {
        const uint16_t in = uint16_t(v);
        uint16_t out;
        EvalOneInput(p, &in, &out, grid.data());
        EXPECT_NEAR(out, v, 1) << v;
    }
}

TEST(Restoration, ThreeInputKernelsAgainstDoubleReference)
{
    std::mt19937 rng(7);
    for (int samples : {2, 5, 17, 33}) {
        sRestorationParams p;
        // Both kernels are called directly, so the flag passed here does not choose between them.
        // The tolerance against double precision shows that the right function is interpolated;
        // the equality with the integer references then pins its rounding.
        SetRestorationParams(p, samples, 3, 3, false);
        const auto grid = randomGrid(p, rng);
        for (const auto& in : probeInputs(rng, 300)) {
            uint16_t tri[3], tet[3];
            TrilinearInterp(p, in.data(), tri, grid.data());
            TetrahedralInterp(p, in.data(), tet, grid.data());
            for (int o = 0; o < 3; ++o) {
                // Trilinear rounds at each of its three steps; tetrahedral rounds once but weighs
                // its 1/65536 fractions by 1/65535, which on random grids of full-range steps
                // adds up to about one more unit.
                EXPECT_NEAR(tri[o], referenceValue(p, grid, in.data(), o, false), 3.0) << samples;
                EXPECT_NEAR(tet[o], referenceValue(p, grid, in.data(), o, true), 2.5) << samples;
                EXPECT_EQ(tri[o], trilinearRef(p, grid, in.data(), o));
                EXPECT_EQ(tet[o], tetraRef(p, grid, in.data(), o));
            }
        }
    }
}

TEST(Restoration, TetrahedralTieTakesFirstWalk)
{
    // With equal fractions the walk goes along input 0, then 1, then 2: only the corners
    // (0,0,0), (1,0,0), (1,1,0) and (1,1,1) may contribute.
    sRestorationParams p;
    // With one output and two points the strides are 1, 2 and 4, so a grid index reads as the
    // binary digits of its corner, input 0 first. Each 0x8000 below becomes r = 0x8001, and the
    // weighted sum is 60000 x 32769 - 60000 x 32769 = 0.
    SetRestorationParams(p, 2, 3, 1, true);
    std::vector<uint16_t> grid(8, 0);
    grid[4] = 60000; // (1,0,0)
    grid[2] = 65535; // (0,1,0): off the first walk
    const uint16_t in[3] = {0x8000, 0x8000, 0x8000};
    uint16_t out;
    TetrahedralInterp(p, in, &out, grid.data());
    // c0 = 0, cx = 60000, cy = -60000, cz = 0: the steps cancel at equal fractions.
    EXPECT_EQ(out, 0);
}

TEST(Restoration, VectorPathsEqualScalarFormulas)
{
    std::mt19937 rng(11);
    // 24 and 32 are multiples of eight while 27 leaves three over, so a kernel that takes outputs
    // in groups also has to finish a tail.
    for (int outputs : {24, 27, 32}) {
        sRestorationParams p;
        SetRestorationParams(p, 9, 3, outputs, false);
        auto grid = randomGrid(p, rng);
        // Extreme corners exercise the end of the 32-bit range.
        for (size_t i = 0; i < grid.size(); i += 5)
            grid[i] = i % 2 ? 65535 : 0;
        for (const auto& in : probeInputs(rng, 400)) {
            std::vector<uint16_t> tri(outputs), tet(outputs);
            TrilinearInterp(p, in.data(), tri.data(), grid.data());
            TetrahedralInterp(p, in.data(), tet.data(), grid.data());
            for (int o = 0; o < outputs; ++o) {
                ASSERT_EQ(tri[o], trilinearRef(p, grid, in.data(), o)) << outputs << " " << o;
                ASSERT_EQ(tet[o], tetraRef(p, grid, in.data(), o)) << outputs << " " << o;
            }
        }
    }
    for (int outputs : {8, 13, 16}) {
        sRestorationParams p;
        SetRestorationParams(p, 5, 1, outputs, false);
        const auto grid = randomGrid(p, rng);
        // The counter needs more than 16 bits: a uint16_t could never exceed 65535, and the loop
        // would not end. The expected words come from position() and lerpRef, with the row of node
        // n starting at n x outputs.
        for (uint32_t v = 0; v <= 65535; v += 37) {
            const uint16_t in = uint16_t(v);
            std::vector<uint16_t> out(outputs);
            EvalOneInput(p, &in, out.data(), grid.data());
            int64_t node, r;
            position(p, in, node, r);
            const int64_t up = in == 0xFFFF ? node : node + 1;
            for (int o = 0; o < outputs; ++o)
                ASSERT_EQ(out[o], uint16_t(lerpRef(r, grid[node * outputs + o], grid[up * outputs + o])));
        }
    }
}

TEST(Restoration, FourToEightInputs)
{
    // A grid holding a linear function of its inputs is reproduced by every kernel.
    std::mt19937 rng(3);
    for (int inputs = 4; inputs <= 8; ++inputs) {
        sRestorationParams p;
        SetRestorationParams(p, 3, inputs, 2, false);
        size_t nodes = 1;
        for (int i = 0; i < inputs; ++i)
            nodes *= 3;
        std::vector<uint16_t> grid(nodes * 2);
        for (size_t k = 0; k < nodes; ++k) {
            size_t rest = k;
            double sum = 0;
            // Peels base-3 digits off the node number, last input first, to match the grid's
            // layout. Digits 0, 1, 2 stand for positions 0, 0.5, 1, and input i has weight i + 1.
            // For four inputs, node 5 has digits 0,0,1,2, so the sum is 1 x 0.5 x 3 + 2 x 0.5 x 4
            // = 5.5.
            for (int i = inputs - 1; i >= 0; --i) {
                sum += (rest % 3) * 0.5 * (i + 1);
                rest /= 3;
            }
            // The weights add up to n(n + 1) / 2, so this scale puts the all-full node at 65535.
            // With four inputs it is 6553.5, and the sum 5.5 becomes 36044. The second output is
            // the complement, so it falls wherever the first rises.
            const double scale = 65535.0 / (inputs * (inputs + 1) / 2.0);
            grid[k * 2] = uint16_t(std::lround(sum * scale));
            grid[k * 2 + 1] = uint16_t(65535 - grid[k * 2]);
        }
        const RestorationFn f = SelectRestoration(p);
        ASSERT_NE(f, nullptr);
        std::uniform_int_distribution<int> d(0, 65535);
        for (int t = 0; t < 200; ++t) {
            uint16_t in[8];
            double expected = 0;
            for (int i = 0; i < inputs; ++i) {
                in[i] = uint16_t(d(rng));
                expected += in[i] / 65535.0 * (i + 1);
            }
            expected *= 65535.0 / (inputs * (inputs + 1) / 2.0);
            uint16_t out[2];
            f(p, in, out, grid.data());
            EXPECT_NEAR(out[0], expected, inputs + 1.0) << inputs;
            EXPECT_NEAR(out[1], 65535 - expected, inputs + 1.0) << inputs;
        }
        // The tetrahedral flag does not change the inner three-input slices.
        p.tetrahedral = true;
        uint16_t in[8] = {1000, 20000, 30000, 40000, 50000, 60000, 7000, 800};
        uint16_t a[2], b[2];
        // The function pointer was chosen before the flag changed and is used for both calls, so
        // they differ only in p.tetrahedral.
        f(p, in, a, grid.data());
        p.tetrahedral = false;
        f(p, in, b, grid.data());
        EXPECT_EQ(a[0], b[0]);
    }
}

TEST(Restoration, PatchNodeIndex)
{
    sRestorationParams p;
    SetRestorationParams(p, 33, 3, 3, false);
    const uint16_t white[3] = {0xFFFF, 0xFFFF, 0xFFFF};
    // The index is a word offset, not a node number, and is given only when every input hits a
    // node exactly. With 33 points, 0xFF00 lies at 65280 x 32 / 65535 = 31.875, between nodes,
    // hence -1 for the next input.
    EXPECT_EQ(PatchNodeIndex(p, white, 3), (33 * 33 * 33 - 1) * 3);
    const uint16_t labWhite[3] = {0xFF00, 0x8000, 0x8000};
    EXPECT_EQ(PatchNodeIndex(p, labWhite, 3), -1);
    SetRestorationParams(p, 17, 3, 3, false);
    // The middle value just misses: 32768 x 16 / 65535 is slightly above 8, and one such input is
    // enough for -1.
    const uint16_t between[3] = {0, 32768, 65535};
    EXPECT_EQ(PatchNodeIndex(p, between, 3), -1);
    const uint16_t corner[3] = {0, 0, 65535};
    EXPECT_EQ(PatchNodeIndex(p, corner, 3), 16 * 3);
    SetRestorationParams(p, 17, 1, 2, false);
    const uint16_t one[1] = {65535};
    EXPECT_EQ(PatchNodeIndex(p, one, 1), 32);
    // Strides are 4, 8, 16 and 32 here, so inputs 0 and 3 at the top give 32 + 4 = 36. Passing a
    // count of 2 for the four-input grid gives -1.
    SetRestorationParams(p, 2, 4, 4, false);
    const uint16_t four[4] = {65535, 0, 0, 65535};
    EXPECT_EQ(PatchNodeIndex(p, four, 4), 8 * 4 * 1 + 4);
    EXPECT_EQ(PatchNodeIndex(p, four, 2), -1);
}

namespace {

// Grids whose sums reach the ends of the 32-bit range and cross every rounding case: uniform
// random words, every word 65535, a 0 / 65535 checkerboard and random words at the extremes.
enum class GridKind { Random, AllFull, Checker, Extremes };

// Expects three-input grids, as the node number is split into three coordinates. The random fill
// happens for each kind and is then overwritten, so the engine advances even when the values are
// discarded. In the checkerboard, neighbours along any axis differ in parity, which makes each
// single-axis step a full +65535 or -65535.
std::vector<uint16_t> gridOf(GridKind kind, const sRestorationParams& p, std::mt19937& rng)
{
    std::vector<uint16_t> g = randomGrid(p, rng);
    const uint16_t extremes[4] = {0, 1, 65534, 65535};
    for (size_t i = 0; i < g.size(); ++i) {
        const size_t node = i / size_t(p.outputs);
        const size_t x = node % size_t(p.samples), y = node / size_t(p.samples) % size_t(p.samples),
                     z = node / size_t(p.samples) / size_t(p.samples);
        if (kind == GridKind::AllFull)
            g[i] = 65535;
        else if (kind == GridKind::Checker)
            g[i] = (x + y + z + i % size_t(p.outputs)) % 2 ? 65535 : 0;
        else if (kind == GridKind::Extremes)
            g[i] = extremes[rng() % 4];
    }
    return g;
}

// The 8-bit samples next to each node of an axis of `samples` points, where the node or the
// fraction's carry changes, with both ends.
std::vector<int> cellEdges(int samples)
{
    // Needs at least two points, because the spacing divides by samples - 1. Neighbouring windows
    // can overlap and the ends are clipped: 2 points give 0, 1, 254, 255, while 17 points give 49
    // values.
    std::vector<int> v;
    for (int k = 0; k < samples; ++k) {
        const int at = int(std::lround(double(k) * 255.0 / (samples - 1)));
        for (int d = -1; d <= 1; ++d)
            if (at + d >= 0 && at + d <= 255)
                v.push_back(at + d);
    }
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
}

sEightBitAxes axesOf(const sRestorationParams& p)
{
    uint16_t words[3][256];
    for (auto& axis : words)
        for (int v = 0; v < 256; ++v)
            axis[v] = uint16_t(v * 257);
    sEightBitAxes a;
    EXPECT_TRUE(SetEightBitAxes(p, words, a));
    return a;
}

} // namespace

// Every pair of equal samples (the order among tied fractions), every triple of samples at the
// cell edges, and a random sweep, on grids from 2 to 33 points and 1 to 7 outputs.
TEST(Restoration, EightBitTetrahedralGivesTheWordsOfTheKernel)
{
    struct Case {
        int samples, outputs;
        GridKind kind;
    };
    const Case cases[] = {{2, 3, GridKind::Random},   {2, 1, GridKind::AllFull}, {3, 4, GridKind::Checker},
                          {5, 3, GridKind::Extremes}, {9, 7, GridKind::Random},  {17, 4, GridKind::Checker},
                          {17, 3, GridKind::AllFull}, {33, 3, GridKind::Random}, {33, 4, GridKind::Extremes}};
    std::mt19937 rng(91);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.samples << " points, " << c.outputs << " outputs, grid " << int(c.kind));
        sRestorationParams p;
        SetRestorationParams(p, c.samples, 3, c.outputs, true);
        const std::vector<uint16_t> grid = gridOf(c.kind, p, rng);
        const sEightBitAxes axes = axesOf(p);
        int failures = 0;
        auto check = [&](int r, int g, int b) {
            // Runs one pixel through the 16-bit kernel and the 8-bit variants. The word arrays
            // hold eight entries, so a case may have at most eight outputs.
            const uint8_t in8[3] = {uint8_t(r), uint8_t(g), uint8_t(b)};
            const uint16_t in16[3] = {uint16_t(r * 257), uint16_t(g * 257), uint16_t(b * 257)};
            uint16_t want[8] = {}, got[8] = {}, fixed[8] = {};
            TetrahedralInterp(p, in16, want, grid.data());
            // The template argument 0 takes the output count at run time, while 3 and 4 fix it.
            // For other counts no fixed form is run, and the copy merely keeps the comparison
            // below uniform.
            TetrahedralInterp8<0>(axes, grid.data(), p.outputs, in8, got);
            if (p.outputs == 3)
                TetrahedralInterp8<3>(axes, grid.data(), p.outputs, in8, fixed);
            else if (p.outputs == 4)
                TetrahedralInterp8<4>(axes, grid.data(), p.outputs, in8, fixed);
            else
                std::copy(got, got + 8, fixed);
            // The bytes of the words under the plain and the Lab rule, in one step.
            uint8_t plain[8] = {}, lab[8] = {};
            TetrahedralInterp8<0, uint8_t>(axes, grid.data(), p.outputs, in8, plain);
            TetrahedralInterp8<0, uint8_t, true>(axes, grid.data(), p.outputs, in8, lab);
            for (int o = 0; o < p.outputs; ++o) {
                // A mismatch in words or bytes raises the shared counter, but only the first five
                // are printed. The final check on the counter still fails for the rest.
                if ((got[o] != want[o] || fixed[o] != want[o]) && ++failures <= 5)
                    ADD_FAILURE() << "input " << r << " " << g << " " << b << " output " << o << ": "
                                  << got[o] << " / " << fixed[o] << " instead of " << want[o];
                if ((plain[o] != plainFromInternal<uint8_t>(want[o]) ||
                     lab[o] != labFromInternal<uint8_t>(want[o])) &&
                    ++failures <= 5)
                    ADD_FAILURE() << "input " << r << " " << g << " " << b << " output " << o << ": bytes "
                                  << int(plain[o]) << " / " << int(lab[o]) << " of word " << want[o];
            }
        };
        // On grids above 9 points w moves in steps of 3, which still reaches 255 = 85 x 3.
        for (int v = 0; v < 256; ++v)
            for (int w = 0; w < 256; w += (c.samples > 9 ? 3 : 1)) {
                check(v, v, w);
                check(v, w, v);
                check(w, v, v);
            }
        const std::vector<int> edges = cellEdges(c.samples);
        // With 17 and 33 points there are 49 and 97 edges, so the first two axes take every second
        // one while the third keeps them all, which bounds the number of triples.
        const size_t step = edges.size() > 40 ? 2 : 1;
        for (size_t i = 0; i < edges.size(); i += step)
            for (size_t j = 0; j < edges.size(); j += step)
                for (size_t k = 0; k < edges.size(); ++k)
                    check(edges[i], edges[j], edges[k]);
        for (int i = 0; i < 100000; ++i)
            check(int(rng() & 255), int(rng() & 255), int(rng() & 255));
        EXPECT_EQ(failures, 0);
    }
}

TEST(Restoration, EightBitAxesOnlyForThreeInputGrids)
{
    uint16_t words[3][256] = {};
    sEightBitAxes axes;
    sRestorationParams p;
    SetRestorationParams(p, 17, 4, 3, true);
    EXPECT_FALSE(SetEightBitAxes(p, words, axes));
    SetRestorationParams(p, 1, 3, 3, true);
    EXPECT_FALSE(SetEightBitAxes(p, words, axes));
    SetRestorationParams(p, 17, 3, 0, true);
    EXPECT_FALSE(SetEightBitAxes(p, words, axes));
    // A grid whose far corner lies beyond 32-bit offsets.
    SetRestorationParams(p, 1300, 3, 3, true);
    EXPECT_FALSE(SetEightBitAxes(p, words, axes));
    SetRestorationParams(p, 2, 3, 3, true);
    ASSERT_TRUE(SetEightBitAxes(p, words, axes));
    // The axes are derived from the words, so they have to be set again after this change. Sample
    // 255 of input 0 now sits on node 1, whose offset is one stride[2], 2 x 2 x 3 = 12.
    words[0][255] = 0xFFFF;
    ASSERT_TRUE(SetEightBitAxes(p, words, axes));
    // The last node has no neighbour: no step, no fraction.
    EXPECT_EQ(axes.axes[0][255].key, 0u);
    EXPECT_EQ(axes.axes[0][255].lower, uint32_t(p.stride[2]));
}
