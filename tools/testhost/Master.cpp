/*
 * Creates a pad file shared with a slave process, starts that slave and trades messages with it,
 * one code at a time. After construction, startWorker or startChild supplies the slave; waitSlave
 * then reports a request, which the caller reads from the pad and answers with send or a stream.
 * Wake-ups travel through two named semaphores or, in brokenSystem mode, through two counters in
 * the pad itself. A request stays pending until the next write, so it must be answered before
 * waiting again. The destructor kills and reaps a child still running before the pad and the
 * semaphore names go.
 */
#include "tools/testhost/Master.h"

#include "tools/testhost/Cleanup.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/interprocess/permissions.hpp>
#include <boost/interprocess/sync/named_semaphore.hpp>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/mman.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace TestHost {

namespace bip = boost::interprocess;

// The master waits on one semaphore and posts the other. In brokenSystem mode the object exists
// with empty names and null pointers, so wakeSlave and takeWake must test the mode before they
// touch it.
struct Master::Semaphores {
    std::string masterName, slaveName;
    std::unique_ptr<bip::named_semaphore> master, slave;
};

namespace {

// Folds a wait status into one number as a shell does: exit 3 gives 3, death by SIGKILL (9) gives
// 128 + 9 = 137, and anything else gives -1.
int shellStatus(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

} // namespace

Master::Master(const PadOptions& options) : m_options(options)
{
    if (m_options.padPath.empty())
        throw std::runtime_error("no pad path");
    if (m_options.masterPid == 0)
        m_options.masterPid = static_cast<std::int32_t>(::getpid());
    try {
        create();
    } catch (...) {
        // A constructor that throws gets no destructor call, so whatever create() had already
        // acquired is given back here.
        release();
        throw;
    }
}

void Master::create()
{
    // Widened to 64 bits before adding, so a maxDataSize near the 32-bit limit does not wrap. A
    // negative fileLength means the full pad; one above the full size changes nothing, because the
    // file is sized to full and only ever cut.
    const std::uint64_t full = RpcMsgPad::HeaderSize + std::uint64_t(m_options.maxDataSize);
    const std::uint64_t length = m_options.fileLength >= 0 ? std::uint64_t(m_options.fileLength) : full;

    // The pad carries the host's images: only this user may read it.
    m_fd = ::open(m_options.padPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (m_fd < 0)
        throw std::runtime_error("cannot create the pad file " + m_options.padPath + ": " +
                                 std::strerror(errno));
    // Set only once the exclusive create has succeeded: release() unlinks the path on the strength
    // of this flag.
    m_created = true;
    m_padEntry = Cleanup::add(Cleanup::Kind::File, m_options.padPath);

    // The header is written through a mapping of the whole pad; a deliberately short file is cut
    // only afterwards.
    m_length = static_cast<std::size_t>(full);
    if (::ftruncate(m_fd, static_cast<off_t>(m_length)) != 0)
        throw std::runtime_error("cannot size the pad file");
    void* address = ::mmap(nullptr, m_length, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, 0);
    if (address == MAP_FAILED)
        throw std::runtime_error("cannot map the pad file");
    m_pad = static_cast<RpcMsgPad*>(address);
    m_mapped = true;
    m_pad->RpcDataVersion = m_options.version;
    m_pad->max_data_size = m_options.maxDataSize;
    m_pad->master_pid = static_cast<std::uint32_t>(m_options.masterPid);
    m_pad->byte_order = m_options.byteOrder;
    m_pad->flag_master = 0;
    m_pad->flag_slave = 0;
    m_pad->host_fatal_error = 0;
    m_pad->broken_system = m_options.brokenSystem ? 1 : 0;
    if (length < full) {
        // From now on only what the file holds is mapped: a page past its end would fault.
        if (length < RpcMsgPad::HeaderSize) {
            // The file keeps the header's first bytes for the slave to refuse; the master goes on
            // with a header of its own that the slave never sees.
            m_ownHeader = std::make_unique<std::uint32_t[]>(sizeof(RpcMsgPad) / sizeof(std::uint32_t) + 1);
            std::memcpy(m_ownHeader.get(), m_pad, RpcMsgPad::HeaderSize);
        }
        ::munmap(m_pad, m_length);
        m_pad = nullptr;
        m_mapped = false;
        if (::ftruncate(m_fd, static_cast<off_t>(length)) != 0)
            throw std::runtime_error("cannot cut the pad file");
        if (m_ownHeader) {
            // m_mapped stays false here, which keeps release() from unmapping heap memory. With
            // m_length equal to the header size, the room for payload comes out as 0 and no
            // payload byte is copied behind the header.
            m_pad = reinterpret_cast<RpcMsgPad*>(m_ownHeader.get());
            m_length = RpcMsgPad::HeaderSize;
        } else {
            m_length = static_cast<std::size_t>(length);
            address = ::mmap(nullptr, m_length, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, 0);
            if (address == MAP_FAILED)
                throw std::runtime_error("cannot map the pad file");
            m_pad = static_cast<RpcMsgPad*>(address);
            m_mapped = true;
        }
    }

    // Every page of the pad is faulted in now, in one call, rather than one trap at a time
    // during the first image transfer. A kernel without the call leaves them to the first write.
    if (m_mapped)
        ::madvise(m_pad, m_length, MADV_POPULATE_WRITE);

    m_sems = std::make_unique<Semaphores>();
    if (!m_options.brokenSystem) {
        m_sems->masterName = rpcMasterSemaphoreName(m_options.padPath);
        m_sems->slaveName = rpcSlaveSemaphoreName(m_options.padPath);
        // The names come from our own, unique pad name: a leftover of an earlier run is stale.
        bip::named_semaphore::remove(m_sems->masterName.c_str());
        bip::named_semaphore::remove(m_sems->slaveName.c_str());
        bip::permissions userOnly(0600);
        // Registered before the semaphore is created, so there is no moment at which it exists
        // without an entry.
        m_semEntries[0] = Cleanup::add(Cleanup::Kind::Semaphore, m_sems->masterName);
        m_sems->master =
            std::make_unique<bip::named_semaphore>(bip::create_only, m_sems->masterName.c_str(), 0, userOnly);
        m_semEntries[1] = Cleanup::add(Cleanup::Kind::Semaphore, m_sems->slaveName);
        m_sems->slave =
            std::make_unique<bip::named_semaphore>(bip::create_only, m_sems->slaveName.c_str(), 0, userOnly);
    }
}

// Also runs after a create() that stopped halfway, so each step checks what was really acquired:
// the semaphores, the mapping, the descriptor and the file may each be missing.
void Master::release()
{
    if (m_sems) {
        m_sems->master.reset();
        m_sems->slave.reset();
        if (!m_sems->masterName.empty()) {
            bip::named_semaphore::remove(m_sems->masterName.c_str());
            bip::named_semaphore::remove(m_sems->slaveName.c_str());
        }
    }
    // The entries are withdrawn only after the names are removed, and the file's entry likewise
    // after the unlink.
    for (int& entry : m_semEntries) {
        Cleanup::withdraw(entry);
        entry = -1;
    }
    if (m_pad && m_mapped)
        ::munmap(m_pad, m_length);
    m_pad = nullptr;
    m_mapped = false;
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    // Never a file of someone else's that the exclusive create refused.
    if (m_created)
        ::unlink(m_options.padPath.c_str());
    m_created = false;
    Cleanup::withdraw(m_padEntry);
    m_padEntry = -1;
}

Master::~Master()
{
    // A child already reaped is left alone, since its pid may belong to another process by now.
    // Waiting after the kill leaves no zombie and ends the slave before its pad is taken down.
    if (m_child > 0 && !m_childDone) {
        ::kill(m_child, SIGKILL);
        int status = 0;
        ::waitpid(m_child, &status, 0);
    }
    release();
}

// Puts a message in the pad without waking the slave. On a short pad the copy is cut to the room
// there is while data_size still announces the full size: 100 bytes with room for 40 copies 40 and
// announces 100.
void Master::write(std::uint32_t code, const void* record, std::uint32_t size)
{
    // Without a record the payload is already in the pad.
    if (size > 0 && record) {
        const std::size_t room = m_length - RpcMsgPad::HeaderSize;
        std::memcpy(m_pad->data(), record, std::min<std::size_t>(size, room));
    }
    // The code goes last, after the payload and its size, because it is what announces them.
    padStore(m_pad->data_size, size);
    padStore(m_pad->message_code, code);
    m_lastWritten = code;
    // Writing anything counts as the answer to the current request, so waitSlave may accept the
    // next one.
    m_requestPending = false;
}

void Master::wakeSlave()
{
    if (m_options.brokenSystem)
        padIncrement(m_pad->flag_slave);
    else
        m_sems->slave->post();
}

void Master::send(std::uint32_t code, const void* record, std::uint32_t size)
{
    write(code, record, size);
    wakeSlave();
}

// True when a wake-up was taken, false when the time ran out. The counter mode polls every
// millisecond and tries at least once, even for 0 ms.
bool Master::takeWake(int milliseconds)
{
    if (m_options.brokenSystem) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        do {
            if (padTryDecrement(m_pad->flag_master))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } while (std::chrono::steady_clock::now() < end);
        return false;
    }
    return m_sems->master->timed_wait(boost::posix_time::microsec_clock::universal_time() +
                                      boost::posix_time::milliseconds(milliseconds));
}

// Reaps the child without blocking and keeps its status, as waitpid delivers it only once. With no
// child started it returns false; after a program that could not be run it returns true.
bool Master::pollChild()
{
    if (m_child <= 0 || m_childDone)
        return m_childDone;
    int status = 0;
    const pid_t r = ::waitpid(m_child, &status, WNOHANG);
    if (r == m_child) {
        m_childDone = true;
        m_childStatus = shellStatus(status);
    }
    return m_childDone;
}

bool Master::slaveRunning()
{
    return m_child > 0 && !pollChild();
}

// Waits in slices of 10 ms so that the child's exit and the timeout are noticed between them. A
// negative timeout waits until a wake-up or the exit. The wake-up is tried first in each turn, so
// one already posted is handled before an exit is reported.
Master::Wake Master::waitSlave(int timeoutMs)
{
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        if (takeWake(10)) {
            const std::uint32_t c = code();
            // The slave writes its code before it wakes us; a wake-up that leaves our own last
            // code in the pad, or repeats a request we have already seen, brings nothing new.
            if (isSlaveCode(c) && c != m_lastWritten && !m_requestPending) {
                m_requestPending = true;
                return Wake::Request;
            }
            return Wake::Disconnected;
        }
        if (pollChild())
            return Wake::Exited;
        if (timeoutMs >= 0 &&
            std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(timeoutMs))
            return Wake::TimedOut;
    }
}

std::uint32_t Master::code() const
{
    return padLoad(m_pad->message_code);
}

std::uint32_t Master::payloadSize() const
{
    return padLoad(m_pad->data_size);
}

std::uint32_t Master::blockNumber() const
{
    return padLoad(m_pad->block_number);
}

bool Master::sendStream(const void* data, std::size_t size, std::uint32_t blockSize)
{
    const auto* in = static_cast<const std::uint8_t*>(data);
    return sendStreamFrom(
        size,
        [in](std::uint8_t* to, std::size_t offset, std::size_t length) {
            std::memcpy(to, in + offset, length);
        },
        blockSize);
}

// Sends size bytes as numbered blocks and waits for S2M_ClearToSend between them, but not after
// the last. With size 10 and blocks of 4 it sends 4, 4 and 2 bytes as numbers 0, 1 and 2 and waits
// twice. A size of 0 still sends one empty block, without calling fill.
bool Master::sendStreamFrom(std::size_t size, const StreamFill& fill, std::uint32_t blockSize)
{
    std::uint32_t number = 0;
    std::size_t offset = 0;
    // Capped at what the pad announces, and at least 1 so that the offset advances on every turn.
    blockSize = std::max<std::uint32_t>(1, std::min(blockSize, m_pad->get_max_data_size()));
    const std::size_t room = m_length - RpcMsgPad::HeaderSize;
    std::vector<std::uint8_t> staged;
    for (;;) {
        const auto block = static_cast<std::uint32_t>(std::min<std::size_t>(size - offset, blockSize));
        padStore(m_pad->block_number, number);
        if (block <= room) {
            // Straight into the pad: the block is written before the code that announces it.
            if (block > 0)
                fill(m_pad->data(), offset, block);
            write(M2S_DataStream, nullptr, block);
            wakeSlave();
        } else {
            // A deliberately short pad file: write what fits, as a plain message does.
            staged.resize(block);
            fill(staged.data(), offset, block);
            send(M2S_DataStream, staged.data(), block);
        }
        offset += block;
        if (offset == size)
            return true;
        if (waitSlave() != Wake::Request || code() != S2M_ClearToSend)
            return false;
        ++number;
    }
}

bool Master::receiveStream(std::vector<std::uint8_t>& out, std::size_t size)
{
    out.resize(size);
    return receiveStreamInto(size, [&out](const std::uint8_t* from, std::size_t offset, std::size_t length) {
        std::memcpy(out.data() + offset, from, length);
    });
}

// Expects the first S2M_DataStream request to have been taken by waitSlave already. The slave
// chooses the block sizes. The last block is not answered here: it stays pending, and the caller
// must write a reply before waiting again. On false, take may already have received earlier
// blocks.
bool Master::receiveStreamInto(std::size_t size, const StreamTake& take)
{
    std::uint32_t expected = 0;
    std::size_t received = 0;
    const std::size_t room = m_length - RpcMsgPad::HeaderSize;
    for (;;) {
        const std::uint32_t block = payloadSize();
        // Checked before any byte is read: the right code, the next number in sequence, and a
        // block that fits the announced maximum, the mapped room and the bytes still due. Empty
        // blocks are refused, so a size of 0 returns false.
        if (code() != S2M_DataStream || blockNumber() != expected || block == 0 ||
            block > m_pad->get_max_data_size() || block > room || block > size - received)
            return false;
        take(payload(), received, block);
        received += block;
        if (received == size)
            return true;
        send(M2S_ClearToSend);
        if (waitSlave() != Wake::Request)
            return false;
        ++expected;
    }
}

void Master::startWorker(const std::string& program, const std::string& tracePath, const std::string& logPath,
                         const std::vector<std::string>& extraEnv, const std::string& stderrPath)
{
    int errFd = -1;
    if (!stderrPath.empty()) {
        errFd = ::open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (errFd < 0)
            throw std::runtime_error("cannot open " + stderrPath);
    }
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    for (const std::string& add : extraEnv) {
        // The key keeps its equals sign, so adding FOO=1 replaces an inherited FOO=0 but leaves
        // FOOBAR=0 in place.
        const std::string key = add.substr(0, add.find('=') + 1);
        env.erase(std::remove_if(env.begin(), env.end(),
                                 [&](const std::string& e) { return e.compare(0, key.size(), key) == 0; }),
                  env.end());
        env.push_back(add);
    }
    std::vector<std::string> args{program, m_options.padPath, tracePath, logPath};
    // The pointers lead into the strings of args and env, so both vectors must be complete before
    // this and stay unchanged until the spawn. The null at the end of each list is what
    // posix_spawn stops at.
    std::vector<char*> argv, envp;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    // Spawned, not forked: a fork would mark every page of this process copy-on-write until the
    // child execs, and the host's first write into each page of its document would fault.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The descriptor itself is close-on-exec; the copy made as 2 is not, so the worker keeps only
    // its standard error.
    if (errFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, errFd, 2);
    pid_t pid = -1;
    const int failed = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        if (errFd >= 0)
            ::close(errFd);
        // As a shell reports a program it cannot run.
        if (failed == ENOENT || failed == EACCES || failed == ENOEXEC) {
            // Recorded as a child that has already ended: waitSlave reports Exited, slaveRunning
            // is false and waitExit returns 127.
            m_child = -1;
            m_childDone = true;
            m_childStatus = 127;
            return;
        }
        throw std::runtime_error("cannot start the worker");
    }
    if (errFd >= 0)
        ::close(errFd);
    m_child = pid;
    m_childDone = false;
}

void Master::startChild(const std::function<int()>& body)
{
    // Buffered output would otherwise be copied by the fork and written by both processes.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("cannot fork the slave");
    if (pid == 0) {
        const int status = body();
        std::fflush(nullptr);
        // Leaves without exit handlers or static destructors, which belong to the parent, hence
        // the explicit flush before it.
        _exit(status);
    }
    m_child = pid;
    m_childDone = false;
}

// Returns the child's status as shellStatus gives it, or -1 when none was started. A child that
// outlasts the timeout is killed and normally yields 137. Unlike in waitSlave, a negative timeout
// does not wait: a child still running is killed at once.
int Master::waitExit(int timeoutMs)
{
    const auto start = std::chrono::steady_clock::now();
    while (!pollChild()) {
        if (m_child <= 0)
            return -1;
        if (std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(timeoutMs)) {
            ::kill(m_child, SIGKILL);
            int status = 0;
            ::waitpid(m_child, &status, 0);
            m_childDone = true;
            m_childStatus = shellStatus(status);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return m_childStatus;
}

} // namespace TestHost
