// sRGB rows of 4096 pixels into CMYK and into Lab through the transform cache and the processor
// factory, at 8, 16 and float bits, on one thread and on every core sharing one transform,
// against LittleCMS 2 cmsDoTransform with the same profiles in the same run. LittleCMS is
// loaded at run time so the product never links it; without the library only our figures run.

#include "colour/ProcessorFactory.h"
#include "colour/ProfileRegistry.h"
#include "colour/XFormCache.h"

#include <QBuffer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstring>
#include <dlfcn.h>
#include <lcms2.h>
#include <random>
#include <thread>
#include <vector>

using namespace Zenfa::CMM;
using namespace Zenfa::DataStorage;

namespace {

// Times whole-row conversions for each pairing of target and sample size. The main thread first
// builds every transform into static tables indexed by target and size code, then registers the
// benchmarks and runs them. The two timed bodies, Ours and LittleCms, fetch the ready transform,
// share it between their threads, and give each thread its own input and output rows. The size
// code serves both as the sample size in our colour formats and as an index into the caches, type
// tables and names.
constexpr int kRow = 4096;

// The values index the caches and the name table, and loops cast 0 and 1 back to this type, so
// they have to stay 0 and 1 in this order.
enum Target { ToCmyk, ToLab };

// Sample sizes 1 (8-bit), 2 (16-bit), 0 (float).
size_t sampleBytes(int size)
{
    return size == 0 ? 4 : size_t(size);
}

std::vector<uint8_t> randomRow(int size, int channels)
{
    std::vector<uint8_t> v(kRow * channels * sampleBytes(size));
    std::mt19937 rng(3);
    // Floats are drawn as numbers from 0 up to 1, because random bytes could form NaN or huge
    // values. For integer samples every bit pattern is valid, so the other branch fills raw bytes.
    if (size == 0) {
        std::uniform_real_distribution<float> d(0.0f, 1.0f);
        for (size_t i = 0; i < v.size(); i += 4) {
            const float f = d(rng);
            memcpy(&v[i], &f, 4);
        }
    } else {
        for (auto& b : v)
            b = uint8_t(rng());
    }
    return v;
}

// Serialises a registry profile so that LittleCMS can open the same profile our own transform
// uses. The returned array keeps the data after the buffer is gone.
QByteArray profileBytes(const char* name)
{
    cProfile::ptr_t p = cManagerCMM_Profile::instance()->GetProfile(name);
    QBuffer buffer;
    p->SaveToDevice(&buffer);
    return buffer.data();
}

cProcessing::ptr_t ourProcessor(Target target, int size)
{
    // Filled on demand without a lock, so the first call for each slot belongs on a single thread;
    // prepare() makes those calls before the benchmarks run.
    static cProcessing::ptr_t cache[2][3];
    cProcessing::ptr_t& p = cache[target][size];
    if (!p) {
        cManagerCMM_Profile* profiles = cManagerCMM_Profile::instance();
        const cProfile::ptr_t in = profiles->GetProfile("*sRGB");
        const cProfile::ptr_t out = profiles->GetProfile(target == ToCmyk ? "*CMYK" : "*Lab");
        const cColorFormat outWord = target == ToCmyk ? makeColorFormat(ColorModelCMYK, 4, 0, size)
                                                      : makeColorFormat(ColorModelLab, 3, 0, size);
        const cXForm::ptr_t x = cManagerCMM_XForm::instance()->GetXForm(
            in, makeColorFormat(ColorModelRGB, 3, 0, size), out, outWord, nullptr, 0,
            cManagerCMM_XForm::kDefault, cManagerCMM_XForm::kDefault);
        p = createCMMProcessing(x);
    }
    return p;
}

struct Lcms {
    // Declared first because the initialisers below look their symbols up through it.
    void* handle = dlopen("liblcms2.so.2", RTLD_NOW);
    decltype(&cmsOpenProfileFromMem) open = sym<decltype(&cmsOpenProfileFromMem)>("cmsOpenProfileFromMem");
    decltype(&cmsCreateLab2Profile) lab = sym<decltype(&cmsCreateLab2Profile)>("cmsCreateLab2Profile");
    decltype(&cmsCreateTransform) create = sym<decltype(&cmsCreateTransform)>("cmsCreateTransform");
    decltype(&cmsDoTransform) run = sym<decltype(&cmsDoTransform)>("cmsDoTransform");

    template <class F> F sym(const char* name)
    {
        return handle ? reinterpret_cast<F>(dlsym(handle, name)) : nullptr;
    }
    bool ok() const { return handle && open && lab && create && run; }
};

Lcms& lcms()
{
    static Lcms l;
    return l;
}

cmsHTRANSFORM lcmsTransform(Target target, int size)
{
    // Follows the same rule as the cache in ourProcessor: slots are filled without a lock, so they
    // are built before threads share them.
    static cmsHTRANSFORM cache[2][3] = {};
    cmsHTRANSFORM& t = cache[target][size];
    if (!t) {
        Lcms& l = lcms();
        const QByteArray srgb = profileBytes("*sRGB");
        // LittleCMS copies the block it opens, so these local arrays need not outlive the call.
        cmsHPROFILE in = l.open(srgb.constData(), cmsUInt32Number(srgb.size()));
        cmsHPROFILE out = nullptr;
        if (target == ToCmyk) {
            const QByteArray cmyk = profileBytes("*CMYK");
            out = l.open(cmyk.constData(), cmsUInt32Number(cmyk.size()));
        } else {
            // A null white point means D50.
            out = l.lab(nullptr);
        }
        // Indexed by size code, so the order is float, 8-bit, 16-bit.
        const cmsUInt32Number inType[3] = {TYPE_RGB_FLT, TYPE_RGB_8, TYPE_RGB_16};
        const cmsUInt32Number cmykType[3] = {TYPE_CMYK_FLT, TYPE_CMYK_8, TYPE_CMYK_16};
        const cmsUInt32Number labType[3] = {TYPE_Lab_FLT, TYPE_Lab_8, TYPE_Lab_16};
        // The two zeros select the perceptual intent and default flags.
        t = l.create(in, inType[size], out, target == ToCmyk ? cmykType[size] : labType[size], 0, 0);
    }
    return t;
}

void Ours(benchmark::State& state, Target target, int size)
{
    const cProcessing::ptr_t p = ourProcessor(target, size);
    if (!p) {
        state.SkipWithError("no processor");
        return;
    }
    const auto in = randomRow(size, 3);
    // Sized for four channels in either case. A 16-bit CMYK row fills all 32768 bytes, while a
    // 16-bit Lab row uses the first 24576.
    std::vector<uint8_t> out(size_t(kRow) * 4 * sampleBytes(size));
    for (auto _ : state) {
        p->Process(in.data(), out.data(), kRow);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRow);
}

void LittleCms(benchmark::State& state, Target target, int size)
{
    // Has to come before lcmsTransform, which calls through the pointers without testing them.
    if (!lcms().ok()) {
        state.SkipWithError("liblcms2.so.2 not available");
        return;
    }
    const cmsHTRANSFORM t = lcmsTransform(target, size);
    if (!t) {
        state.SkipWithError("no transform");
        return;
    }
    const auto in = randomRow(size, 3);
    std::vector<uint8_t> out(size_t(kRow) * 4 * sampleBytes(size));
    for (auto _ : state) {
        // The last argument counts pixels, not bytes or samples.
        lcms().run(t, in.data(), out.data(), kRow);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRow);
}

// Transforms are built before the timed threads start, so no thread measures a build.
void prepare()
{
    for (int target = 0; target < 2; ++target)
        for (int size = 0; size < 3; ++size) {
            ourProcessor(Target(target), size);
            if (lcms().ok())
                lcmsTransform(Target(target), size);
        }
}

void registerAll()
{
    // hardware_concurrency may return 0 when the core count is unknown, hence the floor of one
    // thread.
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    const char* targetName[2] = {"Cmyk", "Lab"};
    const char* sizeName[3] = {"Float", "8", "16"};
    for (int size : {1, 2, 0})
        for (int target = 0; target < 2; ++target)
            for (int threads : {1, cores}) {
                // Size 2, target 0 and 8 threads give "sRGBToCmyk_16_AllCores".
                const std::string suffix = std::string("sRGBTo") + targetName[target] + "_" + sizeName[size] +
                                           (threads > 1 ? "_AllCores" : "");
                // Wall-clock time is used so that the all-cores rate shows the throughput of the
                // threads together, not CPU time added up over them.
                benchmark::RegisterBenchmark(("Ours_" + suffix).c_str(), Ours, Target(target), size)
                    ->Threads(threads)
                    ->UseRealTime();
                benchmark::RegisterBenchmark(("LittleCms_" + suffix).c_str(), LittleCms, Target(target), size)
                    ->Threads(threads)
                    ->UseRealTime();
            }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Builds all six transforms, even when a command-line filter selects only some of the
    // benchmarks.
    prepare();
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
