/*
 * Checks the in-place two-dimensional complex transform against results found by other means: a
 * direct sum, a pass in both directions, impulses and pure frequencies. A test fills a Grid,
 * creates WorkAreas sized for the longer side, runs the transform and compares the grid with what
 * the mathematics predicts. The work areas keep a table between calls, so one set can serve
 * several transforms. The last tests compare or repeat the SSE2 and AVX roads, and the switch held
 * by Sse2Road has to be released before the other road can run.
 */
#include "engine/FFT2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

using Complex = std::complex<double>;

// A rows x cols complex array with the row pointers and the work areas the transform needs.
struct Grid {
    int rows, cols;
    // A row holds 2 x cols doubles, real and imaginary parts in turn, so column 3 sits at indices
    // 6 and 7.
    std::vector<std::vector<double>> storage;
    // Addresses into storage, passed to the transform as its row table. They hold only as long as
    // the rows are not resized.
    std::vector<double*> pointers;

    Grid(int r, int c) : rows(r), cols(c), storage(r, std::vector<double>(2 * c, 0.0)), pointers(r)
    {
        point();
    }
    // A member-wise copy would leave the pointers aimed at the rows of the other grid, and
    // transforming the copy would overwrite the original. Repointing lets a test keep its input
    // beside the grid it transforms.
    Grid(const Grid& other) : rows(other.rows), cols(other.cols), storage(other.storage), pointers(other.rows)
    {
        point();
    }
    // Member-wise assignment would take over the other grid's row addresses, so it is ruled out.
    Grid& operator=(const Grid&) = delete;
    void point()
    {
        for (int i = 0; i < rows; ++i)
            pointers[i] = storage[i].data();
    }
    Complex at(int i, int j) const { return {storage[i][2 * j], storage[i][2 * j + 1]}; }
    void set(int i, int j, Complex v)
    {
        storage[i][2 * j] = v.real();
        storage[i][2 * j + 1] = v.imag();
    }
};

// Memory kept between transforms: w holds the table and ip[0] its length in doubles. maxSize has
// to be the larger of rows and cols; 64 gives 10 integers and 32 doubles.
struct WorkAreas {
    std::vector<int> ip;
    std::vector<double> w;
    explicit WorkAreas(int maxSize)
        : ip(int(std::sqrt(double(maxSize))) + 2, 0), w(std::max(1, maxSize / 2), 0.0)
    {
        // Fresh areas start with a length of 1; a transform that needs a longer table builds it
        // and raises this entry, to 32 for size 64.
        ip[0] = 1;
    }
};

// The row length is counted in doubles, not in complex numbers, hence 2 x cols. The result
// replaces the contents of the grid.
void transform(Grid& g, int sign, WorkAreas& work)
{
    complexFft2d(g.rows, 2 * g.cols, sign, g.pointers.data(), work.ip.data(), work.w.data());
}

// The same seed gives the same grid again within one build. The braces around the two draws fix
// their order, real part first, which function arguments would not.
Grid randomGrid(int rows, int cols, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    Grid g(rows, cols);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            g.set(i, j, {dist(rng), dist(rng)});
    return g;
}

// Bit patterns, so that -0 and +0 differ.
std::vector<std::uint64_t> bits(const std::vector<double>& values)
{
    std::vector<std::uint64_t> out(values.size());
    // An empty vector may return a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!values.empty())
        std::memcpy(out.data(), values.data(), values.size() * sizeof(double));
    return out;
}

// Values from {0, -0, 1, -1} with zeros three times as frequent as the rest.
Grid sparseGrid(int rows, int cols, unsigned seed)
{
    // With eight entries, rng() % 8 picks evenly, since 2^32 is a multiple of 8.
    const double values[] = {0.0, -0.0, 0.0, -0.0, 0.0, -0.0, 1.0, -1.0};
    std::mt19937 rng(seed);
    Grid g(rows, cols);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            g.set(i, j, {values[rng() % 8], values[rng() % 8]});
    return g;
}

// Reference result by the definition: each output sums all inputs times a unit rotation, without
// dividing by the size. The cost grows with the square of the element count, about a million terms
// for 32 x 32, so it suits small grids only.
Grid naiveDft(const Grid& in, int sign)
{
    const double s = sign >= 0 ? 1.0 : -1.0;
    const double pi = std::acos(-1.0);
    Grid out(in.rows, in.cols);
    for (int k1 = 0; k1 < in.rows; ++k1)
        for (int k2 = 0; k2 < in.cols; ++k2) {
            Complex sum = 0;
            for (int j1 = 0; j1 < in.rows; ++j1)
                for (int j2 = 0; j2 < in.cols; ++j2) {
                    // The bracket is a number of turns. In a 4 x 4 grid, j1 = k1 = 1 and j2 = 0
                    // give a quarter turn, an angle of pi / 2 for sign 1.
                    const double angle = s * 2 * pi * (double(j1 * k1) / in.rows + double(j2 * k2) / in.cols);
                    sum += in.at(j1, j2) * std::polar(1.0, angle);
                }
            out.set(k1, k2, sum);
        }
    return out;
}

// The loops run over the dimensions of a, so b must be at least as large.
double maxDifference(const Grid& a, const Grid& b)
{
    double worst = 0;
    for (int i = 0; i < a.rows; ++i)
        for (int j = 0; j < a.cols; ++j)
            worst = std::max(worst, std::abs(a.at(i, j) - b.at(i, j)));
    return worst;
}

TEST(ComplexFft2d, MatchesNaiveDftOnEverySmallSizeInBothDirections)
{
    const int sizes[] = {1, 2, 4, 8, 16, 32};
    for (int rows : sizes)
        for (int cols : sizes)
            for (int sign : {1, -1}) {
                SCOPED_TRACE(testing::Message() << rows << " x " << cols << " sign " << sign);
                const Grid input = randomGrid(rows, cols, unsigned(rows * 100 + cols));
                Grid g = input;
                WorkAreas work(std::max(rows, cols));
                transform(g, sign, work);
                // The allowance grows with the number of summed terms, from 1e-10 for 1 x 1 to
                // about 1e-7 for 32 x 32.
                EXPECT_LT(maxDifference(g, naiveDft(input, sign)), 1e-10 * rows * cols);
            }
}

// Neither direction divides by the size, so the round trip multiplies the input by rows x cols,
// 4096 for 64 x 64. The shapes include both more rows than columns and the reverse.
TEST(ComplexFft2d, ForwardThenInverseGivesInputTimesSize)
{
    const int shapes[][2] = {{64, 64}, {128, 8}, {2, 256}, {512, 32}};
    for (const auto& shape : shapes) {
        const int rows = shape[0], cols = shape[1];
        const Grid input = randomGrid(rows, cols, 7);
        Grid g = input;
        WorkAreas work(std::max(rows, cols));
        transform(g, 1, work);
        transform(g, -1, work);
        double worst = 0;
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j)
                worst = std::max(worst, std::abs(g.at(i, j) - input.at(i, j) * double(rows * cols)));
        EXPECT_LT(worst, 1e-9 * rows * cols) << rows << " x " << cols;
    }
}

// With one element the sum has a single term and the factor 1, so exact equality is asked for.
TEST(ComplexFft2d, SingleElementIsUnchanged)
{
    Grid g(1, 1);
    g.set(0, 0, {3.5, -2.25});
    WorkAreas work(1);
    transform(g, 1, work);
    EXPECT_EQ(g.at(0, 0), Complex(3.5, -2.25));
    transform(g, -1, work);
    EXPECT_EQ(g.at(0, 0), Complex(3.5, -2.25));
}

// At the origin the rotation angle is zero for every output, so the input value appears unchanged
// in all 128 places, whatever the sign.
TEST(ComplexFft2d, ImpulseAtOriginGivesConstantArray)
{
    for (int sign : {1, -1}) {
        Grid g(16, 8);
        g.set(0, 0, {2.0, 0.5});
        WorkAreas work(16);
        transform(g, sign, work);
        for (int i = 0; i < 16; ++i)
            for (int j = 0; j < 8; ++j)
                EXPECT_LT(std::abs(g.at(i, j) - Complex(2.0, 0.5)), 1e-14);
    }
}

// Only j1 = 1 contributes, which leaves a rotation by k1 / 32 of a turn that does not depend on
// k2. Row 8 must hold i for sign 1 and -i for sign -1, so a swapped index or direction shows up.
TEST(ComplexFft2d, ImpulseAtSecondRowGivesRotationAlongFirstIndex)
{
    const double pi = std::acos(-1.0);
    const int rows = 32, cols = 4;
    for (int sign : {1, -1}) {
        Grid g(rows, cols);
        g.set(1, 0, 1.0);
        WorkAreas work(rows);
        transform(g, sign, work);
        for (int k1 = 0; k1 < rows; ++k1) {
            const Complex expected = std::polar(1.0, sign * 2 * pi * k1 / rows);
            for (int k2 = 0; k2 < cols; ++k2)
                EXPECT_LT(std::abs(g.at(k1, k2) - expected), 1e-14) << k1 << "," << k2;
        }
    }
}

TEST(ComplexFft2d, TableIsBuiltOnceForLargestSizeAndServesSmallerOnes)
{
    WorkAreas work(64);
    Grid big = randomGrid(64, 16, 3);
    transform(big, 1, work);
    EXPECT_EQ(work.ip[0], 32); // max(2 x 64, 32) / 4 doubles
    EXPECT_EQ(work.ip[1], 1);
    // A copy to compare with later, as the following transforms get the same work areas.
    const std::vector<double> table = work.w;

    // Smaller sizes reuse the table untouched and still transform correctly.
    const int shapes[][2] = {{8, 8}, {32, 2}, {4, 32}};
    for (const auto& shape : shapes) {
        const Grid input = randomGrid(shape[0], shape[1], 11);
        Grid g = input;
        transform(g, -1, work);
        EXPECT_EQ(work.ip[0], 32);
        EXPECT_EQ(work.w, table);
        EXPECT_LT(maxDifference(g, naiveDft(input, -1)), 1e-10 * shape[0] * shape[1]);
    }

    // A larger size rebuilds it.
    std::vector<double> bigger(64, 0.0);
    // The old 32 entries go along because ip still announces a table of that length. The call must
    // notice that 128 columns need 64 doubles and build anew.
    std::copy(work.w.begin(), work.w.end(), bigger.begin());
    Grid g(2, 128);
    complexFft2d(2, 256, 1, g.pointers.data(), work.ip.data(), bigger.data());
    EXPECT_EQ(work.ip[0], 64);
}

// Restores the processor's own road when a test that forced SSE2 ends, even on failure.
struct Sse2Road {
    Sse2Road() { forceSse2Butterflies(true); }
    // Passes false rather than an earlier setting, so two of these must not be nested: the inner
    // one would end the forcing for both.
    ~Sse2Road() { forceSse2Butterflies(false); }
    Sse2Road(const Sse2Road&) = delete;
    Sse2Road& operator=(const Sse2Road&) = delete;
};

// Rows cut from one buffer at a stride of an odd number of doubles, so that most rows start on
// an 8-byte boundary only, in reverse order so that no row follows the one before it.
struct LooseGrid {
    int rows, cols;
    std::vector<double> buffer;
    std::vector<double*> pointers;
    explicit LooseGrid(const Grid& g)
        : rows(g.rows), cols(g.cols), buffer(std::size_t(g.rows) * (2 * g.cols + 3) + 1)
    {
        for (int i = 0; i < rows; ++i) {
            // For 2 x 2 the stride is 7 in a buffer of 15 doubles: row 0 starts at index 8 and row
            // 1 at index 1. The three doubles between rows stay zero.
            pointers.push_back(&buffer[1 + std::size_t(rows - 1 - i) * (2 * cols + 3)]);
            std::copy(g.storage[i].begin(), g.storage[i].end(), pointers.back());
        }
    }
};

TEST(ComplexFft2d, Sse2AndAvxRoadsGiveTheSameBitsOnLooseRows)
{
    if (!__builtin_cpu_supports("avx"))
        GTEST_SKIP() << "no AVX on this processor: only the SSE2 road exists";
    // Lengths 8 and 2 x 4^k end with the joined last stages; 2048 outgrows the derived factor
    // tables and 8192 the listed exchanges; 1 and 2 keep to SSE2 in one direction.
    const int shapes[][2] = {{1, 8},   {2, 2},    {4, 4},    {8, 8},    {32, 32}, {64, 16}, {16, 128},
                             {128, 1}, {1, 2048}, {2, 8192}, {2048, 2}, {512, 4}, {4, 512}};
    // Sparse input (mostly zeros of both signs) also compares the signs of the zeros the roads
    // produce; the comparison is of bit patterns.
    for (const auto& shape : shapes)
        for (int sign : {1, -1})
            for (bool sparse : {false, true}) {
                const int rows = shape[0], cols = shape[1];
                SCOPED_TRACE(testing::Message()
                             << rows << " x " << cols << " sign " << sign << (sparse ? " sparse" : ""));
                const Grid input = sparse ? sparseGrid(rows, cols, unsigned(rows + cols))
                                          : randomGrid(rows, cols, unsigned(rows * 7 + cols));
                LooseGrid viaSse2(input), viaAvx(input);
                // Separate areas make each road build its own table, so that the tables can be
                // compared too.
                WorkAreas workSse2(std::max(rows, cols)), workAvx(std::max(rows, cols));
                {
                    // The inner braces end the forcing before the second call, which would
                    // otherwise run on SSE2 as well.
                    Sse2Road road;
                    complexFft2d(rows, 2 * cols, sign, viaSse2.pointers.data(), workSse2.ip.data(),
                                 workSse2.w.data());
                }
                complexFft2d(rows, 2 * cols, sign, viaAvx.pointers.data(), workAvx.ip.data(),
                             workAvx.w.data());
                // The whole buffer is compared, gaps included, so a stray write between rows by
                // one road also counts as a difference.
                EXPECT_EQ(bits(viaSse2.buffer), bits(viaAvx.buffer));
                EXPECT_EQ(bits(workSse2.w), bits(workAvx.w));
            }
}

// A pure frequency (f1, f2) transforms, with the opposite sign, into a single spike of height R x Q
// at (f1, f2): cheap enough to check lengths far beyond what the naive sum can take, on both roads.
TEST(ComplexFft2d, PureFrequencyBecomesOneSpikeOnBothRoads)
{
    const double pi = std::acos(-1.0);
    struct Case {
        int rows, cols, f1, f2;
    };
    // f1 and f2 must lie below rows and cols, since the expected spike is looked up at that very
    // index. A single row therefore allows only f1 = 0.
    const Case cases[] = {{2, 8192, 1, 5001}, {8192, 2, 4097, 1}, {4, 2048, 3, 1023},
                          {64, 32, 17, 31},   {32, 128, 5, 77},   {1, 512, 0, 129}};
    for (bool sse2 : {false, true})
        for (const Case& c : cases)
            for (int sign : {1, -1}) {
                SCOPED_TRACE(testing::Message()
                             << c.rows << " x " << c.cols << " sign " << sign << (sse2 ? " SSE2" : ""));
                Grid g(c.rows, c.cols);
                // Products are reduced modulo the length before the division, which keeps the
                // angle small and exact enough for long rows. For j2 = 8191, f2 = 5001 and 8192
                // columns the remainder is 3191.
                for (int j1 = 0; j1 < c.rows; ++j1)
                    for (int j2 = 0; j2 < c.cols; ++j2)
                        g.set(j1, j2,
                              std::polar(1.0, -sign * 2 * pi *
                                                  (double(j1 * c.f1 % c.rows) / c.rows +
                                                   double(std::int64_t(j2) * c.f2 % c.cols) / c.cols)));
                WorkAreas work(std::max(c.rows, c.cols));
                if (sse2) {
                    Sse2Road road;
                    transform(g, sign, work);
                } else {
                    transform(g, sign, work);
                }
                const double size = double(c.rows) * c.cols;
                double worst = 0;
                for (int k1 = 0; k1 < c.rows; ++k1)
                    for (int k2 = 0; k2 < c.cols; ++k2) {
                        const Complex expected = (k1 == c.f1 && k2 == c.f2) ? Complex(size) : Complex(0);
                        worst = std::max(worst, std::abs(g.at(k1, k2) - expected));
                    }
                // The allowance is relative to the spike, about 1.6e-5 for a height of 16384.
                EXPECT_LT(worst, 1e-9 * size);
            }
}

} // namespace
