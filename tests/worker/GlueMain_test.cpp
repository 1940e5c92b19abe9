#include "hostbridge/RpcTrace.h"
#include "platform/SystemInfo.h"
#include "support/ChildProcess.h"
#include "worker/GlueMain.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

using vftest::runChild;
using vftest::workerPath;

namespace {

const bool gEnvironmentPrepared = [] {
    // Switch off by default in this process, whatever the developer's environment holds.
    unsetenv("ZENFA_RPC_LOG");
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return true;
}();

std::optional<std::string> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// The worker with its home folders in the temporary folder, so that the logs it may write stay there.
vftest::ChildOptions workerOptions(const QTemporaryDir& dir)
{
    vftest::ChildOptions options;
    options.setEnv["QT_QPA_PLATFORM"] = "offscreen";
    const std::string home = dir.path().toStdString();
    options.setEnv["HOME"] = home;
    options.setEnv["XDG_DATA_HOME"] = home + "/data";
    options.setEnv["XDG_CONFIG_HOME"] = home + "/config";
    options.setEnv["XDG_STATE_HOME"] = home + "/state";
    options.setEnv["XDG_CACHE_HOME"] = home + "/cache";
    return options;
}

TEST(GlueMain, WithoutTheThreeArgumentsShowsTheInstallationMessage)
{
    const std::string expected =
        "Installation: Please drag this file into the Plugins folder of Photoshop or Photoshop Elements.\n";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string trace = dir.filePath("trace.log").toStdString();
    const std::string mainLog = dir.filePath("main.log").toStdString();
    // Even with the trace switched on and a would-be trace path in second place, nothing is traced.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {"pad", trace}, {dir.filePath("pad").toStdString()}}) {
        vftest::ChildOptions options = workerOptions(dir);
        options.setEnv["ZENFA_RPC_LOG"] = "ON";
        const auto r = runChild(workerPath(), args, options);
        EXPECT_EQ(r.shellStatus(), 255) << r.err;
        EXPECT_NE(r.err.find(expected), std::string::npos) << r.err;
        EXPECT_FALSE(readFile(trace)) << *readFile(trace);
    }
}

TEST(GlueMain, StartUpTracesTheSystemLineWhenEnabled)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string trace = dir.filePath("trace.log").toStdString();
    const std::string mainLog = dir.filePath("main.log").toStdString();
    vftest::ChildOptions options = workerOptions(dir);
    options.setEnv["ZENFA_RPC_LOG"] = "ON";
    // The pad is never created: only the start-up lines before the loop are looked at here, not
    // how the loop ends.
    const auto r =
        runChild(workerPath(), {dir.filePath("pad").toStdString(), trace, mainLog, "ignored"}, options);
    ASSERT_FALSE(r.timedOut);

    const std::string expectedSystemLine =
        "[S]: System info:\n\t" +
        systemInformation(Zenfa::Platform::systemVersion(), Zenfa::Platform::processorArchitecture(),
                          Zenfa::Platform::processorCount(), Zenfa::Platform::physicalMemoryBytes()) +
        "\n";
    const std::string content = readFile(trace).value_or("<no file>");
    EXPECT_EQ(content.rfind(expectedSystemLine + "[S]: [GlueMain] Start\n", 0), 0u) << content;
}

TEST(GlueMain, StartUpTracesNothingWhenDisabled)
{
    for (const std::optional<std::string>& value :
         {std::optional<std::string>("OFF"), std::optional<std::string>()}) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const std::string trace = dir.filePath("trace.log").toStdString();
        vftest::ChildOptions options = workerOptions(dir);
        if (value)
            options.setEnv["ZENFA_RPC_LOG"] = *value;
        else
            options.unsetEnv.push_back("ZENFA_RPC_LOG");
        const auto r = runChild(
            workerPath(), {dir.filePath("pad").toStdString(), trace, dir.filePath("main.log").toStdString()},
            options);
        ASSERT_FALSE(r.timedOut);
        const std::string content = readFile(trace).value_or("");
        EXPECT_EQ(content.find("System info:"), std::string::npos) << content;
        EXPECT_EQ(content.find("[GlueMain]"), std::string::npos) << content;
    }
}

TEST(GlueMain, SystemLineHasVersionArchitectureProcessorsAndMemory)
{
    EXPECT_EQ(systemInformation({10, 9, 5}, "x86_64", 8, 17179869184ull),
              "MacOS X 10.9.5 (x86_64)  Processors:8 RAM:16384Mb");
    // The processor and memory part is written whatever the version; memory is whole MiB, rounded down.
    EXPECT_EQ(systemInformation({14, 2, 0}, "x86_64", 2, (3ull << 20) + 1048575),
              "MacOS X 14.2.0 (x86_64)  Processors:2 RAM:3Mb");
    EXPECT_EQ(systemInformation({10, 4, 11}, "x86_64", 1, 0),
              "MacOS X 10.4.11 (x86_64)  Processors:1 RAM:0Mb");
    EXPECT_EQ(systemInformation({6, 1, 0}, "x86_64", 64, 1ull << 40),
              "MacOS X 6.1.0 (x86_64)  Processors:64 RAM:1048576Mb");
}

TEST(GlueMain, HostAliveTestFollowsTheProcessTable)
{
    EXPECT_TRUE(is_host_running(getpid()));
    EXPECT_EQ(slave_process_id(), getpid());

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Reaped: the id no longer names a process.
    EXPECT_FALSE(is_host_running(child));

    // 0 and negative ids name process groups to the kernel, never one process.
    EXPECT_FALSE(is_host_running(0));
    EXPECT_FALSE(is_host_running(-1));
    EXPECT_FALSE(is_host_running(-static_cast<int>(getpgrp())));
}

TEST(GlueMain, RpcErrorAlertIsOneLineWithoutDisplay)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string trace = dir.filePath("trace.log").toStdString();
    set_rpc_log_files(trace.c_str(), nullptr);

    testing::internal::CaptureStderr();
    showRpcErrorAlert("Application constructor failed");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "RPC Error: RPC Error Application constructor failed\n");

    testing::internal::CaptureStderr();
    show_rpc_error("Caf\xC3\xA9 closed");
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "RPC Error: RPC Error Caf\xC3\xA9 closed\n");
    // The trace switch is off in this process: the show line is conditional.
    EXPECT_FALSE(readFile(trace));
}

} // namespace
