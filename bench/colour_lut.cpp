// RGB rows through a 33-point tetrahedral table and through the curve evaluators, against
// LittleCMS 2 in the same run. LittleCMS is loaded at run time so the product never links it;
// without the library only our own figures are reported.

#include "colour/CurveEval.h"
#include "colour/cCurve.h"
#include "colour/cLUT.h"

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <lcms2.h>
#include <random>
#include <vector>

using namespace Zenfa::CMM;

namespace {

// Each benchmark builds its table or curve and one random row before timing, then pushes the row
// through one pixel or one sample at a time. Both tables are sampled from the same gridValue
// formula and each row starts from the same seed, so the two sides of a pair do the same work on
// the same data. The LittleCMS side calls through pointers held in one shared Lcms object, which
// has to pass ok() before use. Throughput is reported in megapixels per second.
constexpr int kRow = 4096;

std::vector<uint16_t> randomRow(int channels)
{
    std::vector<uint16_t> v(size_t(kRow) * channels);
    // The fixed seed gives every call the same sequence, so rows of equal length are identical
    // across benchmarks and runs.
    std::mt19937 rng(1);
    for (auto& x : v)
        x = uint16_t(rng());
    return v;
}

// Mixes a channel with its neighbour three to one, wrapping from the last channel to the first.
// With in = {40000, 20000, 0}, output 0 is (120000 + 20000) / 4 = 35000 and output 2 is (0 +
// 40000) / 4 = 10000. The sum is at most 4 * 65535, so the quotient always fits 16 bits.
uint16_t gridValue(const uint16_t* in, int o)
{
    return uint16_t((uint32_t(in[o]) * 3 + in[(o + 1) % 3]) / 4);
}

struct Lcms {
    // Must stay the first member: members initialise in declaration order, and each sym() call
    // below reads this handle.
    void* handle = dlopen("liblcms2.so.2", RTLD_NOW);
    decltype(&cmsStageAllocCLut16bit) allocClut =
        sym<decltype(&cmsStageAllocCLut16bit)>("cmsStageAllocCLut16bit");
    decltype(&cmsStageSampleCLut16bit) sampleClut =
        sym<decltype(&cmsStageSampleCLut16bit)>("cmsStageSampleCLut16bit");
    decltype(&cmsPipelineAlloc) pipelineAlloc = sym<decltype(&cmsPipelineAlloc)>("cmsPipelineAlloc");
    decltype(&cmsPipelineInsertStage) insertStage =
        sym<decltype(&cmsPipelineInsertStage)>("cmsPipelineInsertStage");
    decltype(&cmsPipelineEval16) eval16 = sym<decltype(&cmsPipelineEval16)>("cmsPipelineEval16");
    decltype(&cmsPipelineFree) pipelineFree = sym<decltype(&cmsPipelineFree)>("cmsPipelineFree");
    decltype(&cmsBuildGamma) buildGamma = sym<decltype(&cmsBuildGamma)>("cmsBuildGamma");
    decltype(&cmsEvalToneCurve16) evalTone = sym<decltype(&cmsEvalToneCurve16)>("cmsEvalToneCurve16");
    decltype(&cmsFreeToneCurve) freeTone = sym<decltype(&cmsFreeToneCurve)>("cmsFreeToneCurve");

    // Yields null when the library did not open or lacks the symbol, which leaves the decision to
    // ok().
    template <class F> F sym(const char* name)
    {
        return handle ? reinterpret_cast<F>(dlsym(handle, name)) : nullptr;
    }
    bool ok() const
    {
        return handle && allocClut && sampleClut && pipelineAlloc && insertStage && eval16 && evalTone;
    }
};

Lcms& lcms()
{
    // Opened on the first call and kept for the process, so the resolved pointers stay valid.
    static Lcms l;
    return l;
}

void Ours_RGBThroughTetrahedral33(benchmark::State& state)
{
    cLUT table(33, 3, 3, true);
    table.SampleCLUT(
        [](const uint16_t* in, uint16_t* out, void*) {
            for (int o = 0; o < 3; ++o)
                out[o] = gridValue(in, o);
            return 1;
        },
        nullptr, 0);
    const auto in = randomRow(3);
    std::vector<uint16_t> out(in.size());
    for (auto _ : state) {
        for (int i = 0; i < kRow; ++i)
            table.Eval(&in[size_t(i) * 3], &out[size_t(i) * 3]);
        benchmark::DoNotOptimize(out.data());
    }
    // The counter holds all pixels of the run in millions, and kIsRate divides it by the measured
    // time: 1000 iterations are 4.096 Mpx, which over 0.01 s reads as 409.6.
    state.counters["Mpx/s"] =
        benchmark::Counter(double(kRow) * state.iterations() / 1e6, benchmark::Counter::kIsRate);
}

void Lcms_RGBThroughTetrahedral33(benchmark::State& state)
{
    Lcms& l = lcms();
    if (!l.ok()) {
        state.SkipWithError("liblcms2.so.2 not available");
        return;
    }
    // The null table leaves the nodes to be filled by the sampling call that follows.
    cmsStage* clut = l.allocClut(nullptr, 33, 3, 3, nullptr);
    l.sampleClut(
        clut,
        [](const cmsUInt16Number in[], cmsUInt16Number out[], void*) -> cmsInt32Number {
            for (int o = 0; o < 3; ++o)
                out[o] = gridValue(in, o);
            // LittleCMS stops sampling when the callback returns zero.
            return 1;
        },
        nullptr, 0);
    cmsPipeline* pipe = l.pipelineAlloc(nullptr, 3, 3);
    l.insertStage(pipe, cmsAT_END, clut);
    const auto in = randomRow(3);
    std::vector<uint16_t> out(in.size());
    for (auto _ : state) {
        for (int i = 0; i < kRow; ++i)
            l.eval16(&in[size_t(i) * 3], &out[size_t(i) * 3], pipe);
        benchmark::DoNotOptimize(out.data());
    }
    // The pipeline has owned the stage since its insertion, so this releases the table too.
    l.pipelineFree(pipe);
    state.counters["Mpx/s"] =
        benchmark::Counter(double(kRow) * state.iterations() / 1e6, benchmark::Counter::kIsRate);
}

void Ours_RGBThroughCurves(benchmark::State& state)
{
    // The exponent matches the one given to cmsBuildGamma in the LittleCMS counterpart.
    const float g[1] = {2.2f};
    cCurve curve;
    makeParametricCurve(curve, 4096, 1, g);
    const auto in = randomRow(3);
    std::vector<uint16_t> out(in.size());
    for (auto _ : state) {
        // Runs over 12288 samples, three per pixel, while the counter below still counts 4096
        // pixels, which keeps the unit the same as in the table runs.
        for (size_t i = 0; i < in.size(); ++i)
            out[i] = CurveEval16(curve, in[i]);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["Mpx/s"] =
        benchmark::Counter(double(kRow) * state.iterations() / 1e6, benchmark::Counter::kIsRate);
}

void Lcms_RGBThroughCurves(benchmark::State& state)
{
    Lcms& l = lcms();
    if (!l.ok()) {
        state.SkipWithError("liblcms2.so.2 not available");
        return;
    }
    cmsToneCurve* curve = l.buildGamma(nullptr, 2.2);
    const auto in = randomRow(3);
    std::vector<uint16_t> out(in.size());
    for (auto _ : state) {
        for (size_t i = 0; i < in.size(); ++i)
            out[i] = l.evalTone(curve, in[i]);
        benchmark::DoNotOptimize(out.data());
    }
    l.freeTone(curve);
    state.counters["Mpx/s"] =
        benchmark::Counter(double(kRow) * state.iterations() / 1e6, benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(Ours_RGBThroughTetrahedral33);
BENCHMARK(Lcms_RGBThroughTetrahedral33);
BENCHMARK(Ours_RGBThroughCurves);
BENCHMARK(Lcms_RGBThroughCurves);
BENCHMARK_MAIN();
