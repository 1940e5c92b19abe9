#pragma once
// LittleCMS 2 as an independent engine for the colour tests. The library is loaded at run time
// (only its header is used at build time), so nothing of ours links it; tests skip when it is
// not installed.

#include <dlfcn.h>
#include <lcms2.h>

namespace vftest {

struct LcmsOracle {
    void* handle = dlopen("liblcms2.so.2", RTLD_NOW);
    template <class F> F sym(const char* name)
    {
        return handle ? reinterpret_cast<F>(dlsym(handle, name)) : nullptr;
    }
#define VF_LCMS_SYM(field, name) decltype(&name) field = sym<decltype(&name)>(#name)
    VF_LCMS_SYM(openMem, cmsOpenProfileFromMem);
    VF_LCMS_SYM(lab4, cmsCreateLab4Profile);
    VF_LCMS_SYM(lab2, cmsCreateLab2Profile);
    VF_LCMS_SYM(close, cmsCloseProfile);
    VF_LCMS_SYM(create, cmsCreateTransform);
    VF_LCMS_SYM(run, cmsDoTransform);
    VF_LCMS_SYM(destroy, cmsDeleteTransform);
    VF_LCMS_SYM(adaptation, cmsSetAdaptationState);
#undef VF_LCMS_SYM
    bool ok() const
    {
        return handle && openMem && lab4 && lab2 && close && create && run && destroy && adaptation;
    }

    static LcmsOracle& get()
    {
        static LcmsOracle oracle;
        return oracle;
    }
};

} // namespace vftest
