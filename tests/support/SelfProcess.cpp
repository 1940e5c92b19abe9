/*
 * Starts the running executable again with a filter for one test and a mark in its environment,
 * then judges the child by its exit status and its printed summary.
 */
#include "support/SelfProcess.h"

#include <gtest/gtest.h>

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
    // readlink adds no terminating zero, so the string is built from the returned length. On
    // failure the path is empty.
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

bool ranInFreshProcess()
{
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    // This also ends the recursion: the child's filter selects one test, so there the call returns
    // false and the body runs.
    if (unit.test_to_run_count() <= 1)
        return false;
    const ::testing::TestInfo& info = *unit.current_test_info();
    const std::string name = std::string(info.test_suite_name()) + '.' + info.name();
    ChildOptions options;
    // A window case under the sanitizers takes seconds; ctest's own limit is ten minutes.
    options.timeoutMs = 300000;
    const ChildResult child = runSelfCase(name, options);
    // Status 0 alone is not enough, since a filter that matches no test also exits with 0.
    const bool ran = child.out.find("[  PASSED  ] 1 test") != std::string::npos ||
                     child.out.find("[  SKIPPED ] 1 test") != std::string::npos;
    if (child.shellStatus() != 0 || !ran)
        ADD_FAILURE() << name << " in a process of its own: status " << child.shellStatus()
                      << (child.timedOut ? " (timed out)" : "") << "\n"
                      << child.out << child.err;
    return true;
}

} // namespace vftest
