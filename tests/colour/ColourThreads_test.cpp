// Colour-engine objects are read-only while they evaluate: many threads evaluating one table,
// one stage or one processor at once must see what a single thread sees.

#include "colour/PCSStage.h"
#include "colour/Processing.h"
#include "colour/cCurve.h"
#include "colour/cLUT.h"

#include <gtest/gtest.h>
#include <random>
#include <thread>
#include <vector>

using namespace Zenfa::CMM;

namespace {

// Builds a table with 17 grid points per input and gamma 2.2 curves both before and after the
// grid, so that one evaluation passes through several stages.
cLUT makeTable()
{
    cLUT t(17, 3, 3, true);
    t.SampleCLUT(
        [](const uint16_t* in, uint16_t* out, void*) {
            out[0] = uint16_t((uint32_t(in[0]) * 3 + in[1]) / 4);
            // 65535 * 65535 overflows a signed int but fits in 32 unsigned bits, hence the cast
            // before the product.
            out[1] = uint16_t(uint32_t(in[1]) * in[2] / 65535);
            out[2] = uint16_t(65535 - in[2]);
            return 1;
        },
        nullptr, 0);
    const float g[1] = {2.2f};
    cCurve curves[3];
    for (auto& c : curves)
        makeParametricCurve(c, 4096, 1, g);
    t.SetCurves(1, curves).SetCurves(2, curves);
    return t;
}

} // namespace

TEST(ColourThreads, ConcurrentEvaluationMatchesSingleThread)
{
    const cLUT table = makeTable();
    ASSERT_TRUE(table.IsValid());
    sPCSStage stage;
    buildPCSStage(stage, false, PCSLab, {0.01f, 0.01f, 0.01f}, kD50White, kD50White, Matrix3::identity(),
                  PCSXYZ, {0, 0, 0}, kD50White, kD50White, Matrix3::identity(), true, 1.0f);
    ASSERT_NE(stage.routine, nullptr);
    tDynamicProcessor<sInputConv, sOutputConv> processor;
    // Both base classes have a SetFormat, so the cast picks one. The fields are bytes per sample,
    // channels from bit 3 and extra channels from bit 7.
    static_cast<sInputConv&>(processor).SetFormat(1 | 3 << 3 | 1 << 7); // RGBA 8-bit
    static_cast<sOutputConv&>(processor).SetFormat(2 | 3 << 3);         // RGB 16-bit

    constexpr int kPixels = 4096;
    std::vector<uint8_t> pixels(kPixels * 4);
    // The fixed seed gives each run the same pixels.
    std::mt19937 rng(5);
    for (auto& b : pixels)
        b = uint8_t(rng());

    auto work = [&](std::vector<uint16_t>& out) {
        // The buffer gets its full size before pointers into it are taken. The insert at the end
        // may move the storage, so it has to come last.
        out.assign(kPixels * 6, 0);
        processor.Process(pixels.data(), reinterpret_cast<uint8_t*>(out.data()), kPixels,
                          [&](const uint16_t* in, uint16_t* o) { table.Eval(in, o); });
        for (int i = 0; i < kPixels; ++i)
            stage.eval(&out[i * 6], &out[i * 6 + 3]);
        // The hint is local to the call, so threads share only the objects under test and the
        // input pixels.
        uint16_t target[4] = {out[0], 0x8000, 0x8000, 0}, result[4], hint[4] = {0, 0, 0, 0};
        table.EvalReverse(target, result, hint);
        out.insert(out.end(), result, result + 4);
    };

    std::vector<uint16_t> expected;
    work(expected);
    // The vector has its final size before any thread starts, because each thread holds a
    // reference to one element.
    std::vector<std::vector<uint16_t>> results(8);
    std::vector<std::thread> threads;
    for (auto& r : results)
        threads.emplace_back([&work, &r] { work(r); });
    // Each thread must be joined before its result is read, and destroying a joinable std::thread
    // would end the process.
    for (auto& t : threads)
        t.join();
    for (const auto& r : results)
        EXPECT_EQ(r, expected);
}
