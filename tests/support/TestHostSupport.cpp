/*
 * Gives a test a folder of its own from mkdtemp, removed with its contents when the RpcTempDir is
 * destroyed, and derives from it the pad, log, home and XDG paths that workerSession and
 * runTextureFilter pass on. The RpcTempDir must therefore outlive the session or child that uses
 * those paths.
 */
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
    // mkdtemp replaces the six X in place, so the pattern has to be a writable array and not a
    // string literal.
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
    // The part after the last hyphen is mkdtemp's random suffix: /tmp/vf-rpc-test-a1B2c3 gives the
    // base name pad-a1B2c3 inside that folder.
    return file("pad-" + m_path.substr(m_path.rfind('-') + 1));
}

std::string readTextFile(const std::string& path)
{
    // A file that is missing or cannot be opened reads as an empty string, just like an empty
    // file.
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

ChildResult runTextureFilter(const RpcTempDir& dir, const std::string& texture, const std::string& name,
                             const std::string& out)
{
    ChildOptions options;
    options.setEnv["QT_QPA_PLATFORM"] = "offscreen";
    options.setEnv["HOME"] = dir.path();
    for (const char* folder : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
        options.setEnv[folder] = dir.file(std::string("xdg-") + folder);
    options.timeoutMs = 240000;
    return runChild(testHostPath(), {"--worker", workerPath(), "--pad", dir.padPath(), "--log",
                                     dir.file(name + ".log"), "--image-size", "96x80", "--selection-mask",
                                     "--texture", texture, "--scale", "50", "--out", out, "run"},
                    options);
}

} // namespace vftest
