// Texture pixels of 128 x 128 tiles: the tile conversion in its direct mode (8-bit RGBA, 16-bit
// RGB, 8-bit CMYK) against a plain interleaved read of the same pixels (the roof), and in its
// colour-managed mode, first conversion and repeated frames from the converted cache, against
// LittleCMS 2 cmsDoTransform over the same pixels and profiles, in the same run, beside the colour
// engine's own converter over those interleaved pixels (what the tiling adds). The RGB sources
// of the colour-managed cases carry a wide-gamut RGB profile made with LittleCMS; the CMYK source
// the built-in CMYK profile. And a grid fill of a 1920 x 1080 view (135 tiles) on the X display's
// OpenGL (Mesa llvmpipe under Xvfb in scripts/bench.sh). LittleCMS is loaded at run time. Times
// are wall-clock: the level reads run on the job pool's threads.

#include "bench/BenchDisplay.h"
#include "colour/ProfileRegistry.h"
#include "display/GPUWidget.h"
#include "display/TextureGrid.h"
#include "pixels/DataPyramid.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QThread>

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <lcms2.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::GPU;
using namespace Zenfa::DataStorage;

namespace {

constexpr int kTile = 128;
constexpr int kImage = 1024; // 8 x 8 tiles per pass

struct Lcms {
    void* handle = dlopen("liblcms2.so.2", RTLD_NOW);
    template <class F> F sym(const char* name)
    {
        return handle ? reinterpret_cast<F>(dlsym(handle, name)) : nullptr;
    }
    decltype(&cmsOpenProfileFromMem) open = sym<decltype(&cmsOpenProfileFromMem)>("cmsOpenProfileFromMem");
    decltype(&cmsCreateRGBProfile) rgb = sym<decltype(&cmsCreateRGBProfile)>("cmsCreateRGBProfile");
    decltype(&cmsBuildGamma) gamma = sym<decltype(&cmsBuildGamma)>("cmsBuildGamma");
    decltype(&cmsSaveProfileToMem) save = sym<decltype(&cmsSaveProfileToMem)>("cmsSaveProfileToMem");
    decltype(&cmsCreateTransform) create = sym<decltype(&cmsCreateTransform)>("cmsCreateTransform");
    decltype(&cmsDoTransform) run = sym<decltype(&cmsDoTransform)>("cmsDoTransform");
    bool ok() const { return handle && open && rgb && gamma && save && create && run; }
};

Lcms& lcms()
{
    static Lcms l;
    return l;
}

using App = vfbench::GLApp;

App& app()
{
    static App a = vfbench::startGLApp("bench_display_grid", 1920, 1080);
    return a;
}

QByteArray profileBytes(const Zenfa::CMM::cProfile::ptr_t& p)
{
    QBuffer buffer;
    p->SaveToDevice(&buffer);
    return buffer.data();
}

// A wide-gamut RGB profile (Adobe RGB primaries, gamma 2.2), as bytes and as our profile.
QByteArray wideBytes()
{
    static QByteArray bytes = [] {
        QByteArray b;
        Lcms& l = lcms();
        if (!l.ok())
            return b;
        const cmsCIExyY white{0.3127, 0.3290, 1.0};
        const cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
        cmsToneCurve* g = l.gamma(nullptr, 2.2);
        cmsToneCurve* curves[3] = {g, g, g};
        cmsHPROFILE p = l.rgb(&white, &primaries, curves);
        cmsUInt32Number size = 0;
        l.save(p, nullptr, &size);
        b.resize(int(size));
        l.save(p, b.data(), &size);
        return b;
    }();
    return bytes;
}

Zenfa::CMM::cProfile::ptr_t wideProfile()
{
    static Zenfa::CMM::cProfile::ptr_t p = [] {
        const QByteArray b = wideBytes();
        Zenfa::CMM::cProfile::ptr_t r(new Zenfa::CMM::cProfile());
        if (b.isEmpty() || !r->LoadFromMemory(b.constData(), b.size()))
            return Zenfa::CMM::cProfile::ptr_t();
        return r;
    }();
    return p;
}

enum Source { Rgba8, Rgb16, Cmyk8 };

PixelFormat layoutOf(Source s)
{
    switch (s) {
    case Rgba8:
        return PixelFormat(RgbAlphaSet, TypeU8);
    case Rgb16:
        return PixelFormat(RgbSet, TypeU16);
    default:
        return PixelFormat(CmykSet, TypeU8);
    }
}

std::unique_ptr<DataPyramid> makePyramid(Source s, bool managed, ISize size = ISize(kImage, kImage))
{
    app();
    auto* registry = cManagerCMM_Profile::instance();
    Zenfa::CMM::cProfile::ptr_t profile;
    if (s == Cmyk8)
        profile = managed ? registry->GetProfile("*CMYK") : Zenfa::CMM::cProfile::ptr_t();
    else
        profile = managed ? wideProfile() : registry->GetProfile("*SCREEN0");
    const PixelFormat layout = layoutOf(s);
    PixelPlane plane(layout, size, profile);
    std::vector<std::uint8_t> bytes(std::size_t(size.width) * size.height * layout.pixelSize());
    std::mt19937 rng(7);
    for (auto& b : bytes)
        b = std::uint8_t(rng());
    tSetData(plane, IRect(0, 0, size.width, size.height), bytes.data(),
             unsigned(size.width * layout.pixelSize()), layout);
    auto p = std::make_unique<DataPyramid>(plane);
    p->flushUpdated();
    return p;
}

void report(benchmark::State& state, std::int64_t tiles)
{
    state.counters["tiles/s"] = benchmark::Counter(double(tiles), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(tiles * kTile * kTile * 4);
}

// Every tile of the 1024 x 1024 level once per iteration.
void Convert(benchmark::State& state, Source s, bool managed, bool repeated)
{
    auto pyramid = makePyramid(s, managed);
    auto monitor = cManagerCMM_Profile::instance()->GetProfile("*SCREEN0");
    cTextureGrid::sCacheEntry::ptr_t entry(new cTextureGrid::sCacheEntry(pyramid.get()));
    entry->Setup(0, s == Cmyk8 ? CmykSet : RgbSet, monitor);
    if (entry->mode != (managed ? 1u : 0u)) {
        state.SkipWithError("unexpected conversion mode");
        return;
    }
    std::vector<std::uint8_t> buffer(std::size_t(kTile) * kTile * 4);
    std::int64_t tiles = 0;
    for (auto _ : state) {
        if (managed && !repeated) {
            state.PauseTiming();
            entry->convertedCache.invalidateAll(ColorChannelsSet);
            state.ResumeTiming();
        }
        for (int y = 0; y < kImage; y += kTile)
            for (int x = 0; x < kImage; x += kTile) {
                entry->Convert(0, IRect(x, y, x + kTile, y + kTile), buffer.data(), kTile * 4);
                ++tiles;
            }
        benchmark::DoNotOptimize(buffer.data());
    }
    report(state, tiles);
}

// The roof: the level's own interleaved read of each tile, its channels as 8-bit entries.
void PlainRead(benchmark::State& state, Source s)
{
    auto pyramid = makePyramid(s, false);
    const PixelFormat layout(layoutOf(s).channelSet(), TypeU8);
    std::vector<std::uint8_t> buffer(std::size_t(kTile) * kTile * 4);
    std::int64_t tiles = 0;
    for (auto _ : state) {
        for (int y = 0; y < kImage; y += kTile)
            for (int x = 0; x < kImage; x += kTile) {
                pyramid->level(0).getData(IRect(x, y, x + kTile, y + kTile), buffer.data(), kTile * 4,
                                          layout);
                ++tiles;
            }
        benchmark::DoNotOptimize(buffer.data());
    }
    report(state, tiles);
}

// LittleCMS over the same pixels and profiles: each tile read interleaved in the source layout,
// then transformed into 8-bit BGR(A).
void LittleCms(benchmark::State& state, Source s)
{
    Lcms& l = lcms();
    if (!l.ok() || (s != Cmyk8 && !wideProfile())) {
        state.SkipWithError("liblcms2.so.2 not available");
        return;
    }
    auto pyramid = makePyramid(s, true);
    const QByteArray inBytes = s == Cmyk8 ? profileBytes(pyramid->profile()) : wideBytes();
    const QByteArray outBytes = profileBytes(cManagerCMM_Profile::instance()->GetProfile("*SCREEN0"));
    cmsHPROFILE in = l.open(inBytes.constData(), cmsUInt32Number(inBytes.size()));
    cmsHPROFILE out = l.open(outBytes.constData(), cmsUInt32Number(outBytes.size()));
    const cmsUInt32Number inType = s == Rgba8 ? TYPE_RGBA_8 : s == Rgb16 ? TYPE_RGB_16 : TYPE_CMYK_8;
    const cmsUInt32Number outType = s == Rgba8 ? TYPE_BGRA_8 : TYPE_BGR_8;
    cmsHTRANSFORM t = l.create(in, inType, out, outType, INTENT_PERCEPTUAL, 0);
    if (!t) {
        state.SkipWithError("no transform");
        return;
    }
    const PixelFormat layout = layoutOf(s);
    std::vector<std::uint8_t> source(std::size_t(kTile) * kTile * layout.pixelSize());
    std::vector<std::uint8_t> buffer(std::size_t(kTile) * kTile * 4);
    std::int64_t tiles = 0;
    for (auto _ : state) {
        for (int y = 0; y < kImage; y += kTile)
            for (int x = 0; x < kImage; x += kTile) {
                pyramid->level(0).getData(IRect(x, y, x + kTile, y + kTile), source.data(), 0, layout);
                l.run(t, source.data(), buffer.data(), kTile * kTile);
                ++tiles;
            }
        benchmark::DoNotOptimize(buffer.data());
    }
    report(state, tiles);
}

// The colour engine's own processor over the same interleaved tiles as LittleCMS: what the tile
// conversion costs beyond its converter.
void EngineRows(benchmark::State& state, Source s)
{
    auto pyramid = makePyramid(s, true);
    auto monitor = cManagerCMM_Profile::instance()->GetProfile("*SCREEN0");
    cTextureGrid::sCacheEntry entry(pyramid.get());
    entry.Setup(0, s == Cmyk8 ? CmykSet : RgbSet, monitor);
    if (!entry.converter) {
        state.SkipWithError("no converter");
        return;
    }
    const PixelFormat layout = layoutOf(s);
    std::vector<std::uint8_t> source(std::size_t(kTile) * kTile * layout.pixelSize());
    std::vector<std::uint8_t> buffer(std::size_t(kTile) * kTile * 4);
    std::int64_t tiles = 0;
    for (auto _ : state) {
        for (int y = 0; y < kImage; y += kTile)
            for (int x = 0; x < kImage; x += kTile) {
                pyramid->level(0).getData(IRect(x, y, x + kTile, y + kTile), source.data(), 0, layout);
                entry.converter->Process(source.data(), buffer.data(), kTile * kTile);
                ++tiles;
            }
        benchmark::DoNotOptimize(buffer.data());
    }
    report(state, tiles);
}

// A 1920 x 1080 view: every iteration starts from released textures and fills the 15 x 9 window
// (135 tiles) in one Update, the budget left unmeasured.
void GridFill(benchmark::State& state)
{
    App& a = app();
    if (!a.gl || !a.widget->MakeCurrent()) {
        state.SkipWithError("no X display with OpenGL");
        return;
    }
    auto pyramid = makePyramid(Rgba8, false, ISize(1920, 1080));
    auto monitor = cManagerCMM_Profile::instance()->GetProfile("*SCREEN0");
    std::int64_t tiles = 0;
    SetGridClock([] { return std::int64_t(0); });
    {
        cTextureGrid grid;
        grid.Configure(pyramid.get(), RgbSet, monitor);
        const IRect window(0, 0, 15, 9);
        for (auto _ : state) {
            state.PauseTiming();
            grid.ReleaseGPUData();
            state.ResumeTiming();
            grid.Update(window, 0, DPoint(1, 1), DAffineTransform(), 0, 0, false);
            tiles += 15 * 9;
        }
        a.widget->DoneCurrent();
    }
    SetGridClock(nullptr);
    state.counters["tiles/s"] = benchmark::Counter(double(tiles), benchmark::Counter::kIsRate);
}

void registerAll()
{
    const char* names[3] = {"Rgba8", "Rgb16", "Cmyk8"};
    for (Source s : {Rgba8, Rgb16, Cmyk8}) {
        const std::string n = names[s];
        benchmark::RegisterBenchmark(("PlainRead_" + n).c_str(), PlainRead, s)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("ConvertDirect_" + n).c_str(), Convert, s, false, false)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("ConvertManagedFirst_" + n).c_str(), Convert, s, true, false)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("ConvertManagedCached_" + n).c_str(), Convert, s, true, true)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("EngineRows_" + n).c_str(), EngineRows, s)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("LittleCms_" + n).c_str(), LittleCms, s)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::RegisterBenchmark("GridFill_1920x1080", GridFill)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    app();
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    // The widget goes while the toolkit still runs; the application object stays for the exit.
    app().widget.reset();
    app().app.release();
    return 0;
}
