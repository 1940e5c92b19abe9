#pragma once
// Runs one test case of the current test program in a child process, for behaviour that is fixed
// once per process (switches read once from the environment) or that ends the process.

#include "support/ChildProcess.h"

#include <string>

namespace vftest {

// The running test program.
std::string selfPath();

// True inside a child started by runSelfCase; such cases skip themselves otherwise.
bool inSelfChild();

// Runs the test case "Suite.Name" of this program as a child, with the options' environment.
ChildResult runSelfCase(const std::string& testName, ChildOptions options = {});

// For a case that needs process-wide state as a fresh process has it (a buffer, a cache or
// folders kept from their first use for the life of the process). In a process that runs this
// case alone (ctest runs each case so) it returns false and the case goes on in place. In a run
// of more cases it runs the case again in a child process of its own, records the child's
// failure as the case's, and returns true: the caller returns at once.
//     if (vftest::ranInFreshProcess())
//         return;
bool ranInFreshProcess();

} // namespace vftest
