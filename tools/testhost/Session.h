#pragma once
// One whole conversation with a slave, in the order the host-side plug-in follows: create the pad
// and the semaphores, write M2S_Init, start the slave, then send the commands one after another
// and answer the requests of each call. The deliberate faults below let tests and people watch
// the slave's answers to a broken master.

#include "tools/testhost/HostDocument.h"
#include "tools/testhost/Master.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace TestHost {

// What the master does instead of answering, at the point where it would send the first command.
enum class Stall {
    None,
    Silent,     // never answer
    FatalError, // set host_fatal_error and never answer
    HostGone,   // end the host process (a stand-in whose id is in the pad) and never answer
};

struct SessionOptions {
    std::string workerPath;             // the vestiform program
    std::function<int()> slaveBody;     // instead of the worker: a forked copy runs this
    PadOptions pad;                     // an empty path: a fresh temporary folder holds the pad
    std::string tracePath, logPath;     // empty: inside the pad's temporary folder
    std::vector<std::string> workerEnv; // NAME=VALUE added to the worker's environment
    std::string workerStderr;           // a file for the worker's standard error (empty: inherited)

    std::vector<std::uint32_t> commands; // sent one after another; raw codes are sent as they are
    bool sendInit = true;
    std::int32_t entryPoint = 0;

    // Faults.
    std::int64_t firstSizeWord = -1;    // replaces the first command record's size word
    std::int64_t firstPayloadSize = -1; // replaces the first command's payload size
    Stall stall = Stall::None;
    // The host ends right as the first command arrives: the slave finds it gone before it reads
    // the command. Exact in the broken-system mode (see Session.cpp).
    bool hostGoneBeforeCommand = false;
    // Automation's action parameters: present when set, with these values.
    bool automationParameters = false;
    std::uint64_t automationDescriptor = 0;
    std::uint32_t automationPlayInfo = 0, automationRecordInfo = 0;

    // The host's document: the filter record image of every selector comes from it, the changes
    // record of every answer goes back into it, and it answers the requests that onRequest leaves.
    // Its byte order decides the pad's byte-order word.
    std::shared_ptr<HostDocument> document;

    // Answers a request that is not the end of a call; returns false to give up on the slave
    // (the session then sets host_fatal_error). Unset: the document answers, or, without one,
    // every such request is refused.
    std::function<bool(Master&)> onRequest;

    int timeoutMs = 60000; // for the whole exchange
};

struct CallResult {
    std::uint32_t command = 0;        // what the master sent
    std::uint32_t answer = 0;         // the slave's end-of-call code, 0 when none came
    std::vector<std::uint8_t> record; // the answer's record
    std::int32_t result = 0;          // the filter's result code in it
    // When the command was sent, and from then to the end-of-call answer (or to the end of the
    // wait for it). The clock is the one of HostDocument::times.
    std::chrono::steady_clock::time_point sentAt{};
    std::chrono::steady_clock::duration elapsed{};
};

struct SessionResult {
    int status = -1;           // the slave's exit status as a shell reports it
    bool inited = false;       // S2M_Inited arrived
    std::int32_t slavePid = 0; // the process id that S2M_Inited carried
    bool disconnected = false; // the slave let go of the channel before it ended
    std::vector<CallResult> calls;
    std::vector<std::string> problems; // what the master found wrong, in plain words
    std::string tracePath, logPath;
};

SessionResult runSession(const SessionOptions& options);

// The name of a command code for people ("about", "parameters", ... or the number).
std::string commandName(std::uint32_t code);

} // namespace TestHost
