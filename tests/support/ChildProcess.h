#pragma once
// Runs a program as a child process and collects what it printed and how it ended.

#include <map>
#include <string>
#include <vector>

namespace vftest {

struct ChildResult {
    int exitCode = -1;   // the exit status (0..255) when the child exited
    int signal = 0;      // the signal that ended the child, or 0
    bool timedOut = false;
    std::string out;
    std::string err;

    // The status as a shell reports it: the exit status, or 128 plus the signal.
    int shellStatus() const { return signal ? 128 + signal : exitCode; }
};

struct ChildOptions {
    std::map<std::string, std::string> setEnv;   // added to or replacing the inherited environment
    std::vector<std::string> unsetEnv;           // removed from it
    std::string workingDir;
    int timeoutMs = 60000;                       // the child is killed after this long
};

ChildResult runChild(const std::string& program, const std::vector<std::string>& args,
                     const ChildOptions& options = {});

// The worker program built beside the tests.
std::string workerPath();

}  // namespace vftest
