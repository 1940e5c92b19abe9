#include "support/TestHostSupport.h"

#include "support/ChildProcess.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <stdlib.h>
#include <unistd.h>

namespace vftest {

RpcTempDir::RpcTempDir()
{
    char pattern[] = "/tmp/vf-rpc-test-XXXXXX";
    if (!::mkdtemp(pattern))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

RpcTempDir::~RpcTempDir()
{
    const std::string command = "rm -rf '" + m_path + "'";
    if (std::system(command.c_str()) != 0) {
        // Nothing to do: a leftover temporary folder harms no other test.
    }
}

std::string RpcTempDir::padPath() const
{
    return file("pad-" + m_path.substr(m_path.rfind('-') + 1));
}

std::string readTextFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TestHost::SessionOptions workerSession(const RpcTempDir& dir)
{
    TestHost::SessionOptions o;
    o.workerPath = workerPath();
    o.pad.padPath = dir.padPath();
    o.tracePath = dir.tracePath();
    o.logPath = dir.file("main.log");
    o.workerEnv = {"ZENFA_RPC_LOG=1",
                   "QT_QPA_PLATFORM=offscreen",
                   "HOME=" + dir.path(),
                   "XDG_CONFIG_HOME=" + dir.file("config"),
                   "XDG_DATA_HOME=" + dir.file("data"),
                   "XDG_CACHE_HOME=" + dir.file("cache"),
                   "XDG_STATE_HOME=" + dir.file("state")};
    o.timeoutMs = 60000;
    return o;
}

} // namespace vftest
