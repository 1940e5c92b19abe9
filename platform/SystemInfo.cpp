/*
 * Answers questions about the machine from uname, sysconf, the compiler's target macros and
 * /proc/cpuinfo. A source that fails gives a neutral answer, such as one processor, zero bytes or
 * false, instead of an error.
 */
#include "platform/SystemInfo.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sys/utsname.h>
#include <unistd.h>

namespace Zenfa::Platform {

SystemVersion parseSystemVersion(const std::string& release)
{
    SystemVersion v;
    int* parts[3] = {&v.major, &v.minor, &v.patch};
    size_t pos = 0;
    // A part must begin with a digit, and a dot must follow it for the next to be read:
    // "6.8.0-45-generic" gives 6, 8 and 0, and text without a leading digit leaves the defaults.
    for (int i = 0; i < 3 && pos < release.size() && std::isdigit(static_cast<unsigned char>(release[pos])); ++i) {
        long n = 0;
        while (pos < release.size() && std::isdigit(static_cast<unsigned char>(release[pos]))) {
            // Digits past this limit are skipped but still consumed, so a part is 9999999 at most
            // and fits an int.
            if (n < 1000000)
                n = n * 10 + (release[pos] - '0');
            ++pos;
        }
        *parts[i] = static_cast<int>(n);
        if (pos < release.size() && release[pos] == '.')
            ++pos;
        else
            break;
    }
    return v;
}

SystemVersion systemVersion()
{
    utsname u{};
    if (uname(&u) != 0)
        return {};
    return parseSystemVersion(u.release);
}

std::string processorArchitecture()
{
#if defined(__x86_64__)
    return "x86_64";
#elif defined(__aarch64__)
    return "arm64";
#else
    return "unknown";
#endif
}

int processorCount()
{
    const long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<int>(n) : 1;
}

std::uint64_t physicalMemoryBytes()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

namespace {

// The value of the first "key : value" line of /proc/cpuinfo with that key.
bool cpuinfoValue(const char* key, std::string& out)
{
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    const std::string wanted(key);
    while (std::getline(in, line)) {
        const auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::string name = line.substr(0, colon);
        // The key is padded with tabs before the colon, which must go for the comparison to match.
        while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back())))
            name.pop_back();
        if (name != wanted)
            continue;
        size_t start = colon + 1;
        while (start < line.size() && std::isspace(static_cast<unsigned char>(line[start])))
            ++start;
        out = line.substr(start);
        return true;
    }
    return false;
}

}  // namespace

bool processorBrand(std::string& out)
{
    return cpuinfoValue("model name", out);
}

bool processorFeatures(std::string& out)
{
    // The first matching line serves for the whole machine; on failure out keeps its old content,
    // on success "fpu sse" becomes "FPU SSE".
    if (!cpuinfoValue("flags", out))
        return false;
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return true;
}

}  // namespace Zenfa::Platform
