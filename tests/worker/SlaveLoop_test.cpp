// End to end: a real vestiform process against the test host, for every way a conversation can
// go and every way it can fail.

#include "support/ChildProcess.h"
#include "support/TestHostSupport.h"

#include "hostbridge/RpcProtocol.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <functional>

using TestHost::SessionOptions;
using TestHost::SessionResult;
using TestHost::Stall;
using vftest::RpcTempDir;

namespace {

struct Outcome {
    SessionResult result;
    std::string trace;
};

Outcome run(const RpcTempDir& dir, const SessionOptions& o)
{
    Outcome r;
    r.result = TestHost::runSession(o);
    r.trace = vftest::readTextFile(dir.tracePath());
    return r;
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST(SlaveLoop, AboutIsAnsweredThenTheWorkerEndsByItself)
{
    RpcTempDir dir;
    auto o = vftest::workerSession(dir);
    o.commands = {M2S_About};
    const Outcome r = run(dir, o);
    EXPECT_EQ(r.result.status, 0);
    ASSERT_TRUE(r.result.inited);
    ASSERT_EQ(r.result.calls.size(), 1u);
    EXPECT_EQ(r.result.calls[0].answer, S2M_Return);
    EXPECT_EQ(r.result.calls[0].record.size(), sizeof(AboutReturnMsg));
    EXPECT_EQ(r.result.calls[0].result, 0);
    // The master replied M2S_Void, which the worker would refuse as a command: it never read it.
    EXPECT_TRUE(r.result.disconnected);
    EXPECT_FALSE(contains(r.trace, "Unexpected message id"));
    const auto exit1 = r.trace.find("Slave: ~State_Active - 1\n");
    const auto disconnect = r.trace.find("Glue: disconnectFromMaster()\n");
    const auto exit2 = r.trace.find("Slave: ~State_Active - 2\n");
    const auto done = r.trace.find("RpcSlaveBroker::doneBroker\n");
    ASSERT_NE(exit1, std::string::npos);
    EXPECT_LT(exit1, disconnect);
    EXPECT_LT(disconnect, exit2);
    EXPECT_LT(exit2, done);
    EXPECT_TRUE(contains(r.trace, "work_as_slave: machine terminated\n"));
    EXPECT_TRUE(r.result.problems.empty());
}

TEST(SlaveLoop, AFilterRunAnswersEverySelector)
{
    RpcTempDir dir;
    auto o = vftest::workerSession(dir);
    o.commands = {M2S_Parameters, M2S_Prepare, M2S_Start, M2S_Continue, M2S_Finish};
    const Outcome r = run(dir, o);
    EXPECT_EQ(r.result.status, 0);
    ASSERT_EQ(r.result.calls.size(), 5u);
    for (const auto& call : r.result.calls) {
        EXPECT_EQ(call.answer, S2M_Return) << call.command;
        ASSERT_EQ(call.record.size(), sizeof(FilterRecordChangesMsg)) << call.command;
        FilterRecordChangesMsg changes;
        std::memcpy(&changes, call.record.data(), sizeof changes);
        EXPECT_EQ(changes.size, sizeof changes);
        // A host without handle procedures gives the filter no parameters handle: the start call
        // cannot keep its record and answers filterBadParameters.
        EXPECT_EQ(changes.result, call.command == M2S_Start ? -30100 : 0) << call.command;
    }
    EXPECT_TRUE(r.result.disconnected);
    for (const char* selector :
         {"glueProcessSelector( 1 )", "glueProcessSelector( 2 )", "glueProcessSelector( 3 )",
          "glueProcessSelector( 4 )", "glueProcessSelector( 5 )"})
        EXPECT_TRUE(contains(r.trace, selector)) << selector;
}

TEST(SlaveLoop, AStartRepeatedAfterItsAnswerIsServed)
{
    RpcTempDir dir;
    auto o = vftest::workerSession(dir);
    o.commands = {M2S_Start, M2S_Start, M2S_Continue};
    const Outcome r = run(dir, o);
    EXPECT_EQ(r.result.status, 0);
    ASSERT_EQ(r.result.calls.size(), 3u);
    for (const auto& call : r.result.calls)
        EXPECT_EQ(call.answer, S2M_Return);
}

TEST(SlaveLoop, StopAsTheNextCommandEndsTheWorker)
{
    // Right after the handshake, and after a call.
    for (const std::vector<std::uint32_t>& commands :
         {std::vector<std::uint32_t>{M2S_Stop}, {M2S_Parameters, M2S_Stop}}) {
        RpcTempDir dir;
        auto o = vftest::workerSession(dir);
        o.commands = commands;
        const Outcome r = run(dir, o);
        EXPECT_EQ(r.result.status, 0);
        EXPECT_TRUE(r.result.disconnected);
        EXPECT_EQ(r.result.calls.back().answer, 0u);
        EXPECT_TRUE(contains(r.trace, "Slave: ~State_Active - 2\n"));
    }
}

TEST(SlaveLoop, HostGoneBeforeACommandIsANormalEnd)
{
    RpcTempDir dir;
    auto o = vftest::workerSession(dir);
    o.commands = {M2S_About};
    o.hostGoneBeforeCommand = true;
    // Only the pad's counters let the test host order the host's end and the wake-up exactly.
    o.pad.brokenSystem = true;
    const Outcome r = run(dir, o);
    EXPECT_EQ(r.result.status, 0);
    EXPECT_EQ(r.result.calls[0].answer, 0u) << "the command after the host's end is not served";
    EXPECT_TRUE(contains(r.trace, "work_as_slave: host is not running (dead?)\n"));
}

TEST(SlaveLoop, HostGoneWhileWaitingForAReplyEndsWithOne)
{
    RpcTempDir dir;
    auto o = vftest::workerSession(dir);
    o.commands = {M2S_About};
    o.stall = Stall::HostGone;
    const Outcome r = run(dir, o);
    EXPECT_EQ(r.result.status, 1);
    EXPECT_TRUE(contains(r.trace, "Slave: host is not running anymore"));
}

// Failures that the worker reports (trace log and alert) and ends with 15.
struct ReportedFailure {
    const char* name;
    std::function<void(SessionOptions&)> setUp;
    const char* text;
};

class SlaveLoopReported : public ::testing::TestWithParam<ReportedFailure> {};

TEST_P(SlaveLoopReported, EndsWith15AndItsText)
{
    RpcTempDir dir;
    auto o = vftest::workerSession(dir);
    o.commands = {M2S_About};
    GetParam().setUp(o);
    const Outcome r = run(dir, o);
    EXPECT_EQ(r.result.status, 15);
    EXPECT_TRUE(contains(r.trace, GetParam().text)) << r.trace;
    EXPECT_TRUE(contains(r.trace, "[HostEmu] slave_exception_handler\n"));
    EXPECT_FALSE(contains(r.trace, "ASSERTION FAILED"));
}

const ReportedFailure kReported[] = {
    {"ProtocolVersion4", [](SessionOptions& o) { o.pad.version = 4; },
     "std::exception std::runtime_error: Incompatible RpcDataVersion 4 [expected:5]"},
    {"NoInit",
     [](SessionOptions& o) {
         o.sendInit = false;
         o.workerEnv.push_back(std::string(kRpcInitTimeoutEnv) + "=300");
     },
     "Error connecting to master"},
    {"HostFatalError", [](SessionOptions& o) { o.stall = Stall::FatalError; },
     "Fatal error in host process\nCan't continue"},
    {"ReplyTimeout",
     [](SessionOptions& o) {
         o.stall = Stall::Silent;
         o.workerEnv.push_back(std::string(kRpcReplyTimeoutEnv) + "=300");
     },
     "RpcSlaveBroker: Timeout"},
    // The size word larger than the payload, or not the record's own size.
    {"SizeWordAbovePayload", [](SessionOptions& o) { o.firstSizeWord = 48; },
     "SimpleMsgBase::load failed -- small buffer"},
    {"SizeWordBelowRecord", [](SessionOptions& o) { o.firstSizeWord = 32; },
     "SimpleMsgBase::load failed -- invalid size"},
    {"SelectorRecordTooShort",
     [](SessionOptions& o) {
         o.commands = {M2S_Start};
         o.firstSizeWord = 392;
         o.firstPayloadSize = 392;
     },
     "SimpleMsgBase::load failed -- invalid size"},
    {"PayloadSizeAboveThePad",
     [](SessionOptions& o) {
         o.pad.maxDataSize = 4096;
         o.firstSizeWord = 0x10000;
         o.firstPayloadSize = 0x10000;
     },
     "SimpleMsgBase::load failed -- invalid size"},
    // An index outside the two-entry table is a failed handshake, not a jump.
    {"EntryPoint2", [](SessionOptions& o) { o.entryPoint = 2; }, "Error connecting to master"},
    {"EntryPointMinus1", [](SessionOptions& o) { o.entryPoint = -1; }, "Error connecting to master"},
    // A pad shorter than its header claims fails the open instead of faulting later.
    {"PadShorterThanItsCapacity", [](SessionOptions& o) { o.pad.fileLength = RpcMsgPad::HeaderSize + 100; },
     "slave open failed"},
    {"PadShorterThanItsHeader", [](SessionOptions& o) { o.pad.fileLength = 20; }, "slave open failed"},
    {"SecondInit", [](SessionOptions& o) { o.commands = {M2S_Init}; }, "Unexpected message id = 3"},
    {"ReplyCodeAsCommand", [](SessionOptions& o) { o.commands = {M2S_Void}; }, "Unexpected message id = 11"},
    {"LastReplyCodeAsCommand", [](SessionOptions& o) { o.commands = {52}; }, "Unexpected message id = 52"},
    {"UnknownCommand", [](SessionOptions& o) { o.commands = {129}; }, "Unexpected message id = 129"},
    {"CommandAfterACall",
     [](SessionOptions& o) {
         o.commands = {M2S_Parameters, 2};
     },
     "Unexpected message id = 2"},
    {"ReplyCode1", [](SessionOptions& o) { o.commands = {1}; }, "RpcSlaveBroker: Synchronization error"},
    {"ReplyCode130", [](SessionOptions& o) { o.commands = {130}; }, "RpcSlaveBroker: Synchronization error"},
    {"ReplyCode257", [](SessionOptions& o) { o.commands = {257}; }, "RpcSlaveBroker: Synchronization error"},
};

INSTANTIATE_TEST_SUITE_P(Failures, SlaveLoopReported, ::testing::ValuesIn(kReported),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SlaveLoop, ASynchronizationErrorTracesTheCodeItFound)
{
    RpcTempDir dir;
    auto o = vftest::workerSession(dir);
    o.workerEnv = {"ZENFA_RPC_LOG=0", "QT_QPA_PLATFORM=offscreen", "HOME=" + dir.path()};
    o.commands = {130};
    const Outcome r = run(dir, o);
    EXPECT_EQ(r.result.status, 15);
    // Written whatever the switch says.
    EXPECT_TRUE(contains(r.trace, "master msg 130 [0]\n")) << r.trace;
}

TEST(SlaveLoop, AutomationIsAnsweredWithItsReturnRecord)
{
    struct Case {
        bool present;
        std::uint64_t descriptor;
        std::uint32_t play, record;
    };
    for (const Case& c : {Case{false, 0, 0, 0}, Case{true, 0x123456789ULL, 3, 7}}) {
        RpcTempDir dir;
        auto o = vftest::workerSession(dir);
        o.commands = {M2S_Automation};
        o.automationParameters = c.present;
        o.automationDescriptor = c.descriptor;
        o.automationPlayInfo = c.play;
        o.automationRecordInfo = c.record;
        const Outcome r = run(dir, o);
        EXPECT_EQ(r.result.status, 0);
        ASSERT_EQ(r.result.calls.size(), 1u);
        EXPECT_EQ(r.result.calls[0].answer, S2M_AutomationReturn);
        ASSERT_EQ(r.result.calls[0].record.size(), sizeof(AutomationReturnMsg));
        AutomationReturnMsg answer;
        std::memcpy(&answer, r.result.calls[0].record.data(), sizeof answer);
        EXPECT_EQ(answer.size, 48u);
        EXPECT_EQ(answer.descriptor, c.descriptor);
        EXPECT_EQ(answer.has_parameters, c.present ? 1u : 0u);
        EXPECT_EQ(answer.record_info, c.record);
        EXPECT_EQ(answer.result, 0);
        // Automation enters the start state: the machine went back to idle and took the stop.
        EXPECT_TRUE(contains(r.trace, "Slave: Ev_Start\n"));
        EXPECT_TRUE(contains(r.trace, "glueProcessAutmation\n"));
    }
}

TEST(SlaveLoop, AnAlienCallSendsNothingAndEnds)
{
    RpcTempDir dir;
    auto o = vftest::workerSession(dir);
    o.commands = {M2S_AlienCall};
    const Outcome r = run(dir, o);
    EXPECT_EQ(r.result.status, 0);
    ASSERT_EQ(r.result.calls.size(), 1u);
    EXPECT_EQ(r.result.calls[0].answer, 0u);
    EXPECT_TRUE(r.result.disconnected);
    EXPECT_TRUE(contains(r.trace, "Slave: Ev_AlienCall\n"));
}

TEST(SlaveLoop, TheBrokenSystemModeWakesThroughThePadCounters)
{
    RpcTempDir dir;
    auto o = vftest::workerSession(dir);
    o.pad.brokenSystem = true;
    o.commands = {M2S_Parameters, M2S_Prepare, M2S_Start, M2S_Continue, M2S_Finish};
    const Outcome r = run(dir, o);
    EXPECT_EQ(r.result.status, 0);
    EXPECT_EQ(r.result.calls.size(), 5u);
    EXPECT_TRUE(contains(r.trace, "semaphores ready, master [(nil)], slave [(nil)], broken_system = 1\n"))
        << r.trace;
    EXPECT_TRUE(contains(r.trace, "post_flag_master(), "));
    EXPECT_TRUE(contains(r.trace, "timed_flag_slave() : ok\n"));
}

TEST(SlaveLoop, EntryPointOneEndsTheProcessAbnormally)
{
    RpcTempDir dir;
    auto o = vftest::workerSession(dir);
    o.entryPoint = 1;
    o.commands = {M2S_About};
    const Outcome r = run(dir, o);
    EXPECT_EQ(r.result.status, 128 + SIGABRT);
    EXPECT_EQ(r.result.calls[0].answer, 0u);
    EXPECT_TRUE(contains(r.trace, "Error at this point: ")) << r.trace;
    EXPECT_TRUE(contains(r.trace, "selected EP # 1\n"));
}

TEST(SlaveLoop, AMissingPadIsAReportedError)
{
    RpcTempDir dir;
    vftest::ChildOptions options;
    options.setEnv["QT_QPA_PLATFORM"] = "offscreen";
    const auto r = vftest::runChild(vftest::workerPath(),
                                    {dir.file("no-pad"), dir.tracePath(), dir.file("main.log")}, options);
    EXPECT_EQ(r.exitCode, 15);
    EXPECT_TRUE(contains(vftest::readTextFile(dir.tracePath()), "slave open failed"));
}

} // namespace
