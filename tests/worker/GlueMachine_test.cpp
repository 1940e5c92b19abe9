// The slave state machine's transition table, with recorders in place of the channel.

#include "worker/GlueMachine.h"

#include "support/TestHostSupport.h"

#include "hostbridge/RpcTrace.h"
#include "worker/SlaveLoop.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace Zenfa::Glue;

namespace {

std::string g_calls;
bool g_openResult = true;
bool g_connectResult = true;

const ChannelActions kRecorders = {
    [](const char* path) {
        g_calls += std::string("open(") + (path ? path : "null") + ");";
        return g_openResult;
    },
    [] {
        g_calls += "connect;";
        return g_connectResult;
    },
    [] { g_calls += "disconnect;"; },
    [] { g_calls += "close;"; },
};

class GlueMachineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_calls.clear();
        g_openResult = g_connectResult = true;
        setChannelActions(&kRecorders);
    }
    void TearDown() override
    {
        terminateGlueMachine();
        setChannelActions(nullptr);
    }
};

std::string unconsumed(GlueEvent event)
{
    try {
        postGlueEvent(event);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "accepted";
}

TEST_F(GlueMachineTest, CreateOpensTheChannelAndRestsInIdle)
{
    ASSERT_TRUE(createGlueMachine("/tmp/pad"));
    EXPECT_EQ(g_calls, "open(/tmp/pad);connect;");
    EXPECT_EQ(glueMachineState(), "State_Idle");
    EXPECT_FALSE(glueMachineEnded());
}

struct Transition {
    GlueEvent event;
    const char* state;
    bool final; // the return ends the machine
};

const Transition kFromIdle[] = {
    {GlueEvent::About, "State_About", true},         {GlueEvent::Parameters, "State_Parameters", false},
    {GlueEvent::Prepare, "State_Prepare", false},    {GlueEvent::Start, "State_Start", false},
    {GlueEvent::Continue, "State_Continue", false},  {GlueEvent::Finish, "State_Finish", true},
    {GlueEvent::AlienCall, "State_AlienCall", true},
};

TEST_F(GlueMachineTest, EverySelectorFromIdleAndItsReturn)
{
    for (const Transition& t : kFromIdle) {
        SCOPED_TRACE(t.state);
        g_calls.clear();
        ASSERT_TRUE(createGlueMachine("pad"));
        postGlueEvent(t.event);
        EXPECT_EQ(glueMachineState(), t.state);
        postGlueEvent(GlueEvent::Return);
        if (t.final) {
            EXPECT_TRUE(glueMachineEnded());
            EXPECT_EQ(glueMachineState(), "");
            // The outermost state's exit action ran once, disconnecting before closing.
            EXPECT_EQ(g_calls, "open(pad);connect;disconnect;close;");
        } else {
            EXPECT_EQ(glueMachineState(), "State_Idle");
            EXPECT_EQ(g_calls, "open(pad);connect;");
            // Back in idle, the next call is accepted.
            postGlueEvent(GlueEvent::Continue);
            EXPECT_EQ(glueMachineState(), "State_Continue");
        }
        terminateGlueMachine();
    }
}

TEST_F(GlueMachineTest, AReturnInIdleIsUnconsumed)
{
    ASSERT_TRUE(createGlueMachine("pad"));
    EXPECT_EQ(unconsumed(GlueEvent::Return), "Unconsumed event");
    EXPECT_EQ(glueMachineState(), "State_Idle");
}

TEST_F(GlueMachineTest, ASelectorDuringACallIsUnconsumed)
{
    for (const Transition& during : kFromIdle) {
        for (const Transition& next : kFromIdle) {
            SCOPED_TRACE(std::string(during.state) + " then " + next.state);
            ASSERT_TRUE(createGlueMachine("pad"));
            postGlueEvent(during.event);
            EXPECT_EQ(unconsumed(next.event), "Unconsumed event");
            EXPECT_EQ(glueMachineState(), during.state);
            terminateGlueMachine();
        }
    }
}

TEST_F(GlueMachineTest, TerminateInIdleRunsTheExitActionOnce)
{
    ASSERT_TRUE(createGlueMachine("pad"));
    g_calls.clear();
    terminateGlueMachine();
    EXPECT_EQ(g_calls, "disconnect;close;");
    EXPECT_TRUE(glueMachineEnded());
    terminateGlueMachine();
    EXPECT_EQ(g_calls, "disconnect;close;");
}

TEST_F(GlueMachineTest, AFailedOpenOrHandshakeLeavesCreateAndEntersNothing)
{
    struct Case {
        bool open, connect;
        const char* text;
        const char* calls;
    };
    for (const Case& c : {Case{false, true, "Error initializing broker", "open(pad);"},
                          Case{true, false, "Error connecting to master", "open(pad);connect;"}}) {
        g_calls.clear();
        g_openResult = c.open;
        g_connectResult = c.connect;
        std::string text;
        try {
            createGlueMachine("pad");
        } catch (const std::runtime_error& e) {
            text = e.what();
        }
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(g_calls, c.calls) << "the exit action must not run for a state never entered";
        EXPECT_TRUE(glueMachineEnded());
    }
}

TEST_F(GlueMachineTest, TheLoopReportsAnUnconsumedEventWithExit15)
{
    vftest::RpcTempDir dir;
    const std::string trace = dir.tracePath();
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        set_rpc_log_files(trace.c_str(), nullptr);
        try {
            createGlueMachine("pad");
            postGlueEvent(GlueEvent::Return);
        } catch (...) {
            slave_exception_handler();
        }
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 15);
    EXPECT_NE(vftest::readTextFile(trace).find("std::exception std::runtime_error: Unconsumed event"),
              std::string::npos);
}

} // namespace
