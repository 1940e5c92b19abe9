#pragma once
// System queries: the version of the running system, the processor and the memory.

#include <cstdint>
#include <string>

namespace Zenfa::Platform {

struct SystemVersion {
    int major = 0;
    int minor = 0;
    int patch = 0;
};

// The kernel release from uname, as up to three numbers ("6.1.0-18-amd64" gives 6.1.0).
SystemVersion systemVersion();
// Parses a release text the way systemVersion does; missing numbers are 0.
SystemVersion parseSystemVersion(const std::string& release);

// The architecture this program was built for, "x86_64" in this build.
std::string processorArchitecture();

int processorCount();
std::uint64_t physicalMemoryBytes();

// The processor's brand text and its feature list (upper-case, blank-separated) from
// /proc/cpuinfo; false when the system does not tell.
bool processorBrand(std::string& out);
bool processorFeatures(std::string& out);

}  // namespace Zenfa::Platform
