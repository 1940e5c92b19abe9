#pragma once
// Where the adjustments' vector lanes may stand in for the C library's float functions: the
// lanes follow the GNU C library 2.36 step for step, whose cosf and powf take their fused
// multiply-add forms on x86_64 processors with AVX2 and FMA. Each set of lanes is also checked
// against the library on probes of its own, once, before it is used.

#include <cstring>

// After the C library's headers, which define __GLIBC__.
#if defined(__x86_64__) && defined(__GLIBC__)
#include <gnu/libc-version.h>
#endif

namespace Zenfa::Document {

// True on the C library the lanes follow; with fused, only on a processor with AVX2 and FMA too.
inline bool libraryLanesApply(bool fused)
{
#if defined(__x86_64__) && defined(__GLIBC__)
    if (std::strcmp(gnu_get_libc_version(), "2.36") != 0)
        return false;
    return !fused || (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"));
#else
    (void)fused;
    return false;
#endif
}

} // namespace Zenfa::Document
