/*
 * Plays the host's side of a session from the temporary folder to the slave's exit status.
 * runSession settles the paths, builds a Master, sends the init command before the slave exists,
 * then sends the commands in turn and serves the slave's requests until an end-of-call code
 * arrives. The data word in an answer travels into the next command's record, and a document, when
 * given, supplies the filter images and takes the changes back. The staged faults branch off at
 * the first command. Timeouts, refused requests and exceptions are noted as problems in the
 * result, which is returned all the same.
 */
#include "tools/testhost/Session.h"

#include "tools/testhost/Cleanup.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace TestHost {

namespace {

// The vector's length is sizeof Record, and runSession announces that length as the payload size.
// The bytes are copied raw, so Record must be trivially copyable.
template <class Record> std::vector<std::uint8_t> bytesOf(const Record& record)
{
    std::vector<std::uint8_t> bytes(sizeof record);
    std::memcpy(bytes.data(), &record, sizeof record);
    return bytes;
}

// Builds the payload of one command. A code without a case here gets an empty payload, so raw
// codes can still be sent. dataWord is what the last answer carried, 0 before the first.
std::vector<std::uint8_t> commandRecord(std::uint32_t code, const SessionOptions& o, std::uint64_t dataWord)
{
    switch (code) {
    case M2S_Init: {
        auto init = makeRecord<InitMsg>();
        init.entry_point = o.entryPoint;
        return bytesOf(init);
    }
    case M2S_About: {
        auto about = makeRecord<AboutMsg>();
        about.data = dataWord;
        about.plugin_ref = 0x5046;
        return bytesOf(about);
    }
    case M2S_Parameters:
    case M2S_Prepare:
    case M2S_Start:
    case M2S_Continue:
    case M2S_Finish: {
        if (o.document)
            return bytesOf(o.document->image(dataWord));
        auto image = makeRecord<FilterRecordImageMsg>();
        image.data = dataWord;
        return bytesOf(image);
    }
    case M2S_Automation: {
        auto automation = makeRecord<AutomationMsg>();
        // strcpy checks no bounds, so the fields must hold the literals with their terminators: 19
        // bytes for the caller, 17 for the selector.
        std::strcpy(automation.caller, "vestiform-testhost");
        std::strcpy(automation.selector, "PlugInAutomation");
        automation.self = 0x5046;
        automation.globals = 0x474c;
        if (o.automationParameters) {
            automation.has_parameters = 1;
            automation.descriptor = o.automationDescriptor;
            automation.play_info = o.automationPlayInfo;
            automation.record_info = o.automationRecordInfo;
        }
        return bytesOf(automation);
    }
    default:
        return {};
    }
}

// The record's type is told by its size alone, so the three answer types must differ in size. A
// record of another size gives 0, just like a stored result of 0.
std::int32_t resultOf(const std::vector<std::uint8_t>& record)
{
    if (record.size() == sizeof(AboutReturnMsg)) {
        AboutReturnMsg r;
        std::memcpy(&r, record.data(), sizeof r);
        return r.result;
    }
    if (record.size() == sizeof(FilterRecordChangesMsg)) {
        FilterRecordChangesMsg r;
        std::memcpy(&r, record.data(), sizeof r);
        return r.result;
    }
    if (record.size() == sizeof(AutomationReturnMsg)) {
        AutomationReturnMsg r;
        std::memcpy(&r, record.data(), sizeof r);
        return r.result;
    }
    return 0;
}

// About and filter answers hold the data word at offset 8. An automation answer or a record of an
// odd size yields the fallback, so the word survives a call that returns none.
std::uint64_t dataWordOf(const std::vector<std::uint8_t>& record, std::uint64_t fallback)
{
    if (record.size() != sizeof(AboutReturnMsg) && record.size() != sizeof(FilterRecordChangesMsg))
        return fallback;
    std::uint64_t data = 0;
    std::memcpy(&data, record.data() + 8, sizeof data);
    return data;
}

// A process that does nothing but exist: its id stands for the host in the pad, so that the
// host's end can be staged without ending the master that must collect the slave's status.
pid_t startStandInHost()
{
    // Output still in the stdio buffers would otherwise be copied into the child.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The clean-up belongs to the host, not to its stand-in.
        ::signal(SIGINT, SIG_DFL);
        ::signal(SIGTERM, SIG_DFL);
        for (;;)
            ::pause();
    }
    return pid;
}

// Stops the slave while it sleeps between two looks for its wake-up, so that the host can end
// and the wake-up arrive at one instant of the slave's view: when it resumes it takes the wake-up
// before it looks at the host again. In the broken-system mode the slave sleeps in plain 1 ms
// sleeps and the order is certain; a semaphore wait may still run out in between.
bool stopSlaveInItsWait(pid_t slave)
{
    // On true the slave is left stopped and the caller must send SIGCONT. On false it is running
    // again or could not be signalled.
    const std::string syscallFile = "/proc/" + std::to_string(slave) + "/syscall";
    const std::string statFile = "/proc/" + std::to_string(slave) + "/stat";
    for (int attempt = 0; attempt < 20000; ++attempt) {
        if (::kill(slave, SIGSTOP) != 0)
            return false;
        // kill returns before the stop has taken effect, so the state is polled, for about 50 ms
        // at least, until it reads as stopped.
        for (int i = 0; i < 1000; ++i) {
            std::FILE* f = std::fopen(statFile.c_str(), "r");
            char state = 0;
            if (f) {
                // Skips the process id and the name in parentheses: "4711 (worker) T" yields 'T'.
                // Suppressed fields do not count, so success is 1.
                if (std::fscanf(f, "%*d (%*[^)]) %c", &state) != 1)
                    state = 0;
                std::fclose(f);
            }
            if (state == 'T' || state == 't')
                break;
            ::usleep(50);
        }
        // The file starts with the number of the system call the process is blocked in; the word
        // "running" fails the scan and leaves -1. The numbers compared below are those of x86-64
        // Linux, and another architecture needs its own.
        long number = -1;
        if (std::FILE* f = std::fopen(syscallFile.c_str(), "r")) {
            if (std::fscanf(f, "%ld", &number) != 1)
                number = -1;
            std::fclose(f);
        }
        // futex (a semaphore wait), nanosleep or clock_nanosleep.
        if (number == 202 || number == 35 || number == 230)
            return true;
        ::kill(slave, SIGCONT);
        ::usleep(200);
    }
    return false;
}

void endStandInHost(pid_t& pid, int& entry)
{
    // Withdrawn first: once reaped, its id may name another process.
    Cleanup::withdraw(entry);
    entry = -1;
    if (pid <= 0)
        return;
    ::kill(pid, SIGKILL);
    // Until it is reaped, a killed child keeps its id, and a probe with signal 0 would still find
    // it.
    int status = 0;
    ::waitpid(pid, &status, 0);
    pid = -1;
}

} // namespace

std::string commandName(std::uint32_t code)
{
    switch (code) {
    case M2S_Init:
        return "init";
    case M2S_Stop:
        return "stop";
    case M2S_About:
        return "about";
    case M2S_Parameters:
        return "parameters";
    case M2S_Prepare:
        return "prepare";
    case M2S_Start:
        return "start";
    case M2S_Continue:
        return "continue";
    case M2S_Finish:
        return "finish";
    case M2S_Automation:
        return "automation";
    case M2S_AlienCall:
        return "alien";
    default:
        return std::to_string(code);
    }
}

SessionResult runSession(const SessionOptions& o)
{
    SessionResult r;
    PadOptions pad = o.pad;
    if (o.document && o.document->options().otherByteOrder)
        pad.byteOrder = 4321;
    std::string folder;
    if (pad.padPath.empty() || o.tracePath.empty() || o.logPath.empty()) {
        // A writable array, because mkdtemp replaces the six X characters in place.
        char pattern[] = "/tmp/vestiform-testhost-XXXXXX";
        if (!::mkdtemp(pattern)) {
            r.problems.push_back("cannot create a temporary folder");
            return r;
        }
        // folder stays empty when the caller named all three paths; the clean-up below takes that
        // as nothing to remove.
        folder = pattern;
    }
    // A signal that ends the host meanwhile removes them: see Cleanup.h.
    std::vector<int> entries;
    if (!folder.empty()) {
        entries.push_back(Cleanup::add(Cleanup::Kind::Folder, folder));
        if (o.tracePath.empty())
            entries.push_back(Cleanup::add(Cleanup::Kind::File, folder + "/rpc-trace.log"));
        if (o.logPath.empty())
            entries.push_back(Cleanup::add(Cleanup::Kind::File, folder + "/main.log"));
    }
    // The semaphores are named after the pad's base name alone, so it must be unique on the
    // machine, not only in its folder.
    // The pad itself goes to shared memory where the system has it: on a disk's file system the
    // kernel writes the pages back and faults them writable again, which costs a stream more than
    // half its speed.
    if (pad.padPath.empty()) {
        struct stat shm;
        const bool memory =
            ::stat("/dev/shm", &shm) == 0 && S_ISDIR(shm.st_mode) && ::access("/dev/shm", W_OK) == 0;
        // The folder's random suffix names the pad: "/tmp/vestiform-testhost-a1B2c3" gives
        // "/dev/shm/vfpad-a1B2c3". An empty pad path means that the folder was made above, so
        // there is a suffix to take.
        pad.padPath =
            (memory ? std::string("/dev/shm") : folder) + "/vfpad-" + folder.substr(folder.rfind('-') + 1);
    }
    r.tracePath = o.tracePath.empty() ? folder + "/rpc-trace.log" : o.tracePath;
    r.logPath = o.logPath.empty() ? folder + "/main.log" : o.logPath;

    pid_t standIn = -1;
    int standInEntry = -1;
    if (o.stall == Stall::HostGone || o.hostGoneBeforeCommand) {
        standIn = startStandInHost();
        pad.masterPid = standIn;
        standInEntry = Cleanup::addProcess(standIn);
    }

    const auto start = std::chrono::steady_clock::now();
    // What is left of the one time budget all waits share: 45200 ms into a 60000 ms session it
    // gives 14800. It stops at 0 because waitSlave takes a negative time as no limit.
    auto remaining = [&] {
        const auto spent =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                .count();
        return static_cast<int>(std::max<long long>(0, o.timeoutMs - spent));
    };

    try {
        Master m(pad);
        // Sent before the slave exists: a semaphore keeps its count, so the slave's first wait
        // finds the wake-up.
        if (o.sendInit) {
            const auto init = commandRecord(M2S_Init, o, 0);
            m.send(M2S_Init, init.data(), static_cast<std::uint32_t>(init.size()));
        }
        if (o.slaveBody)
            m.startChild(o.slaveBody);
        else
            m.startWorker(o.workerPath, r.tracePath, r.logPath, o.workerEnv, o.workerStderr);

        // Exited leaves no note here; the status collected by waitExit tells of it.
        auto finish = [&](Master::Wake w) {
            if (w == Master::Wake::Disconnected)
                r.disconnected = true;
            else if (w == Master::Wake::TimedOut)
                r.problems.push_back("the slave did not answer in time");
        };

        Master::Wake w = m.waitSlave(remaining());
        if (w == Master::Wake::Request && m.code() == S2M_Inited) {
            InitedMsg inited;
            if (m.readRecord(inited)) {
                r.inited = true;
                r.slavePid = inited.pid;
            } else {
                r.problems.push_back("S2M_Inited without its record");
            }
        } else {
            if (w == Master::Wake::Request)
                r.problems.push_back("unexpected first request " + std::to_string(m.code()));
            finish(w);
        }

        std::uint64_t dataWord = 0;
        bool finalCall = false;
        // Without a valid S2M_Inited the loop is skipped and only the exit status is collected.
        // The loop has no bound of its own: it ends at a stall, after the last command or when a
        // call fails.
        for (std::size_t i = 0; r.inited; ++i) {
            // Tested before the command list, so a stall also happens with no commands. Nothing is
            // sent and no CallResult is recorded.
            if (i == 0 && o.stall != Stall::None) {
                if (o.stall == Stall::FatalError)
                    padStore(m.pad()->host_fatal_error, 1);
                else if (o.stall == Stall::HostGone)
                    endStandInHost(standIn, standInEntry);
                finish(m.waitSlave(remaining()));
                break;
            }
            // Reached at once with an empty command list; finalCall is then still false and
            // M2S_Stop goes out.
            if (i == o.commands.size()) {
                // After about and finish the slave ends by itself and reads no further command.
                m.send(finalCall ? M2S_Void : M2S_Stop);
                finish(m.waitSlave(remaining()));
                break;
            }
            const std::uint32_t command = o.commands[i];
            std::vector<std::uint8_t> record = commandRecord(command, o, dataWord);
            std::uint32_t payloadSize = static_cast<std::uint32_t>(record.size());
            // A code without a record gets four bytes here to hold the word; payloadSize keeps the
            // value taken above.
            if (i == 0 && o.firstSizeWord >= 0) {
                record.resize(std::max<std::size_t>(record.size(), 4));
                const auto word = static_cast<std::uint32_t>(o.firstSizeWord);
                std::memcpy(record.data(), &word, sizeof word);
            }
            // The buffer is cut or zero-filled to the announced size but not beyond the pad's
            // capacity: with 5000000 announced and room for 4194304 it holds 4194304 bytes, while
            // payloadSize stays 5000000.
            if (i == 0 && o.firstPayloadSize >= 0) {
                payloadSize = static_cast<std::uint32_t>(o.firstPayloadSize);
                record.resize(std::min<std::size_t>(payloadSize, m.pad()->get_max_data_size()));
            }
            const bool hostGoesNow = i == 0 && o.hostGoneBeforeCommand;
            // The order matters: stop the slave, write and wake, end the host, resume the slave.
            // If the stop fails, the fault is still played, but the slave may see the steps one by
            // one.
            const bool stopped = hostGoesNow && stopSlaveInItsWait(m.slavePid());
            const auto sentAt = std::chrono::steady_clock::now();
            m.write(command, record.data(), payloadSize);
            m.wakeSlave();
            if (hostGoesNow)
                endStandInHost(standIn, standInEntry);
            if (stopped)
                ::kill(m.slavePid(), SIGCONT);

            CallResult call;
            call.command = command;
            call.sentAt = sentAt;
            bool goOn = false;
            // One pass per request of the slave. Only an end-of-call code sets goOn; any other way
            // out ends the session without a further command.
            for (;;) {
                w = m.waitSlave(remaining());
                if (w != Master::Wake::Request) {
                    finish(w);
                    break;
                }
                const std::uint32_t code = m.code();
                if (code == S2M_Return || code == S2M_AutomationReturn) {
                    // The smallest of the announced size, the claimed capacity and the bytes the
                    // file holds, since touching mapped pages past the file's end raises SIGBUS.
                    // With a pad cut to 1041 bytes and its 41-byte header, at most 1000 are
                    // copied.
                    const std::size_t size = std::min<std::size_t>(
                        std::min(m.payloadSize(), m.pad()->get_max_data_size()), m.payloadRoom());
                    call.answer = code;
                    call.record.assign(m.payload(), m.payload() + size);
                    call.result = resultOf(call.record);
                    dataWord = dataWordOf(call.record, dataWord);
                    // The range test relies on the filter commands' codes lying together from
                    // M2S_Parameters to M2S_Finish.
                    if (o.document && command >= M2S_Parameters && command <= M2S_Finish &&
                        call.record.size() == sizeof(FilterRecordChangesMsg)) {
                        FilterRecordChangesMsg changes;
                        std::memcpy(&changes, call.record.data(), sizeof changes);
                        o.document->applyChanges(changes);
                    }
                    goOn = true;
                    break;
                }
                // When onRequest is set, it alone decides and the document is not asked. True
                // means the reply has gone out, so the loop waits for the next request.
                if (o.onRequest ? o.onRequest(m) : o.document && o.document->answer(m))
                    continue;
                r.problems.push_back("unanswered request " + std::to_string(code));
                padStore(m.pad()->host_fatal_error, 1);
                finish(m.waitSlave(remaining()));
                break;
            }
            call.elapsed = std::chrono::steady_clock::now() - sentAt;
            // Recorded even when no answer came; answer is then 0.
            r.calls.push_back(call);
            if (!goOn)
                break;
            finalCall = command == M2S_About || command == M2S_Finish;
        }
        // Even with the budget spent, the slave gets a second to end before waitExit kills it.
        r.status = m.waitExit(std::max(remaining(), 1000));
    } catch (const std::exception& e) {
        r.problems.push_back(e.what());
    }
    endStandInHost(standIn, standInEntry);

    if (!folder.empty()) {
        // The pad went with the master; what else the temporary folder holds goes with it unless
        // the caller named the logs.
        if (o.tracePath.empty())
            ::unlink(r.tracePath.c_str());
        if (o.logPath.empty())
            ::unlink(r.logPath.c_str());
        ::rmdir(folder.c_str());
    }
    // Withdrawn last: a signal during the removal still finds the files registered.
    for (const int entry : entries)
        Cleanup::withdraw(entry);
    return r;
}

} // namespace TestHost
