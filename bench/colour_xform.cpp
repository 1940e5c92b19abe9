// Transform build times (33-point three-input and 17-point four-input grids, the black-preserving
// link, and both grids with the gamut alarm, whose table is sampled on a finer grid through five
// transforms) against cmsCreateTransform (cmsCreateProofingTransform for the alarm) with the same
// profiles and equivalent flags, in the same run.
// LittleCMS is loaded at run time so the product never links it.

#include "colour/BuiltinProfiles.h"
#include "colour/cProfile.h"
#include "colour/cXForm.h"

#include <QBuffer>
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <lcms2.h>

using namespace Zenfa::CMM;

namespace {

struct Lcms {
    void* handle = dlopen("liblcms2.so.2", RTLD_NOW);
    template <class F> F sym(const char* name)
    {
        return handle ? reinterpret_cast<F>(dlsym(handle, name)) : nullptr;
    }
    decltype(&cmsOpenProfileFromMem) openMem = sym<decltype(&cmsOpenProfileFromMem)>("cmsOpenProfileFromMem");
    decltype(&cmsCreateTransform) create = sym<decltype(&cmsCreateTransform)>("cmsCreateTransform");
    decltype(&cmsDeleteTransform) destroy = sym<decltype(&cmsDeleteTransform)>("cmsDeleteTransform");
    decltype(&cmsSetAdaptationState) adaptation =
        sym<decltype(&cmsSetAdaptationState)>("cmsSetAdaptationState");
    decltype(&cmsCreateProofingTransform) createProofing =
        sym<decltype(&cmsCreateProofingTransform)>("cmsCreateProofingTransform");
    bool ok() const { return handle && openMem && create && destroy && adaptation && createProofing; }
};

Lcms& lcms()
{
    static Lcms l;
    return l;
}

cmsHPROFILE open(const cProfile::ptr_t& p)
{
    QBuffer buffer;
    p->SaveToDevice(&buffer);
    const QByteArray bytes = buffer.data();
    return lcms().openMem(bytes.constData(), cmsUInt32Number(bytes.size()));
}

constexpr cColorFormat kRgb16 = makeColorFormat(ColorModelRGB, 3, 0, Sample16);
constexpr cColorFormat kCmyk16 = makeColorFormat(ColorModelCMYK, 4, 0, Sample16);

struct Case {
    cProfile::ptr_t in, out;
    cColorFormat inFormat, outFormat;
    cmsUInt32Number lcmsIn, lcmsOut;
    uint32_t flags, lcmsFlags;
    cProfile::ptr_t proof;
};

Case makeCase(int which)
{
    const auto srgb = makeSrgbProfile();
    const auto cmyk = makeCmykProfile();
    switch (which) {
    case 0: // 33-point three-input grid
        return {srgb, cmyk, kRgb16, kCmyk16, TYPE_RGB_16, TYPE_CMYK_16, 0, 0, nullptr};
    case 1: // 17-point four-input grid
        return {cmyk, srgb, kCmyk16, kRgb16, TYPE_CMYK_16, TYPE_RGB_16, 0, 0, nullptr};
    case 2: // black-preserving CMYK link
        return {cmyk, cmyk, kCmyk16, kCmyk16, TYPE_CMYK_16, TYPE_CMYK_16, cXForm::FlagPreserveBlack, 0, nullptr};
    case 3: // RGB to CMYK with the alarm for colours outside the printer's gamut
        return {srgb, cmyk, kRgb16, kCmyk16, TYPE_RGB_16, TYPE_CMYK_16, cXForm::FlagGamutCheck,
                cmsFLAGS_GAMUTCHECK, cmyk};
    default: // CMYK to RGB with the alarm for colours outside sRGB
        return {cmyk, srgb, kCmyk16, kRgb16, TYPE_CMYK_16, TYPE_RGB_16, cXForm::FlagGamutCheck,
                cmsFLAGS_GAMUTCHECK, srgb};
    }
}

const char* const kNames[] = {"RGB33_to_CMYK", "CMYK17_to_RGB", "CMYK_black_preserving",
                              "RGB_to_CMYK_gamut_alarm", "CMYK_to_RGB_gamut_alarm"};

void Ours_Build(benchmark::State& state)
{
    const Case c = makeCase(int(state.range(0)));
    state.SetLabel(kNames[state.range(0)]);
    for (auto _ : state) {
        cXForm x(c.in.get(), c.inFormat, c.out.get(), c.outFormat, 0, c.flags, c.proof.get());
        benchmark::DoNotOptimize(x.Evaluate);
    }
}

void Lcms_Build(benchmark::State& state)
{
    if (!lcms().ok()) {
        state.SkipWithError("liblcms2.so.2 not available");
        return;
    }
    lcms().adaptation(0);
    const Case c = makeCase(int(state.range(0)));
    state.SetLabel(kNames[state.range(0)]);
    cmsHPROFILE in = open(c.in), out = open(c.out);
    cmsHPROFILE proof = c.proof ? open(c.proof) : nullptr;
    const cmsUInt32Number intent =
        state.range(0) == 2 ? INTENT_PRESERVE_K_ONLY_PERCEPTUAL : INTENT_PERCEPTUAL;
    for (auto _ : state) {
        cmsHTRANSFORM t =
            proof ? lcms().createProofing(in, c.lcmsIn, out, c.lcmsOut, proof, intent,
                                          INTENT_ABSOLUTE_COLORIMETRIC, c.lcmsFlags | cmsFLAGS_NOCACHE)
                  : lcms().create(in, c.lcmsIn, out, c.lcmsOut, intent, c.lcmsFlags | cmsFLAGS_NOCACHE);
        benchmark::DoNotOptimize(t);
        lcms().destroy(t);
    }
}

} // namespace

BENCHMARK(Ours_Build)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(Lcms_Build)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
