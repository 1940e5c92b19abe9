#include "support/BuildPaths.h"
#include "support/ChildProcess.h"
#include "support/TestHostSupport.h"

// The build's absolute paths reach the tests through this one file: as compile definitions of
// every test source they would make each checkout's compilations differ, and a fresh clone would
// find nothing of another checkout's in the compiler cache.

namespace vftest {

std::string sourceDir()
{
    return VF_SOURCE_DIR;
}

std::string workerPath()
{
    return VF_WORKER_PATH;
}

std::string testHostPath()
{
    return VF_TESTHOST_PATH;
}

} // namespace vftest
