// A hostile master against the slave's receive path. A thread of this process plays the master
// through the pad's wake-up counters (the broken-system mode, so no semaphores are involved): it
// answers every request of the slave with the next code, size word, block number and bytes taken
// from the input, and declares a fatal host error when the input runs out, so that the slave can
// never wait for long. The slave side runs one of its receiving operations.
//
// A broken precondition of the protocol ends the real slave through abort(); here the abort is
// caught and counts as a handled outcome, like the runtime errors the slave throws.

#include "hostbridge/RpcProtocol.h"
#include "hostbridge/RpcSlaveBroker.h"
#include "hostbridge/RpcTrace.h"
#include "worker/SlaveLoop.h"

#include <atomic>
#include <chrono>
#include <csetjmp>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr std::uint32_t kCapacity = 8192;

struct Input {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos = 0;
    std::uint32_t word()
    {
        std::uint32_t w = 0;
        for (int i = 0; i < 4 && pos < size; ++i)
            w |= std::uint32_t(data[pos++]) << (8 * i);
        return w;
    }
    std::uint8_t byte() { return pos < size ? data[pos++] : 0; }
    bool empty() const { return pos >= size; }
};

std::string g_padPath;
RpcMsgPad* g_pad = nullptr;
sigjmp_buf g_abortJump;
std::atomic<bool> g_stopMaster{false};

void onAbort(int)
{
    siglongjmp(g_abortJump, 1);
}

void setUpOnce()
{
    if (g_pad)
        return;
    char folder[] = "/tmp/vf-rpc-fuzz-XXXXXX";
    if (!::mkdtemp(folder))
        std::abort();
    g_padPath = std::string(folder) + "/pad";
    const int fd = ::open(g_padPath.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    if (fd < 0 || ::ftruncate(fd, RpcMsgPad::HeaderSize + kCapacity) != 0)
        std::abort();
    g_pad = static_cast<RpcMsgPad*>(
        ::mmap(nullptr, RpcMsgPad::HeaderSize + kCapacity, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    g_pad->RpcDataVersion = RpcMsgPad::Version;
    g_pad->max_data_size = kCapacity;
    g_pad->master_pid = static_cast<std::uint32_t>(::getpid());
    g_pad->byte_order = RpcMsgPad::ByteOrder;
    g_pad->broken_system = 1;
    set_rpc_log_files("/dev/null", nullptr);
    ::setenv("ZENFA_RPC_LOG", "0", 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!RpcSlaveBroker::initBroker(g_padPath.c_str()))
        std::abort();
    // Both sides hold the pad mapped from here on: its name and folder can go, so that no run
    // leaves them behind.
    ::unlink(g_padPath.c_str());
    ::rmdir(folder);
}

// Writes one hostile reply from the input.
void writeReply(Input& in)
{
    const std::uint32_t code = in.word();
    const std::uint32_t sizeWord = in.word();
    const std::uint32_t blockNumber = in.word();
    const std::uint32_t length = std::min<std::uint32_t>(in.word() % 1024, kCapacity);
    for (std::uint32_t i = 0; i < length; ++i)
        g_pad->data()[i] = in.byte();
    padStore(g_pad->block_number, blockNumber);
    padStore(g_pad->data_size, sizeWord);
    padStore(g_pad->message_code, code);
}

void master(Input* in)
{
    while (!g_stopMaster.load()) {
        if (!padTryDecrement(g_pad->flag_master)) {
            std::this_thread::yield();
            continue;
        }
        if (in->empty()) {
            padStore(g_pad->host_fatal_error, 1);
            continue;
        }
        writeReply(*in);
        padIncrement(g_pad->flag_slave);
    }
}

// A slave serves the master's operations only once connected: the handshake takes the filter's
// entry point from the master's first message, and before it there is none to call. The harness
// connects once, through the same pad, with a master that sends the initialisation (entry point 0,
// the filter's) and then answers the slave's reply.
void connectOnce()
{
    static bool connected = false;
    if (connected)
        return;
    const std::uint8_t script[] = {
        // M2S_Init, 8 bytes in the pad, block 0, 8 bytes follow: the record's size and entry.
        M2S_Init, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0,
        // The answer to the slave's S2M_Inited: an empty M2S_About.
        M2S_About, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Input in{script, sizeof script};
    writeReply(in);
    padStore(g_pad->flag_master, 0);
    padStore(g_pad->flag_slave, 1);
    padStore(g_pad->host_fatal_error, 0);
    g_stopMaster = false;
    std::thread masterThread(master, &in);
    connected = connectToMaster();
    g_stopMaster = true;
    masterThread.join();
    if (!connected)
        std::abort();
}

void slaveOperation(std::uint8_t which, std::uint32_t size)
{
    static std::uint8_t buffer[3 * kCapacity];
    switch (which % 8) {
    case 0: {
        auto r = makeRecord<InitMsg>();
        RpcSlaveBroker::load(r);
        break;
    }
    case 1: {
        auto r = makeRecord<AutomationMsg>();
        RpcSlaveBroker::load(r);
        break;
    }
    case 2:
        RpcSlaveBroker::receive_data_block(buffer, size % sizeof buffer);
        break;
    case 3:
        RpcSlaveBroker::send_message(S2M_TestAbort);
        RpcSlaveBroker::receive_data_block(buffer, size % sizeof buffer);
        break;
    case 4:
        RpcSlaveBroker::send_data_block(buffer, size % sizeof buffer);
        break;
    case 5:
        glueProcessSelector(1 + size % 5);
        break;
    case 6:
        glueProcessAbout();
        break;
    case 7:
        glueProcessAutomation();
        break;
    }
}

// Runs the slave's side of one operation; an abort inside it comes back here. Kept out of line so
// that no local of the caller lives in the frame that the jump restores.
__attribute__((noinline)) void runGuarded(std::uint8_t which, std::uint32_t streamSize)
{
    struct sigaction action {
    }, previous{};
    action.sa_handler = onAbort;
    sigemptyset(&action.sa_mask);
    sigaction(SIGABRT, &action, &previous);
    if (sigsetjmp(g_abortJump, 1) == 0) {
        try {
            slaveOperation(which, streamSize);
        } catch (const std::runtime_error&) {
            // The slave's own reports of a broken master.
        }
    }
    sigaction(SIGABRT, &previous, nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    setUpOnce();
    connectOnce();
    Input in{data, size};
    const std::uint8_t which = in.byte();
    const std::uint32_t streamSize = in.word();
    // The command in the pad when the operation starts.
    writeReply(in);
    padStore(g_pad->flag_master, 0);
    padStore(g_pad->flag_slave, 0);
    padStore(g_pad->host_fatal_error, 0);

    g_stopMaster = false;
    std::thread masterThread(master, &in);
    runGuarded(which, streamSize);
    g_stopMaster = true;
    masterThread.join();
    return 0;
}
