#pragma once
// An RGB profile made by LittleCMS (gamma 1.8, D65, wide primaries), as an independent maker of
// ICC data for the formats' tests. The library is loaded at run time, so that nothing of the
// product links it; bytes stays empty when it is missing.

#include <QByteArray>

#include <dlfcn.h>
#include <lcms2.h>

namespace vftest {

struct LcmsProfile {
    QByteArray bytes;
    LcmsProfile()
    {
        void* lib = dlopen("liblcms2.so.2", RTLD_NOW);
        if (!lib)
            return;
        auto buildGamma = reinterpret_cast<decltype(&cmsBuildGamma)>(dlsym(lib, "cmsBuildGamma"));
        auto whiteFromTemp =
            reinterpret_cast<decltype(&cmsWhitePointFromTemp)>(dlsym(lib, "cmsWhitePointFromTemp"));
        auto createRgb = reinterpret_cast<decltype(&cmsCreateRGBProfile)>(dlsym(lib, "cmsCreateRGBProfile"));
        auto save = reinterpret_cast<decltype(&cmsSaveProfileToMem)>(dlsym(lib, "cmsSaveProfileToMem"));
        auto close = reinterpret_cast<decltype(&cmsCloseProfile)>(dlsym(lib, "cmsCloseProfile"));
        auto freeCurve = reinterpret_cast<decltype(&cmsFreeToneCurve)>(dlsym(lib, "cmsFreeToneCurve"));
        if (!buildGamma || !whiteFromTemp || !createRgb || !save || !close || !freeCurve)
            return;
        cmsCIExyY white;
        whiteFromTemp(&white, 6504);
        const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
        cmsToneCurve* gamma = buildGamma(nullptr, 1.8);
        cmsToneCurve* curves[3] = {gamma, gamma, gamma};
        cmsHPROFILE profile = createRgb(&white, &primaries, curves);
        cmsUInt32Number size = 0;
        save(profile, nullptr, &size);
        bytes.resize(int(size));
        save(profile, bytes.data(), &size);
        close(profile);
        freeCurve(gamma);
    }
};

} // namespace vftest
