#pragma once
// A slave of the test's own: a forked copy of the test process runs the real slave loop over the
// test host's pad, with the test's filter function as entry 0 of the entry-point table. The
// filter runs in the child, so it reports what it found through the result code and the data
// word of the changes record, and through what it writes to the host.

#include "support/TestHostSupport.h"

#include "hostbridge/RpcTrace.h"
#include "worker/SlaveLoop.h"
#include "platform/HostFilter.h"
#include "tools/testhost/HostDocument.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace vftest {

using TestFilter = std::function<void(std::int16_t selector, FilterRecord* record, std::intptr_t* data,
                                      std::int16_t* result)>;

inline TestFilter& currentTestFilter()
{
    static TestFilter filter;
    return filter;
}

inline void testFilterEntry(std::int16_t selector, void* record, std::intptr_t* data, std::int16_t* result)
{
    if (currentTestFilter())
        currentTestFilter()(selector, static_cast<FilterRecord*>(record), data, result);
}

// A session whose slave is this process's forked copy running filter, against document.
inline TestHost::SessionOptions filterSession(const RpcTempDir& dir, TestFilter filter,
                                              std::shared_ptr<TestHost::HostDocument> document)
{
    TestHost::SessionOptions o;
    o.pad.padPath = dir.padPath();
    o.tracePath = dir.tracePath();
    o.logPath = dir.file("main.log");
    o.document = std::move(document);
    currentTestFilter() = std::move(filter);
    const std::string pad = o.pad.padPath, trace = o.tracePath, log = o.logPath;
    o.slaveBody = [pad, trace, log]() {
        ::setenv("ZENFA_RPC_LOG", "1", 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        set_rpc_log_files(trace.c_str(), log.c_str());
        setFilterEntryForTests(&testFilterEntry);
        return work_as_slave(pad.c_str());
    };
    o.timeoutMs = 60000;
    return o;
}

inline std::shared_ptr<TestHost::HostDocument> makeDocument(const TestHost::DocumentOptions& options = {})
{
    return std::make_shared<TestHost::HostDocument>(options);
}

inline FilterRecordChangesMsg changesOf(const TestHost::CallResult& call)
{
    FilterRecordChangesMsg c;
    std::memset(&c, 0, sizeof c);
    if (call.record.size() == sizeof c)
        std::memcpy(&c, call.record.data(), sizeof c);
    return c;
}

inline bool traceHas(const RpcTempDir& dir, const std::string& part)
{
    return readTextFile(dir.tracePath()).find(part) != std::string::npos;
}

} // namespace vftest
