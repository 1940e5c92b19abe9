// The test host as a person runs it, and the master's own duties: the pad's mode, the semaphores,
// and the clean-up.

#include "support/ChildProcess.h"
#include "support/TestHostSupport.h"

#include "tools/testhost/Master.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <semaphore.h>
#include <sys/stat.h>

namespace {

vftest::ChildResult runHost(const vftest::RpcTempDir& dir, const std::vector<std::string>& args)
{
    std::vector<std::string> all{"--worker", vftest::workerPath(), "--pad", dir.padPath(),
                                 "--trace",  dir.tracePath(),      "--log", dir.file("main.log")};
    all.insert(all.end(), args.begin(), args.end());
    vftest::ChildOptions options;
    options.setEnv["QT_QPA_PLATFORM"] = "offscreen";
    options.setEnv["HOME"] = dir.path();
    return vftest::runChild(vftest::testHostPath(), all, options);
}

TEST(TestHostCommand, AboutAndRunPrintEachCallsResultAndTheWorkersStatus)
{
    struct Case {
        const char* command;
        const char* out;
    };
    for (const Case& c :
         {Case{"about", "about: result 0\nworker exit status 0\n"},
          // The parameters call asks for the window, which closes itself without a
          // display: a cancel, whose result the host carries into the later calls.
          Case{"run", "parameters: result 0\nprepare: result 0\nstart: result -128\n"
                      "continue: result -128\nfinish: result -128\nworker exit status 0\n"}}) {
        vftest::RpcTempDir dir;
        const auto r = runHost(dir, {c.command});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, c.out);
        // The master removes the pad; the worker never does.
        EXPECT_NE(access(dir.padPath().c_str(), F_OK), 0);
    }
}

TEST(TestHostCommand, ItsExitStatusIsTheWorkers)
{
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    for (const Case& c :
         {Case{{"--pad-version", "4", "about"}, 15}, Case{{"--entry-point", "1", "about"}, 128 + SIGABRT},
          Case{{"--broken-system", "send", "6", "4"}, 0}}) {
        vftest::RpcTempDir dir;
        const auto r = runHost(dir, c.args);
        EXPECT_EQ(r.exitCode, c.status) << r.out << r.err;
        EXPECT_NE(r.out.find("worker exit status " + std::to_string(c.status) + "\n"), std::string::npos)
            << r.out;
    }
}

TEST(TestHostCommand, DocumentOptionsShapeTheHostsImage)
{
    vftest::RpcTempDir dir;
    const std::string parameters = dir.file("parameters.info");
    {
        std::FILE* f = std::fopen(parameters.c_str(), "w");
        std::fputs("z\n{\n    v 5\n}\n", f);
        std::fclose(f);
    }
    const auto r =
        runHost(dir, {"--image-mode", "11", "--image-size", "32x16", "--selection-mask", "--other-byte-order",
                      "--descriptor-parameters", "--parameters-file", parameters, "run"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The host's tree gives the run nothing it can use, so the start call answers -128; every call
    // is still answered.
    EXPECT_NE(r.out.find("start: result -128\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("finish: result -128\n"), std::string::npos) << r.out;
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"--image-size", "0x5", "run"},
                                                {"--image-size", "12", "run"},
                                                {"--parameters-file", dir.file("missing"), "run"}}) {
        const auto failed = runHost(dir, bad);
        EXPECT_EQ(failed.exitCode, 2);
    }
}

TEST(TestHostCommand, AWrongCommandLineShowsTheUsage)
{
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--worker", "x"},
                                                 {"about"},
                                                 {"--worker", "x", "dance"},
                                                 {"--worker", "x", "--pad-version", "five", "about"},
                                                 {"--worker", "x", "send"}}) {
        vftest::ChildOptions options;
        const auto r = vftest::runChild(vftest::testHostPath(), args, options);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find("usage: vestiform-testhost --worker PATH"), std::string::npos);
    }
}

// Options may stand before the command, after it, or between the codes of send: every order
// gives the same session.
TEST(TestHostCommand, OptionsWorkBeforeAndAfterTheCommand)
{
    struct Case {
        std::vector<std::string> first; // the options before the command
        std::vector<std::string> last;  // the command and what follows it
        int status;
        const char* out;
    };
    const Case cases[] = {
        {{"--pad-version", "4"}, {"about"}, 15, "worker exit status 15\n"},
        {{}, {"about", "--pad-version", "4"}, 15, "worker exit status 15\n"},
        {{"--broken-system"}, {"send", "5"}, 0, "about: result 0\nworker exit status 0\n"},
        {{}, {"send", "5", "--broken-system"}, 0, "about: result 0\nworker exit status 0\n"},
        {{},
         {"send", "6", "--broken-system", "10"},
         0,
         "parameters: result 0\nfinish: result 0\nworker exit status 0\n"},
    };
    for (const Case& c : cases) {
        vftest::RpcTempDir dir;
        std::vector<std::string> args = c.first;
        args.insert(args.end(), c.last.begin(), c.last.end());
        // The session's own options after the command too, the worker's path last of all.
        for (const std::string& a :
             {std::string("--pad"), dir.padPath(), std::string("--trace"), dir.tracePath(),
              std::string("--log"), dir.file("main.log"), std::string("--worker"), vftest::workerPath()})
            args.push_back(a);
        vftest::ChildOptions options;
        options.setEnv["QT_QPA_PLATFORM"] = "offscreen";
        options.setEnv["HOME"] = dir.path();
        const auto r = vftest::runChild(vftest::testHostPath(), args, options);
        EXPECT_EQ(r.exitCode, c.status) << r.out << r.err;
        EXPECT_EQ(r.out, c.out) << r.err;
    }
}

// A wrong command line names what is wrong in one line, then shows the usage, and starts nothing.
TEST(TestHostCommand, AWrongArgumentIsNamedBeforeTheUsage)
{
    struct Case {
        std::vector<std::string> args;
        const char* line;
    };
    const Case cases[] = {
        {{"--worker", "x", "--frobnicate", "about"}, "unknown option --frobnicate"},
        {{"--worker", "x", "about", "--frobnicate"}, "unknown option --frobnicate"},
        {{"--worker", "x", "send", "6", "-7"}, "unknown option -7"},
        {{"--worker", "x", "run", "--out"}, "missing value of --out"},
        {{"--worker", "x", "about", "again"}, "unexpected argument again"},
        {{"--worker", "x", "dance"}, "unknown command dance"},
        {{"--worker", "x", "send", "6", "six"}, "bad command code six"},
        // "--" ends the options: what follows is an operand even when it looks like an option.
        {{"--worker", "x", "--", "--about"}, "unknown command --about"},
        {{"--worker", "x", "send", "--", "--broken-system"}, "bad command code --broken-system"},
    };
    for (const Case& c : cases) {
        const auto r = vftest::runChild(vftest::testHostPath(), c.args);
        EXPECT_EQ(r.exitCode, 2) << c.line;
        EXPECT_EQ(r.err.rfind(std::string("vestiform-testhost: ") + c.line +
                                  "\nusage: vestiform-testhost --worker PATH",
                              0),
                  0u)
            << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST(TestHostMaster, CreatesAPrivatePadAndItsSemaphoresAndRemovesThem)
{
    vftest::RpcTempDir dir;
    const std::string pad = dir.padPath();
    {
        TestHost::PadOptions options;
        options.padPath = pad;
        options.maxDataSize = 4096;
        TestHost::Master m(options);
        struct stat st {};
        ASSERT_EQ(stat(pad.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_EQ(st.st_size, static_cast<off_t>(RpcMsgPad::HeaderSize + 4096));
        EXPECT_EQ(m.pad()->RpcDataVersion, 5u);
        EXPECT_EQ(m.pad()->byte_order, 1234u);
        EXPECT_EQ(m.pad()->master_pid, static_cast<std::uint32_t>(getpid()));
        for (const std::string& name : {rpcMasterSemaphoreName(pad), rpcSlaveSemaphoreName(pad)}) {
            sem_t* s = sem_open(name.c_str(), 0);
            ASSERT_NE(s, SEM_FAILED) << name;
            int value = -1;
            sem_getvalue(s, &value);
            EXPECT_EQ(value, 0);
            sem_close(s);
        }
        // Never over an existing file.
        EXPECT_THROW(TestHost::Master{options}, std::runtime_error);
    }
    EXPECT_NE(access(pad.c_str(), F_OK), 0);
    EXPECT_EQ(sem_open(rpcMasterSemaphoreName(pad).c_str(), 0), SEM_FAILED);
    EXPECT_EQ(sem_open(rpcSlaveSemaphoreName(pad).c_str(), 0), SEM_FAILED);
}

} // namespace

// The pad's payload capacity is the host's choice. Every class of it either carries a whole run
// with a texture and a selection (the streams split at the capacity) or fails with the worker's
// reported exit status, never with the assertion line.
TEST(TestHostCommand, EveryPayloadCapacityRunsOrFailsCleanly)
{
    struct Case {
        std::uint32_t capacity;
        int status;
        const char* text; // in the worker's report (15) or in the calls' lines (0)
    };
    const std::string ran = "parameters: result 0\nprepare: result 0\nstart: result 0\n"
                            "continue: result 0\nfinish: result 0\nworker exit status 0\n";
    for (const Case& c :
         {// Too small for the worker's own 24-byte reply to M2S_Init: no handshake.
          Case{8, 15, "Error connecting to master"}, Case{16, 15, "Error connecting to master"},
          Case{23, 15, "Error connecting to master"},
          // Room for the handshake but not for the selector record.
          Case{24, 15, "SimpleMsgBase::load failed -- invalid size"},
          Case{25, 15, "SimpleMsgBase::load failed -- invalid size"},
          // Room for every record; the image data travels in many blocks.
          Case{800, 0, nullptr}, Case{2000, 0, nullptr}, Case{4095, 0, nullptr},
          Case{RpcMsgPad::MaxDataSize, 0, nullptr}}) {
        SCOPED_TRACE(c.capacity);
        vftest::RpcTempDir dir;
        const auto r = runHost(dir, {"--max-data-size", std::to_string(c.capacity), "--selection-mask",
                                     "--texture", "zipframe://Fabrics/Linen.png", "run"});
        EXPECT_EQ(r.exitCode, c.status) << r.out << r.err;
        if (c.text)
            EXPECT_NE(r.err.find(c.text), std::string::npos) << r.err;
        else
            EXPECT_EQ(r.out, ran) << r.err;
        EXPECT_EQ(r.err.find("ASSERTION"), std::string::npos) << r.err;
    }
}
