// Loading and saving a large lookup-table profile, against LittleCMS 2 on the same bytes in the
// same run. LittleCMS opens profiles lazily, so its load also reads every tag. LittleCMS is
// loaded at run time, which keeps it out of every link line; without it only our figures run.

#include "colour/BuiltinProfiles.h"
#include "colour/cProfile.h"

#include <QBuffer>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <dlfcn.h>
#include <vector>

using namespace Zenfa::CMM;

namespace {

// The LittleCMS 2 entry points the comparison uses, with their C signatures.
struct Lcms {
    using Handle = void*;
    // These signatures are written by hand instead of being taken from the LittleCMS header, so
    // the compiler cannot check them against the library; each has to match the C function it is
    // loaded from. A pointer stays null when its symbol is not found.
    Handle (*openFromMem)(const void*, uint32_t) = nullptr;
    int (*close)(Handle) = nullptr;
    int (*saveToMem)(Handle, void*, uint32_t*) = nullptr;
    int32_t (*tagCount)(Handle) = nullptr;
    uint32_t (*tagSignature)(Handle, uint32_t) = nullptr;
    // The returned tag data belongs to the profile and goes away when the profile is closed.
    void* (*readTag)(Handle, uint32_t) = nullptr;

    // All six are required together, so the benchmarks test this once and then call without
    // further checks.
    bool available() const
    {
        return openFromMem && close && saveToMem && tagCount && tagSignature && readTag;
    }

    static const Lcms& get()
    {
        // The library is opened once, on first use. If that fails, the object is returned with
        // null pointers and available() reports false.
        static const Lcms lcms = [] {
            Lcms l;
            void* lib = dlopen("liblcms2.so.2", RTLD_NOW | RTLD_LOCAL);
            if (!lib)
                return l;
            // The cast takes its type from the member, so each signature is written in one place
            // only.
            l.openFromMem = reinterpret_cast<decltype(l.openFromMem)>(dlsym(lib, "cmsOpenProfileFromMem"));
            l.close = reinterpret_cast<decltype(l.close)>(dlsym(lib, "cmsCloseProfile"));
            l.saveToMem = reinterpret_cast<decltype(l.saveToMem)>(dlsym(lib, "cmsSaveProfileToMem"));
            l.tagCount = reinterpret_cast<decltype(l.tagCount)>(dlsym(lib, "cmsGetTagCount"));
            l.tagSignature = reinterpret_cast<decltype(l.tagSignature)>(dlsym(lib, "cmsGetTagSignature"));
            l.readTag = reinterpret_cast<decltype(l.readTag)>(dlsym(lib, "cmsReadTag"));
            return l;
        }();
        return lcms;
    }
};

// The array reference accepts only literals of four characters plus the terminator, so a signature
// of the wrong length does not compile. Short names need their padding, as in "Lab ".
uint32_t sig(const char (&s)[5])
{
    return iccSignature(s);
}

// Fills the table with repeatable, scattered values by multiplying the index by a large odd
// constant and keeping 16 bits from the middle. With seed 1, entry 1 is 2654435762 >> 9 = 5184444,
// whose low 16 bits are 7100; entry 2 becomes 14201.
void fill(cLUT& t, uint32_t seed)
{
    for (size_t i = 0; i < t.Table.size(); ++i)
        t.Table[i] = uint16_t((i * 2654435761u + seed) >> 9);
}

// A version 4 CMYK profile of about 2.7 MB: 16-bit lutAtoB tables of 17 points on four inputs
// and lutBtoA tables of 33 points on three, plus 16-bit legacy tables.
const QByteArray& largeProfile()
{
    // Built on the first call and shared afterwards. The benchmarks fetch it ahead of their loops,
    // so building it is not timed.
    static const QByteArray bytes = [] {
        cProfile p;
        p.SetVersion(0x04200000);
        p.SetDeviceClass(sig("prtr"));
        p.SetColorSpace(sig("CMYK"));
        p.SetPcs(sig("Lab "));
        p.SetTextTag(sig("desc"), QStringLiteral("Large table profile"));
        p.SetTextTag(sig("cprt"), QStringLiteral("Benchmark"));
        p.SetXYZTag(sig("wtpt"), kD50White);
        cCurve curves[4];
        const float gamma = 1.8f;
        for (cCurve& c : curves)
            makeParametricCurve(c, 4096, 1, &gamma);
        // Four inputs at 17 points make 83521 nodes, and three outputs each make 250563 values,
        // about 501 KB at 16 bits. Stored under three tags, this table accounts for most of the
        // profile.
        cLUT ab(17, 4, 3, false);
        ab.TagType = sig("mAB ");
        fill(ab, 1);
        ab.SetCurves(1, curves);
        ab.SetCurves(2, curves);
        cLUT ba(33, 3, 4, false);
        ba.TagType = sig("mBA ");
        fill(ba, 2);
        ba.SetCurves(1, curves);
        ba.SetCurves(2, curves);
        // One tag each for the perceptual, colorimetric and saturation intents, all with the same
        // contents.
        for (uint32_t s : {sig("A2B0"), sig("A2B1"), sig("A2B2")})
            p.SetLUTTag(s, ab);
        for (uint32_t s : {sig("B2A0"), sig("B2A1"), sig("B2A2")})
            p.SetLUTTag(s, ba);
        // The gamut tag has a single output channel and uses the older 16-bit table type.
        cLUT gamut(33, 3, 1, false);
        gamut.TagType = sig("mft2");
        fill(gamut, 3);
        p.SetLUTTag(sig("gamt"), gamut);
        QBuffer buffer;
        p.SaveToDevice(&buffer);
        return buffer.data();
    }();
    return bytes;
}

void BM_LoadProfile(benchmark::State& state)
{
    const QByteArray& bytes = largeProfile();
    for (auto _ : state) {
        // A new object each time, so every pass loads from nothing; its destruction falls within
        // the timing as well.
        cProfile::ptr_t p(new cProfile);
        if (!p->LoadFromMemory(bytes.constData(), bytes.size()))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(p.get());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

void BM_LoadProfileLcms(benchmark::State& state)
{
    const Lcms& lcms = Lcms::get();
    if (!lcms.available()) {
        state.SkipWithError("liblcms2.so.2 not found");
        return;
    }
    const QByteArray& bytes = largeProfile();
    for (auto _ : state) {
        Lcms::Handle h = lcms.openFromMem(bytes.constData(), uint32_t(bytes.size()));
        if (!h) {
            state.SkipWithError("load failed");
            break;
        }
        const int32_t n = lcms.tagCount(h);
        // Opening reads little more than the header and tag directory, so each tag is read here to
        // make LittleCMS parse its contents.
        for (int32_t i = 0; i < n; ++i)
            benchmark::DoNotOptimize(lcms.readTag(h, lcms.tagSignature(h, uint32_t(i))));
        // Frees the parsed tags inside the loop, matching the profile destruction timed on our
        // side.
        lcms.close(h);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

void BM_SaveProfile(benchmark::State& state)
{
    const QByteArray& bytes = largeProfile();
    cProfile::ptr_t p(new cProfile);
    // Loading happens once ahead of the loop, so only saving is measured.
    p->LoadFromMemory(bytes.constData(), bytes.size());
    for (auto _ : state) {
        // Each save starts with an empty buffer, so growing it is part of the measured time.
        QBuffer buffer;
        if (!p->SaveToDevice(&buffer))
            state.SkipWithError("save failed");
        benchmark::DoNotOptimize(buffer.data().constData());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

void BM_SaveProfileLcms(benchmark::State& state)
{
    const Lcms& lcms = Lcms::get();
    if (!lcms.available()) {
        state.SkipWithError("liblcms2.so.2 not found");
        return;
    }
    const QByteArray& bytes = largeProfile();
    Lcms::Handle h = lcms.openFromMem(bytes.constData(), uint32_t(bytes.size()));
    const int32_t n = lcms.tagCount(h);
    // Once a tag has been read, LittleCMS serialises it again on saving; an unread tag would be
    // copied over as raw bytes, which is far less work.
    for (int32_t i = 0; i < n; ++i)
        lcms.readTag(h, lcms.tagSignature(h, uint32_t(i)));
    // Sized once: asked for its size, LittleCMS serialises the profile to find it.
    uint32_t needed = 0;
    if (!lcms.saveToMem(h, nullptr, &needed)) {
        state.SkipWithError("save failed");
        lcms.close(h);
        return;
    }
    std::vector<char> out(needed);
    for (auto _ : state) {
        // The size is passed by pointer, so each pass hands over its own copy and needed keeps the
        // full capacity.
        uint32_t size = needed;
        if (!lcms.saveToMem(h, out.data(), &size)) {
            state.SkipWithError("save failed");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    lcms.close(h);
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

// Each of our benchmarks is registered next to its LittleCMS counterpart, so the two results
// appear together.
BENCHMARK(BM_LoadProfile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadProfileLcms)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveProfile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveProfileLcms)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
