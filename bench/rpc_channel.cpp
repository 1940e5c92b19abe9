// The channel's cost against the least two processes can do: the request/reply round trip against
// a bare semaphore ping-pong, and a 64 MiB stream against memcpy through one shared mapping of the
// same block size, and that baseline against a plain memcpy of the same bytes, all measured in the
// same run (best of several). Prints the figures and the ratios.

#include "hostbridge/RpcProtocol.h"
#include "hostbridge/RpcSlaveBroker.h"
#include "hostbridge/RpcTrace.h"
#include "tools/testhost/Master.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <semaphore.h>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRoundTrips = 20000;
constexpr std::size_t kStream = 64u << 20;
constexpr std::size_t kBlock = RpcMsgPad::MaxDataSize;

double seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// Two unnamed process-shared semaphores and one block of memory in an anonymous shared mapping.
struct Baseline {
    sem_t toChild, toParent;
    std::uint8_t block[1];
};

Baseline* makeBaseline()
{
    void* p =
        mmap(nullptr, sizeof(Baseline) + kBlock, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    auto* b = static_cast<Baseline*>(p);
    sem_init(&b->toChild, 1, 0);
    sem_init(&b->toParent, 1, 0);
    return b;
}

double baselineRoundTripUs()
{
    Baseline* b = makeBaseline();
    const pid_t child = fork();
    if (child == 0) {
        for (int i = 0; i < kRoundTrips; ++i) {
            sem_post(&b->toParent);
            sem_wait(&b->toChild);
        }
        _exit(0);
    }
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRoundTrips; ++i) {
        sem_wait(&b->toParent);
        sem_post(&b->toChild);
    }
    const double s = seconds(std::chrono::steady_clock::now() - start);
    waitpid(child, nullptr, 0);
    munmap(b, sizeof(Baseline) + kBlock);
    return s * 1e6 / kRoundTrips;
}

double baselineStreamMBs(const std::vector<std::uint8_t>& data)
{
    Baseline* b = makeBaseline();
    const pid_t child = fork();
    if (child == 0) {
        for (std::size_t done = 0; done < kStream; done += kBlock) {
            std::memcpy(b->block, data.data() + done, kBlock);
            sem_post(&b->toParent);
            sem_wait(&b->toChild);
        }
        _exit(0);
    }
    std::vector<std::uint8_t> out(kStream);
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t done = 0; done < kStream; done += kBlock) {
        sem_wait(&b->toParent);
        std::memcpy(out.data() + done, b->block, kBlock);
        sem_post(&b->toChild);
    }
    const double s = seconds(std::chrono::steady_clock::now() - start);
    waitpid(child, nullptr, 0);
    munmap(b, sizeof(Baseline) + kBlock);
    return kStream / s / 1e6;
}

std::string padPath(const char* folder, const char* name)
{
    return std::string(folder) + "/" + name + "-" + std::to_string(getpid());
}

double rpcRoundTripUs(const char* folder)
{
    TestHost::PadOptions options;
    options.padPath = padPath(folder, "rt");
    TestHost::Master m(options);
    const std::string pad = options.padPath;
    m.startChild([pad] {
        RpcSlaveBroker::initBroker(pad.c_str());
        for (int i = 0; i < kRoundTrips; ++i)
            RpcSlaveBroker::send_message(S2M_TestAbort);
        return 0;
    });
    auto answer = makeRecord<Int32Msg>();
    m.waitSlave();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 1; i < kRoundTrips; ++i) {
        m.sendRecord(M2S_Boolean, answer);
        m.waitSlave();
    }
    const double s = seconds(std::chrono::steady_clock::now() - start);
    m.sendRecord(M2S_Boolean, answer);
    m.waitExit();
    return s * 1e6 / (kRoundTrips - 1);
}

double rpcStreamMBs(const char* folder, const std::vector<std::uint8_t>& data)
{
    TestHost::PadOptions options;
    options.padPath = padPath(folder, "st");
    TestHost::Master m(options);
    const std::string pad = options.padPath;
    m.startChild([pad, &data] {
        RpcSlaveBroker::initBroker(pad.c_str());
        RpcSlaveBroker::send_data_block(data.data(), data.size());
        return 0;
    });
    // Faulted in before the clock starts, as the baseline's is.
    std::vector<std::uint8_t> out(kStream);
    m.waitSlave();
    const auto start = std::chrono::steady_clock::now();
    const bool ok = m.receiveStreamInto(
        kStream, [&out](const std::uint8_t* from, std::size_t offset, std::size_t length) {
            std::memcpy(out.data() + offset, from, length);
        });
    const double s = seconds(std::chrono::steady_clock::now() - start);
    m.send(M2S_Void);
    m.waitExit();
    if (!ok || out != data)
        std::fprintf(stderr, "the stream arrived damaged\n");
    return kStream / s / 1e6;
}

double memcpyMBs(const std::vector<std::uint8_t>& data)
{
    std::vector<std::uint8_t> out(kStream);
    const auto start = std::chrono::steady_clock::now();
    std::memcpy(out.data(), data.data(), kStream);
    const double s = seconds(std::chrono::steady_clock::now() - start);
    if (out != data)
        std::fprintf(stderr, "memcpy went wrong\n");
    return kStream / s / 1e6;
}

constexpr int kRepeat = 5;

} // namespace

int main()
{
    // The pad where the test host puts it (shared memory) and, for comparison, on the file system
    // of /tmp: a disk's file system writes the pad's pages back and faults them writable again.
    char memoryFolder[] = "/dev/shm/vf-rpc-bench-XXXXXX";
    char diskFolder[] = "/tmp/vf-rpc-bench-XXXXXX";
    const bool haveMemory = mkdtemp(memoryFolder) != nullptr;
    if (!mkdtemp(diskFolder))
        return 1;
    const char* folder = haveMemory ? memoryFolder : diskFolder;
    set_rpc_log_files("/dev/null", nullptr);
    setenv("ZENFA_RPC_LOG", "0", 1);
    std::vector<std::uint8_t> data(kStream);
    for (std::size_t i = 0; i < kStream; ++i)
        data[i] = static_cast<std::uint8_t>(i * 2654435761u >> 24);

    // Best of several runs each, interleaved, so that a busy moment of the machine hits all alike.
    double baseRt = 1e9, rpcRt = 1e9, copyMBs = 0, baseMBs = 0, rpcMBs = 0, diskMBs = 0;
    for (int i = 0; i < kRepeat; ++i) {
        baseRt = std::min(baseRt, baselineRoundTripUs());
        rpcRt = std::min(rpcRt, rpcRoundTripUs(folder));
        copyMBs = std::max(copyMBs, memcpyMBs(data));
        baseMBs = std::max(baseMBs, baselineStreamMBs(data));
        rpcMBs = std::max(rpcMBs, rpcStreamMBs(folder, data));
        if (haveMemory)
            diskMBs = std::max(diskMBs, rpcStreamMBs(diskFolder, data));
    }
    rmdir(diskFolder);
    if (haveMemory)
        rmdir(memoryFolder);

    std::printf("pad in %s\n", haveMemory ? "/dev/shm" : "/tmp");
    std::printf("round trip: rpc %.2f us, baseline %.2f us, ratio %.2f\n", rpcRt, baseRt, rpcRt / baseRt);
    std::printf("64 MiB stream: rpc %.0f MB/s, baseline (copy through one mapping) %.0f MB/s, ratio %.2f\n",
                rpcMBs, baseMBs, baseMBs / rpcMBs);
    std::printf("64 MiB memcpy: %.0f MB/s, baseline ratio %.2f\n", copyMBs, copyMBs / baseMBs);
    if (haveMemory)
        std::printf("64 MiB stream with the pad in /tmp: rpc %.0f MB/s, ratio %.2f\n", diskMBs,
                    baseMBs / diskMBs);
    return 0;
}
