#pragma once
// Helpers of the end-to-end tests of the channel: a private temporary folder per test, whose name
// also makes the pad's semaphore names unique on the machine, and session options that point the
// test host at the built worker with its logs in that folder.

#include "support/ChildProcess.h"
#include "tools/testhost/Session.h"

#include <string>

namespace vftest {

// The test host program built beside the worker.
std::string testHostPath();

class RpcTempDir {
public:
    RpcTempDir();
    ~RpcTempDir();
    RpcTempDir(const RpcTempDir&) = delete;
    RpcTempDir& operator=(const RpcTempDir&) = delete;

    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }
    // A pad path whose base name no other test uses.
    std::string padPath() const;
    std::string tracePath() const { return file("rpc-trace.log"); }

private:
    std::string m_path;
};

std::string readTextFile(const std::string& path);

// A session against the built worker with the trace switched on and every file in dir.
TestHost::SessionOptions workerSession(const RpcTempDir& dir);

// One filter run of the test host program with the texture at scale 50 on a 96 x 80 image with a
// selection mask, in a home of dir's own (the XDG folders under it), the host's log in
// dir/<name>.log and the document it writes afterwards in out.
ChildResult runTextureFilter(const RpcTempDir& dir, const std::string& texture, const std::string& name,
                             const std::string& out);

} // namespace vftest
