// The test host as a person runs it, and the master's own duties: the pad's mode, the semaphores,
// and the clean-up.

#include "support/ChildProcess.h"
#include "support/TestHostSupport.h"

#include "tools/testhost/HostDocument.h"
#include "tools/testhost/Master.h"

#include <QImage>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <semaphore.h>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

vftest::ChildResult runHost(const vftest::RpcTempDir& dir, const std::vector<std::string>& args)
{
    std::vector<std::string> all{"--worker", vftest::workerPath(), "--pad", dir.padPath(),
                                 "--trace",  dir.tracePath(),      "--log", dir.file("main.log")};
    all.insert(all.end(), args.begin(), args.end());
    vftest::ChildOptions options;
    options.setEnv["QT_QPA_PLATFORM"] = "offscreen";
    options.setEnv["HOME"] = dir.path();
    // Nobody sees these runs: without an X display the offscreen platform makes no OpenGL
    // context, so the window's view never loads the GL driver, which the toolkit would unload
    // at exit with its leaks out of the suppressions' reach.
    options.unsetEnv.push_back("DISPLAY");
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
        // A script plays in the window, which the host's own parameters or another call never open.
        {{"--worker", "x", "--ui-script", "s.txt", "--texture", "zipframe://Fabrics/Linen.png", "run"},
         "--ui-script needs a bare run, not filter parameters"},
        {{"--worker", "x", "--ui-script", "s.txt", "about"}, "--ui-script needs a bare run, not about"},
        {{"--worker", "x", "run", "--ui-script"}, "missing value of --ui-script"},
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

// Asked for help, the host shows its usage on the output and ends well, wherever --help stands.
TEST(TestHostCommand, HelpPrintsTheUsageAndSucceeds)
{
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"},
                                                 {"--worker", "x", "run", "--help"},
                                                 {"--help", "--frobnicate"}}) {
        const auto r = vftest::runChild(vftest::testHostPath(), args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out.rfind("usage: vestiform-testhost --worker PATH", 0), 0u) << r.out;
        EXPECT_NE(r.out.find("--ui-script FILE"), std::string::npos);
        EXPECT_EQ(r.err, "");
    }
}

// The document read from a file carries the file's name as its title property, as a host's
// document does; a pattern document has none.
TEST(TestHostDocument, AnImageFileNamesTheDocumentsTitle)
{
    vftest::RpcTempDir dir;
    const std::string file = dir.file("Sunny day.png");
    QImage picture(8, 4, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(QString::fromStdString(file)));
    const auto key = std::make_tuple(0x3842494Du, 0x7469746Cu, 0u); // '8BIM' 'titl'
    TestHost::DocumentOptions o;
    o.imageFile = file;
    TestHost::HostDocument document(o);
    ASSERT_EQ(document.error(), "");
    ASSERT_EQ(document.properties.count(key), 1u);
    const std::vector<std::uint8_t>& name = document.handles.at(document.properties.at(key).second);
    EXPECT_EQ(std::string(name.begin(), name.end()), "Sunny day.png");
    TestHost::HostDocument pattern{TestHost::DocumentOptions{}};
    EXPECT_EQ(pattern.properties.count(key), 0u);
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

// A pad file too short for its header is refused on the command line; the master itself keeps
// such a pad for the worker to refuse, and maps no page past the file's end.
TEST(TestHostCommand, APadLengthBelowTheHeaderIsRefused)
{
    for (const char* length : {"0", "1", "40"}) {
        SCOPED_TRACE(length);
        vftest::RpcTempDir dir;
        const auto r = runHost(dir, {"--pad-length", length, "about"});
        EXPECT_EQ(r.exitCode, 2) << r.err;
        EXPECT_NE(r.err.find("cannot hold the pad's 41-byte header"), std::string::npos) << r.err;
        EXPECT_NE(access(dir.padPath().c_str(), F_OK), 0);
    }
    vftest::RpcTempDir dir;
    const auto r = runHost(dir, {"--pad-length", "41", "about"});
    EXPECT_EQ(r.exitCode, 15) << r.out << r.err;
}

TEST(TestHostMaster, APadShorterThanItsHeaderIsNeverMappedPastItsEnd)
{
    for (const std::int64_t length : {0, 1, 20, 40}) {
        SCOPED_TRACE(length);
        vftest::RpcTempDir dir;
        TestHost::PadOptions options;
        options.padPath = dir.padPath();
        options.fileLength = length;
        {
            TestHost::Master m(options);
            struct stat st {};
            ASSERT_EQ(stat(options.padPath.c_str(), &st), 0);
            EXPECT_EQ(st.st_size, static_cast<off_t>(length));
            // Writes and reads go to the master's own header, not past the file.
            m.send(M2S_Init);
            EXPECT_EQ(m.code(), M2S_Init);
            EXPECT_EQ(m.payloadRoom(), 0u);
        }
        EXPECT_NE(access(options.padPath.c_str(), F_OK), 0);
    }
}

// The pad, the semaphores and the temporary folder are gone when a signal ends the test host,
// and the signal still ends it.
TEST(TestHostCommand, ASignalEndingTheHostLeavesNothingBehind)
{
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        vftest::RpcTempDir home;
        const std::string program = vftest::testHostPath();
        std::vector<std::string> args{program,   "--worker", vftest::workerPath(),
                                      "--stall", "silent",   "about"};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env{"QT_QPA_PLATFORM=offscreen", "HOME=" + home.path()};
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "HOME=", 5) != 0 && std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0)
                env.emplace_back(*e);
        std::vector<char*> envp;
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        pid_t host = -1;
        ASSERT_EQ(posix_spawn(&host, program.c_str(), nullptr, nullptr, argv.data(), envp.data()), 0);

        // The worker, the host's child, names the pad and the trace log in its arguments; the
        // silent stall holds the conversation once the handshake is done.
        std::string pad, trace;
        pid_t worker = -1;
        for (int i = 0; i < 1000 && pad.empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::istringstream children(vftest::readTextFile("/proc/" + std::to_string(host) + "/task/" +
                                                             std::to_string(host) + "/children"));
            pid_t child = -1;
            if (!(children >> child))
                continue;
            const std::string cmdline = vftest::readTextFile("/proc/" + std::to_string(child) + "/cmdline");
            std::vector<std::string> parts;
            std::string part;
            std::istringstream in(cmdline);
            while (std::getline(in, part, '\0'))
                parts.push_back(part);
            if (parts.size() < 3 || access(parts[1].c_str(), F_OK) != 0 ||
                access(("/dev/shm/sem." + rpcPadBaseName(parts[1]) + "_s").c_str(), F_OK) != 0)
                continue;
            worker = child;
            pad = parts[1];
            trace = parts[2];
        }
        ASSERT_FALSE(pad.empty());
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const std::string folder = trace.substr(0, trace.rfind('/'));
        EXPECT_EQ(access(folder.c_str(), F_OK), 0) << folder;

        ASSERT_EQ(kill(host, signal), 0);
        int status = 0;
        ASSERT_EQ(waitpid(host, &status, 0), host);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_NE(access(pad.c_str(), F_OK), 0) << pad;
        for (const char* suffix : {"_m", "_s"}) {
            const std::string semaphore = "/dev/shm/sem." + rpcPadBaseName(pad) + suffix;
            EXPECT_NE(access(semaphore.c_str(), F_OK), 0) << semaphore;
        }
        EXPECT_NE(access(folder.c_str(), F_OK), 0) << folder;
        // The worker would end by itself once it finds the host gone; it is ours to stop.
        kill(worker, SIGKILL);
    }
}
