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

} // namespace vftest
