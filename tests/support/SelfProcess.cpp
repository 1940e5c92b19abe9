#include "support/SelfProcess.h"

#include <cstdlib>
#include <limits.h>
#include <unistd.h>

namespace vftest {

namespace {
const char* const kChildVariable = "VFTEST_SELF_CHILD";
}

std::string selfPath()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return {};
    return std::string(path, static_cast<std::size_t>(length));
}

bool inSelfChild()
{
    const char* value = std::getenv(kChildVariable);
    return value && value[0] == '1';
}

ChildResult runSelfCase(const std::string& testName, ChildOptions options)
{
    options.setEnv[kChildVariable] = "1";
    return runChild(selfPath(), {"--gtest_filter=" + testName}, options);
}

} // namespace vftest
